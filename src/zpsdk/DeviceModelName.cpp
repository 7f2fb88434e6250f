/*
 * Turns a hardware identifier such as "iPhone11,8" into a name a reader knows, "iPhone XR". The
 * first request takes the identifier from the device profile, or from uname when the profile has
 * none, drops its zero bytes, resolves it and keeps the answer. Later requests return the kept
 * string without consulting the profile, so a profile changed in between has no effect until the
 * kept name is forgotten.
 */
#include "zpsdk/DeviceModelName.h"

#include <sys/utsname.h>

#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/app/DeviceProfile.h"

namespace {

// Keys and values are views of string literals, which live as long as the program, so the table
// copies no text. Only a whole identifier matches: "iPhone11,8" is found, "iPhone11" is not.
// Several identifiers may share one name.
const std::unordered_map<std::string_view, std::string_view>& nameTable() {
    static const std::unordered_map<std::string_view, std::string_view> table = {
        {"iPod5,1", "iPod Touch 5"},
        {"iPod7,1", "iPod Touch 6"},
        {"iPhone3,1", "iPhone 4"}, {"iPhone3,2", "iPhone 4"}, {"iPhone3,3", "iPhone 4"},
        {"iPhone4,1", "iPhone 4s"},
        {"iPhone5,1", "iPhone 5"}, {"iPhone5,2", "iPhone 5"},
        {"iPhone5,3", "iPhone 5c"}, {"iPhone5,4", "iPhone 5c"},
        {"iPhone6,1", "iPhone 5s"}, {"iPhone6,2", "iPhone 5s"},
        {"iPhone7,2", "iPhone 6"},
        {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone8,1", "iPhone 6s"},
        {"iPhone8,2", "iPhone 6s Plus"},
        {"iPhone9,1", "iPhone 7"}, {"iPhone9,3", "iPhone 7"},
        {"iPhone9,2", "iPhone 7 Plus"}, {"iPhone9,4", "iPhone 7 Plus"},
        {"iPhone8,4", "iPhone SE"},
        {"iPhone10,1", "iPhone 8"}, {"iPhone10,4", "iPhone 8"},
        {"iPhone10,2", "iPhone 8 Plus"}, {"iPhone10,5", "iPhone 8 Plus"},
        {"iPhone10,3", "iPhone X"}, {"iPhone10,6", "iPhone X"},
        {"iPhone11,2", "iPhone XS"},
        {"iPhone11,4", "iPhone XS Max"}, {"iPhone11,6", "iPhone XS Max"},
        {"iPhone11,8", "iPhone XR"},
        {"iPad2,1", "iPad 2"}, {"iPad2,2", "iPad 2"}, {"iPad2,3", "iPad 2"}, {"iPad2,4", "iPad 2"},
        {"iPad3,1", "iPad 3"}, {"iPad3,2", "iPad 3"}, {"iPad3,3", "iPad 3"},
        {"iPad3,4", "iPad 4"}, {"iPad3,5", "iPad 4"}, {"iPad3,6", "iPad 4"},
        {"iPad4,1", "iPad Air"}, {"iPad4,2", "iPad Air"}, {"iPad4,3", "iPad Air"},
        {"iPad5,3", "iPad Air 2"}, {"iPad5,4", "iPad Air 2"},
        {"iPad6,11", "iPad 5"}, {"iPad6,12", "iPad 5"},
        {"iPad7,5", "iPad 6"}, {"iPad7,6", "iPad 6"},
        {"iPad2,5", "iPad Mini"}, {"iPad2,6", "iPad Mini"}, {"iPad2,7", "iPad Mini"},
        {"iPad4,4", "iPad Mini 2"}, {"iPad4,5", "iPad Mini 2"}, {"iPad4,6", "iPad Mini 2"},
        {"iPad4,7", "iPad Mini 3"}, {"iPad4,8", "iPad Mini 3"}, {"iPad4,9", "iPad Mini 3"},
        {"iPad5,1", "iPad Mini 4"}, {"iPad5,2", "iPad Mini 4"},
        {"iPad6,3", "iPad Pro (9.7-inch)"}, {"iPad6,4", "iPad Pro (9.7-inch)"},
        {"iPad6,7", "iPad Pro (12.9-inch)"}, {"iPad6,8", "iPad Pro (12.9-inch)"},
        {"iPad7,1", "iPad Pro (12.9-inch) (2nd generation)"},
        {"iPad7,2", "iPad Pro (12.9-inch) (2nd generation)"},
        {"iPad7,3", "iPad Pro (10.5-inch)"}, {"iPad7,4", "iPad Pro (10.5-inch)"},
        {"iPad8,1", "iPad Pro (11-inch)"}, {"iPad8,2", "iPad Pro (11-inch)"},
        {"iPad8,3", "iPad Pro (11-inch)"}, {"iPad8,4", "iPad Pro (11-inch)"},
        {"iPad8,5", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,6", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,7", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,8", "iPad Pro (12.9-inch) (3rd generation)"},
        {"AppleTV5,3", "Apple TV"},
        {"AppleTV6,2", "Apple TV 4K"},
        {"AudioAccessory1,1", "HomePod"},
    };
    return table;
}

std::string modelNameForMachineIdentifier(std::string_view identifier, const DeviceProfile& p,
                                         bool simulatorAllowed = true) {
    const auto& table = nameTable();
    if (auto it = table.find(identifier); it != table.end()) return std::string(it->second);
    // On "x86_64" with the variable set to "iPhone10,6" the inner call finds "iPhone X" and the
    // result is "Simulator iPhone X". The inner call passes false, so it can only end in the table
    // or on the model word.
    if (simulatorAllowed && (identifier == "i386" || identifier == "x86_64")) {
        // "iOS" is in no row, so a simulator without the variable ends on the model word. The
        // simulated device is looked up once: a variable naming a simulator does not recurse.
        return "Simulator " +
               modelNameForMachineIdentifier(p.simulatorModelIdentifier.value_or("iOS"), p, false);
    }
    // Hardware newer than the table ends here, and so does the empty identifier left by a failed
    // uname.
    return p.model;
}

// The optional tells "not computed yet" from a computed name that happens to be empty, which a
// plain string could not.
std::optional<std::string>& keptName() {
    static std::optional<std::string> name;
    return name;
}

}  // namespace

namespace UIDevice {

// The length comes from the span and not from a terminator, so a field filled to its last byte is
// read without running past its end.
std::string machineIdentifierFromField(std::span<const char> field) {
    std::string out;
    for (char c : field)
        if (c != '\0') out += c;
    return out;
}

std::string unameMachineIdentifier() {
    struct utsname info {};
    // A failure gives an empty identifier instead of an error; modelName then settles on the model
    // word.
    if (uname(&info) != 0) return {};
    return machineIdentifierFromField(std::span<const char>(info.machine, sizeof(info.machine)));
}

// The reference points into the kept slot and stays valid until resetModelNameForTesting empties
// it. Copy the string to hold it beyond that.
const std::string& modelName() {
    auto& name = keptName();
    if (!name) {
        const DeviceProfile& p = DeviceProfile::current();
        // The profile's machine field is the one the game sees; an empty one means the real one.
        const std::string identifier = p.machine.empty()
                                           ? unameMachineIdentifier()
                                           : machineIdentifierFromField(p.machine);
        name = modelNameForMachineIdentifier(identifier, p);
    }
    return *name;
}

// The next modelName call reads the profile afresh, which lets a test switch profiles between
// calls.
void resetModelNameForTesting() { keptName().reset(); }

}  // namespace UIDevice
