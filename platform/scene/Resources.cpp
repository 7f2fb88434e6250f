/*
 * Turns relative resource names into paths under an ordered list of root folders. The list is one
 * function-local static, filled by defaultRoots on first use, and setRoots replaces it for later
 * lookups. find checks the name and takes the first root that has it; findWithExtensions and
 * readText go through find, so they refuse the same names. listFolder makes the same check itself,
 * since it must visit all roots instead of stopping at the first.
 */
#include "platform/scene/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "platform/foundation/AppIdentity.h"
#include "platform/foundation/Console.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> defaultRoots() {
    std::vector<std::string> r;
    const AppIdentity& app = AppIdentity::current();
    if (auto env = app.environment("ASSETS")) r.push_back(*env);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (auto& root : Resources::rootsBeside(exe.string())) r.push_back(std::move(root));
    r.insert(r.end(), app.assetFolders.begin(), app.assetFolders.end());
    if (r.empty())
        Console::line("Resources: no assets beside " + exe.string() + " nor in ../share/" + app.folder + "; set " +
                      app.environmentPrefix + "_ASSETS to the game's assets folder");
    return r;
}

// setRoots gets here too, so defaultRoots runs, console line included, even when its result is
// replaced at once.
std::vector<std::string>& rootList() {
    static std::vector<std::string> roots = defaultRoots();
    return roots;
}

}  // namespace

namespace Resources {

std::vector<std::string> rootsBeside(const std::string& executable) {
    std::vector<std::string> r;
    const fs::path dir = fs::path(executable).parent_path();
    for (const fs::path& p : {dir / "assets", dir.parent_path() / "assets",
                              dir.parent_path() / "share" / AppIdentity::current().folder}) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) r.push_back(p.lexically_normal().string());
    }
    return r;
}

void setRoots(std::vector<std::string> roots) { rootList() = std::move(roots); }
const std::vector<std::string>& roots() { return rootList(); }

bool isSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The <= lets a trailing slash show up as an empty last part: for "a/" the second round starts
    // at 2, the size, and refuses the name. For "a" the start becomes 2, past the size, and the
    // loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> find(std::string_view relativeName) {
    if (!isSafeRelativeName(relativeName)) return std::nullopt;
    for (const auto& root : rootList()) {
        std::error_code ec;
        fs::path p = fs::path(root) / std::string(relativeName);
        // The error_code form does not throw; a root that cannot be looked at counts as not having
        // the file.
        if (fs::exists(p, ec)) return p.string();
    }
    return std::nullopt;
}

std::optional<std::string> findWithExtensions(std::string_view name,
                                              const std::vector<std::string>& extensions) {
    // Extensions outrank roots: the first extension found in any root wins, even if an earlier
    // root has the name with a later one.
    for (const auto& ext : extensions) {
        if (auto p = find(std::string(name) + ext)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> readText(std::string_view relativeName) {
    auto path = find(relativeName);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> listFolder(std::string_view relativeFolder) {
    std::set<std::string> names;
    if (!isSafeRelativeName(relativeFolder)) return {};
    for (const auto& root : rootList()) {
        std::error_code ec;
        fs::path dir = fs::path(root) / std::string(relativeFolder);
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& e : fs::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
    }
    return {names.begin(), names.end()};
}

}  // namespace Resources
