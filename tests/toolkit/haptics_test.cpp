/*
 * Checks when UIDevice::has3DTouchVibrate() says yes and that it remembers its answer. The table
 * test writes version, idiom and machine into the shared DeviceProfile and compares the answer;
 * the second test changes the profile behind a remembered one. Since the answer outlives a profile
 * change, a reset has to come between writing the profile and asking afresh.
 */
#include <gtest/gtest.h>

#include <string>

#include "ToolkitTestSupport.h"
#include "zpsdk/VibrateCapability.h"

namespace {

struct HapticsCase {
    int systemVersion;
    UIUserInterfaceIdiom idiom;
    std::string machine;
    bool expected;
};

constexpr auto kPhone = UIUserInterfaceIdiom::Phone;

const HapticsCase kCases[] = {
    {9, kPhone, "iPhone8,1", false},
    {12, UIUserInterfaceIdiom::Pad, "iPad7,5", false},
    {10, kPhone, "iPhone8,1", true},
    {12, kPhone, "iPhone8,4", false},
    {12, kPhone, "iPhone7,2", false},
    {12, kPhone, "iPhone3,1", false},
    {12, kPhone, "iPhone12,1", true},
    {12, kPhone, "iPhone8,", true},
    // Text ends at the terminating zero.
    {12, kPhone, std::string("iPhone8,4\0x", 11), false},
    // Undecodable identifiers count as no engine; decodable non-ASCII ones do not.
    {12, kPhone, "iPhone\xff", false},
    {12, kPhone, "iPhone\xe2\x82", false},
    {12, kPhone, "iPhone\xed\xa0\x80", false},
    {12, kPhone, "iPhone\xc3\xa9", true},
};

}  // namespace

class Haptics : public ::testing::Test {
protected:
    void SetUp() override { UIDevice::resetHapticsCapabilityForTesting(); }
    // The remembered answer is static, so without this a later test could read one worked out from
    // this fixture's profile.
    void TearDown() override { UIDevice::resetHapticsCapabilityForTesting(); }
    ProfileGuard guard;
};

TEST_F(Haptics, DependsOnVersionIdiomAndMachine) {
    for (const HapticsCase& c : kCases) {
        SCOPED_TRACE(c.machine);
        DeviceProfile& p = DeviceProfile::current();
        p.systemMajorVersion = c.systemVersion;
        p.idiom = c.idiom;
        p.machine = c.machine;
        // Without this reset the third row would get the false remembered from the first.
        UIDevice::resetHapticsCapabilityForTesting();
        EXPECT_EQ(UIDevice::has3DTouchVibrate(), c.expected);
    }
}

TEST_F(Haptics, AsksTheDeviceOnlyOnce) {
    DeviceProfile& p = DeviceProfile::current();
    p.systemMajorVersion = 12;
    p.idiom = kPhone;
    p.machine = "iPhone8,1";
    EXPECT_TRUE(UIDevice::has3DTouchVibrate());
    // Version 9 gives false for this machine in kCases, so the true below can only be the
    // remembered answer.
    p.systemMajorVersion = 9;
    EXPECT_TRUE(UIDevice::has3DTouchVibrate());
    UIDevice::resetHapticsCapabilityForTesting();
    EXPECT_FALSE(UIDevice::has3DTouchVibrate());
    // A remembered false holds too: version 12 gave true at the start.
    p.systemMajorVersion = 12;
    EXPECT_FALSE(UIDevice::has3DTouchVibrate());
}
