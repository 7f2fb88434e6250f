// The keyed archive: a flat map of keys to typed entries under a root class name, kept as a small
// self-describing JSON document of ours (format in docs/keyed-archive.md). Saved games use it.
//
// Entries are plain scalars (integer, Boolean, 32-bit float) or objects (a number object, a text).
// Decoding is forgiving: a missing key reads as 0, false or
// nothing; a Boolean read as an integer gives 0/1; a float read as an integer truncates.
// decodeObject returns only object entries, so "the stored number object first, otherwise the
// plain integer" is decodeObject(key), then decodeInteger(key).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

// How an entry was written; its name is the "type" field of the file.
enum class ArchiveEntryType { Integer, Bool, Float, Number, String };

struct ArchiveEntry {
    ArchiveEntryType type;
    Value value;  // Integer: integer; Bool: Boolean; Float: real; Number: any of the three; String: text
};

class KeyedArchiver {
public:
    explicit KeyedArchiver(std::string rootClassName = "");
    void setRootClassName(std::string name) { root_ = std::move(name); }
    const std::string& rootClassName() const { return root_; }

    void encodeInteger(std::int64_t value, std::string_view key);
    void encodeBool(bool value, std::string_view key);
    void encodeFloat(float value, std::string_view key);
    // A number object: a Boolean, integer or real Value (anything else is not written).
    void encodeNumberObject(const Value& number, std::string_view key);
    void encodeString(std::string_view text, std::string_view key);

    // Overloads by type; a second write of a key replaces the first.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void encode(T value, std::string_view key) {
        encodeInteger(static_cast<std::int64_t>(value), key);
    }
    void encode(bool value, std::string_view key) { encodeBool(value, key); }
    void encode(float value, std::string_view key) { encodeFloat(value, key); }
    void encode(const char* text, std::string_view key) { encodeString(text, key); }
    void encode(const std::string& text, std::string_view key) { encodeString(text, key); }
    // Doubles are not archived: say encodeFloat so the narrowing shows.
    void encode(double, std::string_view) = delete;

    size_t entryCount() const { return entries_.size(); }
    std::string data() const;  // the archive's bytes

private:
    void put(std::string_view key, ArchiveEntryType type, Value value);

    std::string root_;
    std::vector<std::pair<std::string, ArchiveEntry>> entries_;  // in writing order
    std::map<std::string, size_t, std::less<>> index_;
};

class KeyedUnarchiver {
public:
    // None when the bytes are not an archive of ours (the reason says why).
    static std::optional<KeyedUnarchiver> fromBytes(std::string_view bytes, std::string* reason = nullptr);

    const std::string& rootClassName() const { return root_; }
    bool containsValue(std::string_view key) const;

    std::int64_t decodeInteger(std::string_view key) const;
    bool decodeBool(std::string_view key) const;
    float decodeFloat(std::string_view key) const;
    // The number object (a Value of kind Boolean, Integer or Real) or the text stored under key;
    // none for plain scalar entries and missing keys.
    std::optional<Value> decodeObject(std::string_view key) const;
    std::optional<std::string> decodeString(std::string_view key) const;

private:
    const ArchiveEntry* find(std::string_view key) const;

    std::string root_;
    std::map<std::string, ArchiveEntry, std::less<>> entries_;
};

namespace KeyedArchive {

inline constexpr const char* kFormat = "quorvel-keyed-archive";
inline constexpr int kVersion = 1;

// Atomic write (see AtomicFile); false with the reason in error.
bool writeArchive(const std::string& path, const KeyedArchiver& archiver, std::string* error = nullptr);
// A genuine saved game is a few tens of KiB; a file past this is refused before it is read.
inline constexpr std::size_t kMaxFileBytes = std::size_t{2} << 20;

// None when the file is missing (silently), cannot be read (one console line, the file left as
// it is) or is damaged: not an archive, larger than maxBytes, or a folder or special file in its
// place. A damaged file is set aside as ".bad" and logged in one console line.
std::optional<KeyedUnarchiver> readArchive(const std::string& path, std::size_t maxBytes = kMaxFileBytes);

}  // namespace KeyedArchive
