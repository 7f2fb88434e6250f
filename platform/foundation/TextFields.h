// Splitting a text at a separator: every field is kept, empty ones too, so "a,,b" has three and
// an empty text one (empty) field. The views point into the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(separator, from);
        fields.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return fields;
}

// The same fields as texts of their own.
inline std::vector<std::string> splitFieldsCopied(std::string_view text, char separator) {
    const auto views = splitFields(text, separator);
    return {views.begin(), views.end()};
}
