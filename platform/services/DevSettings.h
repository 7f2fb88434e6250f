// DevSettings: the development switches of the local stand-ins for the ad networks, the Facebook
// login and the game service ("k<network>Debug<format>Loads", "kFacebookDebugLoginSucceeds",
// "kGameKitDebugSignInFails", ...). They come from a JSON file of their own that only a developer
// names, with `--dev FILE` or $<prefix>_DEV_SETTINGS (the prefix of AppIdentity): one object of
// switch names and Booleans,
//
//   { "kAdMobDebugRewardedLoads": true, "kFacebookDebugLoginSucceeds": true }
//
// The game never writes that file and never reads the player's defaults for a switch, so normal
// play, without the file, has every switch off. Tests and development scenes may set switches in
// memory for the run. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace DevSettings {

// The variable that names the file: <prefix>_DEV_SETTINGS.
std::string environmentVariable();

// Replaces every switch by the file's. False, with a one-line reason in error and every switch as
// it was, when the file cannot be read, is not a JSON object, or holds a value that is no Boolean.
bool load(const std::string& path, std::string* error = nullptr);
// load() of the file that environmentVariable() names; true when it is unset or empty.
bool loadFromEnvironment(std::string* error = nullptr);
// The file the switches came from; empty when none was read.
const std::string& sourcePath();

// A switch; none when it is not set.
std::optional<bool> flag(std::string_view key);
// A switch; false when it is not set.
bool boolean(std::string_view key);
// Sets a switch in memory for this run (none removes it); nothing is written anywhere.
void set(std::string_view key, std::optional<bool> value);
// Every switch off, no file (tests).
void reset();

}  // namespace DevSettings
