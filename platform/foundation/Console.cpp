/*
 * Sends all text through emit(), which under one lock echoes it to standard output, copies it to
 * the tee file and splits it into the kept lines. Readers take the same lock and get copies, so a
 * list already returned does not change while other threads write.
 */
#include "platform/foundation/Console.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace {

constexpr size_t kKeptLines = 5000;

struct State {
    std::deque<std::string> lines;
    std::string pending;
    bool echo = true;
    std::FILE* tee = nullptr;
};

// Network callbacks and the file writers write lines from their own threads, and a writer may
// still be finishing while the process exits: the lines and their lock are never destroyed.
State& state() {
    static State* s = new State;
    return *s;
}

std::mutex& stateMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

void emit(std::string_view text) {
    std::lock_guard lock(stateMutex());
    auto& s = state();
    if (s.echo) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    if (s.tee) {
        std::fwrite(text.data(), 1, text.size(), s.tee);
        std::fflush(s.tee);
    }
    // Text after the last line end waits in `pending`: write("a") followed by line("b") keeps the
    // single line "ab".
    for (char ch : text) {
        if (ch == '\n') {
            s.lines.push_back(std::move(s.pending));
            // A moved-from string has no specified content, so it is emptied before the next line
            // builds on it.
            s.pending.clear();
            if (s.lines.size() > kKeptLines) s.lines.pop_front();
        } else {
            s.pending += ch;
        }
    }
}

}  // namespace

namespace Console {

void line(std::string_view text) {
    // The line end is joined on first so that both go out under one lock; otherwise another
    // thread's text could land between them.
    std::string t(text);
    t += '\n';
    emit(t);
}

void write(std::string_view text) { emit(text); }

std::vector<std::string> lines() {
    std::lock_guard lock(stateMutex());
    auto& s = state();
    std::vector<std::string> out(s.lines.begin(), s.lines.end());
    if (!s.pending.empty()) out.push_back(s.pending);
    return out;
}

void clear() {
    std::lock_guard lock(stateMutex());
    state().lines.clear();
    state().pending.clear();
}

bool contains(std::string_view fragment) {
    // lines() takes the lock itself, and the mutex is not recursive, so it must not be held here.
    for (const auto& l : lines())
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void setEchoToStdout(bool echo) {
    std::lock_guard lock(stateMutex());
    state().echo = echo;
}

void setTeeFile(const std::string& path) {
    std::lock_guard lock(stateMutex());
    auto& s = state();
    if (s.tee) std::fclose(s.tee);
    s.tee = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

}  // namespace Console
