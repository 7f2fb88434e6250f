// The game killed while it plays and pauses, in every mode over one data folder: every pause
// writes the saved game and the user defaults, and the kills land inside those writes. After
// each kill the folder must hold what the next start needs: a user-defaults file that reads, a
// saved-game flag that vouches only for a file that loads, and for every mode no save older than
// the last one the game reported as written (a kill loses the moves after the last save, nothing
// more; only a lost game may take its save with it).
//
// The child is the real game binary running tests/data/killtest/play_and_pause.json with the Play
// button of one mode, start after start. Kills come two ways: aimed at an exact step of a write
// (the headless driver's $QV_HEADLESS_KILL_AT: the n-th time a write of the saved game or the
// defaults has created its temporary file, written it, flushed it or renamed it, or the saved game
// is about to be removed), and at random moments of a run. The aimed steps and the moments come
// from the process random source with a fixed start value ($QV_KILLTEST_RANDOM overrides it;
// $QV_KILLTEST_KILLS sets the number of random kills); a failure prints them.
//
// A second case fills the disk under the data folder (a small tmpfs where this process may mount
// one, else a file-size limit on the game's process): the game must keep the last save and its
// flag, say so once, and save again once there is room.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/QVLBoardInfo.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FileSizeLimit.h"
#include "support/Scratch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kSaved = "save to file";
constexpr const char* kResuming = "killtest: resuming";
constexpr const char* kLosing = "lose game";  // the loss that drops the save comes right after
constexpr const char* kKilledAt = "headless: killed at";
constexpr const char* kDefaultsFile = "defaults.json";

// Each mode's Play button on the home screen of a returning player.
struct ModePlay {
    QVLGameMode mode;
    double x, y;
};
constexpr std::array<ModePlay, 4> kModes{{{QVLGameMode::classic, 0, 234},
                                          {QVLGameMode::relax, 0, 124},
                                          {QVLGameMode::tetris, 0, 14},
                                          {QVLGameMode::match3, 0, -96}}};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The steps of AtomicFile's writes, and the removal, that kills are aimed at.
constexpr std::array<const char*, 4> kWriteSteps{"created", "written", "flushed", "renamed"};
constexpr const char* kRemoving = "removing";

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    return std::strtoull(text, nullptr, 10);
}

bool contains(const std::string& line, const char* fragment) { return line.find(fragment) != std::string::npos; }

std::string fileNameOf(QVLGameMode mode) { return "QUORVELSaveGamePath_" + std::string(modeWord(mode)); }

// ---- One run of the game ---------------------------------------------------------------------

struct RunOptions {
    fs::path script = {};
    std::vector<std::string> environment = {};  // "NAME=value" added to the test's own
    std::optional<double> killAfter = {};       // seconds
    std::optional<rlim_t> fileSizeLimit = {};   // bytes any file of the game may grow to
};

struct ChildRun {
    bool killed = false;  // by the test's kill or the game's own aimed one
    int exitCode = -1;    // when it ended by itself
    int crashSignal = 0;  // when a signal other than the kill ended it
    std::vector<std::string> lines;
};

// Runs the game binary over the data folder; lines are handed to onLine as they arrive, so the
// caller sees each save while the child goes on.
ChildRun runGame(const fs::path& data, const RunOptions& options, const std::function<void(const std::string&)>& onLine) {
    ChildRun run;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    const std::string binary = std::string(QV_BINARY_DIR) + "/quorvel";
    const std::string script = options.script.string();
    const std::string dataArg = data.string();
    const std::string outArg = (data / "out").string();
    std::vector<char*> argv = {const_cast<char*>(binary.c_str()), const_cast<char*>("--headless"),
                               const_cast<char*>("--script"),     const_cast<char*>(script.c_str()),
                               const_cast<char*>("--data"),       const_cast<char*>(dataArg.c_str()),
                               const_cast<char*>("--out"),        const_cast<char*>(outArg.c_str()),
                               nullptr};
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QV_HEADLESS_", 12) != 0) environment.emplace_back(*e);
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    int spawned = 0;
    {
        // The child keeps the limit it starts with; the test's own writes are past it at once.
        std::optional<FileSizeLimit> limit;
        if (options.fileSizeLimit) limit.emplace(*options.fileSizeLimit);
        spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }

    const auto deadline = options.killAfter ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                                 std::chrono::duration<double>(*options.killAfter))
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
    bool sentKill = false;
    while (open) {
        int waitMs = -1;
        if (!sentKill && options.killAfter) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                ::kill(pid, SIGKILL);
                sentKill = true;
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
    } else if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGKILL) run.killed = true;
        else run.crashSignal = WTERMSIG(status);
    }
    if (!pending.empty()) {
        run.lines.push_back(pending);
        onLine(run.lines.back());
    }
    return run;
}

