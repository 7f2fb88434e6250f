/*
 * Gives access by kind to a typed Value and its Dictionary, and converts both to and from JSON.
 * Copying a Value shares its array or dictionary, so an edit through one holder shows in the
 * others until deepCopy separates them. toJson, fromJson and deepCopy recurse level by level
 * through the two types, so a document of unknown depth has to pass nestingWithin before it is
 * converted.
 */
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

namespace {

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const Data& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned n = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += kB64[(n >> 18) & 63]; out += kB64[(n >> 12) & 63];
        out += kB64[(n >> 6) & 63]; out += kB64[n & 63];
    }
    // One or two bytes are left and are filled up with zero bits: a lone 0x4D gives the indices 19
    // and 16, hence "TQ==".
    if (i < in.size()) {
        unsigned n = in[i] << 16;
        if (i + 1 < in.size()) n |= in[i + 1] << 8;
        out += kB64[(n >> 18) & 63]; out += kB64[(n >> 12) & 63];
        out += i + 1 < in.size() ? kB64[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Gathers 6 bits per character and emits a byte whenever 8 are there. For "TQ==", 19 and 16 make
// the 12-bit number 1232, and 1232 >> 4 is 0x4D; the 4 bits left over are dropped. Reading ends at
// the first "=", and a character outside the alphabet before it gives none.
std::optional<Data> base64Decode(const std::string& in) {
    Data out;
    unsigned buf = 0;
    int bits = 0;
    for (char ch : in) {
        if (ch == '=') break;
        // The length 64 leaves out the array's closing NUL, which would otherwise be found as
        // index 64.
        const char* p = std::char_traits<char>::find(kB64, 64, ch);
        if (!p) return std::nullopt;
        buf = (buf << 6) | static_cast<unsigned>(p - kB64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buf >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace

std::optional<bool> Value::asBool() const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> Value::asInteger() const {
    if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
    if (auto* d = std::get_if<double>(&v_)) {
        // *d == *d fails only for NaN. The limits lie just inside the 64-bit range, because
        // casting a double outside it is undefined. The cast cuts towards zero: -2.9 becomes -2.
        if (!(*d == *d) || *d >= 9.2e18 || *d <= -9.2e18) return std::nullopt;
        return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

std::optional<double> Value::asNumber() const {
    if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v_)) return *d;
    return std::nullopt;
}

const std::string* Value::asText() const { return std::get_if<std::string>(&v_); }
const Data* Value::asData() const { return std::get_if<Data>(&v_); }

const Array* Value::asArray() const {
    if (auto* a = std::get_if<std::shared_ptr<Array>>(&v_)) return a->get();
    return nullptr;
}

DictionaryPtr Value::asDictionary() const {
    if (auto* d = std::get_if<DictionaryPtr>(&v_)) return *d;
    return nullptr;
}

Value Value::deepCopy() const {
    if (auto* a = asArray()) {
        Array copy;
        copy.reserve(a->size());
        for (const auto& e : *a) copy.push_back(e.deepCopy());
        return Value(std::move(copy));
    }
    if (auto d = asDictionary()) return Value(d->deepCopy());
    return *this;
}

bool operator==(const Value& a, const Value& b) {
    // Integer 1 and real 1.0 are therefore unequal. Arrays and dictionaries are compared through
    // their pointers below, since comparing the variants would only tell whether both hold the
    // same object.
    if (a.kind() != b.kind()) return false;
    if (auto* x = a.asArray()) return *x == *b.asArray();
    if (auto x = a.asDictionary()) return *x == *b.asDictionary();
    return a.v_ == b.v_;
}

nlohmann::json Value::toJson() const {
    switch (kind()) {
        case Kind::Null: return nullptr;
        case Kind::Boolean: return std::get<bool>(v_);
        case Kind::Integer: return std::get<std::int64_t>(v_);
        case Kind::Real: return std::get<double>(v_);
        case Kind::Text: return std::get<std::string>(v_);
        // JSON has no byte type, so the bytes travel as text in a one-key object that fromJson
        // recognises.
        case Kind::Data: return nlohmann::json{{"$data", base64Encode(std::get<Data>(v_))}};
        case Kind::Array: {
            auto j = nlohmann::json::array();
            for (const auto& e : *asArray()) j.push_back(e.toJson());
            return j;
        }
        case Kind::Dictionary: return asDictionary()->toJson();
    }
    return nullptr;
}

Value Value::fromJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return Value(j.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            const auto u = j.get<std::uint64_t>();
            // 9223372036854775808, one above INT64_MAX, does not fit the integer kind and becomes
            // a real; large values may lose their low digits.
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
            return Value(static_cast<std::int64_t>(u));
        }
        case nlohmann::json::value_t::number_float: return Value(j.get<double>());
        case nlohmann::json::value_t::string: return Value(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            Array a;
            for (const auto& e : j) a.push_back(fromJson(e));
            return Value(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            // Only an object whose sole key is "$data", with text that decodes, turns into bytes.
            // If the text holds a space, say, it stays an ordinary dictionary.
            if (j.size() == 1 && j.contains("$data") && j["$data"].is_string()) {
                if (auto d = base64Decode(j["$data"].get<std::string>())) return Value(std::move(*d));
            }
            return Value(Dictionary::fromJson(j));
        }
        default: return Value();
    }
}

bool Value::nestingWithin(const nlohmann::json& j, int maxDepth) {
    // Without recursion: the document under test may be nested deep enough to exhaust the stack.
    std::vector<std::pair<const nlohmann::json*, int>> pending{{&j, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        // The root has depth 1, so with maxDepth 1 the document [[1]] fails at its inner array,
        // which has depth 2. Plain values add no depth.
        if (depth > maxDepth) return false;
        for (const auto& child : *node)
            if (child.is_structured()) pending.emplace_back(&child, depth + 1);
    }
    return true;
}

// Only the entries are new: nested arrays and dictionaries stay shared with this one, unlike after
// deepCopy.
DictionaryPtr Dictionary::copy() const {
    auto d = make();
    d->entries_ = entries_;
    return d;
}

DictionaryPtr Dictionary::deepCopy() const {
    auto d = make();
    for (const auto& [k, v] : entries_) d->entries_.emplace(k, v.deepCopy());
    return d;
}

// The pointer leads into entries_: it must not be used after its key is removed, and setting that
// key again changes the value it points to.
const Value* Dictionary::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

Value Dictionary::get(std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value();
}

void Dictionary::set(std::string_view key, Value v) {
    if (v.isNull()) {
        remove(key);
        return;
    }
    auto it = entries_.find(key);
    if (it != entries_.end()) it->second = std::move(v);
    else entries_.emplace(std::string(key), std::move(v));
}

void Dictionary::remove(std::string_view key) {
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
}

// This and the typed readers below give none both for an absent key and for a value of an
// unsuitable kind. Unlike UserDefaults they do not read across from Boolean or text: integer() on
// true gives none.
std::optional<bool> Dictionary::boolean(std::string_view key) const {
    const Value* v = find(key);
    return v ? v->asBool() : std::nullopt;
}

std::optional<std::int64_t> Dictionary::integer(std::string_view key) const {
    const Value* v = find(key);
    return v ? v->asInteger() : std::nullopt;
}

std::optional<double> Dictionary::number(std::string_view key) const {
    const Value* v = find(key);
    return v ? v->asNumber() : std::nullopt;
}

std::optional<std::string> Dictionary::text(std::string_view key) const {
    const Value* v = find(key);
    if (!v || !v->asText()) return std::nullopt;
    return *v->asText();
}

DictionaryPtr Dictionary::dictionary(std::string_view key) const {
    const Value* v = find(key);
    // The dictionary returned is the stored one, not a copy, so edits to it show up here.
    return v ? v->asDictionary() : nullptr;
}

nlohmann::json Dictionary::toJson() const {
    auto j = nlohmann::json::object();
    for (const auto& [k, v] : entries_) j[k] = v.toJson();
    return j;
}

DictionaryPtr Dictionary::fromJson(const nlohmann::json& j) {
    auto d = make();
    if (!j.is_object()) return d;
    // Going through set drops null members: {"a": null, "b": 1} gives a dictionary with b alone.
    for (auto it = j.begin(); it != j.end(); ++it) d->set(it.key(), Value::fromJson(it.value()));
    return d;
}
