/*
 * Reads the settings file into one cached dictionary on first use and answers the lookups from it.
 * They hand back values rather than references, so reload can drop the cache at any time between
 * calls.
 */
#include "zpsdk/ZPAppSettings.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Console.h"
#include "platform/scene/Resources.h"

namespace {

DictionaryPtr& cached() {
    static DictionaryPtr settings;
    return settings;
}

const Dictionary& settings() {
    DictionaryPtr& s = cached();
    if (s) return *s;
    // The empty dictionary is cached before the file is read, so a missing or damaged file is
    // tried and reported once, not at each lookup, until reload.
    s = Dictionary::make();
    const auto text = Resources::readText(ZPAppSettings::kFileName);
    if (!text) {
        Console::line(std::string("settings: no ") + ZPAppSettings::kFileName +
                      " among the resources; the store and ad identifiers are empty");
        return *s;
    }
    // Parsing without exceptions gives a discarded value on bad input, which is_object then
    // refuses.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !Value::nestingWithin(j)) {
        Console::line(std::string("settings: ") + ZPAppSettings::kFileName +
                      " is not a JSON object; the store and ad identifiers are empty");
        return *s;
    }
    s = Dictionary::fromJson(j);
    return *s;
}

}  // namespace

std::string ZPAppSettings::text(std::string_view key) { return settings().text(key).value_or(""); }

std::optional<Value> ZPAppSettings::remoteConfigDefault(std::string_view baseName) {
    const DictionaryPtr defaults = settings().dictionary(kRemoteConfigDefaultsKey);
    const Value* value = defaults ? defaults->find(baseName) : nullptr;
    if (!value || value->isNull()) return std::nullopt;
    return *value;
}

void ZPAppSettings::reload() { cached().reset(); }
