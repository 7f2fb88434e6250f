// Text conversion for code that holds UTF-8 and needs another form of it: the UTF-16 code units of
// a UTF-8 text, as layouts that walk a text unit by unit (the bitmap-font label) count them.
#pragma once

#include <string>
#include <string_view>

// Every code unit, embedded zeros included; a byte that does not start or continue a UTF-8
// sequence is left out, and the rest of the text still comes through. Should the converter be
// missing altogether, each byte becomes one unit, so a text never comes back empty.
std::u16string utf16CodeUnits(std::string_view utf8);
