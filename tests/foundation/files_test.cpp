/*
 * Runs AtomicFile and Paths against real files, links and folders inside a scratch folder. The
 * AtomicFile tests lay out the folder, make a call and then compare both the content and the
 * listing, so a leftover temporary or a lost neighbour shows up as a wrong name. PathsTest works
 * on process-wide state, the environment variables and the data root, so it saves both in SetUp
 * and puts them back in TearDown.
 */
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <vector>

#include "FoundationTestSupport.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Paths.h"

namespace {

using FilesTest = ScratchTest;

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    const std::string file = path("save");
    writeFile(file, "old content");
    std::string error;
    // The length has to be given: the text is 3 + 1 + 5 = 9 bytes with a NUL in the middle, and a
    // string built from the bare literal would stop at "new".
    ASSERT_TRUE(AtomicFile::writeAtomically(file, std::string("new\0bytes", 9), &error)) << error;
    EXPECT_EQ(readFile(file), std::string("new\0bytes", 9));
    EXPECT_EQ(listing(), "save");
    EXPECT_EQ(AtomicFile::readWholeFile(file), std::string("new\0bytes", 9));
}

TEST_F(FilesTest, AtomicWriteClearsTheTemporariesAnEarlierCrashLeft) {
    const std::string file = path("save");
    // The first two names fit the pattern for "save": a dot, the file's name, ".tmp-" and six
    // characters. The others each miss it in one point: another file's name, seven characters at
    // the end, no leading dot.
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
    // The parent "plain" is a regular file, so the system refuses the path with ENOTDIR, and its
    // text has to reach the caller through error.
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
    // Going past the limit also raises SIGXFSZ, whose default action ends the process. Only while
    // it is ignored does the write return with an error that can be tested.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, since an ordinary process can raise that again up to the hard
    // limit. The 4096 bytes written below go well past 64, while the old content was stored before
    // the limit applied.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool ok = AtomicFile::writeAtomically(file, std::string(4096, 'n'), &error);
    // Limit and handler belong to the whole process, so both go back before the first expectation:
    // an early return or a long failure message must not meet the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(readFile(file), "old content");
    EXPECT_EQ(listing(), "save");
}

// Puts one kind of file after another at the same path and checks the outcome, the bytes and the
// reason, then checks that paths leading nowhere count as missing rather than as unreadable.
TEST_F(FilesTest, ReadsTakeRegularFilesWithinTheirLimitOnly) {
    using Outcome = AtomicFile::ReadOutcome;
    constexpr size_t kLimit = 64;
    struct Row {
        const char* label;
        std::string content;            // a regular file with this content, unless special is set
        std::optional<Special> special;
        Outcome outcome;
        const char* reason;             // a part of the reason, for the refusals
    };
    // The limit is inclusive: 64 bytes are read and 65 are refused. The last row depends on who
    // runs the test, because permissions do not hold back root, who reads the "{}" normally.
    const Row rows[] = {
        {"a file within the limit", "{\"a\": 1}", {}, Outcome::Read, ""},
        {"an empty file", "", {}, Outcome::Read, ""},
        {"a file at the limit", std::string(kLimit, 'x'), {}, Outcome::Read, ""},
        {"a file one byte past it", std::string(kLimit + 1, 'x'), {}, Outcome::TooLarge, "larger than 64 bytes"},
        {"", "", Special::Folder, Outcome::NotRegular, "a folder, not a regular file"},
        // Opening these must not block, and reading them must not run on without end.
        {"", "", Special::Fifo, Outcome::NotRegular, "a FIFO"},
        {"", "", Special::Socket, Outcome::NotRegular, "a socket"},
        {"", "", Special::LinkToZero, Outcome::NotRegular, "a character device"},
        {"", "", Special::LinkToRandom, Outcome::NotRegular, "a character device"},
        {"", "", Special::LinkLoop, Outcome::Unreadable, "Too many levels of symbolic links"},
        {"", "{}", Special::NoReadPermission, permissionsStopReads() ? Outcome::Unreadable : Outcome::Read,
         permissionsStopReads() ? "Permission denied" : ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.special ? specialName(*r.special) : r.label);
        const std::string file = path("file");
        // The row before may have left a folder, a FIFO or a link here. remove_all takes any of
        // them and removes a link itself, not what it points to.
        std::filesystem::remove_all(file);
        if (r.special) ASSERT_TRUE(makeSpecial(*r.special, file, r.content));
        else writeFile(file, r.content);
        const std::string before = kindAt(file);

        const AtomicFile::FileRead got = AtomicFile::readRegularFile(file, kLimit);
        EXPECT_EQ(got.outcome, r.outcome);
        if (r.outcome == Outcome::Read) EXPECT_EQ(got.bytes, r.content);
        else EXPECT_TRUE(got.bytes.empty());
        // An empty reason is found at position 0 of any string, so the rows that succeed ask
        // nothing of the error text.
        EXPECT_NE(got.error.find(r.reason), std::string::npos) << got.error;
        EXPECT_EQ(kindAt(file), before);  // a read never moves anything
    }

    bool missing = false;
    const std::pair<const char*, std::string> absent[] = {
        {"nothing there", path("none")},
        {"a link to nothing", path("dangling")},
        {"a file in place of the folder", path("file-as-folder/x")},
    };
    // The link's target is never created, so opening the link fails as if nothing were there,
    // although the link itself exists.
    std::filesystem::create_symlink(path("none"), path("dangling"));
    writeFile(path("file-as-folder"), "x");
    for (const auto& [label, where] : absent) {
        SCOPED_TRACE(label);
        EXPECT_EQ(AtomicFile::readRegularFile(where, kLimit).outcome, Outcome::Missing);
        EXPECT_FALSE(AtomicFile::readWholeFile(where, &missing));
        EXPECT_TRUE(missing);
    }
    std::string error;
    // "file" is still there from the last row and holds two bytes, so a limit of 1 refuses it even
    // where its permissions do not. missing was left true by the loop and must come back false:
    // the file exists but cannot be read.
    EXPECT_FALSE(AtomicFile::readWholeFile(path("file"), &missing, &error, 1));
    EXPECT_FALSE(missing);
    EXPECT_NE(error.find("cannot read " + path("file")), std::string::npos) << error;
}

