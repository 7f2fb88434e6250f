// The user-defaults store: the player's switches, counters and flags, a typed map of Value kept in
// one JSON file ("<data dir>/defaults.json"; format in docs/user-defaults.md). Reads follow the
// cross-kind rules the game relies on (an integer read of a Boolean gives 0 or 1, a Boolean
// read of a non-zero number gives true). Writes stay in memory until synchronize(), a flush at
// exit, or the periodic flush driven by tick(); a write never throws and never stops the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class UserDefaults {
public:
    // A store backed by the file at path, loaded at once. A damaged file (not a JSON object,
    // nested deeper than Value::kMaxNesting, larger than kMaxFileBytes, or a folder or special
    // file in its place) is set aside as path + ".bad" (one console line) and the store starts
    // empty. A file that is there but cannot be opened or read is no damage: one console line,
    // and the store runs from memory for its lifetime without ever writing the file.
    explicit UserDefaults(std::string path);
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;
    ~UserDefaults();  // flushes unsaved writes
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The shared store. Unless resetStandard named a file, it lives in Paths::dataDir() and follows
    // Paths::setDataRoot (the old store is flushed and the new folder's file loaded).
    static UserDefaults& standard();
    // Points the shared store at a file (empty: back to the default place), flushing the old one.
    static void resetStandard(const std::string& path = "");

    std::optional<Value> object(std::string_view key) const;  // none when absent
    // Integer: an integer, a real truncated, a Boolean as 0/1, a text that reads wholly as a
    // decimal integer; anything else (and absent) 0.
    std::int64_t integer(std::string_view key) const;
    // Boolean: a Boolean; a number when non-zero; a text "yes"/"true" (any case) or a whole decimal
    // integer that is not 0; anything else (and absent) false.
    bool boolean(std::string_view key) const;
    // Real: a number, a Boolean as 0/1, a text that reads wholly as a number; else 0.
    double doubleValue(std::string_view key) const;
    // Text: a text, or the decimal form of a number (a Boolean: "1"/"0"); else none.
    std::optional<std::string> string(std::string_view key) const;
    bool holdsBoolean(std::string_view key) const;

    void set(std::string_view key, Value value);  // a null value removes the key
    void remove(std::string_view key);

    // Writes the store atomically when it changed since the last write; true when the file is
    // up to date afterwards. A failure is logged in one line and the store stays dirty. A
    // session-only store never writes: false while it holds changes.
    bool synchronize();
    // The app calls this on shutdown (the destructor does it too).
    void flush() { synchronize(); }
    // Called by the frame loop with the frame clock: writes the store once it has been dirty for
    // more than kFlushAfterSeconds of frame time.
    void tick(double nowSeconds);
    static constexpr double kFlushAfterSeconds = 5.0;

    DictionaryPtr dictionaryRepresentation() const;  // a deep copy
    const std::string& path() const { return path_; }
    bool isDirty() const { return dirty_; }
    // True when the file was there but could not be read: what it holds (a saved-game flag, say)
    // is unknown rather than absent, and nothing is written this session.
    bool isSessionOnly() const { return sessionOnly_; }

private:
    void load();
    void markDirty();
    bool writeFile(std::string& error) const;
    const Value* find(std::string_view key) const { return store_->find(key); }

    std::string path_;
    DictionaryPtr store_;
    bool dirty_ = false;
    std::optional<double> dirtySince_;  // frame time of the first tick that saw the store dirty
    bool reportedFailure_ = false;
    bool sessionOnly_ = false;
};
