/*
 * Checks how a machine identifier becomes a readable model name: looked up in a list, replaced by
 * the profile's model word when it isn't there, and prefixed for a simulator. The name is kept for
 * the whole process once worked out, so tests set the profile first, then reset the kept name,
 * then ask. The last test covers reading the identifier from the system's uname field.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cstring>
#include <optional>
#include <string>

#include "ToolkitTestSupport.h"
#include "zpsdk/DeviceModelName.h"

namespace {

struct ModelCase {
    const char* machine;
    std::optional<std::string> simulated;
    const char* modelWord;
    const char* expected;
};

// In the last two cases the simulated identifier is not in the list either, so the model word
// follows the prefix; a simulated "x86_64" does not add a second prefix.
const ModelCase kCases[] = {
    {"iPhone11,6", std::nullopt, "iPhone", "iPhone XS Max"},
    {"iPhone11,8", std::nullopt, "iPhone", "iPhone XR"},
    {"iPad6,11", std::nullopt, "iPad", "iPad 5"},
    {"iPad8,8", std::nullopt, "iPad", "iPad Pro (12.9-inch) (3rd generation)"},
    {"AudioAccessory1,1", std::nullopt, "HomePod", "HomePod"},
    // Whole, case-sensitive identifiers only.
    {"iPad6,1", std::nullopt, "iPad", "iPad"},
    {"iphone11,6", std::nullopt, "iPhone", "iPhone"},
    {"iPhone12,1", std::nullopt, "iPhone", "iPhone"},
    {"arm64", std::nullopt, "iPhone", "iPhone"},
    // The simulator is named after the device it simulates.
    {"x86_64", "iPhone10,3", "iPhone", "Simulator iPhone X"},
    {"i386", "iPad5,3", "iPad", "Simulator iPad Air 2"},
    {"x86_64", std::nullopt, "iPhone", "Simulator iPhone"},
    {"x86_64", "iPhone99,1", "iPad", "Simulator iPad"},
    {"x86_64", "x86_64", "iPhone", "Simulator iPhone"},
};

}  // namespace

// The reset before a test drops a name that earlier tests in the process may have left, the one
// after it drops the name made from this test's profile. The guard member then puts the profile
// back when the fixture is destroyed.
class DeviceModelName : public ::testing::Test {
protected:
    void SetUp() override { UIDevice::resetModelNameForTesting(); }
    void TearDown() override { UIDevice::resetModelNameForTesting(); }
    ProfileGuard guard;
};

TEST_F(DeviceModelName, LooksUpTheProfileMachine) {
    for (const ModelCase& c : kCases) {
        SCOPED_TRACE(c.machine);
        DeviceProfile& p = DeviceProfile::current();
        p.machine = c.machine;
        p.simulatorModelIdentifier = c.simulated;
        p.model = c.modelWord;
        // Without this reset each later case would get the first case's name.
        UIDevice::resetModelNameForTesting();
        EXPECT_EQ(UIDevice::modelName(), c.expected);
    }
}

TEST_F(DeviceModelName, IsWorkedOutOnceForTheProcess) {
    DeviceProfile::current().machine = "iPhone11,8";
    const std::string& first = UIDevice::modelName();
    DeviceProfile::current().machine = "iPad5,3";
    // Equal addresses show that the same stored string is handed out, not an equal one worked out
    // again.
    EXPECT_EQ(&UIDevice::modelName(), &first);
    EXPECT_EQ(UIDevice::modelName(), "iPhone XR");
    UIDevice::resetModelNameForTesting();
    EXPECT_EQ(UIDevice::modelName(), "iPad Air 2");
}

TEST_F(DeviceModelName, MachineFieldSkipsEveryZeroByte) {
    // Zero bytes are dropped wherever they stand and do not end the text; reading the field as a C
    // string would stop at "iPad".
    const char field[16] = {'i', 'P', 'a', 'd', 0, '5', 0, 0, ',', '3', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(UIDevice::machineIdentifierFromField(field), "iPad5,3");

    struct utsname info {};
    ASSERT_EQ(uname(&info), 0);
    EXPECT_EQ(UIDevice::unameMachineIdentifier(), std::string(info.machine));

    // An empty profile field stands for the real machine.
    DeviceProfile::current().machine.clear();
    DeviceProfile::current().model = "desktop";
    DeviceProfile::current().simulatorModelIdentifier = std::nullopt;
    const std::string real = info.machine;
    // The result depends on the machine running the test: only the two simulator architectures
    // bring the prefix, and any other identifier outside the list gives the bare model word.
    EXPECT_EQ(UIDevice::modelName(),
              real == "x86_64" || real == "i386" ? "Simulator desktop" : "desktop");
}
