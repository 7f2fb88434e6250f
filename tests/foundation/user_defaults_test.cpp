#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "FoundationTestSupport.h"
#include "platform/foundation/BackgroundWriter.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using UserDefaultsTest = ScratchTest;

struct CrossKindRow {
    const char* label;
    Value stored;
    std::int64_t integer;
    bool boolean;
    double real;
    std::optional<std::string> text;
};

TEST_F(UserDefaultsTest, CrossKindReads) {
    const CrossKindRow rows[] = {
        {"true", Value(true), 1, true, 1.0, "1"},
        {"false", Value(false), 0, false, 0.0, "0"},
        {"integer", Value(42), 42, true, 42.0, "42"},
        {"zero", Value(0), 0, false, 0.0, "0"},
        {"negative real", Value(-2.75), -2, true, -2.75, "-2.75"},
        {"small real", Value(0.25), 0, true, 0.25, "0.25"},
        {"integer text", Value("17"), 17, true, 17.0, "17"},
        {"zero text", Value("0"), 0, false, 0.0, "0"},
        {"YES", Value("YES"), 0, true, 0.0, "YES"},
        {"true text", Value("True"), 0, true, 0.0, "True"},
        {"partly numeric text", Value("12abc"), 0, false, 0.0, "12abc"},
        {"real text", Value("3.5"), 0, false, 3.5, "3.5"},
        {"no", Value("no"), 0, false, 0.0, "no"},
        {"data", Value(Data{1, 2}), 0, false, 0.0, std::nullopt},
        {"array", Value(Array{Value(1)}), 0, false, 0.0, std::nullopt},
    };
    UserDefaults d(path("defaults.json"));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        d.set("k", r.stored);
        EXPECT_EQ(d.integer("k"), r.integer);
        EXPECT_EQ(d.boolean("k"), r.boolean);
        EXPECT_DOUBLE_EQ(d.doubleValue("k"), r.real);
        EXPECT_EQ(d.string("k"), r.text);
        EXPECT_EQ(d.holdsBoolean("k"), r.stored.isBool());
        ASSERT_TRUE(d.object("k"));
        EXPECT_EQ(*d.object("k"), r.stored);
    }
    d.remove("k");
    EXPECT_FALSE(d.object("k"));
    EXPECT_EQ(d.integer("k"), 0);
    EXPECT_FALSE(d.boolean("k"));
    EXPECT_FALSE(d.holdsBoolean("k"));
    EXPECT_FALSE(d.string("k"));
}

TEST_F(UserDefaultsTest, EveryKindSurvivesTheFile) {
    auto nested = Dictionary::make();
    nested->set("real", Value(1.0));  // a whole real must stay a real
    nested->set("list", Value(Array{Value(true), Value("x"), Value(3)}));
    const std::pair<const char*, Value> values[] = {
        {"bool", Value(false)},
        {"int", Value(static_cast<long long>(9007199254740993LL))},  // beyond double precision
        {"real", Value(0.1)},
        {"text", Value("grüße \"quoted\"")},
        {"data", Value(Data{0, 255, 10, 13})},
        {"array", Value(Array{Value(1), Value(2.5), Value(Array{})})},
        {"dict", Value(nested)},
    };
    {
        UserDefaults d(path("defaults.json"));
        for (const auto& [k, v] : values) d.set(k, v);
        ASSERT_TRUE(d.synchronize());
        EXPECT_FALSE(d.isDirty());
    }
    UserDefaults reread(path("defaults.json"));
    for (const auto& [k, v] : values) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(reread.object(k));
        EXPECT_EQ(*reread.object(k), v);
    }
    EXPECT_EQ(reread.dictionaryRepresentation()->size(), std::size(values));
    EXPECT_TRUE(Console::lines().empty());
}

TEST_F(UserDefaultsTest, StoredValuesAreNotSharedWithTheCaller) {
    UserDefaults d(path("defaults.json"));
    auto dict = Dictionary::make();
    dict->set("a", Value(1));
    d.set("dict", Value(dict));
    dict->set("a", Value(2));  // must not reach the store behind its back
    d.object("dict")->asDictionary()->set("a", Value(3));
    EXPECT_EQ(d.object("dict")->asDictionary()->integer("a"), 1);
}

