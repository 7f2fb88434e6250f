// The board host scene's own part: the scene files and their modes, the saved game taken and
// dropped, the frame step, the bonus steps, the best panel, pause and resume, the end of a game.
#include <gtest/gtest.h>

#include "ScenesAndNodes/QVLBoardHostScene.h"
#include "app/GameClasses.h"
#include "board/BoardPreviewScene.h"
#include "board/QVLBoard.h"
#include "board/QVLBoardInfo.h"
#include "platform/app/Application.h"
#include "platform/app/SKView.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Analytics.h"
#include "player/QVLUserData.h"
#include "support/Scratch.h"
#include "support/ScratchWorld.h"
#include "zpsdk/ZPAds/ZPRewarded.h"

namespace {

class HostTest : public ScratchWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("qv-host"));
        UserDefaults::resetStandard();
        Random::reseed(5);
        FrameClock::reset(0);
        searchResourcesFirst(std::string(QV_TEST_DATA) + "/replay");
        registerGameClasses();
        AdClientSettings::setRewardedFill(false);
        Analytics::setRecording(true);
        Analytics::clearRecorded();
    }
    void TearDown() override {
        host_.reset();
        view_.reset();
        Analytics::setRecording(false);
        AdClientSettings::setRewardedFill(std::nullopt);
        closeScratchWorld();
    }

    // The host of a scene file, presented in a view of its own (no drawing).
    std::shared_ptr<QVLBoardHostScene> present(const std::string& sceneFile = "QVLBoardHost") {
        host_ = std::dynamic_pointer_cast<QVLBoardHostScene>(SceneLoader::loadScene(sceneFile));
        if (!host_) return nullptr;
        view_ = std::make_shared<SKView>(CGRect{{0, 0}, {375, 667}});
        view_->presentScene(host_);
        return host_;
    }

    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) view_->step(dt);
    }

    std::shared_ptr<SKView> view_;
    std::shared_ptr<QVLBoardHostScene> host_;
};

TEST_F(HostTest, EachSceneFilePlaysItsModeOnTheBoardClassOfThatMode) {
    struct Case {
        const char* file;
        QVLGameMode mode;
        const char* boardClass;
    };
    for (const Case& c : {Case{"QVLBoardHost", QVLGameMode::classic, "QVLBoard"},
                          Case{"QVLBoardHost_classic", QVLGameMode::classic, "QVLBoard"},
                          Case{"QVLBoardHost_relax", QVLGameMode::relax, "QVLBoardRelax"},
                          Case{"QVLBoardHost_tetris", QVLGameMode::tetris, "QVLBoardTetris"},
                          Case{"QVLBoardHost_match3", QVLGameMode::match3, "QVLBoardMatch3"}}) {
        SCOPED_TRACE(c.file);
        auto host = present(c.file);
        ASSERT_TRUE(host);
        ASSERT_TRUE(host->board);
        EXPECT_EQ(host->gameMode, c.mode);
        EXPECT_EQ(host->board->className(), c.boardClass);
        EXPECT_EQ(host->board->parent(), host.get());
        EXPECT_EQ(host->board->delegate.lock().get(), static_cast<QVLBoardDelegate*>(host.get()));
        EXPECT_EQ(QVLMainScene::shared(), host);
        ASSERT_TRUE(host->mainNode);
        // A new game of 5 x 10 whose first piece has come in.
        ASSERT_TRUE(host->board->boardInfo);
        EXPECT_EQ(host->board->boardInfo->gameMode, c.mode);
        EXPECT_EQ(host->board->widthMapSize, 5);
        EXPECT_EQ(host->board->heightMapSize, 10);
        EXPECT_TRUE(host->board->currentShape);
        EXPECT_TRUE(host->board->nextShape);
    }
}

