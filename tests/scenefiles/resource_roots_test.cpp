// The resource folders are found from where the executable is, whatever folder holds the build
// or the install.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/Resources.h"

namespace fs = std::filesystem;

namespace {

TEST(ResourceRoots, FoundFromTheExecutableInABuildOrAnInstall) {
    const fs::path top = fs::temp_directory_path() / ("qv-roots-" + std::to_string(::getpid()));
    fs::remove_all(top);
    struct Layout {
        const char* what;
        std::vector<const char*> folders;  // made below top
        const char* executable;
        std::vector<const char*> roots;
    };
    const Layout layouts[] = {
        {"a build: the game", {"build/assets", "build/tests"}, "build/quorvel", {"build/assets"}},
        {"a build: a test one folder down", {"build/assets", "build/tests"}, "build/tests/test_app", {"build/assets"}},
        {"an install", {"prefix/bin", "prefix/share/quorvel"}, "prefix/bin/quorvel", {"prefix/share/quorvel"}},
        {"a binary alone", {"lonely"}, "lonely/quorvel", {}},
        // A share folder without the game's own folder is not the game's.
        {"another program's prefix", {"usr/bin", "usr/share/other"}, "usr/bin/quorvel", {}},
    };
    for (const Layout& l : layouts) {
        fs::remove_all(top);
        for (const char* f : l.folders) fs::create_directories(top / f);
        std::ofstream(top / l.executable) << "";
        std::vector<std::string> expected;
        for (const char* r : l.roots) expected.push_back((top / r).string());
        EXPECT_EQ(Resources::rootsBeside((top / l.executable).string()), expected) << l.what;
    }
    fs::remove_all(top);
}

}  // namespace
