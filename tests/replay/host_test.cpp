// The board host scene (quorvel-dev's board alone): its scene files and their modes on the game's
// own game screen, the saved game taken and dropped, its best panel handed to the game screen,
// pause and resume while the application is away, and the end of a game, which stays on the
// board until the next tap. What the game screen does by itself is tested with the game screen.
#include <gtest/gtest.h>

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "board/QVLBoard.h"
#include "board/QVLBoardInfo.h"
#include "dev/BoardPreviewScene.h"
#include "dev/DevClasses.h"
#include "dev/QVLBoardHostScene.h"
#include "platform/app/Application.h"
#include "platform/app/SKView.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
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
        registerDevClasses();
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

    // A saved classic game of three pieces, with a turn played so that a pause saves it again.
    static void saveAPlayedGame() {
        auto fixture = BoardPreviewScene::loadFixture("board_single_line.json");
        ASSERT_TRUE(fixture);
        fixture->info._turnInfos.push_back(QVLTurnInfo{});
        fixture->info.totalTurnCount = 1;
        saveBoardInfo(fixture->info);
    }

    std::shared_ptr<SKView> view_;
    std::shared_ptr<QVLBoardHostScene> host_;
};

TEST_F(HostTest, EachSceneFilePlaysItsModeOnTheGameScreen) {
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
        auto game = host->gameObject;
        ASSERT_TRUE(game && host->mainNode);
        EXPECT_EQ(QVLMainScene::shared(), host);
        EXPECT_EQ(host->mainNode->objectPresenting, game);
        EXPECT_TRUE(game->isPresenting);
        auto board = host->board();
        ASSERT_TRUE(board);
        EXPECT_EQ(board, game->boardGame);
        EXPECT_EQ(host->gameMode, c.mode);
        EXPECT_EQ(board->className(), c.boardClass);
        EXPECT_EQ(board->parent(), game.get());
        EXPECT_EQ(board->delegate.lock().get(), static_cast<QVLBoardDelegate*>(game.get()));
        // A new game of 5 x 10 whose first piece has come in.
        ASSERT_TRUE(board->boardInfo);
        EXPECT_EQ(board->boardInfo->gameMode, c.mode);
        EXPECT_EQ(board->widthMapSize, 5);
        EXPECT_EQ(board->heightMapSize, 10);
        EXPECT_TRUE(board->currentShape);
        EXPECT_TRUE(board->nextShape);
    }
}

TEST_F(HostTest, ASavedGameIsResumedAndKeptANewGameCountsOnePlay) {
    auto fixture = BoardPreviewScene::loadFixture("board_single_line.json");
    ASSERT_TRUE(fixture);
    saveBoardInfo(fixture->info);
    ASSERT_TRUE(loadBoardInfo(QVLGameMode::classic));

    auto host = present();
    ASSERT_TRUE(host && host->board());
    EXPECT_EQ(host->board()->shapesOnBoard.size(), 3u);
    EXPECT_TRUE(loadBoardInfo(QVLGameMode::classic)) << "the save stays until a newer one or the game's end";
    EXPECT_EQ(QVLUserData::shared().modePlayCount(QVLGameMode::classic), 0);
    EXPECT_EQ(Analytics::recordedNames(), (std::vector<std::string>{"play_game_with_savegame", "play_game_classic"}));

    // The game ends (a loss drops its save); the next one is new.
    removeSavedBoardInfo(QVLGameMode::classic);
    Analytics::clearRecorded();
    host->startNewGame();
    EXPECT_TRUE(host->board()->shapesOnBoard.empty());
    EXPECT_EQ(QVLUserData::shared().modePlayCount(QVLGameMode::classic), 1);
    EXPECT_EQ(Analytics::recordedNames(), (std::vector<std::string>{"play_game_with_newgame", "play_game_classic"}));
}

TEST_F(HostTest, OnlyTheFirstGameOfAGuidedSceneIsGuidedAndItDropsTheSave) {
    saveAPlayedGame();
    auto host = present("QVLBoardHost_guided");
    ASSERT_TRUE(host && host->board());
    EXPECT_TRUE(host->board()->startWithGameSupporter);
    EXPECT_EQ(host->board()->boardInfo->totalTurnCount, 0) << "a new game, not the saved one";
    host->startNewGame();
    EXPECT_FALSE(host->board()->startWithGameSupporter);
}

