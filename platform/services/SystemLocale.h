// SystemLocale: the player's languages and locale as the desktop reports them, in the platform's
// own forms: preferred languages as language tags ("en-US", from $LANGUAGE, else $LC_ALL,
// $LC_MESSAGES, $LANG) and the current locale's identifier ("en_US", from $LC_ALL, else $LANG;
// "en_US_POSIX" for the C locale or none). Tests replace the answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace SystemLocale {

std::vector<std::string> preferredLanguages();
std::string currentLocaleIdentifier();

// Tests: fixed answers instead of the environment's (none: back to the environment).
void setPreferredLanguagesForTesting(std::optional<std::vector<std::string>> languages);
void setCurrentLocaleIdentifierForTesting(std::optional<std::string> identifier);

}  // namespace SystemLocale
