/*
 * Loads a JSON table of settings from a file or over HTTP and answers typed lookups from it. fetch
 * parses the source and stages the result in fetched_; activate moves it to active_, and until
 * then lookups keep giving the earlier values. Lookups go through value, which tries active_ and
 * then defaults_, and number, boolean and text convert what it finds. A failed fetch leaves both
 * tables and the time of the last success unchanged.
 */
#include "platform/services/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppIdentity.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Url.h"

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

constexpr double kFetchTimeoutSeconds = 30;

std::string jsonText(const Value& v) {
    // Invalid UTF-8 in strings is replaced; the library's default handler would throw on it.
    return v.toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

RemoteConfig& RemoteConfig::shared() {
    static RemoteConfig* instance = [] {
        auto* config = new RemoteConfig();  // lives as long as the process
        if (auto source = AppIdentity::current().environment("REMOTE_CONFIG")) config->setSource(*source);
        return config;
    }();
    return *instance;
}

// A deep copy, so later changes to the caller's dictionary do not reach the defaults.
void RemoteConfig::setDefaults(const Dictionary& defaults) { defaults_ = *defaults.deepCopy(); }

void RemoteConfig::setSource(std::string source) { source_ = std::move(source); }

DictionaryPtr RemoteConfig::parseDocument(std::string_view json, std::string& error) {
    if (json.size() > kMaxDocumentBytes) {
        error = "larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB";
        return nullptr;
    }
    const auto doc = JsonReader::parse(json, &error);
    if (!doc) return nullptr;
    if (!doc->is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    const auto entries = doc->find("entries");
    // {"entries":{"a":1}} and {"a":1} both give a = 1. When entries is not an object, it is read
    // as an ordinary key of the document.
    const auto& members = entries != doc->end() && entries->is_object() ? *entries : *doc;
    auto values = Dictionary::make();
    for (const auto& [key, value] : members.items()) values->set(key, Value::fromJson(value));
    return values;
}

void RemoteConfig::finish(Completion completion, bool ok, std::string error) {
    if (!completion) return;
    // Goes through the queue, so that fetch's early exits and file results do not call back into
    // the caller from within fetch.
    MainQueue::main().async([completion = std::move(completion), ok, error = std::move(error)] {
        completion(ok, error);
    });
}

void RemoteConfig::accept(DictionaryPtr values) {
    fetched_ = std::move(values);
    // The time for fetch's freshness test starts at a good parse, not at activation.
    lastSuccess_ = FrameClock::now();
}

void RemoteConfig::fetch(double expirationSeconds, Completion completion) {
    if (source_.empty()) {
        finish(std::move(completion), false, "no remote-configuration source is set");
        return;
    }
    // After a success at 100 with an expiration of 60, a call at 159 reports ok without fetching,
    // and one at 160 fetches. So ok does not mean that something new is waiting for activate.
    if (lastSuccess_ && FrameClock::now() - *lastSuccess_ < expirationSeconds) {
        finish(std::move(completion), true, {});  // still fresh: nothing to fetch
        return;
    }

    if (startsWith(source_, "http://") || startsWith(source_, "https://")) {
        if (startsWith(source_, "http://") && !Http::isLoopbackUrl(source_)) {
            finish(std::move(completion), false, "plain http is allowed only to this machine: " + Url::printable(source_));
            return;
        }
        // The callback captures a bare this; the token tells it whether the object still exists
        // before any member is touched.
        std::weak_ptr<int> alive = alive_;
        const std::string url = source_;
        // Errors name the address without its query, which may hold an access token.
        const std::string shown = Url::printable(url);
        // The completion already runs on the main queue.
        Http::get(url, {}, kFetchTimeoutSeconds,
                  [this, alive, shown, completion = std::move(completion)](const Http::Response& response) {
                      if (alive.expired()) return;  // the client went away while the request ran
                      std::string error;
                      DictionaryPtr values;
                      if (!response.ok())
                          error = response.errorText() + " from " + shown;
                      else if (!(values = parseDocument(response.body, error)))
                          error = "the answer from " + shown + " is " + error;
                      const bool ok = values != nullptr;
                      if (ok) accept(std::move(values));
                      if (completion) completion(ok, error);
                  });
        return;
    }

    std::string path = source_;
    if (startsWith(path, "file://")) path.erase(0, 7);
    // A regular file only, refused past the limit before it is read.
    AtomicFile::FileRead file = AtomicFile::readRegularFile(path, kMaxDocumentBytes);
    if (!file.ok()) {
        finish(std::move(completion), false, "cannot read " + path + (file.error.empty() ? "" : ": " + file.error));
        return;
    }
    std::string error;
    auto values = parseDocument(file.bytes, error);
    if (!values) {
        finish(std::move(completion), false, path + " is " + error);
        return;
    }
    accept(std::move(values));
    finish(std::move(completion), true, {});
}

bool RemoteConfig::activate() {
    if (!fetched_) return false;
    // The table is replaced whole: a key missing from the new one falls back to the defaults, not
    // to the older table.
    active_ = std::move(fetched_);
    // Emptied so that a second activate without a new fetch returns false.
    fetched_.reset();
    return true;
}

Value RemoteConfig::value(std::string_view key) const {
    if (const Value* v = active_->find(key)) return *v;
    if (const Value* v = defaults_.find(key)) return *v;
    return Value();
}

std::optional<double> RemoteConfig::number(std::string_view key) const {
    const Value v = value(key);
    if (v.isNumber()) return v.asNumber();
    if (const std::string* text = v.asText()) {
        double d = 0;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), d);
        // The whole text must be the number: "12.5" gives 12.5, while "12px" stops early and gives
        // none.
        if (ec == std::errc() && end == text->data() + text->size() && !text->empty()) return d;
    }
    return std::nullopt;
}

std::optional<bool> RemoteConfig::boolean(std::string_view key) const {
    const Value v = value(key);
    if (v.isBool()) return v.asBool();
    // Any number other than zero is true, 0.5 included, whereas text must be one of the words
    // below, so "2" gives none.
    if (v.isNumber()) return *v.asNumber() != 0;
    if (const std::string* text = v.asText()) {
        const std::string t = lower(*text);
        if (t == "true" || t == "yes" || t == "on" || t == "1") return true;
        if (t == "false" || t == "no" || t == "off" || t == "0") return false;
    }
    return std::nullopt;
}

std::optional<std::string> RemoteConfig::text(std::string_view key) const {
    const Value v = value(key);
    if (v.isNull()) return std::nullopt;
    // Text comes back bare; jsonText would put it in quotes.
    if (const std::string* text = v.asText()) return *text;
    return jsonText(v);
}
