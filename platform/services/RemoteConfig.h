// RemoteConfig: the remote-configuration client. Values come from registered defaults, overridden
// by the last activated fetch. A fetch reads its source, a setting that names either a JSON file
// or an http(s) address (plain http only to this machine: 127.0.0.0/8, localhost, [::1]); the
// fetched values wait until activate() makes them the active ones.
//
// The source document is one JSON object: each member is a key and its value (a string, number,
// Boolean, or anything else, which reads as its JSON text). A document with an "entries" object
// member uses that object instead, so a stored copy of a service's answer works too.
//
// Reading: number, Boolean or text; a key that is absent, or whose value does not read as the
// kind asked for, gives none, and an empty text stays an empty text.
//   number  - numbers, and texts that read whole as a decimal number (C locale)
//   Boolean - Booleans; numbers (non-zero is true); the texts true/false, yes/no, on/off, 1/0
//   text    - texts as they are; numbers, Booleans and structures as their JSON text
//
// The shared client takes its source from $<prefix>_REMOTE_CONFIG (AppIdentity) when that is
// set. Fetches complete on the main queue. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class RemoteConfig {
public:
    // ok false: error says why; the values are unchanged.
    using Completion = std::function<void(bool ok, const std::string& error)>;

    static RemoteConfig& shared();

    RemoteConfig() = default;
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // Replaces the registered defaults.
    void setDefaults(const Dictionary& defaults);
    const Dictionary& defaults() const { return defaults_; }

    // A file path or an http(s) address; empty: none (a fetch then fails and the defaults stay).
    void setSource(std::string source);
    const std::string& source() const { return source_; }

    // Gets the source's values unless a fetch succeeded less than expirationSeconds ago, in which
    // case it completes at once with success and fetches nothing. The completion runs on the main
    // queue, also for errors.
    void fetch(double expirationSeconds, Completion completion);
    // Makes the last fetched values the active ones; false when nothing new was waiting.
    bool activate();

    std::optional<double> number(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    // The active value, else the default; null when neither has the key.
    Value value(std::string_view key) const;

    // Reads a source document; none with error set when it is larger than kMaxDocumentBytes, not
    // a JSON object or nested deeper than Value::kMaxNesting (checked before anything is built).
    static DictionaryPtr parseDocument(std::string_view json, std::string& error);
    static constexpr std::size_t kMaxDocumentBytes = std::size_t{4} << 20;

private:
    void finish(Completion completion, bool ok, std::string error);
    void accept(DictionaryPtr values);

    Dictionary defaults_;
    DictionaryPtr active_ = Dictionary::make();
    DictionaryPtr fetched_;  // waiting for activate()
    std::string source_;
    std::optional<double> lastSuccess_;  // frame-clock seconds
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // guards late network answers
};
