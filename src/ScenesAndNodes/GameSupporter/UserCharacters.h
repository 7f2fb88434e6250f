// The characters a reader sees in a UTF-8 text, for the popups' typewriter: a base character
// with the marks that sit on it (combining marks, variation selectors, emoji skin tones), emoji
// joined by zero-width joiners, flag pairs and CR LF each count as one. Malformed bytes count
// one character each, so nothing is ever lost or split in the middle of a sequence.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text cut into its characters, in order; joining them gives the text back.
std::vector<std::string> splitUserCharacters(std::string_view utf8);
