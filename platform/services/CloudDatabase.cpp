/*
 * Keeps a tree of dictionaries in memory, loaded from a JSON file on construction and saved whole
 * after each write that is carried out. References and queries carry a path and flags; they check
 * validity, and for writes the rights, before calling the database. Writes change the tree at
 * once, while handlers and completions wait for the main queue, so a read sees the tree as it
 * stands at the drain. Queued reads and deliveries hold the database weakly and do nothing once it
 * is gone. A write schedules the observers on related paths, and each hears a value only if it
 * differs from the last one delivered.
 */
#include "platform/services/CloudDatabase.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/services/CloudAuth.h"

namespace {

const DatabaseError kInvalidPath{"The path holds a key that is not allowed."};

// The players' rule: the signed-in player writes their own record and nothing else.
bool isOwnRecord(const std::vector<std::string>& segments) {
    // The user is looked up at each write, so signing out takes effect at once. With uid "u1",
    // writes to /users/u1 and /users/u1/name pass, while /users and /users/u2 are refused.
    const auto user = CloudAuth::currentUser();
    return user && segments.size() >= 2 && segments[0] == "users" && segments[1] == user->uid;
}

void failLater(DatabaseCancelHandler cancel, DatabaseError error) {
    if (!cancel) return;
    MainQueue::main().async([cancel = std::move(cancel), error = std::move(error)] { cancel(error); });
}

bool isPrefix(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Equal paths count as prefixes, and so does the empty root path of any path. The size test
    // must come first, because std::equal reads as many elements from b as a has.
    return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

std::string lastKey(const std::vector<std::string>& segments) { return segments.empty() ? "" : segments.back(); }

// An empty dictionary is no value at all, as in the cloud service: a copy without them.
Value stored(const Value& value) {
    // Works from the leaves up, so emptiness spreads to the parents: {"a": {"b": {}}} loses b,
    // then a, and ends as null. The result is a deep copy, so the caller's later changes to its
    // own value do not reach the tree.
    const DictionaryPtr d = value.asDictionary();
    if (!d) return value.deepCopy();
    auto copy = Dictionary::make();
    for (const auto& [key, child] : d->entries())
        if (Value v = stored(child); !v.isNull()) copy->set(key, std::move(v));
    return copy->empty() ? Value() : Value(copy);
}

}  // namespace

// ---- References ---------------------------------------------------------------------------------

std::shared_ptr<CloudDatabase> DatabaseReference::database() const {
    return database_ ? database_ : CloudDatabase::defaultDatabase();
}

DatabaseReference DatabaseReference::child(std::string_view key) const {
    // The copy carries the database, the service rights and the valid flag along. Nothing here
    // sets the flag back to true, so everything below a refused key stays invalid, even if the
    // later keys are fine.
    DatabaseReference r = *this;
    if (!CloudDatabase::isValidKey(key)) {
        Console::line("cloud database: refused the key \"" + std::string(key.substr(0, 64)) + "\" below " + path());
        r.valid_ = false;
    }
    r.segments_.emplace_back(key);
    return r;
}

std::string DatabaseReference::path() const {
    std::string p;
    for (const auto& s : segments_) p += "/" + s;
    return p.empty() ? "/" : p;
}

void DatabaseReference::setValue(const Value& value, DatabaseWriteCompletion completion) const {
    // Wraps the completion, which takes an optional error, as a cancel handler, so that a refusal
    // also arrives at a main-queue drain and never inside the call.
    auto refuse = [&completion](DatabaseError error) {
        if (completion) failLater([completion](const DatabaseError& e) { completion(e); }, std::move(error));
    };
    if (!valid_) return refuse(kInvalidPath);
    if (!serviceRights_ && !isOwnRecord(segments_)) {
        Console::line("cloud database: refused a write to " + path() + ": not the signed-in player's own record");
        return refuse(DatabaseError{CloudDatabase::kPermissionDenied});
    }
    database()->write(segments_, value, std::move(completion));
}

void DatabaseReference::observeSingleEvent(DatabaseValueHandler handler, DatabaseCancelHandler cancel) const {
    if (!valid_) return failLater(std::move(cancel), kInvalidPath);
    database()->readOnce(segments_, std::move(handler), std::move(cancel));
}

DatabaseObserverHandle DatabaseReference::observe(DatabaseValueHandler handler, DatabaseCancelHandler cancel) const {
    if (!valid_) {
        failLater(std::move(cancel), kInvalidPath);
        return 0;
    }
    return database()->observe(segments_, std::move(handler), std::move(cancel));
}

void DatabaseReference::removeObserver(DatabaseObserverHandle handle) const {
    // 0 is what a failed observe returns, so callers may pass it back without checking.
    if (handle) database()->removeObserver(handle);
}

DatabaseQuery DatabaseReference::queryOrderedByChild(std::string_view childKey) const {
    DatabaseQuery q;
    q.reference_ = *this;
    q.childKey_ = std::string(childKey);
    // A bad child key shows up only when the query is run: its cancel handler then gets the
    // invalid-path error.
    if (!CloudDatabase::isValidKey(childKey)) q.reference_.valid_ = false;
    return q;
}

DatabaseQuery DatabaseQuery::queryEqualTo(const Value& value) const {
    // Works on a copy, so the query it is called on stays unfiltered and can be used again.
    DatabaseQuery q = *this;
    q.equalTo_ = value;
    return q;
}

void DatabaseQuery::observeSingleEvent(DatabaseValueHandler handler, DatabaseCancelHandler cancel) const {
    if (!reference_.valid_) return failLater(std::move(cancel), kInvalidPath);
    reference_.database()->queryOnce(*this, std::move(handler), std::move(cancel));
}

// ---- The database -------------------------------------------------------------------------------

namespace {

struct DefaultSlot {
    std::shared_ptr<CloudDatabase> database;
    unsigned generation = 0;
};

// Never destroyed: its observers' handlers may reach other shared objects at exit.
DefaultSlot& defaultSlot() {
    static auto* slot = new DefaultSlot();
    return *slot;
}

}  // namespace

CloudDatabase::CloudDatabase(std::string filePath) : path_(std::move(filePath)), root_(Dictionary::make()) { load(); }

std::shared_ptr<CloudDatabase> CloudDatabase::defaultDatabase() {
    DefaultSlot& slot = defaultSlot();
    // A changed generation means the data folder may be another one, so the file is opened afresh.
    // The previous database lives on for as long as someone still holds a pointer to it.
    if (!slot.database || slot.generation != Paths::generation()) {
        slot.generation = Paths::generation();
        slot.database = std::make_shared<CloudDatabase>((std::filesystem::path(Paths::dataDir()) / kFileName).string());
    }
    return slot.database;
}

void CloudDatabase::resetDefault() { defaultSlot().database.reset(); }

bool CloudDatabase::isValidKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyBytes) return false;
    // The unsigned type matters: where char is signed, UTF-8 bytes from 0x80 up would be negative
    // and be taken for control characters.
    for (unsigned char c : key)
        if (c < 0x20 || c == 0x7f || c == '.' || c == '#' || c == '$' || c == '[' || c == ']' || c == '/') return false;
    return true;
}

