/*
 * Writes each message to standard error and, while recording, keeps a copy, all under one mutex.
 */
#include "platform/services/SystemLog.h"

#include <cstdio>
#include <mutex>

namespace SystemLog {
namespace {

struct State {
    std::mutex mutex;
    bool recording = false;
    std::vector<std::string> lines;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void log(std::string_view text) {
    std::string flat(text);
    for (char& c : flat)
        if (c == '\n' || c == '\r') c = ' ';
    auto& s = state();
    // Held over both the print and the append, so recorded lines have the same order as the
    // output.
    std::lock_guard lock(s.mutex);
    std::fprintf(stderr, "%s\n", flat.c_str());
    if (s.recording) s.lines.push_back(std::move(flat));
}

// Switching off keeps the lines already recorded; clearRecorded() drops them.
void setRecording(bool on) {
    std::lock_guard lock(state().mutex);
    state().recording = on;
}

// Returns a copy, so the caller can read it without the lock.
std::vector<std::string> recorded() {
    std::lock_guard lock(state().mutex);
    return state().lines;
}

void clearRecorded() {
    std::lock_guard lock(state().mutex);
    state().lines.clear();
}

}  // namespace SystemLog
