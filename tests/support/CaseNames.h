// A parameterised case's name made of its description: letters and digits kept, everything else
// an underscore, so "loss, continue" names the case "loss__continue".
#pragma once

#include <cctype>
#include <string>
#include <string_view>

inline std::string caseName(std::string_view description) {
    std::string name;
    for (char c : description) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
