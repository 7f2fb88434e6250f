// Device profiles from their texts, and the command line.
#include <gtest/gtest.h>

#include "platform/app/Application.h"

namespace {

// One screen text and the profile it must give. The bounds are already turned, so landscape cases
// put the longer side first.
struct DeviceCase {
    const char* text;
    CGSize bounds;  // in the resulting orientation
    double scale;
    UIUserInterfaceIdiom idiom;
    bool landscape;
};

TEST(DeviceProfile, ParsesSizesNamesAndOrientation) {
    using I = UIUserInterfaceIdiom;
    // Without a word for the kind of device, the short side decides: 1024 makes a pad, 414 a
    // phone. A name brings its own size and scale, so "tall-phone" is 375 by 812 at 3. Sideways
    // comes from the word landscape or from a width above the height, which is why "812x375@3" and
    // "tall-phone landscape" give the same screen.
    const DeviceCase cases[] = {
        {"375x667@2", {375, 667}, 2, I::Phone, false},
        {"375x812@3 phone", {375, 812}, 3, I::Phone, false},
        {"768x1024@2 pad", {768, 1024}, 2, I::Pad, false},
        {"1024x1366@2", {1024, 1366}, 2, I::Pad, false},  // a tablet's short side, no word
        {"414x896@2.608", {414, 896}, 2.608, I::Phone, false},
        {"phone", {375, 667}, 2, I::Phone, false},
        {"tall-phone", {375, 812}, 3, I::Phone, false},
        {"pad", {768, 1024}, 2, I::Pad, false},
        {"tall-phone landscape", {812, 375}, 3, I::Phone, true},
        {"812x375@3", {812, 375}, 3, I::Phone, true},  // wider than tall: sideways
        {"pad landscape", {1024, 768}, 2, I::Pad, true},
    };
    for (const auto& c : cases) {
        const auto p = DeviceProfile::parse(c.text);
        ASSERT_TRUE(p) << c.text;
        EXPECT_EQ(p->bounds(), c.bounds) << c.text;
        EXPECT_EQ(p->scale, c.scale) << c.text;
        // The text carries a single scale, which has to fill both fields unrounded, 2.608
        // included.
        EXPECT_EQ(p->nativeScale, c.scale) << c.text;
        EXPECT_EQ(p->idiom, c.idiom) << c.text;
        EXPECT_EQ(p->isLandscape(), c.landscape) << c.text;
        EXPECT_EQ(p->model, c.idiom == I::Pad ? "iPad" : "iPhone") << c.text;
        // describe() reads back as the same screen.
        const auto again = DeviceProfile::parse(p->describe());
        ASSERT_TRUE(again) << p->describe();
        // The orientation must be part of the described text, or "pad landscape" would come back
        // as 768 by 1024.
        EXPECT_EQ(again->bounds(), p->bounds()) << p->describe();
        EXPECT_EQ(again->idiom, p->idiom) << p->describe();
    }
}

// The interface follows the device as far as the root view controller lets it.
TEST(DeviceProfile, TheInterfaceTakesTheDevicesOrientationOnlyWhereTheRootSupportsIt) {
    using O = UIInterfaceOrientation;
    constexpr unsigned upright = UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskPortraitUpsideDown;
    constexpr unsigned sideways = UIInterfaceOrientationMaskLandscapeLeft | UIInterfaceOrientationMaskLandscapeRight;
    // An orientation that the mask allows is used as the device is held. Otherwise the interface
    // takes one that the mask has: Portrait from the upright pair, LandscapeLeft from the sideways
    // pair, or upside down where that is the only one.
    const struct {
        O device;
        unsigned supported;
        O interface;
    } cases[] = {
        {O::LandscapeLeft, upright, O::Portrait},
        {O::LandscapeRight, upright, O::Portrait},
        {O::PortraitUpsideDown, upright, O::PortraitUpsideDown},
        {O::LandscapeRight, UIInterfaceOrientationMaskPortraitUpsideDown, O::PortraitUpsideDown},
        {O::Portrait, sideways, O::LandscapeLeft},
        {O::LandscapeRight, UIInterfaceOrientationMaskAll, O::LandscapeRight},
        {O::LandscapeLeft, 0, O::LandscapeLeft},  // a root that names none restricts nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceProfile::interfaceOrientation(c.device, c.supported), c.interface)
            << int(c.device) << " under " << c.supported;

    // The screen's bounds turn with the interface; the device's stay as it is held.
    auto p = *DeviceProfile::parse("tall-phone landscape");
    // A phone held sideways is not covered by the upright mask, so the interface falls back to
    // Portrait and the 812 by 375 screen is laid out as 375 by 812.
    EXPECT_EQ(p.boundsIn(DeviceProfile::interfaceOrientation(p.orientation, upright)), (CGSize{375, 812}));
    EXPECT_EQ(p.deviceBounds(), (CGSize{812, 375}));
}

TEST(DeviceProfile, RefusesWhatItDoesNotUnderstand) {
    // A text is understood as a whole or not at all. A missing side or scale, a scale of 0, a
    // second screen, two orientations or spaces around the x all give no profile, not a default
    // one.
    for (const char* text : {"", "watch", "375x", "x667@2", "375x667@", "375x667@0", "-375x667",
                             "375x667@2 375x812@3", "phone portrait landscape", "375 x 667"})
        EXPECT_FALSE(DeviceProfile::parse(text)) << text;
}

TEST(DeviceProfile, ScreenTextKeepsTheOtherFacts) {
    DeviceProfile& current = DeviceProfile::current();
    const DeviceProfile saved = current;
    // Set before parse(), which takes the facts that a screen text cannot name from the profile
    // current at that moment.
    current.systemMajorVersion = 9;
    current.machine = "iPhone8,4";
    const auto p = DeviceProfile::parse("pad");
    // The current profile is shared by the tests, so it is put back before the first check:
    // ASSERT_TRUE leaves the test when it fails and would skip a restore placed after it.
    current = saved;
    ASSERT_TRUE(p);
    EXPECT_EQ(p->systemMajorVersion, 9);
    EXPECT_EQ(p->machine, "iPhone8,4");
}

TEST(AppOptions, CommandLines) {
    // One bad option refuses the whole line: an option whose value is missing, a value that cannot
    // be read, a zoom of 0 or an unknown option. An empty line is accepted, so no option is
    // required by itself.
    const struct {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{}, true},
        {{"--headless", "--script", "s.json", "--data", "d"}, true},
        {{"--headless", "--script", "s.json", "--data", "d", "--out", "o"}, true},
        {{"--device", "375x812@3 phone", "--system-version", "10", "--machine", "iPhone8,4"}, true},
        {{"--scene", "TestScene", "--zoom", "1.5"}, true},
        {{"--dev", "dev.json"}, true},
        {{"--dev"}, false},
        {{"--headless", "--script", "s.json"}, false},  // no data folder
        {{"--script", "s.json", "--data", "d"}, false},  // not headless
        {{"--device", "toaster"}, false},
        {{"--system-version", "ten"}, false},
        {{"--zoom", "0"}, false},
        {{"--scene"}, false},
        {{"--fullscreen"}, false},
    };
    for (const auto& c : cases) {
        // New for each case, so a message from an earlier refusal cannot pass for this one's.
        std::string error;
        const auto o = AppOptions::parse(c.args, error);
        // The first case has no arguments, so args[0] is read only after the check for an empty
        // list.
        EXPECT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "(none)" : c.args[0]) << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(AppOptions, DeviceOptionsReachTheCurrentProfile) {
    std::string error;
    const auto o = AppOptions::parse(
        {"--device", "375x812@3 phone", "--system-version", "10", "--machine", "iPhone8,4"}, error);
    ASSERT_TRUE(o);
    DeviceProfile& current = DeviceProfile::current();
    // Taken before applyDevice(), which writes the options into the shared profile.
    const DeviceProfile saved = current;
    ASSERT_TRUE(o->applyDevice(error));
    // Copied out so that the shared profile can go back before the checks, which then read the
    // copy.
    const DeviceProfile applied = current;
    current = saved;
    EXPECT_EQ(applied.bounds(), (CGSize{375, 812}));
    EXPECT_EQ(applied.scale, 3);
    EXPECT_EQ(applied.systemMajorVersion, 10);
    EXPECT_EQ(applied.machine, "iPhone8,4");
}

}  // namespace
