// The user-defaults store: the player's switches, counters and flags, a typed map of Value kept in
// one JSON file ("<data dir>/defaults.json"; format in docs/user-defaults.md). Reads follow the
// cross-kind rules the game relies on (an integer read of a Boolean gives 0 or 1, a Boolean
// read of a non-zero number gives true). Writes stay in memory until synchronize(), a flush at
// exit, or the periodic flush driven by tick(); a write never throws and never stops the game.
//
// Saving never waits for the disk on the frame thread: the saves asked for during a frame are
// handed as one snapshot to the background writer when the frame ends (tick), and written there
// atomically and in order. flush() is the one call that waits; the app calls it on entering the
// background and at exit, and a caller that must know the file is on disk before its next step
// (the saved-game flag before its file goes) calls it too. The store belongs to the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/BackgroundWriter.h"
#include "platform/foundation/Value.h"

class UserDefaults {
public:
    // A store backed by the file at path, loaded at once. A damaged file (not a JSON object,
    // nested deeper than Value::kMaxNesting, larger than kMaxFileBytes, or a folder or special
    // file in its place) is set aside as path + ".bad" (one console line) and the store starts
    // empty. A file that is there but cannot be opened or read is no damage: one console line,
    // and the store runs from memory for its lifetime without ever writing the file.
    // Saves the other live stores of the same file have asked for reach the disk first, so the
    // file reads as they left it.
    explicit UserDefaults(std::string path, BackgroundWriter& writer = BackgroundWriter::shared());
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

    // Asks for the store to be saved: the state at the end of the frame is written in the
    // background. False when the store cannot save: a session-only store holding changes, or
    // the last write failed (logged in one line; the changes stay and are tried again).
    bool synchronize();
    // Saves what changed now and waits until it is on disk; true when the file is up to date.
    // The app calls this on entering the background and on shutdown (the destructor does too).
    bool flush();
    // Called by the frame loop with the frame clock, once a frame: hands the saves asked for to
    // the writer, reports a failed write once, and saves a store that has held unsaved changes
    // for more than kFlushAfterSeconds of frame time.
    void tick(double nowSeconds);
    static constexpr double kFlushAfterSeconds = 5.0;

    DictionaryPtr dictionaryRepresentation() const;  // a deep copy
    const std::string& path() const { return path_; }
    // True while the store holds changes no save has been asked for yet, or whose write failed.
    bool isDirty() const { return version_ != requested_; }
    // True when the file was there but could not be read: what it holds (a saved-game flag, say)
    // is unknown rather than absent, and nothing is written this session.
    bool isSessionOnly() const { return sessionOnly_; }

private:
    void load();
    void markDirty() { ++version_; }
    std::string text() const;
    void submit();   // hands the state to the writer when a save was asked for and is not there
    void collect();  // takes in the writer's outcome of the last submitted write
    const Value* find(std::string_view key) const { return store_->find(key); }

    std::string path_;
    BackgroundWriter& writer_;
    DictionaryPtr store_;
    // Versions of the store: each change makes a new one.
    std::uint64_t version_ = 0;
    std::uint64_t requested_ = 0;  // the latest version a save was asked for
    std::uint64_t submitted_ = 0;  // the latest version handed to the writer...
    BackgroundWriter::Ticket ticket_ = 0;  // ...under this ticket, until its outcome is in
    std::uint64_t saved_ = 0;      // the latest version known to be on disk
    std::optional<double> dirtySince_;  // frame time of the first tick that saw the store dirty
    bool failing_ = false;         // the last write failed (reported once)
    bool sessionOnly_ = false;
};
