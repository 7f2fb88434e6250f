// The game's own uses of the game service: which leaderboard a mode reports to, and what the
// leaderboard button shows signed in, signed out and offline.
#include <optional>
#include <string>
#include <vector>

#include "gamecenter/GameCenterTestSupport.h"
#include "platform/app/Application.h"
#include "platform/app/UIStatusOverlay.h"
#include "platform/scene/SKScene.h"
#include "platform/services/Analytics.h"
#include "platform/services/StoreKit.h"
#include "social/QVLGlobalFeature.h"

namespace {

// Calls QVLGlobalFeature with the simulated service behind it and reads what comes out in three
// places: report lines on the console, views recorded by the presenter, and addresses recorded by
// URLOpener. The analytics recording and the list of opened addresses are static, so both are
// emptied on the way in and again on the way out. Each test signs a player in first. What the
// service does is checked after settle(), while the offline overlay is checked by stepping the
// view by hand.
class GlobalFeatureTest : public GameCenterTest {
protected:
    void SetUp() override {
        GameCenterTest::SetUp();
        Analytics::setRecording(true);
        Analytics::clearRecorded();
        URLOpener::clearOpened();
    }
    void TearDown() override {
        URLOpener::clearOpened();
        Analytics::clearRecorded();
        // Recording is a static switch, so leaving it on would carry over into whichever test runs
        // next.
        Analytics::setRecording(false);
        GameCenterTest::TearDown();
    }
};

TEST_F(GlobalFeatureTest, ScoresGoToTheModesLeaderboard) {
    auto presenter = signedIn<RecordingPresenter>();
    struct Case {
        int stamps;
        QVLGameMode mode;
        std::optional<std::string> line;  // none: nothing printed or reported
    };
    // Zero and negative counts must give no line in either mode tried, and 1 is the smallest count
    // that is reported.
    const std::vector<Case> cases{
        {0, QVLGameMode::classic, std::nullopt},
        {-3, QVLGameMode::relax, std::nullopt},
        {1, QVLGameMode::relax, "report: 1 - onkey: com.quorvel.puzzle.relaxmode"},
        {12, QVLGameMode::classic, "report: 12 - onkey: com.quorvel.puzzle.totalstamp"},
        {40, QVLGameMode::tetris, "report: 40 - onkey: unused"},
        {7, QVLGameMode::match3, "report: 7 - onkey: unused"},
    };
    for (const auto& c : cases) {
        Console::clear();
        QVLGlobalFeature::reportScore(c.stamps, c.mode);
        settle();
        // Counting the bare prefix also catches a second report under another key, which the exact
        // match below would let through.
        EXPECT_EQ(consoleLinesContaining("report: "), c.line ? 1 : 0) << c.stamps;
        if (c.line) { EXPECT_EQ(consoleLinesContaining(*c.line), 1); }
    }
    std::optional<std::int64_t> best;
    // 40 was reported first and 7 after it under the same key, so a best of 40 shows that the
    // later, lower count did not replace it. If no score comes back, best stays empty and the
    // comparison fails.
    GameCenterClient::getHighScore("unused", [&](std::optional<GameCenterClient::HighScore> score) {
        if (score) best = score->score;
    });
    settle();
    EXPECT_EQ(best, 40) << "tetris and match3 counts both reached \"unused\"";
}

TEST_F(GlobalFeatureTest, LeaderboardButtonSignedInOrOut) {
    auto presenter = signedIn<RecordingPresenter>();
    QVLGlobalFeature::leaderBoard(QVLGameMode::relax);
    settle();
    EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{"button_selected"});
    ASSERT_EQ(presenter->presented.size(), 1u);
    // The recorded text describes the whole view, so the key is looked for inside it.
    EXPECT_NE(presenter->presented[0].find("com.quorvel.puzzle.relaxmode"), std::string::npos) << presenter->presented[0];
    EXPECT_TRUE(URLOpener::opened().empty());

    GameKit::reset();  // signed out
    QVLGlobalFeature::leaderBoard(std::nullopt);
    settle();
    EXPECT_EQ(URLOpener::opened(), std::vector<std::string>{"gamecenter:"});
}

TEST_F(GlobalFeatureTest, OfflineTheButtonShowsTheMessageNeverTheService) {
    auto presenter = signedIn<RecordingPresenter>();
    NetworkReachability::setReachable(false);
    Application host;
    // The overlay is looked up on this view, so it needs a host of its own here; the other tests
    // do without one.
    host.view().presentScene(SKNode::make<SKScene>(CGSize{768, 1024}));
    auto& view = host.view();
    // The button is tried without and with a mode. The first round ends with the overlay gone, so
    // the second cannot pick up an old one.
    for (auto mode : {std::optional<QVLGameMode>{}, std::optional<QVLGameMode>{QVLGameMode::classic}}) {
        QVLGlobalFeature::leaderBoard(mode);
        auto overlay = UIStatusOverlay::current(view);
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->text(), QVLGlobalFeature::kConnectingText);
        EXPECT_FALSE(overlay->isError());
        // Eleven steps of 0.1 pass the one-second mark, by which time the connecting text has
        // given way to the offline one. Twenty more steps, two seconds, must then be enough for
        // the overlay to go.
        for (int i = 0; i < 11; ++i) view.step(0.1);
        ASSERT_TRUE(UIStatusOverlay::current(view));
        EXPECT_EQ(UIStatusOverlay::current(view)->text(), QVLGlobalFeature::kOfflineText);
        for (int i = 0; i < 20; ++i) view.step(0.1);
        EXPECT_FALSE(UIStatusOverlay::current(view)) << "the error takes itself away";
    }
    // Gives queued work its chance to run; a view presented late would otherwise slip past the two
    // checks for emptiness.
    settle();
    EXPECT_TRUE(presenter->presented.empty());
    EXPECT_TRUE(URLOpener::opened().empty());
}

}  // namespace