TEST_F(HostTest, ASavedGameIsResumedAndKeptANewGameCountsTwoPlays) {
    auto fixture = BoardPreviewScene::loadFixture("board_single_line.json");
    ASSERT_TRUE(fixture);
    saveBoardInfo(fixture->info);
    ASSERT_TRUE(loadBoardInfo(QVLGameMode::classic));

    auto host = present();
    ASSERT_TRUE(host && host->board);
    EXPECT_EQ(host->board->shapesOnBoard.size(), 3u);
    EXPECT_TRUE(loadBoardInfo(QVLGameMode::classic)) << "the save stays until a newer one or the game's end";
    EXPECT_EQ(QVLUserData::shared().modePlayCount(QVLGameMode::classic), 0);
    EXPECT_EQ(Analytics::recordedNames(), (std::vector<std::string>{"play_game_with_savegame", "play_game_classic"}));

    // The game ends (a loss drops its save); the next one is new.
    removeSavedBoardInfo(QVLGameMode::classic);
    Analytics::clearRecorded();
    host->startNewGame();
    EXPECT_TRUE(host->board->shapesOnBoard.empty());
    EXPECT_EQ(QVLUserData::shared().modePlayCount(QVLGameMode::classic), 2);
    EXPECT_EQ(Analytics::recordedNames(),
              (std::vector<std::string>{"play_game_with_newgame", "PLAY_classic_2", "play_game_classic"}));
}

TEST_F(HostTest, TheFrameStepAddsPlayTimeOnlyForStepsUpToOneSecondAndNotOnceLost) {
    auto host = present();
    ASSERT_TRUE(host && host->board);
    auto& board = *host->board;
    struct Step {
        double time;
        double playTime;  // expected after the frame at that time
    };
    // The board's first frame comes after a long wait (its clock starts at 0): nothing is added.
    const Step steps[] = {{5.0, 0.0}, {5.9, 0.9}, {7.4, 0.9}, {7.9, 1.4}};
    for (const Step& s : steps) {
        host->update(s.time);
        EXPECT_NEAR(board.totalPlayTime, s.playTime, 1e-9) << "at " << s.time;
        EXPECT_EQ(board.currentDuration, s.time);
        EXPECT_EQ(board.tempUpdateTime, s.time);
    }
    board.gameWasLose = true;
    host->update(8.2);
    EXPECT_NEAR(board.totalPlayTime, 1.4, 1e-9);
    EXPECT_EQ(board.currentDuration, 8.2);
}

TEST_F(HostTest, BonusStepsRunInOrderAtTwoAndFourTenthsOfASecond) {
    auto host = present();
    ASSERT_TRUE(host);
    std::vector<std::string> ran;
    host->showBonusNotification([&] { ran.push_back("first"); }, [&] { ran.push_back("second"); });
    host->evaluateActions(0.19);
    EXPECT_TRUE(ran.empty());
    host->evaluateActions(0.02);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    host->evaluateActions(0.18);
    EXPECT_EQ(ran.size(), 1u);
    host->evaluateActions(0.02);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

    // Either step may be missing; the other still runs in its place.
    ran.clear();
    host->showBonusNotification(nullptr, [&] { ran.push_back("second only"); });
    host->evaluateActions(0.41);
    EXPECT_EQ(ran, (std::vector<std::string>{"second only"}));
}

