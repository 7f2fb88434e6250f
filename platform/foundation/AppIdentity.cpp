/*
 * Keeps one process-wide identity in a function-local static, built with its defaults on first
 * use; set replaces it whole and current returns a reference to it.
 */
#include "platform/foundation/AppIdentity.h"

#include <cstdlib>

namespace {

AppIdentity& identity() {
    static AppIdentity current;
    return current;
}

}  // namespace

std::optional<std::string> AppIdentity::environment(std::string_view name) const {
    // With the default prefix, "ASSETS" looks up APP_ASSETS.
    const std::string variable = environmentPrefix + "_" + std::string(name);
    if (const char* value = std::getenv(variable.c_str()); value && *value) return std::string(value);
    return std::nullopt;
}

const AppIdentity& AppIdentity::current() { return identity(); }

void AppIdentity::set(AppIdentity next) { identity() = std::move(next); }
