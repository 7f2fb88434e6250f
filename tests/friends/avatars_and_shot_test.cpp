// Avatars in reused rows, and a picture of the screen with a test account and a few friends for
// a person to look at (kept in <build>/friends-shot/).
#include <chrono>
#include <filesystem>
#include <thread>

#include "FriendsTestSupport.h"

#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Http.h"
#include "platform/scene/SKTexture.h"
#include "support/Images.h"
#include "support/LoopbackServer.h"
#include "support/Patience.h"

namespace fs = std::filesystem;

namespace {

// Every byte of the picture is 200, so two pictures differ only in their side: png(2) is built
// from 2 * 2 * 4 = 16 bytes. The tests tell faces apart by that side.
std::string png(int side) {
    UIImage image(side, side, std::vector<std::uint8_t>(static_cast<size_t>(side * side * 4), 200));
    return *image.pngData();
}

// Gives -1 when the crop node, the avatar or its texture is missing, so a comparison with a real
// width fails as an ordinary expectation instead of crashing.
double avatarWidth(const SKNodePtr& row) {
    auto content = row->childNode("cropNode");
    auto avatar = content ? content->childNodeAs<SKSpriteNode>("avatar") : nullptr;
    return avatar && avatar->texture() ? avatar->texture()->size().width : -1;
}

// The row must have a crop node, which is used here without a check. A missing avatar or texture
// gives an empty name.
std::string avatarName(const SKNodePtr& row) {
    auto avatar = row->childNode("cropNode")->childNodeAs<SKSpriteNode>("avatar");
    return avatar && avatar->texture() ? avatar->texture()->name() : "";
}

// The two numbers are the classic and the relax score. In classic the order is Ed 20, Ann 15, Bo
// 12.
const std::vector<FriendRecord> kFriends{{"101", "Ann Alder", 15, 4}, {"102", "Bo Beech", 12, 9}, {"105", "Ed Elm", 20, 1}};

}  // namespace

class FriendsAvatarTest : public FriendsTest {
protected:
    void SetUp() override {
        FriendsTest::SetUp();
        // The switch is static and outlives the test, so its earlier value is kept and put back in
        // TearDown.
        httpWasOn_ = Http::isEnabled();
        Http::setEnabled(true);
    }
    void TearDown() override {
        Http::setEnabled(httpWasOn_);
        FriendsTest::TearDown();
    }
    // Needs a loaded friends list, so call it only after logging in. The pointer leads to the
    // manager's own profile: a new picture address or score set through it is what the next reload
    // reads.
    static UserProfilePtr friendWithID(const std::string& id) {
        for (const auto& f : *manager().myFriends())
            if (f->fb_id == id) return f;
        return nullptr;
    }
    bool httpWasOn_ = false;
};

