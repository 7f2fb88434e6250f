// libFuzzer target for the keyed-archive decoder that saved games go through: any bytes must give
// an archive or none without a crash, a leak or an unbounded loop. Every entry of an archive that
// does come back must read consistently under every decoder, and writing those reads back must
// give an archive that reads the same: whatever the reader lets through, the writer can store.
//
//   archive_fuzz -max_total_time=60 -dict=fuzz/archive.dict found fuzz/corpus/archive
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/foundation/KeyedArchive.h"

namespace {

struct Reads {
    std::int64_t integer;
    bool boolean;
    float real;
    std::optional<Value> object;
    std::optional<std::string> text;

    bool operator==(const Reads& o) const {
        return integer == o.integer && boolean == o.boolean && std::memcmp(&real, &o.real, sizeof real) == 0 &&
               object == o.object && text == o.text;
    }
};

Reads readAll(const KeyedUnarchiver& a, const std::string& key) {
    if (!a.containsValue(key)) __builtin_trap();
    return {a.decodeInteger(key), a.decodeBool(key), a.decodeFloat(key), a.decodeObject(key), a.decodeString(key)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietConsole console;
    const std::string_view bytes = fuzz::asText(data, size);
    std::string reason;
    const auto archive = KeyedUnarchiver::fromBytes(bytes, &reason);
    if (!archive) {
        if (reason.empty()) __builtin_trap();  // a refusal always says why
    } else {
        // The decoder accepted it, so it is JSON with an "entries" object of typed entries.
        const auto doc = nlohmann::json::parse(bytes, nullptr, false);
        KeyedArchiver again(archive->rootClassName());
        std::vector<std::pair<std::string, Reads>> reads;
        for (const auto& [key, entry] : doc.at("entries").items()) {
            const Reads r = readAll(*archive, key);
            const std::string type = entry.at("type").get<std::string>();
            if (type == "int") again.encodeInteger(r.integer, key);
            else if (type == "bool") again.encodeBool(r.boolean, key);
            else if (type == "float") again.encodeFloat(r.real, key);
            else if (type == "number") again.encodeNumberObject(r.object.value(), key);
            else if (type == "string") again.encodeString(r.text.value(), key);
            else __builtin_trap();
            reads.emplace_back(key, r);
        }
        const auto reread = KeyedUnarchiver::fromBytes(again.data());
        if (!reread || reread->rootClassName() != archive->rootClassName()) __builtin_trap();
        for (const auto& [key, r] : reads)
            if (!(readAll(*reread, key) == r)) __builtin_trap();
        if (archive->containsValue("\x01 not a key \x02")) __builtin_trap();
    }
    return 0;
}
