/*
 * Appends log texts and the user identifier, with a UTC time, through one writer, and copies them
 * to memory while recording is on. Both log and setUserIdentifier end in write, which asks logFile
 * for the path at each call, so an override takes effect from the next line. The override, the
 * recorder and the writer share one State.
 */
#include "platform/services/CrashLog.h"

#include <filesystem>

#include "platform/foundation/Paths.h"
#include "platform/services/AppendLog.h"

namespace CrashLog {
namespace {

struct State {
    std::optional<std::string> fileOverride;
    std::string userIdentifier;
    bool recording = false;
    std::vector<std::string> lines;
    AppendLog::Writer writer;
};

State& state() {
    static State s;
    return s;
}

void write(std::string line) {
    // The append comes first, because the recorder below moves the text away.
    state().writer.appendLine(logFile(), AppendLog::utcTimestamp() + " " + line);
    if (state().recording) state().lines.push_back(std::move(line));
}

}  // namespace

std::string logFile() {
    if (state().fileOverride) return *state().fileOverride;
    return (std::filesystem::path(Paths::stateDir()) / "crashlog.txt").string();
}

void setLogFile(std::optional<std::string> path) { state().fileOverride = std::move(path); }

void setUserIdentifier(std::string_view identifier) {
    state().userIdentifier = std::string(identifier);
    write("user identifier: " + state().userIdentifier);
}

const std::string& userIdentifier() { return state().userIdentifier; }

void log(std::string_view line) {
    // One record per line, so a text with line ends cannot forge records of its own.
    std::string flat(line);
    // Each character is replaced on its own, so "a\r\nb" becomes "a", two spaces and "b".
    for (char& c : flat)
        if (c == '\n' || c == '\r') c = ' ';
    write(std::move(flat));
}

void setRecording(bool on) { state().recording = on; }
const std::vector<std::string>& recorded() { return state().lines; }
void clearRecorded() { state().lines.clear(); }

}  // namespace CrashLog