TEST_F(UserDefaultsTest, HostileFilesAreSetAsideOrLeftAlone) {
    enum class Kept { SetAside, LeftAlone };
    struct Row {
        const char* label;
        std::string content;  // the file's bytes (for a special kind: what a file kind holds)
        std::optional<Special> special;
        std::string line;     // the one console line
        Kept kept;
        const char* asideAs = "defaults.json.bad";
    };
    const std::string damaged = "defaults.json was damaged (";
    const std::string setAside = ") and was set aside as defaults.json.bad; starting from empty defaults";
    const std::string unreadable = "defaults.json cannot be read (";
    // Deep enough to exhaust the stack of a recursive reader, and just past the limit.
    const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string pastLimit =
        "{\"a\": " + std::string(Value::kMaxNesting, '[') + std::string(Value::kMaxNesting, ']') + "}";
    const std::string tooLarge = "{\"a\": \"" + std::string(UserDefaults::kMaxFileBytes, 'x') + "\"}";
    const Row rows[] = {
        {"bad JSON", "{\"a\": 1,", {}, damaged + "not JSON" + setAside, Kept::SetAside},
        {"not an object", "[1, 2, 3]", {}, damaged + "not a JSON object" + setAside, Kept::SetAside},
        {"binary", std::string("\0\xff\xfe", 3), {}, damaged + "not JSON" + setAside, Kept::SetAside},
        {"nested 100000 deep", deep, {}, damaged + "nested more than 512 levels deep" + setAside, Kept::SetAside},
        {"nested one past the limit", pastLimit, {}, damaged + "nested more than 512 levels deep" + setAside,
         Kept::SetAside},
        {"larger than the limit", tooLarge, {}, damaged + "larger than 4 MiB" + setAside, Kept::SetAside},
        {"", "", Special::Folder, damaged + "a folder, not a regular file" + setAside, Kept::SetAside},
        {"", "", Special::Fifo, damaged + "a FIFO, not a regular file" + setAside, Kept::SetAside},
        {"", "", Special::LinkToZero, damaged + "a character device, not a regular file" + setAside, Kept::SetAside},
        {"", "", Special::LinkToRandom, damaged + "a character device, not a regular file" + setAside,
         Kept::SetAside},
        // An older set-aside folder is kept whole: the file goes beside it.
        {"bad JSON, with a folder named defaults.json.bad", "{", {},
         damaged + "not JSON) and was set aside as defaults.json.bad.1; starting from empty defaults",
         Kept::SetAside, "defaults.json.bad.1"},
        // Unreadable is not damaged: nothing is moved, replaced or written over this session.
        {"", "", Special::LinkLoop, unreadable + "Too many levels of symbolic links" +
         "); this session runs from defaults in memory and leaves the file as it is", Kept::LeftAlone},
    };
    std::vector<Row> table(std::begin(rows), std::end(rows));
    if (permissionsStopReads())
        table.push_back({"", R"({"best": 12})", Special::NoReadPermission,
                         unreadable + "Permission denied); this session runs from defaults in memory and "
                                      "leaves the file as it is",
                         Kept::LeftAlone});
    const std::string file = path("defaults.json");
    for (const auto& r : table) {
        SCOPED_TRACE(r.special ? specialName(*r.special) : r.label);
        Console::clear();
        for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
        if (r.asideAs != std::string("defaults.json.bad")) {
            std::filesystem::create_directory(file + ".bad");
            writeFile(file + ".bad/older", "kept");
        }
        if (r.special) ASSERT_TRUE(makeSpecial(*r.special, file, r.content));
        else writeFile(file, r.content);
        const std::string kind = kindAt(file);
        {
            UserDefaults d(file);
            EXPECT_EQ(Console::lines(), std::vector<std::string>{"UserDefaults: " + r.line});
            EXPECT_TRUE(d.dictionaryRepresentation()->empty());
            EXPECT_EQ(d.isSessionOnly(), r.kept == Kept::LeftAlone);
            d.set("fresh", Value(7));
            EXPECT_EQ(d.synchronize(), r.kept == Kept::SetAside);
        }  // and the destructor's flush
        if (r.kept == Kept::SetAside) {
            EXPECT_EQ(kindAt(path(r.asideAs)), kind);
            if (kind == "file") { EXPECT_EQ(readFile(path(r.asideAs)), r.content); }
            EXPECT_EQ(UserDefaults(file).integer("fresh"), 7);
        } else {
            EXPECT_EQ(kindAt(file), kind);
            EXPECT_EQ(listing(), "defaults.json");
            if (r.special == Special::NoReadPermission) {
                ::chmod(file.c_str(), 0644);
                EXPECT_EQ(readFile(file), r.content);
            }
        }
        if (r.asideAs != std::string("defaults.json.bad")) { EXPECT_EQ(readFile(file + ".bad/older"), "kept"); }
    }
    // At the limits the file is an ordinary store.
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
    writeFile(file, "{\"a\": " + std::string(Value::kMaxNesting - 1, '[') + std::string(Value::kMaxNesting - 1, ']') +
                        ", \"b\": \"" + std::string(UserDefaults::kMaxFileBytes - 2 * Value::kMaxNesting - 14, 'x') +
                        "\"}");
    ASSERT_EQ(std::filesystem::file_size(file), UserDefaults::kMaxFileBytes);
    EXPECT_TRUE(UserDefaults(file).object("a"));
    EXPECT_EQ(listing(), "defaults.json");
}

