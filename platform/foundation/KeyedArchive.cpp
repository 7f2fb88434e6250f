/*
 * Writes and reads a JSON document of typed scalar entries found by key. KeyedArchiver collects
 * entries in the order of their first encoding and data() turns them into text.
 * KeyedUnarchiver::fromBytes() checks the whole document, entry by entry, before it hands out a
 * reader, so the decode methods can rely on each value matching its type. writeArchive() and
 * readArchive() join the two to files, and reading sets a damaged file aside.
 */
#include "platform/foundation/KeyedArchive.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/JsonReader.h"

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// Entries hold scalars, so a document of ours is three levels deep; a few more are tolerated.
constexpr int kMaxNesting = 16;

namespace {

const char* typeName(ArchiveEntryType t) {
    switch (t) {
        case ArchiveEntryType::Integer: return "int";
        case ArchiveEntryType::Bool: return "bool";
        case ArchiveEntryType::Float: return "float";
        case ArchiveEntryType::Number: return "number";
        case ArchiveEntryType::String: return "string";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

std::optional<ArchiveEntryType> typeFromName(const std::string& s) {
    // Compares against typeName(), so the names are spelled in one place. A new type must join
    // this list as well, or entries of that type are refused as malformed on reading.
    for (auto t : {ArchiveEntryType::Integer, ArchiveEntryType::Bool, ArchiveEntryType::Float,
                   ArchiveEntryType::Number, ArchiveEntryType::String})
        if (s == typeName(t)) return t;
    return std::nullopt;
}

ordered_json scalarJson(const Value& v) {
    if (auto b = v.asBool()) return *b;
    if (v.isInteger()) return *v.asInteger();
    if (v.isReal()) return *v.asNumber();
    if (auto* t = v.asText()) return *t;
    // A value that is no scalar becomes null, which entryValue() would refuse for every type on
    // reading.
    return nullptr;
}

// The entry's value, checked against its type; none when they disagree.
std::optional<Value> entryValue(ArchiveEntryType type, const json& j) {
    switch (type) {
        case ArchiveEntryType::Integer:
            // 64-bit signed: a larger unsigned number is no integer the writer stores.
            if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) break;
            // True for unsigned numbers too, which is how the parser stores 5. 9223372036854775807
            // arrives here, while 9223372036854775808 has left the switch above.
            if (j.is_number_integer()) return Value::fromJson(j);
            break;
        case ArchiveEntryType::Bool:
            if (j.is_boolean()) return Value(j.get<bool>());
            break;
        // Whole numbers are accepted as well, so 2 reads as 2.0. 1e39 fits a double but not a
        // float and is refused.
        case ArchiveEntryType::Float:
            // Beyond the float range it would read as an infinity the writer cannot store.
            if (j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max())
                return Value(static_cast<float>(j.get<double>()));
            break;
        case ArchiveEntryType::Number:
            // encodeNumberObject() stores booleans under this type too, so they must be read back
            // as booleans.
            if (j.is_boolean()) return Value(j.get<bool>());
            if (j.is_number()) return Value::fromJson(j);
            break;
        case ArchiveEntryType::String:
            if (j.is_string()) return Value(j.get<std::string>());
            break;
    }
    return std::nullopt;
}

// Reals outside the integer range read as 0 rather than as undefined behaviour.
std::int64_t truncated(double d) {
    // The bounds lie just inside the 64-bit range of about 9.22e18. Within them the fraction is
    // cut towards zero: 2.9 gives 2 and -2.9 gives -2, while 1e19 gives 0.
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return 0;
    return static_cast<std::int64_t>(d);
}

}  // namespace

// ---- KeyedArchiver ------------------------------------------------------------------------------

KeyedArchiver::KeyedArchiver(std::string rootClassName) : root_(std::move(rootClassName)) {}

// index_ maps each key to its position in entries_. Encoding a key again replaces type and value
// but keeps the first position: "a", "b", "a" leaves the new "a" before "b".
void KeyedArchiver::put(std::string_view key, ArchiveEntryType type, Value value) {
    ArchiveEntry entry{type, std::move(value)};
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].second = std::move(entry);
        return;
    }
    // The size before the append is the position the new entry will take, so the index is filled
    // first.
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::move(entry));
}