TEST_F(HostTest, BeatingTheBestPlaysTheNewBestEffectOnceAndStoresEveryRise) {
    QVLUserData::shared().setBestStamp(12, QVLGameMode::classic);
    auto host = present();
    ASSERT_TRUE(host && host->board);
    auto panel = host->bestScorePannel.lock();
    ASSERT_TRUE(panel) << "the host scene files carry a best panel";
    EXPECT_EQ(panel->value, 12);

    auto effects = [] { return consoleLinesContaining("QVLBoardHostScene: new best stamp count"); };
    host->stampCountDidChange(12);  // equal: nothing
    panel->evaluateActions(0.01);
    EXPECT_EQ(effects(), 0);
    EXPECT_FALSE(host->board->boardInfo->isNewHighScore);

    host->stampCountDidChange(13);
    panel->evaluateActions(0.01);
    EXPECT_EQ(effects(), 1);
    EXPECT_EQ(QVLUserData::shared().bestStamp(QVLGameMode::classic), 13);
    EXPECT_TRUE(host->board->boardInfo->isNewHighScore);
    EXPECT_EQ(panel->value, 13);
    int emitters = 0;
    for (const auto& child : panel->children()) emitters += child->isKindOfClass("SKEmitterNode");
    EXPECT_EQ(emitters, 1) << "the effect plays on the panel";

    host->stampCountDidChange(14);
    panel->evaluateActions(0.01);
    EXPECT_EQ(effects(), 1);
    EXPECT_EQ(QVLUserData::shared().bestStamp(QVLGameMode::classic), 14);
    EXPECT_EQ(panel->value, 14);
}

TEST_F(HostTest, ResigningSavesAPlayedGameAndHoldsTheBoardUntilActiveAgain) {
    auto fixture = BoardPreviewScene::loadFixture("board_single_line.json");
    ASSERT_TRUE(fixture);
    fixture->info._turnInfos.push_back(QVLTurnInfo{});  // a turn already played: the game is worth saving
    fixture->info.totalTurnCount = 1;
    saveBoardInfo(fixture->info);
    auto host = present();
    ASSERT_TRUE(host && host->board);
    frames(3);
    const double playTime = host->board->totalPlayTime;

    NotificationCenter::defaultCenter().post(AppNotification::WillResignActive);
    EXPECT_TRUE(loadBoardInfo(QVLGameMode::classic));
    EXPECT_TRUE(host->board->isPaused());
    frames(90);
    EXPECT_EQ(host->board->totalPlayTime, playTime);

    NotificationCenter::defaultCenter().post(AppNotification::DidBecomeActive);
    EXPECT_FALSE(host->board->isPaused());
    frames(30);
    EXPECT_GT(host->board->totalPlayTime, playTime);
    EXPECT_LT(host->board->totalPlayTime, playTime + 0.6) << "a time away of over a second is not played time";
}

TEST_F(HostTest, TheEndOfAGameKeepsTheLostBoardAndTheNextTapStartsANewOne) {
    auto fixture = BoardPreviewScene::loadFixture("board_single_line.json");
    ASSERT_TRUE(fixture);
    saveBoardInfo(fixture->info);
    auto host = present();
    ASSERT_TRUE(host && host->board);
    auto lost = host->board;
    lost->gameWasLose = true;
    saveBoardInfo(*lost->boardInfo);
    // Stamps that came after the last change of points (a congratulation's) still make the best.
    lost->setStamp10(7);

    host->boardDidLose();
    EXPECT_EQ(consoleLinesContaining("========= GAME OVER ==========="), 1);
    EXPECT_EQ(QVLUserData::shared().bestStamp(QVLGameMode::classic), 7);
    EXPECT_TRUE(host->gameIsOver);
    EXPECT_EQ(host->board, lost);
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic)) << "a finished game leaves no save";

    // A lost game is not saved by a pause either.
    NotificationCenter::defaultCenter().post(AppNotification::WillResignActive);
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic));
    NotificationCenter::defaultCenter().post(AppNotification::DidBecomeActive);

    const CGPoint middle = host->convertPointToView({42, -470});
    view_->touchDown(middle);
    view_->touchUp(middle);
    ASSERT_TRUE(host->board);
    EXPECT_NE(host->board, lost);
    EXPECT_FALSE(host->gameIsOver);
    EXPECT_FALSE(host->board->gameWasLose);
    EXPECT_EQ(lost->parent(), nullptr);
    EXPECT_TRUE(host->board->shapesOnBoard.empty());
    EXPECT_TRUE(host->board->currentShape);
}

}  // namespace
