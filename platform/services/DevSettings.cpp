/*
 * Keeps a map from switch names to Booleans, filled from a JSON file or set in memory, and answers
 * lookups from it. loadFromEnvironment hands the path it finds to load, which replaces the whole
 * map; set changes single entries on top, and a later successful load discards those changes. The
 * map and the source path live in one State.
 */
#include "platform/services/DevSettings.h"

#include <cstdlib>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppIdentity.h"
#include "platform/foundation/AtomicFile.h"

namespace DevSettings {
namespace {

struct State {
    // std::less<> lets find take a string_view without building a string first.
    std::map<std::string, bool, std::less<>> switches;
    std::string source;
};

State& state() {
    static State s;
    return s;
}

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

bool load(const std::string& path, std::string* error) {
    std::string reason;
    const auto text = AtomicFile::readWholeFile(path, nullptr, &reason);
    if (!text) return fail(error, reason);
    // With exceptions turned off, malformed text gives a discarded value, which is no object
    // either, so the next check covers both cases.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return fail(error, path + " is not a JSON object of switches");
    // Filled apart from the live map, so a bad value halfway through leaves the switches in use
    // untouched.
    std::map<std::string, bool, std::less<>> switches;
    for (const auto& [key, value] : j.items()) {
        if (!value.is_boolean()) return fail(error, path + ": \"" + key + "\" is not true or false");
        switches[key] = value.get<bool>();
    }
    state().switches = std::move(switches);
    state().source = path;
    return true;
}

std::string environmentVariable() { return AppIdentity::current().environmentPrefix + "_DEV_SETTINGS"; }

bool loadFromEnvironment(std::string* error) {
    const auto path = AppIdentity::current().environment("DEV_SETTINGS");
    if (!path) return true;
    return load(*path, error);
}

const std::string& sourcePath() { return state().source; }

std::optional<bool> flag(std::string_view key) {
    const auto& switches = state().switches;
    if (auto it = switches.find(key); it != switches.end()) return it->second;
    return std::nullopt;
}

bool boolean(std::string_view key) { return flag(key).value_or(false); }

void set(std::string_view key, std::optional<bool> value) {
    auto& switches = state().switches;
    if (value)
        switches[std::string(key)] = *value;
    else if (auto it = switches.find(key); it != switches.end())
        switches.erase(it);
}

void reset() { state() = State{}; }

}  // namespace DevSettings
