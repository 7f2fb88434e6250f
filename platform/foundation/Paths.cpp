/*
 * Works out each folder afresh on every call, so a new data root takes effect at once. A base
 * directory comes from the root, then the environment, then the home folder; the app's folder is
 * joined below it and created. The root and its generation counter are the state behind all of
 * this, and nothing here locks them.
 */
#include "platform/foundation/Paths.h"

#include "platform/foundation/AppIdentity.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"

namespace fs = std::filesystem;

namespace {

struct State {
    std::string root;
    unsigned generation = 0;
};

// Built on first use, so it is ready even for a path requested during static initialisation.
State& state() {
    static State s;
    return s;
}

// Only absolute paths are accepted; without one from HOME or the user database, /tmp stands in.
std::string home() {
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return "/tmp";
}

// With root /t, "data" gives /t/data and the variable is not consulted.
std::string base(const char* variable, const char* rootSub, const char* homeRelative) {
    if (!state().root.empty()) return (fs::path(state().root) / rootSub).string();
    if (const char* v = std::getenv(variable); v && v[0] == '/') return v;
    return (fs::path(home()) / homeRelative).string();
}

// The path is returned even when creation fails, since the error code is dropped.
std::string ensured(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir.string();
}

fs::path appFolder(const std::string& base) { return fs::path(base) / AppIdentity::current().folder; }

}  // namespace

namespace Paths {

void setDataRoot(const std::string& dir) {
    state().root = dir;
    ++state().generation;
}

std::string dataRoot() { return state().root; }
unsigned generation() { return state().generation; }

std::string dataHome() { return base("XDG_DATA_HOME", "data", ".local/share"); }
std::string configHome() { return base("XDG_CONFIG_HOME", "config", ".config"); }
std::string stateHome() { return base("XDG_STATE_HOME", "state", ".local/state"); }
std::string cacheHome() { return base("XDG_CACHE_HOME", "cache", ".cache"); }

std::string dataDir() { return ensured(appFolder(dataHome())); }
std::string configDir() { return ensured(appFolder(configHome())); }
std::string stateDir() { return ensured(appFolder(stateHome())); }
std::string cacheDir() { return ensured(appFolder(cacheHome())); }
std::string documentsDir() {
    const fs::path dir = fs::path(dataDir()) / "Documents";
    std::error_code ec;
    // symlink_status looks at the link itself, where status would follow it to its target; a
    // missing folder is no link and is simply created.
    if (!fs::is_symlink(fs::symlink_status(dir, ec))) return ensured(dir);
    // Saved games stay inside the data folder: a link would lead their reads and writes anywhere.
    std::string aside;
    if (AtomicFile::setAside(dir.string(), &aside)) {
        Console::line("Paths: " + dir.string() + " is a link, not a folder; set aside as " +
                      fs::path(aside).filename().string() + ", saved games go to a new folder");
        return ensured(dir);
    }
    // Left in place: a name below it that is never created, so nothing is read or written there.
    static std::string reported;
    // Remembers the last path reported, so repeated calls log once, yet a different data root is
    // reported again.
    if (reported != dir.string()) {
        reported = dir.string();
        Console::line("Paths: " + dir.string() + " is a link, not a folder, and could not be set aside; "
                      "saved games are not kept");
    }
    return (dir / ".refused-link").string();
}
std::string temporaryDir() { return ensured(fs::path(cacheDir()) / "tmp"); }

}  // namespace Paths