TEST_F(UserDefaultsTest, SavesAreHandedOverOnceAFrameAndFlushWaits) {
    const std::string file = path("defaults.json");
    RecordingWriter recorder(RecordingWriter::Mode::WriteThrough);
    auto onDisk = [&](const char* key) -> std::optional<std::int64_t> {
        const auto j = nlohmann::json::parse(readFile(file), nullptr, false);
        if (!j.is_object() || !j.contains(key)) return std::nullopt;
        return j[key].get<std::int64_t>();
    };
    auto writes = [&] {  // made so far, once the writer is idle
        recorder.writer.flush();
        return recorder.count();
    };
    {
        UserDefaults d(file, recorder.writer);
        // Saves asked for during a frame: nothing reaches the writer before the frame ends, and
        // then one snapshot with the frame's last values.
        d.set("a", Value(1));
        EXPECT_TRUE(d.synchronize());
        d.set("a", Value(2));
        d.set("b", Value(3));
        EXPECT_TRUE(d.synchronize());
        EXPECT_FALSE(d.isDirty());
        EXPECT_EQ(writes(), 0u);
        d.tick(10.0);
        EXPECT_EQ(writes(), 1u);
        EXPECT_EQ(onDisk("a"), 2);
        EXPECT_EQ(onDisk("b"), 3);
        d.tick(10.016);  // nothing new: no write
        EXPECT_TRUE(d.synchronize());
        d.tick(10.033);
        EXPECT_EQ(writes(), 1u);

        // Changes nobody asked to save are written once the store has held them for more than
        // five seconds.
        d.set("ticked", Value(4));
        EXPECT_TRUE(d.isDirty());
        d.tick(100.0);
        d.tick(105.0);
        EXPECT_EQ(writes(), 1u);
        d.tick(105.1);
        EXPECT_EQ(writes(), 2u);
        EXPECT_EQ(onDisk("ticked"), 4);

        // flush() does not wait for the frame: the file is up to date when it returns.
        d.set("flushed", Value(5));
        EXPECT_TRUE(d.flush());
        EXPECT_EQ(onDisk("flushed"), 5);
        EXPECT_TRUE(d.flush());
        EXPECT_EQ(writes(), 3u);

        // A store opened on the same file reads the saves asked for, though no frame ended.
        d.set("asked", Value(6));
        d.synchronize();
        EXPECT_EQ(UserDefaults(file, recorder.writer).integer("asked"), 6);

        d.set("at exit", Value(7));
    }
    EXPECT_EQ(onDisk("at exit"), 7);
}

