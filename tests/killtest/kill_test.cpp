// The game killed at random moments while it plays and pauses: every pause writes the saved game
// and the user defaults, and a kill can land in the middle of either write. After each kill the
// folder must hold what the next start needs: a user-defaults file that reads, a saved-game flag
// that vouches only for a file that loads, and no save older than the last one the game reported
// as written (a kill loses the moves after the last save, nothing more).
//
// The child is the real game binary running tests/data/killtest/play_and_pause.json over one
// data folder, start after start. The kill moments come from the process random source with a
// fixed start value ($QV_KILLTEST_RANDOM overrides it; $QV_KILLTEST_KILLS the number of kills);
// a failure prints them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/QVLBoardInfo.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Scratch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr QVLGameMode kMode = QVLGameMode::classic;
constexpr const char* kSaved = "save to file";
constexpr const char* kResuming = "killtest: resuming";
constexpr const char* kLosing = "lose game";  // the loss that drops the save comes right after

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    return std::strtoull(text, nullptr, 10);
}

bool contains(const std::string& line, const char* fragment) { return line.find(fragment) != std::string::npos; }

// One run of the game binary, killed at `killAfter` seconds unless it ends first. Lines are handed
// to onLine as they arrive, so the caller sees each save while the child goes on.
struct ChildRun {
    bool killed = false;
    int exitCode = -1;    // when it ended by itself
    int crashSignal = 0;  // when a signal other than the kill ended it
    std::vector<std::string> lines;
};

template <typename OnLine>
ChildRun runGame(const fs::path& data, std::optional<double> killAfter, OnLine onLine) {
    ChildRun run;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    const std::string binary = std::string(QV_BINARY_DIR) + "/quorvel";
    const std::string script = std::string(QV_TEST_DATA) + "/killtest/play_and_pause.json";
    const std::string dataArg = data.string();
    const std::string outArg = (data / "out").string();
    std::vector<char*> argv = {const_cast<char*>(binary.c_str()), const_cast<char*>("--headless"),
                               const_cast<char*>("--script"),     const_cast<char*>(script.c_str()),
                               const_cast<char*>("--data"),       const_cast<char*>(dataArg.c_str()),
                               const_cast<char*>("--out"),        const_cast<char*>(outArg.c_str()),
                               nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }

    const auto deadline = killAfter ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(*killAfter))
                                    : Clock::time_point::max();
    std::string pending;
    auto takeLines = [&] {
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            run.lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            onLine(run.lines.back());
        }
    };
    bool open = true;
    while (open) {
        int waitMs = -1;
        if (!run.killed && killAfter) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                ::kill(pid, SIGKILL);
                run.killed = true;
            } else {
                waitMs = static_cast<int>(std::min<long long>(left, 1000));
            }
        }
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) {
            open = n < 0 && errno == EINTR;
            continue;
        }
        pending.append(buf, static_cast<size_t>(n));
        takeLines();
    }
    // Everything the child wrote before it died is in the pipe: read to the end of it above.
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
        run.killed = false;  // it ended before the signal
    } else if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL) {
        run.crashSignal = WTERMSIG(status);
        run.killed = false;
    }
    if (!pending.empty()) {
        run.lines.push_back(pending);
        onLine(run.lines.back());
    }
    return run;
}

// The saved game's file read the way the game reads it, without setting a damaged file aside:
// none when missing; damaged names why when the file is there but does not decode.
std::optional<QVLBoardInfo> peekSavedFile(const fs::path& file, std::string* damaged) {
    bool missing = false;
    const auto bytes = AtomicFile::readWholeFile(file.string(), &missing);
    if (missing) return std::nullopt;
    std::string why = "unreadable";
    if (bytes)
        if (const auto archive = KeyedUnarchiver::fromBytes(*bytes, &why))
            if (auto info = boardInfoFromArchive(*archive, &why)) return info;
    *damaged = why;
    return std::nullopt;
}

// What the next start of the game finds in the folder.
struct Found {
    bool defaultsReadable = false;
    bool flag = false;
    std::optional<QVLBoardInfo> save;  // loadBoardInfo's answer
    std::string problem;               // empty when the folder is consistent
};