TEST_F(FriendsAvatarTest, APictureThatArrivesLateNeverLandsOnARowThatMovedOn) {
    makeAccounts(kFriends);
    logInAs(kPlayerID);
    ASSERT_TRUE(present());
    setPlayerCloud("classic", 1);
    // Ann's picture is 2 wide and Ed's 3, so a texture's width says whose face a row shows.
    OneShotServer ann(httpAnswer("200 OK", png(2))), ed(httpAnswer("200 OK", png(3)));
    friendWithID("101")->avatarURL = ann.url("/101.png");
    friendWithID("105")->avatarURL = ed.url("/105.png");

    auto screen = board();
    drainAll();
    // Taken after a drain, so that two more entries later on can stand for the two finished
    // downloads.
    const size_t before = MainQueue::main().pendingCount();
    screen->reloadLeaderboard(QVLGameMode::classic);  // Ed, Ann, Bo, the player; both downloads start
    // A reference, not a copy: it follows the reused rows through the reloads below.
    const auto& rows = screen->scoreNodesList;
    ASSERT_GE(rows.size(), 2u);
    const std::string placeholder = avatarName(rows[0]);
    // Waits without draining. A drain here would hand the pictures over while the rows still match
    // them, and the late arrival would not be tested.
    for (int i = 0; i < kPatiencePolls && MainQueue::main().pendingCount() < before + 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(MainQueue::main().pendingCount(), before + 2) << "both pictures are on their way to the main thread";

    // Ann moves to the top before the pictures are handed over.
    friendWithID("101")->firebaseData->set("beststamp_classic", 25);
    // Ann's 25 now beats Ed's 20, so row 0, for which Ed's download was started, belongs to Ann
    // when the drain delivers both.
    screen->reloadLeaderboard(std::nullopt);
    drainAll();
    EXPECT_EQ(text(contentOf(rows[0]), "nameLb"), "Ann Alder");
    EXPECT_EQ(avatarWidth(rows[0]), 2.0) << "Ann's picture, not Ed's";
    EXPECT_EQ(avatarWidth(rows[1]), 3.0) << "Ed's picture, not Ann's";

    // Somebody without a picture takes the top row: the earlier face goes.
    friendWithID("102")->firebaseData->set("beststamp_classic", 30);
    // Bo's 30 leads, then Ann's 25 and Ed's 20, so Ann slides to row 1.
    screen->reloadLeaderboard(std::nullopt);
    drainAll();
    EXPECT_EQ(text(contentOf(rows[0]), "nameLb"), "Bo Beech");
    EXPECT_EQ(avatarName(rows[0]), placeholder);
    EXPECT_EQ(avatarWidth(rows[1]), 2.0) << "Ann's cached picture at once";
}

class FriendsShotTest : public FriendsTest {
protected:
    void SetUp() override {
        FriendsTest::SetUp();
        savedDevice_ = DeviceProfile::current();
    }
    // Profile, screen scale and texture cache are static; left as the application set them, they
    // would reach the next test.
    void TearDown() override {
        DeviceProfile::current() = savedDevice_;
        SKTexture::setScreenScale(1);
        SKTexture::clearCache();
        FriendsTest::TearDown();
    }
    DeviceProfile savedDevice_;
};

TEST_F(FriendsShotTest, TheScreenWithATestAccountAndAFewFriends) {
    makeAccounts({{"101", "Ann Alder", 41, 4}, {"102", "Bo Beech", 36, 9}, {"103", "Cy Cedar", 28, 2},
                  {"104", "Di Dogwood", 9, 0}, {"105", "Ed Elm", 5, 1}});
    logInAs(kPlayerID);
    setPlayerCloud("classic", 30);
    AppOptions options;
    options.headless = true;
    options.sceneName = "QVLMainScene";
    Application app(options);
    ASSERT_TRUE(app.start()) << (Console::lines().empty() ? "" : Console::lines().back());
    // The scene is asked for only after a few frames have run; the longer run below lets the
    // change of screen finish before objectPresenting is read.
    for (int i = 0; i < 6; ++i) app.frame(kFrame);
    auto scene = QVLMainScene::shared();
    ASSERT_TRUE(scene && scene->facebookLeaderBoardNode);
    scene->showFacebookLeaderboard();
    for (int i = 0; i < 80; ++i) app.frame(kFrame);
    ASSERT_EQ(scene->mainNode->objectPresenting, scene->facebookLeaderBoardNode);

    const UIImage shot = app.view().snapshot();
    const fs::path kept = fs::path(QV_BINARY_DIR) / "friends-shot";
    fs::create_directories(kept);
    ASSERT_TRUE(shot.writePNG((kept / "friends-leaderboard.png").string()));
    Surface s = loadRGBA(kept / "friends-leaderboard.png");
    ASSERT_TRUE(s);
    // A scene point's pixel under aspect fill of the scene's own size.
    const CGSize size = scene->size();
    auto at = [&](CGPoint p) {
        // The larger ratio fills the picture. For an 800 x 1200 picture of a 400 x 500 scene it is
        // max(2, 2.4) = 2.4, and the point (100, 50) lands on pixel (640, 480): the scene's origin
        // is the centre and its y axis points up.
        const double scale = std::max(s->w / size.width, s->h / size.height);
        return rgbAt(s.get(), static_cast<int>(s->w / 2.0 + p.x * scale), static_cast<int>(s->h / 2.0 - p.y * scale));
    };
    auto isGreen = [](std::uint32_t rgb) {
        const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        // Green must lead both other channels by more than 40, so (80, 180, 80) passes, while a
        // grey or white, with equal channels, fails.
        return g > r + 40 && g > b + 40;
    };
    auto isGold = [](std::uint32_t rgb) {
        const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        return r > 200 && g > 150 && b < 140;
    };
    EXPECT_TRUE(isGreen(at({-200, 356}))) << "the chosen classic tab";
    EXPECT_FALSE(isGreen(at({200, 356}))) << "the relax tab can be chosen";
    EXPECT_TRUE(isGold(at({120, 228}))) << "the player's panel";
}