// The kill test's script with the Play button of the mode, written into the folder.
fs::path writeScript(const fs::path& folder, const ModePlay& play) {
    std::ifstream in(fs::path(QV_TEST_DATA) / "killtest" / "play_and_pause.json");
    nlohmann::json script = nlohmann::json::parse(in);
    auto& steps = script["steps"];
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        if (steps[i].value("log", "") == kResuming) steps[i + 1]["tap"] = {play.x, play.y};
    const fs::path path = folder / ("play_and_pause_" + std::string(modeWord(play.mode)) + ".json");
    std::ofstream(path) << script.dump(1);
    return path;
}

// ---- What the next start finds ---------------------------------------------------------------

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

std::optional<QVLBoardInfo> peekSave(const fs::path& data, QVLGameMode mode, std::string* damaged) {
    Paths::setDataRoot(data.string());
    auto save = peekSavedFile(savedGamePath(mode), damaged);
    Paths::setDataRoot("");
    return save;
}

struct Found {
    std::map<QVLGameMode, std::optional<QVLBoardInfo>> saves;  // loadBoardInfo's answer, per mode
    std::string problem;                                        // empty when the folder is consistent
};

Found inspect(const fs::path& data) {
    Found f;
    Paths::setDataRoot(data.string());
    const fs::path defaultsFile = fs::path(Paths::dataDir()) / kDefaultsFile;
    std::map<QVLGameMode, bool> flags;
    {
        UserDefaults defaults(defaultsFile.string());
        if (fs::exists(defaultsFile.string() + ".bad")) f.problem += "defaults.json did not read and was set aside; ";
        for (const ModePlay& m : kModes) flags[m.mode] = defaults.boolean(savedGameFlagKey(m.mode));
    }
    for (const ModePlay& m : kModes) {
        const fs::path file = savedGamePath(m.mode);
        std::string damaged;
        const bool fileThere = fs::exists(file);
        peekSavedFile(file, &damaged);
        if (!damaged.empty()) f.problem += fileNameOf(m.mode) + " does not load (" + damaged + "); ";
        UserDefaults::resetStandard();
        f.saves[m.mode] = loadBoardInfo(m.mode);
        UserDefaults::resetStandard();
        if (flags[m.mode] && !f.saves[m.mode])
            f.problem += std::string("the flag of ") + std::string(modeWord(m.mode)) +
                         " is on but loadBoardInfo gives nothing (file " + (fileThere ? "there" : "missing") + "); ";
    }
    for (const fs::path& dir : {fs::path(Paths::dataDir()), fs::path(Paths::documentsDir())}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ".bad") f.problem += entry.path().filename().string() + " was set aside; ";
    }
    Paths::setDataRoot("");
    return f;
}

int turnsOf(const std::optional<QVLBoardInfo>& save) { return save ? save->totalTurnCount : -1; }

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

