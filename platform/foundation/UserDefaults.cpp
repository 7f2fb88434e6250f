/*
 * Keeps the settings in memory and tracks their way to disk with version numbers. A change raises
 * version_; synchronize, flush or an overdue tick copies it to requested_, submit hands a snapshot
 * to the writer and sets submitted_, and collect sets saved_ once the write has succeeded. After
 * three changes and a synchronize, version_ and requested_ are 3; a tick brings submitted_ to 3,
 * and a later one saved_. The shared store behind standard() is a single instance, replaced when
 * its place changes.
 */
#include "platform/foundation/UserDefaults.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "defaults.json";

// The whole text has to be used up: "12" gives 12, while "12abc", " 12", "+12" and a number beyond
// 64 bits give none.
std::optional<std::int64_t> wholeInteger(const std::string& s) {
    std::int64_t v = 0;
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end || s.empty()) return std::nullopt;
    return v;
}

std::optional<double> wholeNumber(const std::string& s) {
    double v = 0;
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end || s.empty()) return std::nullopt;
    return v;
}

// b must already be in lower case, as only a is folded. The last test rejects a mere prefix, such
// as "ye" against "yes".
bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && !b[i];
}

std::string baseName(const std::string& path) { return fs::path(path).filename().string(); }

// An empty explicitPath stands for the default folder, and only then does a change of generation
// replace the instance.
struct Standard {
    std::unique_ptr<UserDefaults> instance;
    std::string explicitPath;
    unsigned generation = 0;
};

Standard& standardState() {
    static Standard s;
    return s;
}

// Every live store, so that a store opened on a file first sees the saves others asked for. Never
// destroyed: the shared store leaves it at static destruction.
std::vector<UserDefaults*>& liveStores() {
    static auto* stores = new std::vector<UserDefaults*>();
    return *stores;
}

}  // namespace

UserDefaults::UserDefaults(std::string path, BackgroundWriter& writer)
    : path_(std::move(path)), writer_(writer), store_(Dictionary::make()) {
    for (UserDefaults* other : liveStores()) {
        if (other->path_ != path_) continue;
        // Only saves already asked for are handed over; the other store's unrequested changes stay
        // in its memory and are not in the file. The flush has to finish before load() reads.
        other->submit();
        other->writer_.flush();
    }
    liveStores().push_back(this);
    load();
}

UserDefaults::~UserDefaults() {
    std::erase(liveStores(), this);
    if (sessionOnly_ || version_ == saved_) return;
    requested_ = version_;
    submit();
    writer_.flush();
    // Static destruction may have taken the console down already: report on stderr.
    const BackgroundWriter::Outcome outcome = writer_.lastFinished(path_);
    if (ticket_ != 0 && outcome.ticket >= ticket_ && !outcome.ok)
        std::fprintf(stderr, "UserDefaults: cannot save %s: %s\n", baseName(path_).c_str(), outcome.error.c_str());
}

// A reference from an earlier call dangles after resetStandard, or once a call here has followed a
// new Paths generation, so fetch it again rather than keep it.
UserDefaults& UserDefaults::standard() {
    auto& s = standardState();
    if (!s.instance || (s.explicitPath.empty() && s.generation != Paths::generation())) {
        s.instance.reset();  // flushes to the old place first
        s.generation = Paths::generation();
        const std::string path =
            s.explicitPath.empty() ? (fs::path(Paths::dataDir()) / kFileName).string() : s.explicitPath;
        s.instance = std::make_unique<UserDefaults>(path);
    }
    return *s.instance;
}

void UserDefaults::resetStandard(const std::string& path) {
    auto& s = standardState();
    s.instance.reset();
    s.explicitPath = path;
}

// version_ stays equal to saved_, so a store that starts empty after a missing or damaged file
// writes nothing until a value changes.
void UserDefaults::load() {
    const std::string name = baseName(path_);
    const JsonReader::ObjectFile file = JsonReader::readObjectFile(path_, kMaxFileBytes);
    switch (file.outcome) {
        case JsonReader::FileOutcome::Missing: return;
        case JsonReader::FileOutcome::Read: store_ = Dictionary::fromJson(file.object); return;
        case JsonReader::FileOutcome::Unreadable:
            // Not damage: the values are there, only not for us now. Writing would replace them.
            sessionOnly_ = true;
            Console::line("UserDefaults: " + name + " cannot be read (" + file.reason +
                          "); this session runs from defaults in memory and leaves the file as it is");
            return;
        case JsonReader::FileOutcome::Damaged:
            Console::line("UserDefaults: " + name + " was damaged (" + file.reason + ") and " +
                          (file.asideAs.empty() ? "could not be set aside" : "was set aside as " + baseName(file.asideAs)) +
                          "; starting from empty defaults");
            return;
    }
}

std::optional<Value> UserDefaults::object(std::string_view key) const {
    // Copied deeply, so a caller that edits a nested array or dictionary cannot change the store
    // behind markDirty's back.
    if (const Value* v = find(key)) return v->deepCopy();
    return std::nullopt;
}

