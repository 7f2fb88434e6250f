/*
 * Answers from a test override if one is set, else from the environment, which is read afresh on
 * each call. localeName() strips a variable to its bare name, and languageTag() then turns "en_US"
 * into "en-US" for the language list; the locale identifier keeps its underscore.
 */
#include "platform/services/SystemLocale.h"

#include <cstdlib>
#include <sstream>

namespace {

// No value means the environment decides; an empty list is itself an answer, that of no preferred
// language.
std::optional<std::vector<std::string>>& languagesOverride() {
    static std::optional<std::vector<std::string>> value;
    return value;
}

std::optional<std::string>& localeOverride() {
    static std::optional<std::string> value;
    return value;
}

// Unset and empty variables read alike.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// "en_US.UTF-8@euro" -> "en_US"; the C locale and an empty value give none.
std::string localeName(std::string value) {
    value = value.substr(0, value.find_first_of(".@"));
    if (value == "C" || value == "POSIX") return "";
    return value;
}

std::string languageTag(std::string name) {
    for (char& c : name)
        if (c == '_') c = '-';
    return name;
}

}  // namespace

namespace SystemLocale {

std::vector<std::string> preferredLanguages() {
    if (languagesOverride()) return *languagesOverride();
    std::vector<std::string> languages;
    std::stringstream list(env("LANGUAGE"));
    // "de_DE:en" gives "de-DE", "en" in that order; empty parts and C entries are skipped, and if
    // nothing is left the variables below decide.
    for (std::string part; std::getline(list, part, ':');)
        if (auto name = localeName(part); !name.empty()) languages.push_back(languageTag(name));
    if (!languages.empty()) return languages;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto name = localeName(env(var)); !name.empty()) return {languageTag(name)};
        // LC_ALL=C.UTF-8 with LANG=de_DE ends here with an empty list, as LC_ALL outranks LANG.
        if (!env(var).empty()) break;  // set to the C locale: no preference
    }
    return languages;
}

std::string currentLocaleIdentifier() {
    if (localeOverride()) return *localeOverride();
    for (const char* var : {"LC_ALL", "LANG"}) {
        const std::string value = env(var);
        // The first variable that is not empty settles it, even when it names the C locale.
        if (value.empty()) continue;
        const std::string name = localeName(value);
        return name.empty() ? "en_US_POSIX" : name;
    }
    return "en_US_POSIX";
}

void setPreferredLanguagesForTesting(std::optional<std::vector<std::string>> languages) {
    languagesOverride() = std::move(languages);
}

void setCurrentLocaleIdentifierForTesting(std::optional<std::string> identifier) {
    localeOverride() = std::move(identifier);
}

}  // namespace SystemLocale
