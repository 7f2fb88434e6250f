// The resource folders: everything the game reads of its own data (images, atlases, fonts,
// sounds, particle files, scene files, shaders, XML) is looked up here, by a relative name that
// may not leave the folders (absolute names, "..", backslashes and empty components are refused).
// The roots, searched in order: $<prefix>_ASSETS when set, then rootsBeside(the running
// executable), so a moved build or an installed copy finds its own, then the asset folders the
// application names (AppIdentity; the game names none: no source or build path is built in).
// When there is none at all, one console line says where they were looked for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Resources {

// The resource folders that exist of those an executable looks in: "assets" beside it (the game
// in a build), "assets" one folder up (the tests, benchmarks and tools in the build's subfolders)
// and "../share/<app folder>" (an install: <prefix>/bin/<command> reads
// <prefix>/share/<app folder>).
std::vector<std::string> rootsBeside(const std::string& executable);

void setRoots(std::vector<std::string> roots);
const std::vector<std::string>& roots();

// True when the relative name is acceptable (no escape from the resource folders).
bool isSafeRelativeName(std::string_view name);

// Full path of the first root holding the file (or folder), or none.
std::optional<std::string> find(std::string_view relativeName);
// Tries each extension in order ("" first means "as given").
std::optional<std::string> findWithExtensions(std::string_view name,
                                              const std::vector<std::string>& extensions);
std::optional<std::string> readText(std::string_view relativeName);
// File names (not paths) inside a resource folder, merged over the roots, sorted.
std::vector<std::string> listFolder(std::string_view relativeFolder);

}  // namespace Resources
