/*
 * Parses text in two passes: DepthCheck follows the parser's events and stops it at too deep a
 * level, then the accepted text is built into a tree. parseDictionary() and readObjectFile() both
 * go through parse() and additionally require an object at the top. readObjectFile() also decides
 * whether the file stays where it is or is set aside.
 */
#include "platform/foundation/JsonReader.h"

#include <cstddef>

#include "platform/foundation/AtomicFile.h"

namespace {

using json = nlohmann::json;

// The first pass: events only, nothing kept but the depth.
class DepthCheck {
public:
    explicit DepthCheck(int maxDepth) : maxDepth_(maxDepth) {}

    // In these handlers true tells the parser to go on and false makes it stop.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool key(json::string_t&) { return true; }
    bool start_object(std::size_t) { return enter(); }
    bool end_object() { return leave(); }
    bool start_array(std::size_t) { return enter(); }
    bool end_array() { return leave(); }
    // Leaves tooDeep_ unset, so parse() can tell bad syntax from deep nesting.
    bool parse_error(std::size_t, const std::string&, const json::exception&) { return false; }

    bool tooDeep() const { return tooDeep_; }

private:
    bool enter() {
        // With a limit of 2, [[1]] passes, while [[[1]]] stops at the third bracket, where the
        // depth becomes 3.
        if (++depth_ > maxDepth_) tooDeep_ = true;
        return !tooDeep_;
    }
    bool leave() {
        --depth_;
        return true;
    }

    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

namespace JsonReader {

std::optional<json> parse(std::string_view text, std::string* reason, int maxDepth) {
    auto fail = [&](std::string why) -> std::optional<json> {
        if (reason) *reason = std::move(why);
        return std::nullopt;
    };
    DepthCheck check(maxDepth);
    if (!json::sax_parse(text, &check)) {
        // sax_parse() returns false for both failures, so the flag decides which reason is given.
        if (check.tooDeep()) return fail("nested more than " + std::to_string(maxDepth) + " levels deep");
        return fail("not JSON");
    }
    // Without exceptions the parser reports an error as a discarded value, which is tested next.
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return fail("not JSON");  // the first pass accepted it: not expected
    return doc;
}

DictionaryPtr parseDictionary(std::string_view text, std::string* reason, int maxDepth) {
    const auto doc = parse(text, reason, maxDepth);
    if (!doc) return nullptr;
    if (!doc->is_object()) {
        if (reason) *reason = "not a JSON object";
        return nullptr;
    }
    return Dictionary::fromJson(*doc);
}

ObjectFile readObjectFile(const std::string& path, std::size_t maxBytes, int maxDepth) {
    ObjectFile out;
    AtomicFile::FileRead file = AtomicFile::readRegularFile(path, maxBytes);
    switch (file.outcome) {
        // `out` starts as Missing, so it can be returned unchanged.
        case AtomicFile::ReadOutcome::Missing: return out;
        case AtomicFile::ReadOutcome::Unreadable:
            out.outcome = FileOutcome::Unreadable;
            out.reason = std::move(file.error);
            return out;
        case AtomicFile::ReadOutcome::Read:
            if (auto doc = parse(file.bytes, &out.reason, maxDepth)) {
                if (doc->is_object()) {
                    out.outcome = FileOutcome::Read;
                    out.object = std::move(*doc);
                    return out;
                }
                // Both a wrong top level and a failed parse() leave the switch with a reason set
                // and end in the set-aside step below.
                out.reason = "not a JSON object";
            }
            break;
        case AtomicFile::ReadOutcome::NotRegular:
        case AtomicFile::ReadOutcome::TooLarge: out.reason = std::move(file.error); break;
    }
    // Reached for files that cannot serve; the Missing, Unreadable and Read cases have returned,
    // so their files are not moved.
    out.outcome = FileOutcome::Damaged;
    AtomicFile::setAside(path, &out.asideAs);
    return out;
}

}  // namespace JsonReader
