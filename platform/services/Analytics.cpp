/*
 * Turns each event into one JSON line and hands it to an AppendLog::Writer, with the log path
 * worked out anew for each event. One shared State holds the path override, the recording flag,
 * the recorded events and the writer, so what the setters change applies from the next logEvent
 * on. The line goes to the file whether or not recording is on.
 */
#include "platform/services/Analytics.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/foundation/Paths.h"
#include "platform/services/AppendLog.h"

namespace Analytics {
namespace {

struct State {
    std::optional<std::string> fileOverride;
    bool recording = false;
    std::vector<Event> events;
    AppendLog::Writer writer;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::string logFile() {
    if (state().fileOverride) return *state().fileOverride;
    return (std::filesystem::path(Paths::stateDir()) / "analytics.jsonl").string();
}

void setLogFile(std::optional<std::string> path) { state().fileOverride = std::move(path); }

void logEvent(std::string_view name, const Params& params) {
    Event event{AppendLog::utcTimestamp(), std::string(name), params};
    nlohmann::json j;
    j["time"] = event.time;
    j["name"] = event.name;
    // Set up front so that an event without parameters still carries "params": {} and each line
    // has the same three fields.
    j["params"] = nlohmann::json::object();
    for (const auto& [key, value] : params) j["params"][key] = value.toJson();
    // Replacement instead of an exception for text that is not UTF-8: the game goes on.
    state().writer.appendLine(logFile(), j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (state().recording) state().events.push_back(std::move(event));
}

void setRecording(bool on) { state().recording = on; }
// This is the live list, not a copy: a later logEvent or clearRecorded changes what the caller is
// looking at.
const std::vector<Event>& recorded() { return state().events; }
void clearRecorded() { state().events.clear(); }

std::vector<std::string> recordedNames() {
    std::vector<std::string> names;
    for (const auto& e : state().events) names.push_back(e.name);
    return names;
}

}  // namespace Analytics