// ---- The fixture -----------------------------------------------------------------------------

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = makeScratchFolder("qv-killtest");
        ASSERT_FALSE(data.empty());
        scripts = makeScratchFolder("qv-killtest-scripts");
        ASSERT_FALSE(scripts.empty());
        for (const ModePlay& m : kModes) scriptOf[m.mode] = writeScript(scripts, m);
        seedDataFolder();
    }
    void TearDown() override {
        Paths::setDataRoot("");
        UserDefaults::resetStandard();
        removeScratchFolder(scripts);
        if (!HasFailure()) removeScratchFolder(data);
    }
    // A returning player (a best of 2): Play goes straight into the game, no guided steps.
    void seedDataFolder() {
        Paths::setDataRoot(data.string());
        const fs::path dataDir = Paths::dataDir();
        Paths::setDataRoot("");
        fs::create_directories(dataDir);
        fs::copy_file(fs::path(QV_TEST_DATA) / "killtest" / kDefaultsFile, dataDir / kDefaultsFile,
                      fs::copy_options::overwrite_existing);
    }

    struct Played {
        ChildRun run;
        std::string trouble;  // empty when the folder is as it must be
        double seconds = 0, startUpSeconds = 0, firstSaveSeconds = 0;
        int savesReported = 0;
        bool lost = false;
        std::map<std::string, int> steps;  // "<step> <file name>" counts, when they were printed
    };

    // One run of the mode and the checks of the folder after it, against what it held before.
    Played play(QVLGameMode mode, RunOptions options) {
        Played p;
        if (options.script.empty()) options.script = scriptOf.at(mode);
        const Found before = inspect(data);
        // Lower bound on the save the folder must keep: the one found before this run, raised by
        // each save the child reports (read back at once: the file on disk is that save or a
        // newer one). Only a loss may take it away.
        int minTurns = turnsOf(before.saves.at(mode));
        bool mayBeGone = !before.saves.at(mode);
        const auto began = Clock::now();
        auto secondsSoFar = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };
        p.run = runGame(data, options, [&](const std::string& line) {
            if (contains(line, kResuming)) p.startUpSeconds = secondsSoFar();
            if (contains(line, kLosing)) {
                mayBeGone = true;
                minTurns = -1;
                p.lost = true;
            }
            if (line.rfind("headless: ", 0) == 0 && !contains(line, kKilledAt)) ++p.steps[line.substr(10)];
            if (contains(line, "damaged") || contains(line, "was not loaded"))
                p.trouble += "the game said: " + line + "; ";
            if (!contains(line, kSaved)) return;
            if (++p.savesReported == 1) p.firstSaveSeconds = secondsSoFar();
            std::string damaged;
            const auto now = peekSave(data, mode, &damaged);
            if (!damaged.empty()) p.trouble += "a reported save does not load (" + damaged + "); ";
            if (now) {
                minTurns = std::max(minTurns, now->totalTurnCount);
                mayBeGone = false;
            }
        });
        p.seconds = secondsSoFar();
        if (p.run.exitCode > 0 || p.run.crashSignal)
            p.trouble += "the game failed (exit " + std::to_string(p.run.exitCode) + ", signal " +
                         std::to_string(p.run.crashSignal) + "): " + (p.run.lines.empty() ? "" : p.run.lines.back()) + "; ";
        for (const auto& [file, count] : leftoverTemporaries(data))
            if (count > 1) p.trouble += std::to_string(count) + " temporaries of " + file + " piled up; ";

        const Found after = inspect(data);
        p.trouble += after.problem;
        const auto& save = after.saves.at(mode);
        if (!save && !mayBeGone) p.trouble += "the last save of " + std::string(modeWord(mode)) + " is gone; ";
        if (save && save->totalTurnCount < minTurns)
            p.trouble += "the save went back to turn " + std::to_string(save->totalTurnCount) + " from turn " +
                         std::to_string(minTurns) + "; ";
        for (const ModePlay& other : kModes)
            if (other.mode != mode && turnsOf(after.saves.at(other.mode)) != turnsOf(before.saves.at(other.mode)))
                p.trouble += "the save of " + std::string(modeWord(other.mode)) + " changed; ";
        return p;
    }

    fs::path data, scripts;
    std::map<QVLGameMode, fs::path> scriptOf;
};