TEST_F(FilesTest, SetAsideMovesWholeAndNeverDeletes) {
    struct Row {
        const char* label;
        bool sourceIsFolder;
        std::vector<const char*> folders;  // already there: folders with a file "keep" inside
        std::vector<const char*> files;    // already there: files holding "older"
        const char* asideAs;
    };
    // Only a file may replace an older file, and only at the plain name "f.bad". A folder in the
    // way is never replaced, nor is a numbered file: with the folder "f.bad" and the file
    // "f.bad.1" present, the damaged file goes to "f.bad.2". A folder being set aside replaces
    // nothing, not even a file.
    const Row rows[] = {
        {"a file, nothing in the way", false, {}, {}, "f.bad"},
        {"a file over an older set-aside file", false, {}, {"f.bad"}, "f.bad"},
        {"a file, a folder in the way", false, {"f.bad"}, {}, "f.bad.1"},
        {"a file, a folder and a numbered file in the way", false, {"f.bad"}, {"f.bad.1"}, "f.bad.2"},
        {"a folder over an older set-aside file", true, {}, {"f.bad"}, "f.bad.1"},
        {"a folder, a folder in the way", true, {"f.bad"}, {}, "f.bad.1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        // Leftovers of the row before would count as being in the way and shift the number that is
        // expected.
        for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
        for (const char* f : r.folders) {
            std::filesystem::create_directory(path(f));
            writeFile(path(f) + "/keep", "kept");
        }
        for (const char* f : r.files) writeFile(path(f), "older");
        if (r.sourceIsFolder) {
            std::filesystem::create_directory(path("f"));
            writeFile(path("f/inside"), "damaged");
        } else {
            writeFile(path("f"), "damaged");
        }

        std::string aside;
        ASSERT_TRUE(AtomicFile::setAside(path("f"), &aside));
        EXPECT_EQ(aside, path(r.asideAs));
        EXPECT_EQ(kindAt(path("f")), "nothing");
        // For a folder, the file inside is read at the new place, which shows that the content
        // moved along with it.
        EXPECT_EQ(readFile(r.sourceIsFolder ? aside + "/inside" : aside), "damaged");
        for (const char* f : r.folders) EXPECT_EQ(readFile(path(f) + "/keep"), "kept") << f;
        // The older file whose name was taken over is the one permitted loss, so it is left out of
        // the comparison.
        for (const char* f : r.files)
            if (path(f) != aside) { EXPECT_EQ(readFile(path(f)), "older") << f; }
    }
    EXPECT_FALSE(AtomicFile::setAside(path("none")));
    AtomicFile::removeFile(path("none"));  // ignored
}

class PathsTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        for (const char* v : kVariables) {
            const char* old = std::getenv(v);
            // The value is copied into a string because a later setenv may invalidate the pointer
            // from getenv. nullopt keeps "was not set" apart from "was set to nothing", so
            // TearDown can restore either state.
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
        savedRoot_ = Paths::dataRoot();
        Paths::setDataRoot("");
    }
    void TearDown() override {
        // The final 1 makes setenv overwrite what a test left behind. A variable that was not set
        // before is removed again instead of being left empty.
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
    // Takes the variable through four states: absolute, relative, empty and unset. Only the
    // absolute path is used; the other three fall back to the default below HOME, such as
    // "/home/.config" appended to the scratch folder.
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
    // A rival location that must lose to the data root. The last check of the test shows that no
    // folder was even created there.
    setenv("XDG_DATA_HOME", path("elsewhere").c_str(), 1);
    const unsigned generation = Paths::generation();
    Paths::setDataRoot(path("run"));
    // Only a change is required, not a step of one, so callers can compare generations for
    // equality but should not count with them.
    EXPECT_NE(Paths::generation(), generation);
    // The calls in this table already create the folders, which is why the loop can expect them on
    // disk. Documents lies inside the data folder and tmp inside the cache folder.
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

TEST_F(PathsTest, DocumentsThatIsALinkIsSetAsideForARealFolder) {
    Paths::setDataRoot(path("run"));
    std::filesystem::create_directories(path("outside"));
    writeFile(path("outside/QUORVELSaveGamePath_classic"), "not ours");
    // dataDir() also creates the folder, so the link below has a parent to be placed in.
    const std::string documents = Paths::dataDir() + "/Documents";
    std::filesystem::create_directory_symlink(path("outside"), documents);

    EXPECT_EQ(Paths::documentsDir(), documents);
    EXPECT_EQ(kindAt(documents), "folder");
    // The link itself was renamed. Nothing was copied out of its target, and the file behind it is
    // checked to be unchanged below.
    EXPECT_EQ(kindAt(documents + ".bad"), "link");
    EXPECT_EQ(consoleLinesContaining("Documents is a link, not a folder; set aside as Documents.bad"), 1);
    EXPECT_EQ(readFile(path("outside/QUORVELSaveGamePath_classic")), "not ours");
    EXPECT_EQ(Paths::documentsDir(), documents);  // a real folder now: said once
    EXPECT_EQ(Console::lines().size(), 1u);
}

}  // namespace