DatabaseReference CloudDatabase::reference() {
    DatabaseReference r;
    // Works only for a database owned by a shared_ptr; for any other, shared_from_this throws
    // std::bad_weak_ptr.
    r.database_ = shared_from_this();
    return r;
}

DatabaseReference CloudDatabase::serviceReference() {
    DatabaseReference r = reference();
    r.serviceRights_ = true;
    return r;
}

// The result may share dictionaries with the live tree, which is why the reads and deliveries
// below copy before handing anything to a handler.
Value CloudDatabase::valueAt(const std::vector<std::string>& segments) const {
    Value v(root_);
    for (const auto& s : segments) {
        const DictionaryPtr d = v.asDictionary();
        // The path goes on below a plain value or below nothing, so nothing is stored there.
        if (!d) return Value();
        v = d->get(s);
    }
    // The root can be an empty dictionary; it reads as null, like any other place without a value.
    if (const DictionaryPtr d = v.asDictionary(); d && d->empty()) return Value();
    return v;
}

void CloudDatabase::load() {
    // In every outcome but Read, root_ stays the empty dictionary made by the constructor.
    const JsonReader::ObjectFile file = JsonReader::readObjectFile(path_, kMaxFileBytes);
    switch (file.outcome) {
        case JsonReader::FileOutcome::Missing: return;
        case JsonReader::FileOutcome::Read: root_ = Dictionary::fromJson(file.object); return;
        case JsonReader::FileOutcome::Unreadable:
            Console::line("cloud database: could not read " + path_ + ": " + file.reason);
            return;
        case JsonReader::FileOutcome::Damaged:
            Console::line("cloud database: " + path_ + " was damaged (" + file.reason + "); " +
                          (file.asideAs.empty() ? "could not be set aside" : "set aside as " + file.asideAs) +
                          ", starting empty");
            return;
    }
}

