// Typed property-list values: the user-data dictionaries of nodes, the user-defaults store and
// scene-file contents. A value is absent (null), a Boolean, an integer, a real, a text, raw data,
// an array or a dictionary.
//
// Reading rules shared by every reader: a value of the wrong kind reads as absent. Booleans are a
// kind of their own (never numbers); integers and reals both count as numbers; an integer read of
// a real truncates; a text never counts as a number.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class Dictionary;
class Value;
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;
using DictionaryPtr = std::shared_ptr<Dictionary>;

class Value {
public:
    enum class Kind { Null, Boolean, Integer, Real, Text, Data, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Data d) : v_(std::move(d)) {}
    Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
    Value(DictionaryPtr d) : v_(std::move(d)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Boolean; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isReal() const { return kind() == Kind::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return kind() == Kind::Text; }

    std::optional<bool> asBool() const;
    std::optional<std::int64_t> asInteger() const;  // integers, and reals truncated
    std::optional<double> asNumber() const;         // integers and reals
    const std::string* asText() const;
    const Data* asData() const;
    const Array* asArray() const;
    DictionaryPtr asDictionary() const;

    // Deep copy (nested dictionaries and arrays are copied, not shared).
    Value deepCopy() const;

    friend bool operator==(const Value& a, const Value& b);

    // JSON mapping: null, bool, integer, real, string map directly; arrays and objects nest;
    // data becomes {"$data": "<base64>"}. Integers stay integers and reals stay reals.
    nlohmann::json toJson() const;
    static Value fromJson(const nlohmann::json& j);
    // Copies, comparisons and the JSON mapping recurse into nested arrays and dictionaries, so a
    // reader of outside data refuses a document nested deeper than this before it maps it.
    static constexpr int kMaxNesting = 512;
    // True when no array or object in j lies more than maxDepth levels deep (j itself is level 1).
    static bool nestingWithin(const nlohmann::json& j, int maxDepth = kMaxNesting);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data,
                 std::shared_ptr<Array>, DictionaryPtr>
        v_;
};

// A mutable dictionary of text keys to values, shared by pointer so that two owners can hold the
// same object (a button and the node it was made from share one user-data dictionary).
class Dictionary {
public:
    static DictionaryPtr make() { return std::make_shared<Dictionary>(); }
    DictionaryPtr copy() const;  // shallow: nested dictionaries stay shared
    DictionaryPtr deepCopy() const;

    const Value* find(std::string_view key) const;
    Value get(std::string_view key) const;  // null when absent
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    void set(std::string_view key, Value v);
    void remove(std::string_view key);
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    std::optional<bool> boolean(std::string_view key) const;
    // True only when the stored value is the Boolean true (switches in scene files).
    bool isTrue(std::string_view key) const { return boolean(key).value_or(false); }
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    DictionaryPtr dictionary(std::string_view key) const;

    const std::map<std::string, Value, std::less<>>& entries() const { return entries_; }

    nlohmann::json toJson() const;
    static DictionaryPtr fromJson(const nlohmann::json& j);  // a non-object gives an empty dictionary

    friend bool operator==(const Dictionary& a, const Dictionary& b) { return a.entries_ == b.entries_; }

private:
    std::map<std::string, Value, std::less<>> entries_;
};
