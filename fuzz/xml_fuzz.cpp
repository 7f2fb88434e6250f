// libFuzzer target for the XML reader: any bytes must give the start of every element before the
// first error, and a verdict, without a crash, a leak or an unbounded loop (deep nesting
// included). A well-formed document reports at least one element; a malformed one says why.
//
//   xml_fuzz -max_total_time=60 -dict=fuzz/xml.dict found fuzz/corpus/xml
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/foundation/XmlParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    std::size_t elements = 0, attributes = 0;
    std::string error;
    const bool ok = XmlParser::parse(
        text,
        [&](const std::string& name, const XmlParser::Attributes& attrs) {
            if (name.empty()) __builtin_trap();
            ++elements;
            for (const auto& [key, value] : attrs) attributes += key.size() + value.size();
        },
        &error);
    if (ok && (elements == 0 || !error.empty())) __builtin_trap();
    if (!ok && error.empty()) __builtin_trap();
    // Without a callback the verdict is the same.
    if (XmlParser::parse(text, nullptr) != ok) __builtin_trap();
    return 0;
}