std::int64_t UserDefaults::integer(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return 0;
    if (auto b = v->asBool()) return *b ? 1 : 0;
    if (auto i = v->asInteger()) return *i;
    if (auto* t = v->asText()) return wholeInteger(*t).value_or(0);
    return 0;
}

bool UserDefaults::boolean(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return false;
    if (auto b = v->asBool()) return *b;
    // 0.5 is true here, although integer() truncates it to 0.
    if (auto n = v->asNumber()) return *n != 0;
    if (auto* t = v->asText()) {
        if (equalsIgnoringCase(*t, "yes") || equalsIgnoringCase(*t, "true")) return true;
        return wholeInteger(*t).value_or(0) != 0;
    }
    return false;
}

double UserDefaults::doubleValue(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return 0;
    if (auto b = v->asBool()) return *b ? 1 : 0;
    if (auto n = v->asNumber()) return *n;
    if (auto* t = v->asText()) return wholeNumber(*t).value_or(0);
    return 0;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return std::nullopt;
    if (auto* t = v->asText()) return *t;
    if (auto b = v->asBool()) return std::string(*b ? "1" : "0");
    if (v->isInteger()) return std::to_string(*v->asInteger());
    if (v->isReal()) {
        char buf[32];
        // to_chars writes the shortest text that reads back as the same double ("0.1" for 0.1).
        // That is at most 24 characters, so the buffer is large enough.
        const auto r = std::to_chars(buf, buf + sizeof buf, *v->asNumber());
        return std::string(buf, r.ptr);
    }
    return std::nullopt;
}

bool UserDefaults::holdsBoolean(std::string_view key) const {
    const Value* v = find(key);
    return v && v->isBool();
}

void UserDefaults::set(std::string_view key, Value value) {
    if (value.isNull()) {
        remove(key);
        return;
    }
    // An equal value makes no new version, so setting the same thing every frame causes no save.
    // The kind counts: replacing true with 1 is a change.
    if (const Value* old = find(key); old && *old == value) return;
    store_->set(key, value.deepCopy());
    markDirty();
}

void UserDefaults::remove(std::string_view key) {
    if (!store_->contains(key)) return;
    store_->remove(key);
    markDirty();
}

std::string UserDefaults::text() const {
    // Texts that are not valid UTF-8 are stored with replacement characters instead of failing.
    return store_->toJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void UserDefaults::submit() {
    if (sessionOnly_ || requested_ == submitted_ || requested_ == saved_) return;
    std::error_code ec;
    if (const fs::path parent = fs::path(path_).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    // The snapshot is the store as it is now, changes made since the request included.
    ticket_ = writer_.write(path_, text());
    // If a save was asked for at version 3 and a change made it 4 before the submit, the snapshot
    // holds 4. requested_ therefore moves to 4 too, and the store no longer counts as dirty.
    requested_ = submitted_ = version_;
}

void UserDefaults::collect() {
    if (ticket_ == 0) return;
    const BackgroundWriter::Outcome outcome = writer_.lastFinished(path_);
    if (outcome.ticket < ticket_) return;  // still being written
    ticket_ = 0;
    if (outcome.ok) {
        // Takes submitted_ rather than version_, because changes made while the write ran are not
        // in the file.
        saved_ = submitted_;
        failing_ = false;
        return;
    }
    // Once per run of failures: the periodic flush retries every few seconds.
    if (!failing_) Console::line("UserDefaults: cannot save " + baseName(path_) + ": " + outcome.error);
    failing_ = true;
    // Going back to saved_ makes isDirty() true again, and clearing dirtySince_ starts a new wait:
    // after a failure collected by the tick at 100.0, the periodic retry comes with the first tick
    // past 105.0.
    requested_ = submitted_ = saved_;  // unsaved again
    dirtySince_.reset();
}

bool UserDefaults::synchronize() {
    if (sessionOnly_) return version_ == saved_;  // said once, at load
    requested_ = version_;
    // Reports the last write whose outcome is in, not the save just asked for.
    return !failing_;
}

bool UserDefaults::flush() {
    if (sessionOnly_) return version_ == saved_;
    requested_ = version_;
    submit();
    writer_.flush();
    collect();
    return version_ == saved_;
}

void UserDefaults::tick(double nowSeconds) {
    if (sessionOnly_) return;
    // Runs before submit(), which replaces ticket_; otherwise the outcome of a write that has just
    // finished would be passed over as too old.
    collect();
    submit();
    if (!isDirty()) {
        dirtySince_.reset();
        return;
    }
    if (!dirtySince_) {
        dirtySince_ = nowSeconds;
        return;
    }
    if (nowSeconds - *dirtySince_ > kFlushAfterSeconds) {
        requested_ = version_;
        submit();
        dirtySince_.reset();
    }
}

DictionaryPtr UserDefaults::dictionaryRepresentation() const { return store_->deepCopy(); }
