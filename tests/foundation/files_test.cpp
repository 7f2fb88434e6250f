#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "FoundationTestSupport.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Paths.h"

namespace {

using FilesTest = ScratchTest;

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    const std::string file = path("save");
    writeFile(file, "old content");
    std::string error;
    ASSERT_TRUE(AtomicFile::writeAtomically(file, std::string("new\0bytes", 9), &error)) << error;
    EXPECT_EQ(readFile(file), std::string("new\0bytes", 9));
    EXPECT_EQ(listing(), "save");
    EXPECT_EQ(AtomicFile::readWholeFile(file), std::string("new\0bytes", 9));
}

TEST_F(FilesTest, AtomicWriteClearsTheTemporariesAnEarlierCrashLeft) {
    const std::string file = path("save");
    for (const char* name : {".save.tmp-a1B2c3", ".save.tmp-Zz9Yy8", ".other.tmp-a1B2c3", ".save.tmp-longer1", "save.tmp-a1B2c3"})
        writeFile(path(name), "left by a killed write");
    ASSERT_TRUE(AtomicFile::writeAtomically(file, "new"));
    EXPECT_EQ(readFile(file), "new");
    // Only this file's own pattern goes: other files' temporaries and look-alikes stay.
    EXPECT_EQ(listing(), ".other.tmp-a1B2c3 .save.tmp-longer1 save save.tmp-a1B2c3");
}

TEST_F(FilesTest, AtomicWriteIntoAFileAsFolderFails) {
    writeFile(path("plain"), "x");
    std::string error;
    EXPECT_FALSE(AtomicFile::writeAtomically(path("plain/save"), "data", &error));
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
    EXPECT_EQ(listing(), "plain");
}

TEST_F(FilesTest, AtomicWriteThatFailsMidwayKeepsTheOldContent) {
    // Root ignores permissions, but not the file-size limit: writes past it fail with EFBIG.
    const std::string file = path("save");
    writeFile(file, "old content");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool ok = AtomicFile::writeAtomically(file, std::string(4096, 'n'), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(readFile(file), "old content");
    EXPECT_EQ(listing(), "save");
}

TEST_F(FilesTest, ReadRemoveAndSetAside) {
    bool missing = false;
    EXPECT_FALSE(AtomicFile::readWholeFile(path("none"), &missing));
    EXPECT_TRUE(missing);
    std::filesystem::create_directory(path("folder"));
    EXPECT_FALSE(AtomicFile::readWholeFile(path("folder"), &missing));
    EXPECT_FALSE(missing);

    AtomicFile::removeFile(path("none"));  // ignored
    writeFile(path("f"), "second");
    writeFile(path("f.bad"), "first");
    EXPECT_TRUE(AtomicFile::setAside(path("f")));
    EXPECT_EQ(readFile(path("f.bad")), "second");
    EXPECT_FALSE(std::filesystem::exists(path("f")));
    EXPECT_FALSE(AtomicFile::setAside(path("f")));
}

class PathsTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        for (const char* v : kVariables) {
            const char* old = std::getenv(v);
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
        savedRoot_ = Paths::dataRoot();
        Paths::setDataRoot("");
    }
    void TearDown() override {
        for (const auto& [k, v] : saved_) v ? setenv(k.c_str(), v->c_str(), 1) : unsetenv(k.c_str());
        Paths::setDataRoot(savedRoot_);
        ScratchTest::TearDown();
    }
    static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                                 "XDG_CACHE_HOME"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    std::string savedRoot_;
};

TEST_F(PathsTest, XdgVariablesAndTheirDefaults) {
    setenv("HOME", path("home").c_str(), 1);
    struct Row {
        const char* variable;
        std::string (*base)();
        const char* homeDefault;
    };
    const Row rows[] = {
        {"XDG_DATA_HOME", Paths::dataHome, "/home/.local/share"},
        {"XDG_CONFIG_HOME", Paths::configHome, "/home/.config"},
        {"XDG_STATE_HOME", Paths::stateHome, "/home/.local/state"},
        {"XDG_CACHE_HOME", Paths::cacheHome, "/home/.cache"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.variable);
        setenv(r.variable, path("xdg").c_str(), 1);
        EXPECT_EQ(r.base(), path("xdg"));
        setenv(r.variable, "relative/dir", 1);  // the XDG base-directory rules say to ignore it
        EXPECT_EQ(r.base(), dir_.string() + r.homeDefault);
        setenv(r.variable, "", 1);
        EXPECT_EQ(r.base(), dir_.string() + r.homeDefault);
        unsetenv(r.variable);
        EXPECT_EQ(r.base(), dir_.string() + r.homeDefault);
    }
}

TEST_F(PathsTest, DataRootHoldsEveryFolderAndCreatesThemOnDemand) {
    setenv("XDG_DATA_HOME", path("elsewhere").c_str(), 1);
    const unsigned generation = Paths::generation();
    Paths::setDataRoot(path("run"));
    EXPECT_NE(Paths::generation(), generation);
    const std::pair<std::string, std::string> folders[] = {
        {Paths::dataDir(), "run/data/quorvel"},
        {Paths::configDir(), "run/config/quorvel"},
        {Paths::stateDir(), "run/state/quorvel"},
        {Paths::cacheDir(), "run/cache/quorvel"},
        {Paths::documentsDir(), "run/data/quorvel/Documents"},
        {Paths::temporaryDir(), "run/cache/quorvel/tmp"},
    };
    for (const auto& [got, want] : folders) {
        EXPECT_EQ(got, path(want));
        EXPECT_TRUE(std::filesystem::is_directory(got)) << got;
    }
    EXPECT_FALSE(std::filesystem::exists(path("elsewhere")));
}

}  // namespace
