/*
 * Checks how a screen is classed, which design canvas it gets and how design coordinates map to
 * it. Each table row is written into the current device profile, and the display functions are
 * then asked for the type, the canvas, the scale and the conversions. The guard puts the profile
 * back at the end.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ToolkitTestSupport.h"
#include "zpsdk/Display.h"

namespace {

// The size is given in portrait even for a landscape case; the canvas, scale and point are those
// expected after turning.
struct DisplayCase {
    const char* label;
    UIUserInterfaceIdiom idiom;
    CGSize portrait;
    bool landscape;
    DisplayType type;
    CGSize design;
    CGFloat scale;
    CGPoint shown100x200;  // where design point (100, 200) lands on the screen
};

constexpr auto kPhone = UIUserInterfaceIdiom::Phone;
constexpr auto kPad = UIUserInterfaceIdiom::Pad;

// The scale is the larger of the two screen-to-canvas ratios, so the canvas covers the screen. For
// "X", 812 / 375 = 2.17 exceeds 17/9 and brings the 1248 canvas; 812 / 1248 = 0.651 beats 375 /
// 768 = 0.488. The point (100, 200) then lands at 187.5 + 65.06 = 252.56 and 406 - 130.13 =
// 275.87. The square screen gets the wide canvas.
const DisplayCase kCases[] = {
    {"X", kPhone, {375, 812}, false, DisplayType::iphoneX, {768, 1248}, 0.6506410256410257,
     {252.56410256410257, 275.87179487179486}},
    {"6", kPhone, {375, 667}, false, DisplayType::iphone6, {768, 1024}, 0.6513671875,
     {252.63671875, 203.2265625}},
    {"XSMax", kPhone, {414, 896}, false, DisplayType::iphoneXSMax, {768, 1248}, 0.717948717948718,
     {278.7948717948718, 304.4102564102564}},
    {"X landscape", kPhone, {375, 812}, true, DisplayType::iphoneX, {1248, 768}, 0.6506410256410257,
     {471.06410256410254, 57.37179487179486}},
    {"4", kPhone, {320, 480}, false, DisplayType::iphone4, {768, 1024}, 0.46875, {206.875, 146.25}},
    {"5", kPhone, {320, 568}, false, DisplayType::iphone5, {768, 1024}, 0.5546875, {215.46875, 173.0625}},
    {"6plus", kPhone, {414, 736}, false, DisplayType::iphone6plus, {768, 1024}, 0.71875, {278.875, 224.25}},
    {"pad", kPad, {768, 1024}, false, DisplayType::unknown, {768, 1024}, 1, {484, 312}},
    {"pad pro", kPad, {1024, 1366}, false, DisplayType::unknown, {768, 1024}, 1.333984375,
     {645.3984375, 416.203125}},
    // Elongated by proportion although not a listed size.
    {"844 phone", kPhone, {390, 844}, false, DisplayType::unknown, {768, 1248}, 0.6762820512820513,
     {262.62820512820514, 286.7435897435897}},
    // Tablets never get the tall canvas, whatever their proportions.
    {"tall pad", kPad, {400, 900}, false, DisplayType::unknown, {768, 1024}, 0.87890625,
     {287.890625, 274.21875}},
    {"square", kPhone, {500, 500}, false, DisplayType::iphone4, {1024, 768}, 0.6510416666666666,
     {315.10416666666663, 119.79166666666669}},
    // Exactly 17/9 is not elongated.
    {"17/9", kPhone, {360, 680}, false, DisplayType::unknown, {768, 1024}, 0.6640625,
     {246.40625, 207.1875}},
};

}  // namespace

TEST(Display, ClassDesignSizeAndConversionsFollowTheScreen) {
    ProfileGuard guard;
    for (const DisplayCase& c : kCases) {
        SCOPED_TRACE(c.label);
        DeviceProfile& p = DeviceProfile::current();
        p.idiom = c.idiom;
        p.portraitBounds = c.portrait;
        p.orientation = c.landscape ? UIInterfaceOrientation::LandscapeLeft : UIInterfaceOrientation::Portrait;
        // Taken after the orientation is set, since landscape swaps the sides: 375 x 812 becomes
        // 812 x 375.
        const CGSize screen = p.bounds();

        EXPECT_EQ(Display::currentType(), c.type);
        EXPECT_EQ(Display::designSize(), c.design);
        EXPECT_DOUBLE_EQ(Display::designToScreenScale(), c.scale);

        // The design origin is the middle of the screen, with y pointing up there and down on the
        // screen.
        const CGPoint centre = Display::designToScreenPoint({0, 0});
        EXPECT_DOUBLE_EQ(centre.x, screen.width / 2);
        EXPECT_DOUBLE_EQ(centre.y, screen.height / 2);
        const CGPoint shown = Display::designToScreenPoint({100, 200});
        EXPECT_DOUBLE_EQ(shown.x, c.shown100x200.x);
        EXPECT_DOUBLE_EQ(shown.y, c.shown100x200.y);

        // Sizes are only scaled, without the shift to the centre or the flip of y: at 0.46875, 300
        // x 120 becomes 140.625 x 56.25. Converting back must undo it.
        const CGSize onScreen = Display::designToScreenSize({300, 120});
        EXPECT_DOUBLE_EQ(onScreen.width, 300 * c.scale);
        EXPECT_DOUBLE_EQ(onScreen.height, 120 * c.scale);
        const CGSize back = Display::screenToDesignSize(onScreen);
        EXPECT_DOUBLE_EQ(back.width, 300);
        EXPECT_DOUBLE_EQ(back.height, 120);
    }
}

// Pins the numeric values, so adding or moving a type ahead of these breaks the test.
TEST(Display, TypesAreOrderedAndHashByOrdinal) {
    EXPECT_EQ(static_cast<int>(DisplayType::unknown), 0);
    EXPECT_EQ(static_cast<int>(DisplayType::iphoneXSMax), 6);
    EXPECT_EQ(std::hash<DisplayType>{}(DisplayType::iphoneX), 5u);
}
