// The platform names no application of its own: the folders below the XDG base directories, the
// environment variables it reads and the usage line all follow the identity the application
// tells it, and change with it.
#include <cstdlib>

#include "FoundationTestSupport.h"
#include "app/GameIdentity.h"
#include "platform/app/Application.h"
#include "platform/foundation/AppIdentity.h"
#include "platform/foundation/Paths.h"

namespace {

class AppIdentityTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        saved_ = AppIdentity::current();
        savedRoot_ = Paths::dataRoot();
    }
    void TearDown() override {
        AppIdentity::set(saved_);
        Paths::setDataRoot(savedRoot_);
        unsetenv("OTHER_REMOTE_CONFIG");
        ScratchTest::TearDown();
    }
    AppIdentity saved_;
    std::string savedRoot_;
};

TEST_F(AppIdentityTest, FoldersVariablesAndUsageFollowTheToldIdentity) {
    Paths::setDataRoot(path("run"));
    AppIdentity other;
    other.command = "other-game";
    other.folder = "other";
    other.environmentPrefix = "OTHER";
    AppIdentity::set(other);

    EXPECT_EQ(Paths::dataDir(), path("run/data/other"));
    EXPECT_EQ(Paths::stateDir(), path("run/state/other"));
    EXPECT_EQ(AppOptions::usage().rfind("usage: other-game [", 0), 0u) << AppOptions::usage();
    EXPECT_EQ(other.environment("REMOTE_CONFIG"), std::nullopt);
    setenv("OTHER_REMOTE_CONFIG", "", 1);
    EXPECT_EQ(other.environment("REMOTE_CONFIG"), std::nullopt) << "an empty value is no value";
    setenv("OTHER_REMOTE_CONFIG", "/tmp/config.json", 1);
    EXPECT_EQ(other.environment("REMOTE_CONFIG"), "/tmp/config.json");

    // The game's own identity keeps the names its players' files and scripts already use.
    AppIdentity::set(gameIdentity());
    EXPECT_EQ(Paths::dataDir(), path("run/data/quorvel"));
    EXPECT_EQ(AppOptions::usage().rfind("usage: quorvel [", 0), 0u);
    EXPECT_EQ(gameIdentity().environmentPrefix, "QUORVEL");
}

}  // namespace
