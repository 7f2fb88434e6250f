/*
 * Checks that what KeyedArchiver writes comes back through KeyedUnarchiver, first from bytes and
 * then from files. sampleArchive is the shared input, with a value of each kind the tests read
 * back. Bad bytes make fromBytes return nothing and give a reason. At file level readArchive
 * reports on the console instead: a damaged file is moved to a ".bad" name, one that cannot be
 * read stays in place, and a missing one is passed over silently.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "FoundationTestSupport.h"
#include "platform/foundation/KeyedArchive.h"

namespace {

using KeyedArchiveTest = ScratchTest;

KeyedArchiver sampleArchive() {
    KeyedArchiver a("QVLBoardInfoHelper");
    // This is -(2^53 + 1), the first whole number a double cannot hold, so a detour through
    // floating point would come back as a different value.
    a.encode(std::int64_t{-9007199254740993}, "big");
    a.encode(3, "gameMode");
    a.encode(true, "isNewHigh");
    a.encode(0.1f, "totalPlayTime");
    a.encode(-2.75f, "negativeFloat");
    // Number objects are kept apart from plain numbers: decodeObject returns these, but gives
    // nothing for the "gameMode" written above.
    a.encodeNumberObject(Value(6), "c_num");
    a.encodeNumberObject(Value(true), "c_exist");
    a.encodeNumberObject(Value(1.5), "ratio");
    // The quotes have to be escaped in the JSON and come back unescaped.
    a.encode("text \"with\" quotes", "label");
    a.encode(1, "replaced");
    a.encode(2, "replaced");  // the second write wins
    return a;
}

TEST_F(KeyedArchiveTest, RoundTripOfEveryKind) {
    const auto u = KeyedUnarchiver::fromBytes(sampleArchive().data());
    ASSERT_TRUE(u);
    EXPECT_EQ(u->rootClassName(), "QVLBoardInfoHelper");
    EXPECT_EQ(u->decodeInteger("big"), -9007199254740993);
    EXPECT_EQ(u->decodeInteger("gameMode"), 3);
    EXPECT_TRUE(u->decodeBool("isNewHigh"));
    EXPECT_EQ(u->decodeFloat("totalPlayTime"), 0.1f);  // exactly the float that was written
    EXPECT_EQ(u->decodeObject("c_num"), Value(6));
    EXPECT_EQ(u->decodeObject("c_exist"), Value(true));
    EXPECT_EQ(u->decodeObject("ratio"), Value(1.5));
    EXPECT_EQ(u->decodeString("label"), "text \"with\" quotes");
    EXPECT_EQ(u->decodeInteger("replaced"), 2);
}

TEST_F(KeyedArchiveTest, CrossKindAndMissingReads) {
    const auto u = KeyedUnarchiver::fromBytes(sampleArchive().data());
    ASSERT_TRUE(u);
    struct Row {
        const char* key;
        bool contained;
        std::int64_t integer;
        bool boolean;
        float real;
        bool object;  // decodeObject gives a value
    };
    // Numbers convert freely: -2.75 reads as the integer -2, cut toward zero, and anything but
    // zero reads as true. Text gives 0 and false as a number, yet it is an object. A missing key
    // reads just like a stored zero, so only containsValue can tell the two apart.
    const Row rows[] = {
        {"missing", false, 0, false, 0.0f, false},
        {"gameMode", true, 3, true, 3.0f, false},
        {"isNewHigh", true, 1, true, 1.0f, false},
        {"negativeFloat", true, -2, true, -2.75f, false},
        {"c_num", true, 6, true, 6.0f, true},
        {"c_exist", true, 1, true, 1.0f, true},
        {"ratio", true, 1, true, 1.5f, true},
        {"label", true, 0, false, 0.0f, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(u->containsValue(r.key), r.contained);
        EXPECT_EQ(u->decodeInteger(r.key), r.integer);
        EXPECT_EQ(u->decodeBool(r.key), r.boolean);
        EXPECT_EQ(u->decodeFloat(r.key), r.real);
        EXPECT_EQ(u->decodeObject(r.key).has_value(), r.object);
    }
}

TEST_F(KeyedArchiveTest, BadBytesAreRejectedWithAReason) {
    // The brackets balance, so the JSON around them can be well formed and the refusal has to come
    // from the depth, not from a syntax error.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    // Ends right where the entries belong; the cases below add them and the closing brace.
    const std::string head = R"({"format":"quorvel-keyed-archive","version":1,"root":"R","entries":)";
    // Most cases differ from a good archive in a single point, so it is clear which check refuses
    // them. 9223372036854775808 is one more than the largest 64-bit integer, and 6.4e38 is beyond
    // the largest float, about 3.4e38.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{\"format\":"},
        {"another format", R"({"format":"other","version":1,"root":"R","entries":{}})"},
        {"newer version", R"({"format":"quorvel-keyed-archive","version":2,"root":"R","entries":{}})"},
        {"no root", R"({"format":"quorvel-keyed-archive","version":1,"entries":{}})"},
        {"unknown type", R"({"format":"quorvel-keyed-archive","version":1,"root":"R","entries":{"k":{"type":"date","value":1}}})"},
        {"value of the wrong type", R"({"format":"quorvel-keyed-archive","version":1,"root":"R","entries":{"k":{"type":"int","value":"1"}}})"},
        {"real stored as int", R"({"format":"quorvel-keyed-archive","version":1,"root":"R","entries":{"k":{"type":"int","value":1.5}}})"},
        // Out of range: the int would read as 0 but as a huge float, the float as an infinity.
        {"int beyond 64 bits", R"({"format":"quorvel-keyed-archive","version":1,"root":"R","entries":{"k":{"type":"int","value":9223372036854775808}}})"},
        {"float beyond float", R"({"format":"quorvel-keyed-archive","version":1,"root":"R","entries":{"k":{"type":"float","value":-6.4e38}}})"},
        // Nested deep enough to exhaust the stack of a recursive copy or comparison, wherever it is.
        {"nested format", "{\"format\": " + deep + "}"},
        {"nested type", head + "{\"k\": {\"type\": " + deep + ", \"value\": 1}}}"},
        {"nested value", head + "{\"k\": {\"type\": \"int\", \"value\": " + deep + "}}}"},
        {"nested entries", head + deep + "}"},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        std::string reason;
        EXPECT_FALSE(KeyedUnarchiver::fromBytes(bytes, &reason));
        EXPECT_FALSE(reason.empty());
    }
    // A float may be written without a decimal point, although an int with a fraction was refused
    // above.
    EXPECT_TRUE(KeyedUnarchiver::fromBytes(
        R"({"format":"quorvel-keyed-archive","version":1,"root":"R","entries":{"k":{"type":"float","value":2}}})"));
    // The range ends themselves are what the writer stores.
    const auto ends = KeyedUnarchiver::fromBytes(
        R"({"format":"quorvel-keyed-archive","version":1,"root":"R","entries":{)"
        R"("i":{"type":"int","value":9223372036854775807},"f":{"type":"float","value":-3.4028234663852886e38}}})");
    ASSERT_TRUE(ends);
    EXPECT_EQ(ends->decodeInteger("i"), INT64_MAX);
    EXPECT_EQ(ends->decodeFloat("f"), -std::numeric_limits<float>::max());
}

TEST_F(KeyedArchiveTest, FilesAreWrittenAtomically) {
    const std::string file = path("QUORVELSaveGamePath_classic");
    std::string error;
    ASSERT_TRUE(KeyedArchive::writeArchive(file, sampleArchive(), &error)) << error;
    EXPECT_EQ(listing(), "QUORVELSaveGamePath_classic");
    const auto read = KeyedArchive::readArchive(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->decodeInteger("gameMode"), 3);

    EXPECT_FALSE(KeyedArchive::readArchive(path("missing")));
    EXPECT_TRUE(Console::lines().empty());  // a missing save is normal, not damage

    writeFile(path("plain"), "x");
    // "plain" is a regular file, so nothing can be created below it; the failure has to come back
    // with a text.
    EXPECT_FALSE(KeyedArchive::writeArchive(path("plain/x"), sampleArchive(), &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(KeyedArchiveTest, HostileFilesAreSetAsideOrLeftAlone) {
    const std::string name = "QUORVELSaveGamePath_classic";
    const std::string file = path(name);
    // The expected line is built from three parts, this one, the reason and the ending, for
    // example "... is damaged (not JSON) and was set aside as ...". Whole lines are compared, so a
    // change of wording in the reader has to be repeated here.
    const std::string damaged = "KeyedArchive: " + name + " is damaged (";
    const std::string setAside = ") and was set aside as " + name + ".bad";
    struct Row {
        const char* label;
        std::string content;
        std::optional<Special> special;
        std::string line;
        bool setAside;
    };
    std::vector<Row> rows = {
        {"cut short", "{\"format\": \"quorvel-keyed-archive\", \"vers", {}, damaged + "not JSON" + setAside, true},
        {"a value nested 50000 deep", "{\"format\": " + std::string(50000, '[') + std::string(50000, ']') + "}", {},
         damaged + "nested more than 16 levels deep" + setAside, true},
        {"larger than the limit", std::string(KeyedArchive::kMaxFileBytes + 1, ' '), {},
         damaged + "larger than 2 MiB" + setAside, true},
        {"", "", Special::Folder, damaged + "a folder, not a regular file" + setAside, true},
        {"", "", Special::Fifo, damaged + "a FIFO, not a regular file" + setAside, true},
        {"", "", Special::LinkToZero, damaged + "a character device, not a regular file" + setAside, true},
        {"", "", Special::LinkToRandom, damaged + "a character device, not a regular file" + setAside, true},
        // Unreadable is not damaged: the only copy of the game stays where it is.
        {"", "", Special::LinkLoop,
         "KeyedArchive: " + name + " cannot be read (Too many levels of symbolic links); left as it is", false},
    };
    // Where permissions do not hold back the user, this archive would simply be read and the row
    // would fail. Its content is valid, so the permission is the only thing that can stop the
    // read.
    if (permissionsStopReads())
        rows.push_back({"", sampleArchive().data(), Special::NoReadPermission,
                        "KeyedArchive: " + name + " cannot be read (Permission denied); left as it is", false});
    for (const auto& r : rows) {
        SCOPED_TRACE(r.special ? specialName(*r.special) : r.label);
        Console::clear();
        // An older ".bad" entry could push the next one to a numbered name, so each row starts
        // with an empty folder.
        for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
        if (r.special) ASSERT_TRUE(makeSpecial(*r.special, file, r.content));
        else writeFile(file, r.content);
        const std::string kind = kindAt(file);

        EXPECT_FALSE(KeyedArchive::readArchive(file));
        // Comparing the whole list also rules out a second line about the same file.
        EXPECT_EQ(Console::lines(), std::vector<std::string>{r.line});
        EXPECT_EQ(listing(), r.setAside ? name + ".bad" : name);
        // The entry itself is renamed, so a FIFO is still a FIFO and a link still a link under the
        // new name.
        EXPECT_EQ(kindAt(r.setAside ? file + ".bad" : file), kind);
        // Only ordinary files are read back; opening a FIFO here would block the test, and reading
        // the linked devices would not end.
        if (!r.special) { EXPECT_EQ(readFile(file + ".bad"), r.content); }
    }
}

}  // namespace
