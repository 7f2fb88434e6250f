// Analytics: the event logger. Each event becomes one JSON line {"time", "name", "params"}
// appended to "analytics.jsonl" in the application's state folder (Paths::stateDir, below the
// data folder given on the command line when there is one), which is kept open and under a size
// limit (the older part moves to "analytics.jsonl.1"). Tests turn on the in-memory recorder and
// read the events back without touching the file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace Analytics {

using Params = std::map<std::string, Value, std::less<>>;

struct Event {
    std::string time;  // UTC, ISO 8601 with milliseconds
    std::string name;
    Params params;
};

void logEvent(std::string_view name, const Params& params = {});

// The file events go to; by default "<state folder>/analytics.jsonl", looked up at each event so
// that a data folder set later is followed. An override (tests) replaces it; none: the default.
std::string logFile();
void setLogFile(std::optional<std::string> path);

// The in-memory recorder: off until started; events are kept until cleared.
void setRecording(bool on);
const std::vector<Event>& recorded();
void clearRecorded();
// Names of the recorded events, in order (what most tests compare).
std::vector<std::string> recordedNames();

}  // namespace Analytics