void CloudDatabase::save() {
    std::error_code ignored;
    // An error here is ignored because the write that follows then fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    std::string error;
    if (!AtomicFile::writeAtomically(path_, root_->toJson().dump(), &error))
        Console::line("cloud database: could not write " + path_ + ": " + error);
}

void CloudDatabase::write(const std::vector<std::string>& segments, const Value& value,
                          DatabaseWriteCompletion completion) {
    std::optional<DatabaseError> error;
    // A forced failure leaves the tree, the file and the observers untouched; only the completion
    // hears of it.
    if (failure_) {
        error = DatabaseError{*failure_};
    } else {
        const Value v = stored(value);
        if (segments.empty()) {
            const DictionaryPtr d = v.asDictionary();
            root_ = d ? d : Dictionary::make();  // the root holds a tree or nothing
        } else {
            // Walk down, making dictionaries where there are none; remember the way for pruning.
            std::vector<DictionaryPtr> way{root_};
            // Stops one segment short of the end. For /users/u1/name, way becomes root, users, u1:
            // three dictionaries for three segments, with "name" left as the key to set or remove
            // in the last one.
            for (size_t i = 0; i + 1 < segments.size(); ++i) {
                DictionaryPtr next = way.back()->dictionary(segments[i]);
                if (!next) {
                    if (v.isNull()) break;  // removing below nothing: done
                    next = Dictionary::make();
                    way.back()->set(segments[i], next);
                }
                way.push_back(next);
            }
            // Shorter only when a removal stopped early, in which case there is nothing to take
            // out.
            if (way.size() == segments.size()) {
                if (v.isNull())
                    way.back()->remove(segments.back());
                else
                    way.back()->set(segments.back(), v);
                // Prunes from the deepest dictionary upwards. If removing /users/u1/name empties
                // u1, then u1 is removed from users, and users from the root if that is now empty
                // too. The loop ends at the first dictionary that still holds something, and never
                // removes the root.
                for (size_t i = way.size() - 1; i > 0 && way[i]->empty(); --i) way[i - 1]->remove(segments[i - 1]);
            }
        }
        save();
        // A write touches observers above it and below it: one to /users/u1 concerns those at
        // /users and /users/u1/name, but not /users/u2. Scheduling only queues work, so no handler
        // can change the map during this loop.
        for (const auto& [handle, observer] : observers_)
            if (isPrefix(observer.segments, segments) || isPrefix(segments, observer.segments)) schedule(handle);
    }
    if (completion)
        MainQueue::main().async([completion = std::move(completion), error] { completion(error); });
}