void KeyedArchiver::encodeInteger(std::int64_t value, std::string_view key) {
    put(key, ArchiveEntryType::Integer, Value(static_cast<long long>(value)));
}

void KeyedArchiver::encodeBool(bool value, std::string_view key) { put(key, ArchiveEntryType::Bool, Value(value)); }

void KeyedArchiver::encodeFloat(float value, std::string_view key) {
    put(key, ArchiveEntryType::Float, Value(value));
}

void KeyedArchiver::encodeNumberObject(const Value& number, std::string_view key) {
    // Any other value is ignored without a message: the key stays absent, or keeps what was
    // encoded under it earlier.
    if (!number.isBool() && !number.isNumber()) return;
    put(key, ArchiveEntryType::Number, number);
}

void KeyedArchiver::encodeString(std::string_view text, std::string_view key) {
    put(key, ArchiveEntryType::String, Value(text));
}

std::string KeyedArchiver::data() const {
    ordered_json entries = ordered_json::object();
    // The keys are unique already: appended straight to the ordered object, whose own insertion
    // would search all earlier keys for each new one.
    auto& members = entries.get_ref<ordered_json::object_t&>();
    members.reserve(entries_.size());
    for (const auto& [key, e] : entries_) {
        ordered_json value = scalarJson(e.value);
        // JSON has no infinities or NaN: such floats are kept as 0 rather than as null.
        if (value.is_number_float() && !std::isfinite(value.get<double>())) value = 0.0;
        // An integer 5 under "lives" becomes "lives": {"type": "int", "value": 5}. The type is
        // stored because JSON alone could not tell an int entry from a number entry.
        members.emplace_back(key, ordered_json{{"type", typeName(e.type)}, {"value", std::move(value)}});
    }
    ordered_json doc = {{"format", KeyedArchive::kFormat},
                        {"version", KeyedArchive::kVersion},
                        {"root", root_},
                        {"entries", std::move(entries)}};
    // By default dump() throws on text that is not valid UTF-8; with this handler the bad bytes
    // are replaced and the rest of the archive is still written.
    return doc.dump(1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

// ---- KeyedUnarchiver ----------------------------------------------------------------------------

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromBytes(std::string_view bytes, std::string* reason) {
    auto fail = [&](std::string why) -> std::optional<KeyedUnarchiver> {
        if (reason) *reason = std::move(why);
        return std::nullopt;
    };
    // Read into std::map objects: the key lookups of an ordered object are linear, which would
    // make a large archive quadratic to read. The order of entries does not matter to a reader.
    std::string why;
    const auto parsed = JsonReader::parse(bytes, &why, kMaxNesting);
    if (!parsed) return fail(why);
    const json& doc = *parsed;
    const auto format = doc.find("format");  // end() when doc is no object
    if (format == doc.end() || *format != KeyedArchive::kFormat) return fail("not a keyed archive");
    const auto version = doc.find("version");
    // The version is checked before the layout, so a file of another version is reported as such
    // and not as one lacking a root or entries.
    if (version == doc.end() || !version->is_number_integer()) return fail("no version");
    if (version->get<std::int64_t>() != KeyedArchive::kVersion)
        return fail("version " + version->dump() + " is not supported");
    const auto root = doc.find("root");
    const auto entries = doc.find("entries");
    if (root == doc.end() || !root->is_string()) return fail("no root class name");
    if (entries == doc.end() || !entries->is_object()) return fail("no entries");

    KeyedUnarchiver out;
    out.root_ = root->get<std::string>();
    // One bad entry fails the whole archive; the entries already taken into `out` are dropped with
    // it, so a caller never gets part of a document.
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        const std::string& key = it.key();
        const json& e = it.value();
        const auto typeField = e.find("type");
        const auto valueField = e.find("value");
        // For an entry that is no object, find() gives end(), so it ends as malformed, as does a
        // type name that typeFromName() does not know.
        const auto type = typeField != e.end() && typeField->is_string()
                              ? typeFromName(typeField->get<std::string>())
                              : std::nullopt;
        if (!type || valueField == e.end()) return fail("entry \"" + key + "\" is malformed");
        // An entry of type "int" whose value is the text "5" is refused here; text is not
        // converted to a number.
        auto value = entryValue(*type, *valueField);
        if (!value) return fail("entry \"" + key + "\" does not hold a " + typeName(*type));
        out.entries_.insert_or_assign(key, ArchiveEntry{*type, std::move(*value)});
    }
    return out;
}

// The pointer leads into entries_, so it must not be kept longer than this unarchiver.
const ArchiveEntry* KeyedUnarchiver::find(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

bool KeyedUnarchiver::containsValue(std::string_view key) const { return find(key) != nullptr; }

// Converts by the stored value and does not look at the entry's type, so a bool or float entry can
// be read as an integer. An absent key gives 0, the same as a stored 0; containsValue() tells them
// apart.
std::int64_t KeyedUnarchiver::decodeInteger(std::string_view key) const {
    const ArchiveEntry* e = find(key);
    if (!e) return 0;
    if (auto b = e->value.asBool()) return *b ? 1 : 0;
    // Returned without passing through a double, which would lose digits above 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    if (e->value.isInteger()) return *e->value.asInteger();
    if (auto d = e->value.asNumber()) return truncated(*d);
    return 0;
}

bool KeyedUnarchiver::decodeBool(std::string_view key) const {
    const ArchiveEntry* e = find(key);
    if (!e) return false;
    if (auto b = e->value.asBool()) return *b;
    // Any number but zero is true, so a stored 0.5 is true here although decodeInteger() reads it
    // as 0.
    if (auto d = e->value.asNumber()) return *d != 0;
    return false;
}

float KeyedUnarchiver::decodeFloat(std::string_view key) const {
    const ArchiveEntry* e = find(key);
    if (!e) return 0;
    if (auto b = e->value.asBool()) return *b ? 1.0f : 0.0f;
    if (auto d = e->value.asNumber()) return static_cast<float>(*d);
    return 0;
}

std::optional<Value> KeyedUnarchiver::decodeObject(std::string_view key) const {
    const ArchiveEntry* e = find(key);
    // Answers for entries written by encodeNumberObject() or encodeString(). A key written by
    // encodeInteger() gives none here, even though decodeInteger() finds it.
    if (!e || (e->type != ArchiveEntryType::Number && e->type != ArchiveEntryType::String)) return std::nullopt;
    return e->value;
}

std::optional<std::string> KeyedUnarchiver::decodeString(std::string_view key) const {
    const ArchiveEntry* e = find(key);
    if (!e || e->type != ArchiveEntryType::String) return std::nullopt;
    // The text is there to dereference because entryValue() accepts nothing but a string for this
    // type.
    return *e->value.asText();
}

// ---- Files --------------------------------------------------------------------------------------

namespace KeyedArchive {

bool writeArchive(const std::string& path, const KeyedArchiver& archiver, std::string* error) {
    return AtomicFile::writeAtomically(path, archiver.data(), error);
}

// None can mean a missing, unreadable or damaged file; the caller is not told which. A missing
// file gives no console line, an unreadable one stays in place, and one that is too large, not
// regular or not a valid archive is set aside.
std::optional<KeyedUnarchiver> readArchive(const std::string& path, std::size_t maxBytes) {
    const std::string name = std::filesystem::path(path).filename().string();
    AtomicFile::FileRead file = AtomicFile::readRegularFile(path, maxBytes);
    if (file.outcome == AtomicFile::ReadOutcome::Missing) return std::nullopt;
    if (file.outcome == AtomicFile::ReadOutcome::Unreadable) {
        Console::line("KeyedArchive: " + name + " cannot be read (" + file.error + "); left as it is");
        return std::nullopt;
    }
    // When the file was refused before its bytes were read, this already holds the reason;
    // otherwise fromBytes() fills it in on failure.
    std::string why = file.error;
    std::optional<KeyedUnarchiver> archive;
    if (file.ok()) archive = KeyedUnarchiver::fromBytes(file.bytes, &why);
    // Must return before the step below, which would move a good file away.
    if (archive) return archive;
    std::string aside;
    const bool asideOk = AtomicFile::setAside(path, &aside);
    Console::line("KeyedArchive: " + name + " is damaged (" + why + ")" +
                  (asideOk ? " and was set aside as " + std::filesystem::path(aside).filename().string()
                           : " and could not be set aside"));
    return std::nullopt;
}

}  // namespace KeyedArchive