TEST_F(UserDefaultsTest, FailedSaveIsReportedOnceFromTheFrameAndTriedAgain) {
    writeFile(path("folder"), "x");
    UserDefaults d(path("folder/defaults.json"));  // the parent is a file: every write fails
    d.set("k", Value(1));
    EXPECT_TRUE(d.synchronize());  // asked for; nothing has failed yet
    d.tick(0.0);
    BackgroundWriter::shared().flush();
    // The writer's thread reports nothing itself: the frame thread takes the outcome in.
    EXPECT_EQ(consoleLinesContaining("UserDefaults: cannot save defaults.json"), 0);
    d.tick(0.016);
    EXPECT_EQ(consoleLinesContaining("UserDefaults: cannot save defaults.json: cannot create a temporary file"), 1);
    EXPECT_TRUE(d.isDirty());
    EXPECT_FALSE(d.synchronize());
    EXPECT_FALSE(d.flush());
    EXPECT_FALSE(d.flush());
    EXPECT_EQ(consoleLinesContaining("UserDefaults: cannot save"), 1);

    std::filesystem::remove(path("folder"));
    std::filesystem::create_directory(path("folder"));
    EXPECT_TRUE(d.flush());
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(UserDefaults(path("folder/defaults.json")).integer("k"), 1);
    EXPECT_EQ(consoleLinesContaining("UserDefaults: cannot save"), 1);
}

TEST(BackgroundWriterTest, WritesInOrderAndAWaitingWriteOfTheSameFileIsReplaced) {
    RecordingWriter recorder(RecordingWriter::Mode::HoldFirst);
    const auto t1 = recorder.writer.write("a", "a1");
    recorder.waitUntilHeld();  // a1 is being written; what follows waits
    recorder.writer.write("a", "a2");
    const auto t3 = recorder.writer.write("a", "a3");  // replaces a2, the last in the queue
    recorder.writer.write("b", "b1");
    recorder.writer.write("a", "a4");                  // b1 is in between: a4 waits behind it
    const auto t5 = recorder.writer.write("a", "a5");  // replaces a4
    const auto t6 = recorder.writer.write("refused", "r1");
    EXPECT_EQ(recorder.writer.lastFinished("a").ticket, 0u);
    recorder.release();
    recorder.writer.flush();

    EXPECT_EQ(recorder.writes(), (std::vector<std::string>{"a:a1", "a:a3", "b:b1", "a:a5", "refused:r1"}));
    const auto a = recorder.writer.lastFinished("a");
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.ticket, t5);
    EXPECT_GT(t5, t3);
    EXPECT_GT(t3, t1);
    const auto refused = recorder.writer.lastFinished("refused");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.ticket, t6);
    EXPECT_EQ(refused.error, "refused by the test");
}

// The shared writers are never destroyed, so one may still be saying why a write failed while the
// process exits and its static objects go. The console's lines must outlive them.
TEST(BackgroundWriterTest, AWriterStillWritingConsoleLinesAsTheProcessExitsIsSafe) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::atomic<int> written{0};
            // Registered before the console's first use, so it runs after whatever the exit
            // destroys of the console, and lets the writer go on writing for a while then.
            std::atexit([] {
                const int then = written.load();
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
                while (written.load() < then + 200 && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
            });
            Console::setEchoToStdout(false);
            auto* writer = new BackgroundWriter([](const std::string&, const std::string&, std::string*) {
                for (;;) {
                    Console::line("a write failed, and says so");
                    ++written;
                }
                return false;
            });
            writer->write("x", "bytes");
            while (written.load() < 10) std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(UserDefaultsTest, StandardStoreFollowsTheDataRoot) {
    const std::string before = Paths::dataRoot();
    Paths::setDataRoot(path("root"));
    UserDefaults::standard().set("where", Value("root"));
    EXPECT_EQ(UserDefaults::standard().path(), path("root") + "/data/quorvel/defaults.json");
    Paths::setDataRoot(path("other"));  // the old store is flushed to its own folder
    EXPECT_FALSE(UserDefaults::standard().object("where"));
    EXPECT_EQ(UserDefaults(path("root/data/quorvel/defaults.json")).string("where"), "root");

    UserDefaults::resetStandard(path("explicit.json"));
    EXPECT_EQ(UserDefaults::standard().path(), path("explicit.json"));
    UserDefaults::resetStandard();
    Paths::setDataRoot(before);
}

}  // namespace
