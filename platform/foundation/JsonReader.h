// Parsing JSON that comes from outside the program: saves, defaults, remote configuration, scene
// and layout files, server replies, cloud records. Such a document may be damaged or made to hurt:
// nested deep enough that any recursive copy, comparison, dump or mapping of it would exhaust the
// stack. A first streaming pass counts the depth and stops at the first level too many, before
// anything is built; only a document within the limit is then parsed into a tree. Both passes
// are linear in the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/foundation/Value.h"

namespace JsonReader {

// Levels as Value::nestingWithin counts them: the document itself is level 1.
inline constexpr int kMaxDepth = Value::kMaxNesting;

// The document, or none with a one-line reason: "not JSON" or "nested more than <maxDepth>
// levels deep".
std::optional<nlohmann::json> parse(std::string_view text, std::string* reason = nullptr,
                                    int maxDepth = kMaxDepth);

// A document whose top level is an object, mapped to a dictionary (Dictionary::fromJson); null
// with a reason ("not a JSON object" among them) otherwise.
DictionaryPtr parseDictionary(std::string_view text, std::string* reason = nullptr, int maxDepth = kMaxDepth);

// A file of the player's that holds one JSON object (the defaults, a local service's store).
enum class FileOutcome { Read, Missing, Unreadable, Damaged };
struct ObjectFile {
    FileOutcome outcome = FileOutcome::Missing;
    nlohmann::json object;  // Read: the top-level object
    std::string reason;     // Unreadable and Damaged: why, in a few words
    std::string asideAs;    // Damaged: the path the file went to (empty: it could not be moved)
};

// Reads the object at path with AtomicFile::readRegularFile and parse. A file that is there but
// cannot be opened or read is left alone (Unreadable); one that cannot serve (a folder or special
// file, past maxBytes, not JSON, nested too deep, not an object) is set aside (Damaged).
ObjectFile readObjectFile(const std::string& path, std::size_t maxBytes, int maxDepth = kMaxDepth);

}  // namespace JsonReader
