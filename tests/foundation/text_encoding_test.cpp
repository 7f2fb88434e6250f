// UTF-16 code units of UTF-8 texts: one unit per character of the basic plane, a surrogate pair
// beyond it, embedded zeros kept, and bytes that are not UTF-8 left out without losing the rest.
#include <gtest/gtest.h>

#include "platform/foundation/TextEncoding.h"

namespace {

struct Case {
    const char* name;
    std::string utf8;
    std::u16string units;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TextEncoding : public ::testing::TestWithParam<Case> {};

TEST_P(TextEncoding, GivesTheCodeUnits) {
    EXPECT_EQ(utf16CodeUnits(GetParam().utf8), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextEncoding,
                         ::testing::Values(Case{"empty", "", u""}, Case{"ascii", "Best 12", u"Best 12"},
                                           Case{"twoByte", "1\xC3\xA9", u"1\u00E9"},
                                           Case{"threeByte", "\xE2\x82\xAC" "5", u"\u20AC5"},
                                           Case{"beyondTheBasicPlane", "1\xF0\x9F\x98\x80", u"1\xD83D\xDE00"},
                                           Case{"embeddedZero", std::string("\xC3\xA9\0x", 4), std::u16string(u"\u00E9\0x", 3)},
                                           Case{"strayContinuationByte", "a\x80" "\xC3\xA9", u"a\u00E9"},
                                           Case{"cutOffAtTheEnd", "\xC3\xA9\xE2\x82", u"\u00E9"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