Found inspect(const fs::path& data) {
    Found f;
    Paths::setDataRoot(data.string());
    const fs::path defaultsFile = fs::path(Paths::dataDir()) / "defaults.json";
    const fs::path saveFile = savedGamePath(kMode);
    std::string damaged;
    const bool fileThere = fs::exists(saveFile);
    const auto raw = peekSavedFile(saveFile, &damaged);
    if (!damaged.empty()) f.problem += "the saved game's file does not load (" + damaged + "); ";
    {
        UserDefaults defaults(defaultsFile.string());
        f.defaultsReadable = !fs::exists(defaultsFile.string() + ".bad");
        if (!f.defaultsReadable) f.problem += "defaults.json did not read and was set aside; ";
        f.flag = defaults.boolean(savedGameFlagKey(kMode));
    }
    UserDefaults::resetStandard();
    f.save = loadBoardInfo(kMode);
    UserDefaults::resetStandard();
    if (f.flag && !f.save)
        f.problem += std::string("the flag is on but loadBoardInfo gives nothing (file ") +
                     (fileThere ? "there" : "missing") + "); ";
    for (const fs::path& dir : {fs::path(Paths::dataDir()), saveFile.parent_path()}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ".bad") f.problem += entry.path().filename().string() + " was set aside; ";
    }
    Paths::setDataRoot("");
    return f;
}

// The temporary files killed writes left, by the file they were for. A write clears what earlier
// ones left, so there is at most one per file: the one of the write the kill interrupted.
std::map<std::string, int> leftoverTemporaries(const fs::path& data) {
    std::map<std::string, int> byFile;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(data / "data", ec)) {
        const std::string name = entry.path().filename().string();
        if (const size_t at = name.find(".tmp-"); at != std::string::npos) ++byFile[name.substr(0, at)];
    }
    return byFile;
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = makeScratchFolder("qv-killtest");
        ASSERT_FALSE(data.empty());
        Paths::setDataRoot(data.string());
        const fs::path dataDir = Paths::dataDir();
        Paths::setDataRoot("");
        // A returning player (a best of 2): Play goes straight into the game, no guided steps.
        fs::copy_file(fs::path(QV_TEST_DATA) / "killtest" / "defaults.json", dataDir / "defaults.json");
    }
    void TearDown() override {
        Paths::setDataRoot("");
        UserDefaults::resetStandard();
        if (!HasFailure()) removeScratchFolder(data);
    }
    fs::path data;
};

TEST_F(KillTest, EveryKillLeavesTheLastSaveAndReadableDefaults) {
    // Three whole runs first: the script plays (turns go up from save to save) and gives the
    // length of a run, over which the kill moments are spread. The shortest run counts: the first
    // one starts cold and a later one can be much quicker, so kills spread over a longer run
    // would mostly come after the child has ended.
    double runSeconds = 0, startUpSeconds = 0;  // start-up: until the script goes to resume
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fullSaves = 0;
        double startUp = 0;
        const auto began = Clock::now();
        auto secondsSoFar = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };
        const ChildRun full = runGame(data, std::nullopt, [&](const std::string& line) {
            fullSaves += contains(line, kSaved);
            if (contains(line, kResuming)) startUp = secondsSoFar();
        });
        const double length = secondsSoFar();
        ASSERT_EQ(full.exitCode, 0) << "signal " << full.crashSignal << ": "
                                    << (full.lines.empty() ? "" : full.lines.back());
        if (attempt == 0) { ASSERT_GE(fullSaves, 8); }  // later runs resume and may lose a game sooner
        if (attempt == 0 || length < runSeconds) {
            runSeconds = length;
            startUpSeconds = startUp;
        }
    }
    Found state = inspect(data);
    ASSERT_EQ(state.problem, "");
    ASSERT_TRUE(state.save);
    ASSERT_GE(state.save->totalTurnCount, 5) << "the script's drops did not make turns";