TEST_F(HostTest, TheScenesBestPanelIsTheGameScreensBestPanel) {
    QVLUserData::shared().setBestStamp(12, QVLGameMode::classic);
    auto host = present();
    ASSERT_TRUE(host && host->board());
    auto panel = host->gameObject->bestScorePannel.lock();
    ASSERT_TRUE(panel) << "the host scene files carry a best panel";
    EXPECT_EQ(panel, std::dynamic_pointer_cast<QVLScoreLabel>(host->childNode("//bestScorePannel")));
    EXPECT_EQ(panel->value, 12);

    host->board()->delegate.lock()->stampCountDidChange(13);
    panel->evaluateActions(0.01);
    EXPECT_EQ(panel->value, 13);
    EXPECT_EQ(QVLUserData::shared().bestStamp(QVLGameMode::classic), 13);
    int emitters = 0;
    for (const auto& child : panel->children()) emitters += child->isKindOfClass("SKEmitterNode");
    EXPECT_EQ(emitters, 1) << "the new-best effect plays on the panel";
}

TEST_F(HostTest, ResigningSavesAPlayedGameAndHoldsTheBoardUntilActiveAgain) {
    saveAPlayedGame();
    auto host = present();
    ASSERT_TRUE(host && host->board());
    frames(3);
    const double playTime = host->board()->totalPlayTime;

    removeSavedBoardInfo(QVLGameMode::classic);  // the resumed game's save is written again
    NotificationCenter::defaultCenter().post(AppNotification::WillResignActive);
    EXPECT_TRUE(loadBoardInfo(QVLGameMode::classic));
    EXPECT_TRUE(host->board()->isPaused());
    EXPECT_EQ(consoleLinesContaining("QVLBoardHostScene: game paused"), 1);
    frames(90);
    EXPECT_EQ(host->board()->totalPlayTime, playTime);

    NotificationCenter::defaultCenter().post(AppNotification::DidBecomeActive);
    EXPECT_FALSE(host->board()->isPaused());
    frames(30);
    // The first frame back spans the 1.5 s away and adds nothing; the 29 after it add theirs.
    EXPECT_NEAR(host->board()->totalPlayTime, playTime + 29.0 / 60, 1e-9);
}

TEST_F(HostTest, TheEndOfAGameKeepsTheLostBoardAndTheNextTapStartsANewOne) {
    auto fixture = BoardPreviewScene::loadFixture("board_single_line.json");
    ASSERT_TRUE(fixture);
    saveBoardInfo(fixture->info);
    auto host = present();
    ASSERT_TRUE(host && host->board());
    auto lost = host->board();
    lost->gameWasLose = true;
    saveBoardInfo(*lost->boardInfo);
    // Stamps that came after the last change of points (a congratulation's) still make the best.
    lost->setStamp10(7);

    lost->delegate.lock()->boardDidLose();
    EXPECT_EQ(consoleLinesContaining("========= GAME OVER ==========="), 1);
    EXPECT_EQ(consoleLinesContaining("QVLBoardHostScene: game over with 7 stamps in classic"), 1);
    EXPECT_EQ(QVLUserData::shared().bestStamp(QVLGameMode::classic), 7);
    EXPECT_TRUE(host->gameIsOver);
    EXPECT_EQ(host->board(), lost);
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic)) << "a finished game leaves no save";

    // A lost game is not saved by a pause either.
    NotificationCenter::defaultCenter().post(AppNotification::WillResignActive);
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic));
    NotificationCenter::defaultCenter().post(AppNotification::DidBecomeActive);

    const CGPoint below = host->convertPointToView({42, -470});
    view_->touchDown(below);
    view_->touchUp(below);
    ASSERT_TRUE(host->board());
    EXPECT_NE(host->board(), lost);
    EXPECT_FALSE(host->gameIsOver);
    EXPECT_FALSE(host->board()->gameWasLose);
    EXPECT_EQ(lost->parent(), nullptr);
    EXPECT_TRUE(host->board()->shapesOnBoard.empty());
    EXPECT_TRUE(host->board()->currentShape);
}

}  // namespace