TEST_F(KillTest, KillsInsideWritesAndAtRandomMomentsNeverLoseAReportedSave) {
    const std::uint64_t startValue = envNumber("QV_KILLTEST_RANDOM", 20261231);
    Random::reseed(startValue);
    std::ostringstream history;  // the kills so far, for a failure message
    history << "QV_KILLTEST_RANDOM=" << startValue << "; kills:";
    auto sound = [&](const Played& p, const std::string& what) {
        EXPECT_EQ(p.trouble, "") << what << " (" << p.savesReported << " saves reported)\n"
                                 << history.str() << "\nfolder kept: " << data;
        return p.trouble.empty();
    };

    // One whole run per mode: it plays (turns go up from save to save), gives the length of a run
    // for the random kills, and counts the steps of every write for the aimed ones.
    std::map<QVLGameMode, std::map<std::string, int>> stepsOf;
    double runSeconds = 0, startUpSeconds = 0, firstSaveSeconds = 0;
    for (const ModePlay& m : kModes) {
        const Played full = play(m.mode, {.environment = {"QV_HEADLESS_WRITE_STEPS=1"}});
        if (!sound(full, "the whole run of " + std::string(modeWord(m.mode)))) return;
        ASSERT_EQ(full.run.exitCode, 0);
        ASSERT_GE(full.savesReported, 2) << modeWord(m.mode);
        stepsOf[m.mode] = full.steps;
        // The shortest run counts: the first starts cold, and kills spread over a longer one
        // would mostly come after the child has ended.
        if (runSeconds == 0 || full.seconds < runSeconds)
            runSeconds = full.seconds, startUpSeconds = full.startUpSeconds, firstSaveSeconds = full.firstSaveSeconds;
    }
    const Found played = inspect(data);
    for (const ModePlay& m : kModes)
        ASSERT_GE(turnsOf(played.saves.at(m.mode)), 2) << modeWord(m.mode) << ": the script's drops did not make turns";

    // Aimed: one kill at each step of the saved game's and the defaults' writes, and one as the
    // saved game is about to be removed, in every mode (under AddressSanitizer, where a run costs
    // several times as much, in one mode after the other), each at a write drawn from the first
    // three quarters of those a whole run made.
    std::map<std::string, int> aimed, landed;  // by "<step> <kind of file>"
    int combination = 0;
    for (const bool defaults : {false, true}) {
        std::vector<const char*> steps(kWriteSteps.begin(), kWriteSteps.end());
        if (!defaults) steps.push_back(kRemoving);
        for (const char* step : steps) {
            for (size_t i = 0; i < kModes.size(); ++i) {
                if (kSanitized && i != combination % kModes.size()) continue;
                const ModePlay& m = kModes[i];
                const std::string file = defaults ? std::string(kDefaultsFile) : fileNameOf(m.mode);
                const int writes = stepsOf[m.mode][std::string(step) + " " + file];
                if (writes == 0) continue;
                const int n = 1 + static_cast<int>(Random::uniformBelow(static_cast<std::uint32_t>(std::max(1, writes * 3 / 4))));
                const std::string target = std::string(step) + " " + std::to_string(n) + " " + file;
                history << " [" << modeWord(m.mode) << ": " << target << "]";
                const Played p = play(m.mode, {.environment = {"QV_HEADLESS_KILL_AT=" + target}});
                if (!sound(p, "the kill at " + target + " in " + std::string(modeWord(m.mode)))) return;
                const std::string kind = std::string(step) + (defaults ? " defaults" : " saved game");
                ++aimed[kind];
                for (const auto& line : p.run.lines) landed[kind] += contains(line, kKilledAt);
            }
            ++combination;
        }
    }
    // Every step of both writes was hit somewhere, or the aimed kills proved little. (A removal
    // comes only with a new game or a loss, which few of these runs have.)
    for (const auto& [kind, count] : aimed)
        if (kind.rfind(kRemoving, 0) != 0) { EXPECT_GT(landed[kind], 0) << kind << " never hit\n" << history.str(); }

    // Random moments, from late in the start-up (the stored files are read) to the end of a run:
    // the resume, the play and every pause's writes.
    const std::uint64_t kills = envNumber("QV_KILLTEST_KILLS", kSanitized ? 20 : 60);
    int killsAfterASave = 0, killsBeforeAnySave = 0, killsLeavingTemporaries = 0, gamesLost = 0;
    auto killAt = [&](const ModePlay& m, double at) {
        history << " " << modeWord(m.mode) << "@" << at;
        const Played p = play(m.mode, {.killAfter = at});
        if (!sound(p, "the kill at " + std::to_string(at) + " s in " + std::string(modeWord(m.mode)))) return false;
        if (p.run.killed) (p.savesReported > 0 ? killsAfterASave : killsBeforeAnySave) += 1;
        if (p.savesReported > 0) firstSaveSeconds = p.firstSaveSeconds;  // as the latest run timed it
        killsLeavingTemporaries += !leftoverTemporaries(data).empty();
        gamesLost += p.lost;
        return true;
    };
    const double from = 0.8 * startUpSeconds;
    for (std::uint64_t k = 0; k < kills; ++k)
        if (!killAt(kModes[k % kModes.size()], from + (runSeconds - from) * Random::unitOpen())) return;
    // The moments must reach into the runs on both sides of the first save, or the loop proved
    // little. How a run's time divides depends on the machine's load, so a side the moments
    // missed gets a few more kills drawn from it, as the latest runs timed it.
    for (int extra = 0; extra < 12 && firstSaveSeconds > 0 && (killsBeforeAnySave == 0 || killsAfterASave == 0); ++extra) {
        const bool before = killsBeforeAnySave == 0;
        const double lo = before ? 0.5 * from : firstSaveSeconds, hi = before ? firstSaveSeconds : runSeconds;
        if (!killAt(kModes[extra % kModes.size()], lo + (hi - lo) * Random::unitOpen())) return;
    }
    EXPECT_GT(killsAfterASave, 0) << history.str();
    EXPECT_GT(killsBeforeAnySave, 0) << history.str();
    int aimedTotal = 0, landedTotal = 0;
    for (const auto& [kind, count] : aimed) aimedTotal += count, landedTotal += landed[kind];
    std::cout << "[ killtest ] a run " << runSeconds << " s, its start-up " << startUpSeconds << " s; " << landedTotal
              << " of " << aimedTotal << " aimed kills landed; " << kills << " random kills: " << killsAfterASave
              << " after a save, " << killsBeforeAnySave << " before any, " << killsLeavingTemporaries
              << " with a temporary file left; " << gamesLost << " games lost\n";
}

