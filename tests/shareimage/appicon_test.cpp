// The information dictionary and the application icon it names.
#include <nlohmann/json.hpp>

#include <string>

#include "ShareImageTestSupport.h"
#include "zpsdk/ZPAppIcon.h"

// Declared outside the unnamed namespace on purpose: inside it, this would name a different
// function, local to this source, and the link would fail.
const char* quorvelVersion();

namespace {

using AppIconTest = ShareImageWorld;

TEST_F(AppIconTest, EveryMissingOrMistypedStepGivesNoIcon) {
    // The colour 10, 200, 90 at full opacity is 0x0AC85AFF, the value the pixel check below looks
    // for.
    addPicture("TestIcon", solidImage(5, 5, 10, 200, 90));
    struct Row {
        const char* info;
        bool found;
    };
    // The rows go one step deeper at a time, with a missing or wrongly typed value at each. The
    // last entry of the file list decides: "TestIcon" followed by "NoSuchIcon" gives nothing, with
    // no fallback to the earlier name, while the reverse order finds the picture.
    const Row rows[] = {
        {R"({})", false},
        {R"({"CFBundleIcons": "TestIcon"})", false},
        {R"({"CFBundleIcons": {}})", false},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": ["TestIcon"]}})", false},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {}}})", false},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": "TestIcon"}}})", false},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": []}}})", false},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["TestIcon", 7]}}})", false},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["TestIcon", "NoSuchIcon"]}}})", false},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["../TestIcon"]}}})", false},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["NoSuchIcon", "TestIcon"]}}})", true},
    };
    for (const Row& row : rows) {
        const auto info = Dictionary::fromJson(nlohmann::json::parse(row.info));
        const auto icon = appIconImage(*info);
        EXPECT_EQ(icon.has_value(), row.found) << row.info;
        if (icon) { EXPECT_EQ(icon->pixelAt(2, 2), 0x0AC85AFFu); }
    }
}

TEST_F(AppIconTest, ShippedDictionaryCarriesTheBuildsVersionAndAnIconThatExists) {
    const DictionaryPtr info = Bundle::main().infoDictionary();
    EXPECT_EQ(info->text("CFBundleShortVersionString"), std::optional<std::string>(quorvelVersion()));
    EXPECT_EQ(info->text("CFBundleVersion"), std::optional<std::string>(quorvelVersion()));
    const auto icon = appIconImage();
    ASSERT_TRUE(icon.has_value());
    EXPECT_GT(icon->pixelWidth(), 1);
    // Finding the shipped dictionary and icon must not report anything on the console.
    EXPECT_EQ(Console::lines().size(), 0u);
}

TEST_F(AppIconTest, MissingOrDamagedDictionaryIsEmptyWithOneLine) {
    // Leaves the test's own folder as the one root, which hides the shipped Info.json.
    Resources::setRoots({res_.string()});
    EXPECT_TRUE(Bundle::main().infoDictionary()->empty());
    EXPECT_EQ(consoleLinesContaining("Bundle: no Info.json"), 1);
    EXPECT_FALSE(appIconImage().has_value());
    EXPECT_EQ(consoleLinesContaining("Bundle:"), 1) << "read once under the same roots";

    // The first text is cut off in the middle, the second is valid JSON but an array; both get the
    // same message.
    for (const char* damaged : {"{\"CFBundleVersion\": ", "[\"CFBundleVersion\"]"}) {
        Console::clear();
        writeFile(res_ / "Info.json", damaged);
        // The roots have not changed, so without a reload the dictionary already read would be
        // returned again.
        Bundle::main().reload();
        EXPECT_TRUE(Bundle::main().infoDictionary()->empty()) << damaged;
        EXPECT_EQ(consoleLinesContaining("is not a JSON object"), 1) << damaged;
    }

    // A resource folder of its own is read afresh.
    writeFile(res_ / "Info.json", R"({"CFBundleVersion": "9"})");
    // No reload here: the changed list of roots is enough to have the new file read.
    Resources::setRoots({res_.string(), dir_.string()});
    EXPECT_EQ(Bundle::main().infoDictionary()->text("CFBundleVersion"), std::optional<std::string>("9"));
}

}  // namespace
