// Start-up and memory of the real executable as a whole process, against the bare program
// (bare_gl: SDL2 + GL, one window, one clear, one swap, exit), both started the same way: forked
// and exec'd from here with the offscreen video driver, timed from the fork to the exit, peak
// resident memory from the kernel's accounting of the finished child (wait4). Ours and the
// bare program run in turn, so a drift of the machine's speed hits both; the figures are medians
// and the ratio is the median of the ratios pair by pair.
//
// Ours runs headless over an empty data folder on a 375 x 667 phone at scale 2 (the bare
// window's 750 x 1334 pixels), every frame drawn, through the real launch (application delegate,
// root view controller, main scene with its move-in):
//   - launch alone: the script has no step, so the process exits after the launch sequence;
//   - to the first complete home frame: the launch move-in and the home screen's fade-in (0.25 s
//     and 0.253 s on the frame clock) are over on the 16th frame;
//   - the same, launched again: over a data folder whose cache folder holds what one earlier run
//     to the home frame left there (the rasterised pictures a returning player's launch finds);
//   - a whole session (bench/data/session.json: the guided first game, play, settings, every
//     mode): its peak memory.
// Prints Markdown table rows (figure | ours | bare program | ratio | target | met).
//   startup_bench [--runs N] [--no-session]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Run {
    double ms = -1;
    double peakMiB = 0;
    bool ok = false;
};

// Runs the command with stdout and stderr thrown away.
Run runProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), 1);
            dup2(fileno(null), 2);
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run r;
    if (pid < 0) return r;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return r;
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    r.peakMiB = double(usage.ru_maxrss) / 1024;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Pairs {
    std::vector<double> ours, bare, ratio;
    void add(double o, double b) {
        ours.push_back(o);
        bare.push_back(b);
        ratio.push_back(b > 0 ? o / b : 0);
    }
};

// target 0: a figure for the note, with no target of its own.
void row(const char* figure, const char* unit, const Pairs& p, double target) {
    const double ratio = median(p.ratio);
    char goal[32] = "(for the note)", met[8] = "";
    if (target > 0) {
        std::snprintf(goal, sizeof goal, "<= %.1f x bare", target);
        std::snprintf(met, sizeof met, "%s", ratio <= target ? "yes" : "NO");
    }
    std::printf("| %s | %.1f %s | %.1f %s | %.2f | %s | %s |\n", figure, median(p.ours), unit, median(p.bare), unit,
                ratio, goal, met);
}

std::string writeScript(const fs::path& dir, const char* name, const std::string& steps) {
    const fs::path path = dir / name;
    std::ofstream(path) << R"({"device": "375x667@2", "randomSeed": 11, "steps": [)" << steps << "]}\n";
    return path.string();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    bool session = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--no-session")) session = false;
        else {
            std::fprintf(stderr, "usage: startup_bench [--runs N] [--no-session]\n");
            return 2;
        }
    }
    std::string base = (fs::temp_directory_path() / "qv-startup-bench-XXXXXX").string();
    if (!mkdtemp(base.data())) return 1;
    const fs::path dir = base;
    const std::string launch = writeScript(dir, "launch.json", "");
    const std::string home = writeScript(dir, "home.json", R"({"frames": 16})");
    const std::string game = QV_GAME_BINARY, bare = QV_BARE_BINARY;
    auto ours = [&](const std::string& script, int i) {
        const fs::path data = dir / ("data-" + std::to_string(i));
        std::error_code ec;
        fs::remove_all(data, ec);
        const Run r = runProcess({game, "--headless", "--script", script, "--data", data.string()});
        fs::remove_all(data, ec);
        return r;
    };
    // One earlier run's cache folder, copied into an otherwise empty data folder for each warm run.
    const fs::path earlier = dir / "earlier-launch";
    auto warm = [&](const std::string& script, int i) {
        const fs::path data = dir / ("warm-" + std::to_string(i));
        std::error_code ec;
        fs::remove_all(data, ec);
        fs::create_directories(data, ec);
        fs::copy(earlier / "cache", data / "cache", fs::copy_options::recursive, ec);
        const Run r = runProcess({game, "--headless", "--script", script, "--data", data.string()});
        fs::remove_all(data, ec);
        return r;
    };

    Pairs launchTime, homeTime, warmHomeTime, homePeak;
    runProcess({bare});  // warm the file cache for both
    ours(home, 0);
    bool ok = runProcess({game, "--headless", "--script", home, "--data", earlier.string()}).ok &&
              fs::is_directory(earlier / "cache");
    for (int i = 0; i < runs && ok; ++i) {
        const Run b1 = runProcess({bare});
        const Run l = ours(launch, i);
        const Run b2 = runProcess({bare});
        const Run h = ours(home, i);
        const Run b3 = runProcess({bare});
        const Run w = warm(home, i);
        ok = b1.ok && b2.ok && b3.ok && l.ok && h.ok && w.ok;
        launchTime.add(l.ms, b1.ms);
        homeTime.add(h.ms, b2.ms);
        warmHomeTime.add(w.ms, b3.ms);
        homePeak.add(h.peakMiB, b2.peakMiB);
    }
    Pairs sessionPeak;
    if (ok && session) {
        const Run b = runProcess({bare});
        const Run s = ours(QV_BENCH_DATA "/session.json", 0);
        ok = b.ok && s.ok;
        sessionPeak.add(s.peakMiB, b.peakMiB);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (!ok) {
        std::fprintf(stderr, "startup_bench: a run failed (no offscreen video or GL?)\n");
        return 1;
    }
    row("start-up, process to the end of the launch (no frame)", "ms", launchTime, 0);
    row("start-up, process to the first complete home frame (16 frames)", "ms", homeTime, 2);
    row("start-up, second launch to the first complete home frame (rasters cached by the first)", "ms",
        warmHomeTime, 2);
    row("peak memory, start-up to the first complete home frame", "MiB", homePeak, 2);
    if (session) row("peak memory, whole session drawn every frame (bench/data/session.json)", "MiB", sessionPeak, 2);
    return 0;
}
