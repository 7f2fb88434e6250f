#include "platform/foundation/XmlParser.h"

#include <pugixml.hpp>

namespace {

// Where the start tag whose name begins at nameOffset ends (the offset just past its '>'), or
// npos when the text ends first. Quoted attribute values may hold '>'.
size_t startTagEnd(std::string_view text, size_t nameOffset) {
    char quote = 0;
    for (size_t i = nameOffset; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Document order without recursion, so that deeply nested input cannot exhaust the stack.
void walk(const pugi::xml_node& root, std::string_view text, size_t limit, const XmlParser::StartElement& emit,
          bool& stopped) {
    pugi::xml_node node = root.first_child();
    while (node && !stopped) {
        if (node.type() == pugi::node_element) {
            if (limit != std::string_view::npos) {
                // On an error pugixml keeps a partial tree, the broken element included; report
                // only elements whose start tag was complete before the error.
                const std::ptrdiff_t at = node.offset_debug();
                const size_t end = at < 0 ? std::string_view::npos : startTagEnd(text, static_cast<size_t>(at));
                if (end == std::string_view::npos || end > limit) {
                    stopped = true;
                    return;
                }
            }
            XmlParser::Attributes attributes;
            for (const pugi::xml_attribute& a : node.attributes()) attributes[a.name()] = a.value();
            emit(node.name(), attributes);
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
        }
        // Next in document order: a sibling, else the nearest ancestor's sibling.
        while (node && node != root && !node.next_sibling()) node = node.parent();
        if (!node || node == root) break;
        node = node.next_sibling();
    }
}

}  // namespace

bool XmlParser::parse(std::string_view text, const StartElement& onStartElement, std::string* error) {
    pugi::xml_document doc;
    // UTF-8 without conversion keeps pugixml's offsets equal to offsets into text.
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    const bool ok = static_cast<bool>(result);
    // A document with no element at all is not well-formed either.
    const bool empty = ok && !doc.document_element();
    size_t limit = ok ? std::string_view::npos : static_cast<size_t>(result.offset);
    // Elements left open at the end of the text are reported at its last character, though
    // everything before the end was read.
    if (result.status == pugi::status_end_element_mismatch && limit + 1 >= text.size()) limit = text.size();
    bool stopped = false;
    if (onStartElement) walk(doc, text, limit, onStartElement, stopped);
    if (ok && !empty) return true;
    if (error) *error = empty ? "no element found" : std::string(result.description()) + " at offset " +
                                                          std::to_string(result.offset);
    return false;
}
