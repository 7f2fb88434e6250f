/*
 * Checks that the XML parser reports elements to a callback as it reads them, so a failed parse
 * still delivers what came before the error. Most cases go through one helper that flattens the
 * callbacks into a string for comparison; the nesting case calls the parser directly and only
 * counts.
 */
#include <gtest/gtest.h>

#include "platform/foundation/XmlParser.h"

namespace {

// Each element becomes its name, then " key=value" per attribute, then ";". End tags leave no
// trace, so nesting can't be seen in the result.
std::string collect(const std::string& text, bool* ok = nullptr, std::string* error = nullptr) {
    std::string seen;
    const bool result = XmlParser::parse(
        text,
        [&](const std::string& name, const XmlParser::Attributes& attributes) {
            seen += name;
            for (const auto& [k, v] : attributes) seen += " " + k + "=" + v;
            seen += ";";
        },
        error);
    if (ok) *ok = result;
    return seen;
}

TEST(XmlParserTest, ElementsInDocumentOrderWithDecodedAttributes) {
    bool ok = false;
    const std::string seen = collect(
        "<?xml version=\"1.0\"?>\n<font><info face=\"a &amp; b\" size='32'/>"
        "<chars count=\"2\"><char id=\"65\" xadvance=\"20\"/><char id=\"66\"/></chars>"
        "<kernings><kerning first=\"65\" second=\"66\" amount=\"-2\"/></kernings></font>",
        &ok);
    EXPECT_TRUE(ok);
    // Attributes follow the container's order, not the text's: first, second, amount comes back as
    // amount, first, second.
    EXPECT_EQ(seen,
              "font;info face=a & b size=32;chars count=2;char id=65 xadvance=20;char id=66;kernings;"
              "kerning amount=-2 first=65 second=66;");
}

TEST(XmlParserTest, AnErrorKeepsTheElementsBeforeIt) {
    struct Row {
        const char* label;
        const char* text;
        const char* seen;
    };
    // An element is reported once its start tag is complete, so the unclosed char 66 is seen but
    // the cut-off "<b" is not.
    const Row rows[] = {
        {"broken attribute", "<font><char id=\"65\"/><char id=\"66\" x=/><char id=\"67\"/></font>",
         "font;char id=65;"},
        {"quoted '>' before the error", "<font><char id=\"a>b\"/><char id=\"66\"></font>",
         "font;char id=a>b;char id=66;"},
        {"mismatched end tag", "<font><chars><char id=\"1\"/></font><char id=\"2\"/>", "font;chars;char id=1;"},
        {"unclosed root", "<font><char id=\"1\"/>", "font;char id=1;"},
        {"unclosed element at the end", "<font><char id=\"1\"><b", "font;char id=1;"},
        {"broken attribute at the end", "<font><a/><b x=>", "font;a;"},
        {"bad tag in the middle", "<font><a/><1b/><c/></font>", "font;a;"},
        {"no element", "just text", ""},
        {"empty", "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        // Starts as true so that only a reported failure can turn it false.
        bool ok = true;
        std::string error;
        EXPECT_EQ(collect(r.text, &ok, &error), r.seen);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.empty());
    }
}

TEST(XmlParserTest, DeepNestingDoesNotExhaustTheStack) {
    std::string text;
    // A parser recursing once per level would need 200000 nested calls here.
    const int depth = 200000;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    int seen = 0;
    EXPECT_TRUE(XmlParser::parse(text, [&](std::string_view, const XmlParser::Attributes&) { ++seen; }));
    EXPECT_EQ(seen, depth);
}

}  // namespace
