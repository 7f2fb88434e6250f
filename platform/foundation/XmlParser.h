// A streaming-style XML reader: reports each element's start (name and attributes) in document
// order. A malformed document stops the walk at the error but keeps what came before it: every
// element whose start tag is complete before the error is still reported, the way an event parser
// would have delivered them before failing.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

class XmlParser {
public:
    using Attributes = std::map<std::string, std::string>;
    using StartElement = std::function<void(const std::string& name, const Attributes& attributes)>;

    // True for a well-formed document; otherwise false with the reason and its byte offset in error.
    static bool parse(std::string_view text, const StartElement& onStartElement, std::string* error = nullptr);
};