#if defined(__SANITIZE_ADDRESS__)
    const std::uint64_t defaultKills = 40;
#else
    const std::uint64_t defaultKills = 120;
#endif
    const std::uint64_t kills = envNumber("QV_KILLTEST_KILLS", defaultKills);
    const std::uint64_t startValue = envNumber("QV_KILLTEST_RANDOM", 20261231);
    Random::reseed(startValue);

    std::ostringstream history;  // the kill moments so far, for a failure message
    history << "QV_KILLTEST_RANDOM=" << startValue << ", a run lasts " << runSeconds << " s, its start-up "
            << startUpSeconds << " s; kills:";
    int killsAfterASave = 0, killsBeforeAnySave = 0, killsLeavingTemporaries = 0, gamesLost = 0;

    for (std::uint64_t k = 0; k < kills; ++k) {
        // From late in the start-up (the stored files are read) to the end of a run: the resume
        // that drops the save, the play and every pause's writes.
        const double from = 0.8 * startUpSeconds;
        const double at = from + (runSeconds - from) * Random::unitOpen();
        history << " " << at;

        // Lower bound on the save the folder must keep: the save found before this run, raised by
        // each save the child reports (read back at once: the file on disk is that save or a
        // newer one). The game itself drops the save when a game goes on the board and when it
        // is lost, so none at all is fine only after those.
        int minTurns = state.save ? state.save->totalTurnCount : 0;
        bool mayBeGone = !state.save;
        std::string trouble;
        int savesReported = 0;
        const ChildRun run = runGame(data, at, [&](const std::string& line) {
            if (contains(line, kResuming)) mayBeGone = true;
            if (contains(line, kLosing)) {
                mayBeGone = true;
                minTurns = 0;
                ++gamesLost;
            }
            if (contains(line, "damaged") || contains(line, "was not loaded")) trouble += "the game said: " + line + "; ";
            if (!contains(line, kSaved)) return;
            ++savesReported;
            std::string damaged;
            Paths::setDataRoot(data.string());
            const auto now = peekSavedFile(savedGamePath(kMode), &damaged);
            Paths::setDataRoot("");
            if (!damaged.empty()) trouble += "a reported save does not load (" + damaged + "); ";
            if (now) {
                minTurns = std::max(minTurns, now->totalTurnCount);
                mayBeGone = false;
            }
        });
        if (run.exitCode > 0 || run.crashSignal)
            trouble += "the game failed (exit " + std::to_string(run.exitCode) + ", signal " +
                       std::to_string(run.crashSignal) + "): " + (run.lines.empty() ? "" : run.lines.back()) + "; ";
        if (run.killed) (savesReported > 0 ? killsAfterASave : killsBeforeAnySave) += 1;
        const auto temporaries = leftoverTemporaries(data);
        killsLeavingTemporaries += !temporaries.empty();
        for (const auto& [file, count] : temporaries)
            if (count > 1) trouble += std::to_string(count) + " temporaries of " + file + " piled up; ";

        state = inspect(data);
        trouble += state.problem;
        if (!state.save && !mayBeGone) trouble += "the last save is gone; ";
        if (state.save && state.save->totalTurnCount < minTurns)
            trouble += "the save went back to turn " + std::to_string(state.save->totalTurnCount) + " from turn " +
                       std::to_string(minTurns) + "; ";
        ASSERT_EQ(trouble, "") << "kill " << k << " at " << at << " s (" << savesReported << " saves reported)\n"
                               << history.str() << "\nfolder kept: " << data;
    }
    // The moments must reach into the writes, or the loop proved nothing.
    EXPECT_GT(killsAfterASave, 0) << history.str();
    EXPECT_GT(killsBeforeAnySave, 0) << history.str();
    std::cout << "[ killtest ] a run " << runSeconds << " s, its start-up " << startUpSeconds << " s; " << kills
              << " kills: " << killsAfterASave << " after a save, " << killsBeforeAnySave
              << " before any, " << killsLeavingTemporaries << " with a temporary file left, " << gamesLost
              << " games lost\n";
}

}  // namespace
