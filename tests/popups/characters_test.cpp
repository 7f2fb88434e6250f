// The characters the typewriter counts: what a reader sees as one, never a byte or a code unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenesAndNodes/GameSupporter/UserCharacters.h"

namespace {

TEST(UserCharacters, CountsWhatAReaderSeesAsOne) {
    struct Case {
        // Printed when a check fails, since all rows run in one test and a failing EXPECT lets the
        // next row go on.
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    };
    // Regional indicators pair from the left, so five of them give two flags and a single one left
    // over. Bytes that form no valid UTF-8 count singly: the cut sequence E2 82 gives two pieces,
    // not one.
    const std::vector<Case> cases{
        {"plain", "Tap!", {"T", "a", "p", "!"}},
        {"empty", "", {}},
        {"precomposed and combining", "\u00e9e\u0301", {"\u00e9", "e\u0301"}},
        {"two marks on one letter", "a\u0301\u0323b", {"a\u0301\u0323", "b"}},
        {"emoji with a skin tone", "\U0001F44D\U0001F3FDx", {"\U0001F44D\U0001F3FD", "x"}},
        {"joined emoji", "\U0001F469\u200D\U0001F467!", {"\U0001F469\u200D\U0001F467", "!"}},
        {"flags pair up", "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EE",
         {"\U0001F1EB\U0001F1F7", "\U0001F1E9\U0001F1EA", "\U0001F1EE"}},
        {"CR LF", "a\r\nb", {"a", "\r\n", "b"}},
        {"a mark after a line end stays apart", "\n\u0301", {"\n", "\u0301"}},
        {"malformed bytes one each", std::string("a\xC3\xFF", 3), {"a", "\xC3", "\xFF"}},
        {"cut sequence", std::string("\xE2\x82", 2), {"\xE2", "\x82"}},
    };
    for (const Case& c : cases) {
        const auto got = splitUserCharacters(c.text);
        EXPECT_EQ(got, c.expected) << c.name;
        // Joining the pieces must give back the input byte for byte, malformed bytes included,
        // which also catches a row whose expected list itself leaves something out.
        std::string joined;
        for (const auto& g : got) joined += g;
        EXPECT_EQ(joined, c.text) << c.name;
    }
}

}  // namespace
