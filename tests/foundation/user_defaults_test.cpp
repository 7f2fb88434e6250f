#include <cmath>

#include <nlohmann/json.hpp>

#include "FoundationTestSupport.h"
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

TEST_F(UserDefaultsTest, DamagedFileIsSetAsideAndReplacedByAnEmptyStore) {
    const std::pair<const char*, std::string> damages[] = {
        {"bad JSON", "{\"a\": 1,"},
        {"not an object", "[1, 2, 3]"},
        {"binary", std::string("\0\xff\xfe", 3)},
        {"unreadable (a folder)", ""},
        // Deep enough to exhaust the stack of a recursive reader.
        {"nested 100000 deep", "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
        {"nested one past the limit",
         "{\"a\": " + std::string(Value::kMaxNesting, '[') + std::string(Value::kMaxNesting, ']') + "}"},
    };
    for (const auto& [label, content] : damages) {
        SCOPED_TRACE(label);
        Console::clear();
        const std::string file = path("defaults.json");
        std::filesystem::remove_all(file);
        std::filesystem::remove_all(file + ".bad");
        if (content.empty()) std::filesystem::create_directory(file);
        else writeFile(file, content);

        UserDefaults d(file);
        EXPECT_EQ(Console::lines().size(), 1u);
        EXPECT_EQ(consoleLinesContaining("defaults.json was damaged and was set aside as defaults.json.bad"), 1);
        EXPECT_TRUE(std::filesystem::exists(file + ".bad"));
        if (!content.empty()) { EXPECT_EQ(readFile(file + ".bad"), content); }
        EXPECT_TRUE(d.dictionaryRepresentation()->empty());

        d.set("fresh", Value(7));
        ASSERT_TRUE(d.synchronize());
        EXPECT_EQ(UserDefaults(file).integer("fresh"), 7);
    }
    // At the limit the file is an ordinary store.
    const std::string file = path("defaults.json");
    std::filesystem::remove_all(file + ".bad");
    writeFile(file, "{\"a\": " + std::string(Value::kMaxNesting - 1, '[') + std::string(Value::kMaxNesting - 1, ']') + "}");
    EXPECT_TRUE(UserDefaults(file).object("a"));
    EXPECT_FALSE(std::filesystem::exists(file + ".bad"));
}

TEST_F(UserDefaultsTest, UnsynchronisedWritesReachTheDisk) {
    const std::string file = path("defaults.json");
    auto onDisk = [&](const char* key) -> std::optional<std::int64_t> {
        const auto j = nlohmann::json::parse(readFile(file), nullptr, false);
        if (!j.is_object() || !j.contains(key)) return std::nullopt;
        return j[key].get<std::int64_t>();
    };
    {
        UserDefaults d(file);
        d.set("flushed", Value(1));
        d.flush();
        EXPECT_EQ(onDisk("flushed"), 1);

        // The periodic flush waits until the store has been dirty for more than five seconds.
        d.set("ticked", Value(2));
        d.tick(100.0);
        d.tick(105.0);
        EXPECT_FALSE(onDisk("ticked"));
        d.tick(105.1);
        EXPECT_EQ(onDisk("ticked"), 2);
        EXPECT_FALSE(d.isDirty());

        d.set("at exit", Value(3));
    }
    EXPECT_EQ(onDisk("at exit"), 3);
}

TEST_F(UserDefaultsTest, FailedSaveKeepsTheWritesForTheNextTry) {
    writeFile(path("folder"), "x");
    UserDefaults d(path("folder/defaults.json"));  // the parent is a file: every write fails
    d.set("k", Value(1));
    EXPECT_FALSE(d.synchronize());
    EXPECT_FALSE(d.synchronize());
    EXPECT_TRUE(d.isDirty());
    EXPECT_EQ(consoleLinesContaining("UserDefaults: cannot save defaults.json"), 1);

    std::filesystem::remove(path("folder"));
    std::filesystem::create_directory(path("folder"));
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(UserDefaults(path("folder/defaults.json")).integer("k"), 1);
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