// ---- A full disk -----------------------------------------------------------------------------

// A disk of its own for the data folder: a small tmpfs mounted in a mount namespace of this
// process (gone with it) where the process may mount one. Where it may not (no privilege, a
// chroot that refuses mounts), a file-size limit on the game's process stands in: then every
// write of a file fails as on a full disk.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& folder) : folder_(folder) {
        mounted_ = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

    // Takes every free byte (the tmpfs), or makes the game's writes fail (the limit).
    void fill() {
        full_ = true;
        if (!mounted_) return;
        std::ofstream filler(folder_ / "filler", std::ios::binary);
        const std::string block(4096, '\0');
        while (filler.write(block.data(), block.size())) filler.flush();
    }
    void makeRoom() {
        full_ = false;
        std::error_code ec;
        fs::remove(folder_ / "filler", ec);
    }
    // For the game's process: the limit while full, when there is no tmpfs to fill.
    std::optional<rlim_t> fileSizeLimit() const { return full_ && !mounted_ ? std::optional<rlim_t>(0) : std::nullopt; }

private:
    fs::path folder_;
    bool mounted_ = false;
    bool full_ = false;
};

TEST_F(KillTest, AFullDiskKeepsTheLastSaveAndItsFlagAndTheGameSaysSoOnce) {
    SmallDisk disk(data);
    seedDataFolder();  // a new tmpfs hides what SetUp put there
    const char* how = disk.mounted() ? "a full tmpfs" : "a file-size limit";
    const QVLGameMode mode = QVLGameMode::classic;
    Paths::setDataRoot(data.string());
    const fs::path saveFile = savedGamePath(mode);
    Paths::setDataRoot("");

    const Played first = play(mode, {});
    ASSERT_EQ(first.trouble, "");
    const Found saved = inspect(data);
    ASSERT_TRUE(saved.saves.at(mode));
    const std::string lastSave = readFile(saveFile);

    // Full: the resumed game's pause, its restart and the new game's pause all fail to write;
    // the game plays on, and the last save and its flag stay as they were.
    disk.fill();
    const Played full = play(mode, {.script = fs::path(QV_TEST_DATA) / "killtest" / "restart_on_a_full_disk.json",
                                    .fileSizeLimit = disk.fileSizeLimit()});
    EXPECT_EQ(full.trouble, "") << how;
    EXPECT_EQ(full.run.exitCode, 0) << how;
    EXPECT_EQ(full.savesReported, 0) << how;
    auto linesWith = [&](const char* fragment) {
        int n = 0;
        for (const auto& line : full.run.lines) n += contains(line, fragment);
        return n;
    };
    EXPECT_EQ(linesWith("killtest: restarting"), 1);
    EXPECT_EQ(linesWith("the game was not saved"), 1) << how << ": one line for the whole run of failed pauses";
    EXPECT_EQ(linesWith("QUORVELSaveGamePath_classic stays on disk"), 1) << how << ": the restart";
    EXPECT_TRUE(readFile(saveFile) == lastSave) << how << ": the save file changed";
    EXPECT_EQ(turnsOf(inspect(data).saves.at(mode)), turnsOf(saved.saves.at(mode))) << how;

    // Room again: the next start resumes that save and saves again.
    disk.makeRoom();
    const Played again = play(mode, {});
    EXPECT_EQ(again.trouble, "") << how;
    EXPECT_GT(again.savesReported, 0) << how;
    std::cout << "[ killtest ] the full disk was " << how << "\n";
}

}  // namespace
