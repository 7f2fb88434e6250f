// Colours as hexadecimal text, the form scene files' user data and remembered label colours use.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Color.h"

// "#" and 3, 4, 6 or 8 hex digits (RGB, RGBA, RRGGBB, RRGGBBAA). Never fails: a text that cannot
// be read logs why and gives opaque black.
UIColor colorFromRGBA(std::string_view text);

// "#RRGGBB", with "AA" appended when the colour is not opaque.
std::string hexString(const UIColor& color);
