// CloudDatabase: the stand-in for the cloud's realtime database. One tree of JSON values, read and
// written by path, kept on this machine as one JSON file under the data folder and written
// atomically after every change. A file that cannot be read as a tree is set aside (one console
// line) and the database starts empty.
//
// References name a path; each segment must be a valid key (not empty, at most 768 bytes, none of
// . # $ [ ] / and no control characters), so outside text used as a key can never reach another
// record: child() with an invalid key gives an invalid reference whose every operation fails.
//
// The players' rules, as the service's own would have them: anyone may read, but a write is
// accepted only at or below "users"/<uid> where <uid> is the signed-in player's (CloudAuth's
// current user). Any other write is refused with one console line and the error
// kPermissionDenied, and changes nothing. serviceReference() writes with the service's own
// rights, past the rules (what another device or the service's console stores; tests, tools).
//
// Completions and events run at a main-queue drain, never inside the call. A value observer hears
// the current value first and then each change of it (changes made in one frame arrive as one
// event); it stays until removed. Tests can make every operation fail with setFailure.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

class CloudDatabase;

struct DataSnapshot {
    std::string key;  // the last path segment; empty for the root
    Value value;      // null when nothing is stored there
    bool exists() const { return !value.isNull(); }
};

struct DatabaseError {
    std::string description;
};

using DatabaseValueHandler = std::function<void(const DataSnapshot&)>;
using DatabaseCancelHandler = std::function<void(const DatabaseError&)>;
using DatabaseWriteCompletion = std::function<void(const std::optional<DatabaseError>&)>;
using DatabaseObserverHandle = std::uint64_t;  // 0 is never a valid handle

class DatabaseQuery;

class DatabaseReference {
public:
    // The root of the default database (resolved at each use, so it follows the data folder).
    DatabaseReference() = default;

    DatabaseReference child(std::string_view key) const;
    bool isValid() const { return valid_; }
    const std::vector<std::string>& segments() const { return segments_; }
    std::string path() const;  // "/users/<id>"; "/" for the root

    // A null value removes what is stored there (and parents left empty).
    void setValue(const Value& value, DatabaseWriteCompletion completion = nullptr) const;
    void observeSingleEvent(DatabaseValueHandler handler, DatabaseCancelHandler cancel = nullptr) const;
    // 0 when the reference is invalid (the cancel handler then hears why).
    DatabaseObserverHandle observe(DatabaseValueHandler handler, DatabaseCancelHandler cancel = nullptr) const;
    void removeObserver(DatabaseObserverHandle handle) const;
    DatabaseQuery queryOrderedByChild(std::string_view childKey) const;

private:
    friend class CloudDatabase;
    friend class DatabaseQuery;
    std::shared_ptr<CloudDatabase> database() const;

    std::shared_ptr<CloudDatabase> database_;  // null: the default database
    std::vector<std::string> segments_;
    bool valid_ = true;
    bool serviceRights_ = false;
};

// The children of a reference ordered by one of their own children, optionally only those whose
// child equals a value. The snapshot's value maps the matching children's keys to their values;
// it does not exist when none matches.
class DatabaseQuery {
public:
    DatabaseQuery queryEqualTo(const Value& value) const;
    void observeSingleEvent(DatabaseValueHandler handler, DatabaseCancelHandler cancel = nullptr) const;

private:
    friend class DatabaseReference;
    friend class CloudDatabase;
    DatabaseReference reference_;
    std::string childKey_;
    std::optional<Value> equalTo_;
};

class CloudDatabase : public std::enable_shared_from_this<CloudDatabase> {
public:
    static constexpr const char* kFileName = "cloud-database.json";
    static constexpr size_t kMaxKeyBytes = 768;
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;  // a larger file is refused unread
    static constexpr const char* kPermissionDenied = "Permission denied";

    // A database kept in the file at path, loaded at once.
    explicit CloudDatabase(std::string filePath);
    CloudDatabase(const CloudDatabase&) = delete;
    CloudDatabase& operator=(const CloudDatabase&) = delete;

    // The shared database in Paths::dataDir(); a new data root gives a new one.
    static std::shared_ptr<CloudDatabase> defaultDatabase();
    // Forgets the shared database, so the next use reads its file again (tests: a relaunch).
    static void resetDefault();

    static bool isValidKey(std::string_view key);

    DatabaseReference reference();  // this database's root
    // The root with the service's own rights: its writes skip the players' rules.
    DatabaseReference serviceReference();
    const std::string& filePath() const { return path_; }

    // Tests: while set, every read, observation and write fails with this description.
    void setFailure(std::optional<std::string> description) { failure_ = std::move(description); }
    // What is stored at a path now (tests and tools).
    Value valueAt(const std::vector<std::string>& segments) const;
    size_t observerCount() const { return observers_.size(); }

private:
    friend class DatabaseReference;
    friend class DatabaseQuery;

    struct Observer {
        std::vector<std::string> segments;
        DatabaseValueHandler handler;
        DatabaseCancelHandler cancel;
        std::optional<Value> delivered;
        bool pending = false;
    };

    void write(const std::vector<std::string>& segments, const Value& value, DatabaseWriteCompletion completion);
    void readOnce(const std::vector<std::string>& segments, DatabaseValueHandler handler, DatabaseCancelHandler cancel);
    void queryOnce(const DatabaseQuery& query, DatabaseValueHandler handler, DatabaseCancelHandler cancel);
    DatabaseObserverHandle observe(const std::vector<std::string>& segments, DatabaseValueHandler handler,
                                   DatabaseCancelHandler cancel);
    void removeObserver(DatabaseObserverHandle handle);
    void schedule(DatabaseObserverHandle handle);
    void deliver(DatabaseObserverHandle handle);
    void load();
    void save();

    std::string path_;
    DictionaryPtr root_;
    std::optional<std::string> failure_;
    std::map<DatabaseObserverHandle, Observer> observers_;
    DatabaseObserverHandle nextHandle_ = 1;
};