void CloudDatabase::readOnce(const std::vector<std::string>& segments, DatabaseValueHandler handler,
                             DatabaseCancelHandler cancel) {
    // The failure is checked at the call but the value is read at the drain, so a write made in
    // between is seen.
    if (failure_) return failLater(std::move(cancel), DatabaseError{*failure_});
    MainQueue::main().async([weak = weak_from_this(), segments, handler = std::move(handler)] {
        auto self = weak.lock();
        if (!self || !handler) return;
        handler(DataSnapshot{lastKey(segments), self->valueAt(segments).deepCopy()});
    });
}

void CloudDatabase::queryOnce(const DatabaseQuery& query, DatabaseValueHandler handler, DatabaseCancelHandler cancel) {
    if (failure_) return failLater(std::move(cancel), DatabaseError{*failure_});
    MainQueue::main().async([weak = weak_from_this(), query, handler = std::move(handler)] {
        auto self = weak.lock();
        if (!self || !handler) return;
        const auto& segments = query.reference_.segments_;
        auto matches = Dictionary::make();
        // Null or a plain value at the path has no children, and the handler then gets a snapshot
        // that does not exist.
        if (const DictionaryPtr children = self->valueAt(segments).asDictionary()) {
            for (const auto& [key, child] : children->entries()) {
                const DictionaryPtr record = child.asDictionary();
                // Children that are plain values, or that lack the ordering key, never match, with
                // or without a filter. Ordering by "score" with a filter of 5, {"a": {"score": 5},
                // "b": {"score": 7}, "c": 5} gives only a.
                if (!record) continue;
                const Value* ordered = record->find(query.childKey_);
                if (!ordered) continue;
                if (query.equalTo_ && !(*ordered == *query.equalTo_)) continue;
                matches->set(key, child.deepCopy());
            }
        }
        handler(DataSnapshot{lastKey(segments), matches->empty() ? Value() : Value(matches)});
    });
}

DatabaseObserverHandle CloudDatabase::observe(const std::vector<std::string>& segments, DatabaseValueHandler handler,
                                              DatabaseCancelHandler cancel) {
    if (failure_) {
        failLater(std::move(cancel), DatabaseError{*failure_});
        return 0;
    }
    // Handles count up from 1 and are not reused, so a delivery still queued for a removed
    // observer cannot reach a newer one.
    const DatabaseObserverHandle handle = nextHandle_++;
    // With nothing marked as delivered yet, the first delivery goes out even when the value is
    // null.
    observers_[handle] = Observer{segments, std::move(handler), std::move(cancel), std::nullopt, false};
    schedule(handle);
    return handle;
}

void CloudDatabase::removeObserver(DatabaseObserverHandle handle) {
    // Taken out first: releasing the handlers may release their owners, who may call back here.
    auto node = observers_.extract(handle);
}

void CloudDatabase::schedule(DatabaseObserverHandle handle) {
    // The handle must be in the map, since at() throws otherwise; both callers pass one that is.
    Observer& o = observers_.at(handle);
    // One queued delivery is enough, because it reads the value when it runs: three writes before
    // a drain give one event with the last value.
    if (o.pending) return;
    o.pending = true;
    MainQueue::main().async([weak = weak_from_this(), handle] {
        if (auto self = weak.lock()) self->deliver(handle);
    });
}

void CloudDatabase::deliver(DatabaseObserverHandle handle) {
    auto it = observers_.find(handle);
    // The observer was removed after this delivery was queued.
    if (it == observers_.end()) return;
    Observer& o = it->second;
    // Cleared before the handler runs, so a write made from inside the handler schedules a further
    // delivery.
    o.pending = false;
    // A copy: the tree changes in place, and what was heard must stay as it was heard.
    Value now = valueAt(o.segments).deepCopy();
    if (o.delivered && *o.delivered == now) return;  // changed and changed back, or rewritten as it was
    // Noted before the handler is called, because afterwards the observer may be gone and o must
    // not be used. The handler gets its own copy, so changing it cannot alter what later values
    // are compared with.
    o.delivered = now;
    const DatabaseValueHandler handler = o.handler;  // the handler may remove its own observer
    if (handler) handler(DataSnapshot{lastKey(o.segments), now.deepCopy()});
}
