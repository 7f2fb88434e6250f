// The game screen on its own: the board it builds and what that counts, the frame step, restart
// and its gate, the buttons while busy, the best panel and the new-best effect, pause with a popup
// up, the end of a game behind its interstitial, the bonus steps and the rewarded-video link.
#include "screens/ScreensTestSupport.h"

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLGameOverObject.h"
#include "ScenesAndNodes/QVLSettingsObject.h"
#include "board/QVLBoard.h"
#include "board/QVLBoardInfo.h"
#include "player/QVLUserData.h"

namespace {

// The recording services with the two game-screen gates: shown on request, their continuations
// kept for the test to run as the dismissal.
class GateServices : public RecordingServices {
public:
    // While both flags stay false each gate runs its continuation inside the call, so a tap or a
    // loss goes straight on. A test sets the flag before the action it wants held back.
    bool showReplay = false;
    bool showEndGame = false;
    Continuation pendingReplay, pendingEndGame;

    // The result tells whether an interstitial was shown. On false the restart has already run by
    // the time the caller gets the answer; on true it has not, and it waits in pendingReplay until
    // the test calls it.
    bool showReplayInterstitial(Continuation restart) override {
        calls.push_back("replayInterstitial");
        if (!showReplay) {
            if (restart) restart();
            return false;
        }
        pendingReplay = std::move(restart);
        return true;
    }
    void showEndGameInterstitial(Continuation presentGameOver) override {
        calls.push_back("endGameInterstitial");
        if (!showEndGame) {
            if (presentGameOver) presentGameOver();
            return;
        }
        pendingEndGame = std::move(presentGameOver);
    }
};

// Fixture that puts the gates in place of the usual services and drives one game at a time through
// the main scene.
class GameScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // Installed after the base set-up, so these are the services in use when the first scene
        // is presented. The test holds the same object, so a flag set in mid-game takes effect at
        // the next gate.
        gates_ = std::make_shared<GateServices>();
        QVLScreenServices::install(gates_);
    }

    // The main scene with a game of the mode on show, its board started.
    std::shared_ptr<QVLGameObject> startGame(QVLGameMode mode = QVLGameMode::classic, bool withTutorial = false) {
        // The home screen gets a tenth of a second first, then 1.2 s lets the switch to the game
        // finish. A test that needs to see the very start of a game, before those frames, calls
        // startGameMode itself.
        present();
        run(0.1);
        scene_->mainNode->startGameMode(mode, withTutorial);
        run(1.2);
        auto game = scene_->gameObject;
        // EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(game->isPresenting);
        return game;
    }
    // Looks at direct children and accepts classes derived from QVLBoard, so during a restart it
    // finds both the clearing board and its successor.
    std::vector<std::shared_ptr<QVLBoard>> boardsOn(const QVLGameObject& game) {
        std::vector<std::shared_ptr<QVLBoard>> boards;
        for (const auto& child : game.children())
            if (auto board = std::dynamic_pointer_cast<QVLBoard>(child)) boards.push_back(board);
        return boards;
    }
    // Drops the current piece where it stands and lets the turn end.
    void playOneTurn() {
        run(1.0);  // the piece comes in
        tap({42, -470});
        run(2.0);
    }
    // Matches the exact file name and counts over the whole record of the engine, so the result is
    // a running total, not the plays since the last look.
    size_t soundsOf(std::string_view file) const {
        size_t n = 0;
        for (const auto& call : engine_->calls()) n += call.op == "playEffect" && call.file == file;
        return n;
    }

    std::shared_ptr<GateServices> gates_;
};

TEST_F(GameScreenTest, ANewGameCountsOnePlayAndDropsTheSaveAResumedOneCountsNoneAndKeepsIt) {
    struct Case {
        QVLGameMode mode;
        bool saved;
        bool withTutorial;
        const char* boardClass;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {QVLGameMode::classic, false, true, "QVLBoard", {"PLAY_classic_2", "play_game_with_newgame", "play_game_classic"}},
        {QVLGameMode::relax, true, false, "QVLBoardRelax", {"play_game_with_savegame", "play_game_relax"}},
        {QVLGameMode::match3, false, false, "QVLBoardMatch3", {"PLAY_match3_2", "play_game_with_newgame", "play_game_match3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(modeWord(c.mode));
        // One game of each mode was played before.
        QVLUserData::shared().setModePlayCount(1, c.mode);
        // With one earlier play, a counted start moves the number to 2 and brings the PLAY_..._2
        // milestone; the resumed relax game stays at 1 and has no such event.
        if (c.saved) {
            QVLBoardInfo info(c.mode, 5, 10);
            info.stamp10 = 6;
            saveBoardInfo(info);
        }
        present();
        run(0.1);
        // Cleared between the home screen and the start, so that the whole event list can be
        // compared, order included.
        Analytics::clearRecorded();
        scene_->mainNode->startGameMode(c.mode, c.withTutorial);
        auto game = scene_->gameObject;
        auto board = game->boardGame;
        ASSERT_TRUE(board);
        EXPECT_EQ(board->className(), c.boardClass);
        EXPECT_EQ(board->parent(), game.get());
        // The cast gives the address of the delegate base inside the game object, the same pointer
        // type as the one the board holds.
        EXPECT_EQ(board->delegate.lock().get(), static_cast<QVLBoardDelegate*>(game.get()));
        EXPECT_EQ(board->startWithGameSupporter, c.withTutorial);
        EXPECT_EQ(board->widthMapSize, 5);
        EXPECT_EQ(board->heightMapSize, 10);
        EXPECT_EQ(board->stamp10(), c.saved ? 6 : 0);
        EXPECT_FALSE(game->savedGame);
        EXPECT_EQ(Analytics::recordedNames(), c.events);
        EXPECT_EQ(QVLUserData::shared().modePlayCount(c.mode), c.saved ? 1 : 2);
        EXPECT_EQ(UserDefaults::standard().integer(QVLGameObject::kLastModeKey), rawValue(c.mode));
        // A resumed game's save stays until a newer one replaces it: a crash now resumes it again.
        const auto kept = loadBoardInfo(c.mode);
        EXPECT_EQ(kept.has_value(), c.saved);
        // The check above does not stop the test, so the guard keeps a missing save from being
        // dereferenced.
        if (kept) { EXPECT_EQ(kept->stamp10, 6); }
    }
}

TEST_F(GameScreenTest, TheFrameStepAddsPlayTimeOnlyForStepsUpToOneSecondAndNotOnceLost) {
    auto game = startGame();
    auto board = game->boardGame;
    // Driven by hand from here: the view's own frames would add their steps too.
    struct Step {
        double at;
        double playTimeAfter;
        bool lose = false;
    };
    board->currentDuration = 0;
    board->totalPlayTime = 0;
    // The clock starts at 0, so 100 is a step of 100 s and adds nothing. 100.9 adds 0.9; 102.4 is
    // 1.5 s later and is dropped, yet the clock still moves there, so 102.5 adds just 0.1 and
    // gives 1.0. After the loss the next 0.1 is not added, while both time fields go on following
    // the clock.
    for (const Step& s : {Step{100, 0}, Step{100.9, 0.9}, Step{102.4, 0.9}, Step{102.5, 1.0}, Step{102.6, 1.0, true}}) {
        if (s.lose) board->gameWasLose = true;
        game->updateFrame(s.at);
        // A tolerance here because the total is a sum of rounded differences; the two fields below
        // take the value as it was passed in.
        EXPECT_NEAR(board->totalPlayTime, s.playTimeAfter, 1e-9) << s.at;
        EXPECT_DOUBLE_EQ(board->currentDuration, s.at);
        EXPECT_DOUBLE_EQ(board->tempUpdateTime, s.at);
    }
}

TEST_F(GameScreenTest, RestartCountsOnePlayIgnoresASecondTapWhileClearingAndSwapsInAFreshBoard) {
    auto game = startGame(QVLGameMode::tetris);
    playOneTurn();
    ASSERT_EQ(game->boardGame->boardInfo->totalTurnCount, 1);
    // Holding the old board keeps it alive past the swap, so its size can still be read and its
    // address cannot be reused by the fresh one.
    auto old = game->boardGame;
    const int plays = QVLUserData::shared().modePlayCount(QVLGameMode::tetris);
    Analytics::clearRecorded();
    gates_->playCount = 0;

    auto restart = game->uiNode->childNode("MainGame_Btn_Restart");
    tapNode(restart);
    // This tap finds the old board still clearing. It goes through the gate again but must not
    // count a play, log events or add a third board.
    tapNode(restart);
    EXPECT_EQ(gates_->playCount, 2) << "each tap passes the gate and the play counter";
    EXPECT_EQ(QVLUserData::shared().modePlayCount(QVLGameMode::tetris), plays + 1);
    // The restart is the mode's second game: its milestone comes once.
    EXPECT_EQ(Analytics::recordedNames(),
              (std::vector<std::string>{"PLAY_tetris_2", "play_game", "play_game_with_newgame", "restart_game"}));
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::tetris));
    ASSERT_EQ(boardsOn(*game).size(), 2u);
    EXPECT_TRUE(old->isRemoving);
    // With its delegate gone the clearing board can no longer report to the screen, so nothing it
    // does while it empties can touch the new game.
    EXPECT_TRUE(old->delegate.expired());
    EXPECT_EQ(game->boardGame, old) << "frames and touches go to the clearing board until the swap";

    run(1.5);
    auto fresh = game->boardGame;
    ASSERT_NE(fresh, old);
    EXPECT_EQ(boardsOn(*game), (std::vector<std::shared_ptr<QVLBoard>>{fresh}));
    EXPECT_FALSE(fresh->isHidden());
    EXPECT_EQ(fresh->delegate.lock().get(), static_cast<QVLBoardDelegate*>(game.get()));
    EXPECT_FALSE(fresh->startWithGameSupporter) << "a restart never runs the guided steps";
    EXPECT_EQ(fresh->className(), "QVLBoardTetris");
    EXPECT_EQ(fresh->widthMapSize, old->widthMapSize);
    EXPECT_EQ(fresh->heightMapSize, old->heightMapSize);
    EXPECT_EQ(fresh->boardInfo->totalTurnCount, 0);
    EXPECT_TRUE(fresh->currentShape) << "the new game has started";
}

TEST_F(GameScreenTest, AfterAShownReplayInterstitialTheRestartFollowsItsDismissalWithoutTheRatingCheck) {
    auto game = startGame();
    gates_->showReplay = true;
    gates_->playCount = 0;
    // The gate keeps the continuation, so at this point the restart has been asked for but the
    // board is untouched.
    game->restartTapped();
    auto old = game->boardGame;
    EXPECT_FALSE(old->isRemoving) << "nothing before the interstitial is dismissed";
    ASSERT_TRUE(gates_->pendingReplay);
    gates_->pendingReplay();
    EXPECT_TRUE(old->isRemoving);
    // Without an interstitial each restart tap raises this counter, as the test before shows; the
    // shown one leaves it at 0.
    EXPECT_EQ(gates_->playCount, 0);
}

TEST_F(GameScreenTest, RestartAndSettingsWaitWhileAPopupShowsTheGameIsLostOrTheScreenIsNotPresenting) {
    enum class Busy { popup, lost, notPresenting };
    for (Busy busy : {Busy::popup, Busy::lost, Busy::notPresenting}) {
        for (bool settings : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(busy) << (settings ? " settings" : " restart"));
            // A new game for each of the six combinations, so the state forced below does not leak
            // into the next one.
            auto game = startGame();
            auto board = game->boardGame;
            if (busy == Busy::popup) board->gameSupporterIsShowing = QVLGameSupporterType::askforcontinue;
            if (busy == Busy::lost) board->gameWasLose = true;
            if (busy == Busy::notPresenting) game->isPresenting = false;
            Analytics::clearRecorded();
            gates_->calls.clear();
            if (settings) game->settingsTapped();
            else game->restartTapped();
            // Long enough for a screen switch, so one that was started by mistake would show in
            // the checks below.
            run(1.2);
            EXPECT_FALSE(board->isRemoving);
            EXPECT_EQ(scene_->mainNode->objectPresenting, game);
            EXPECT_TRUE(gates_->calls.empty());
            EXPECT_TRUE(Analytics::recordedNames().empty());
        }
    }
}

TEST_F(GameScreenTest, BeatingTheBestPlaysTheEffectOnceShowsTheBadgeAndStoresEveryRise) {
    // Stored before the game starts, because the panel takes its first value from it.
    QVLUserData::shared().setBestStamp(12, QVLGameMode::classic);
    auto game = startGame();
    auto panel = game->bestScorePannel.lock();
    ASSERT_TRUE(panel);
    auto badge = game->childNode("mainCup/new");
    ASSERT_TRUE(badge);
    EXPECT_EQ(panel->value, 12);
    EXPECT_TRUE(badge->isHidden());

    struct Step {
        int stamps, stored;
        size_t effects;
        bool badge;
    };
    // Reaching 12 only equals the best, so nothing changes. 13 beats it: stored, effect, badge. 14
    // is stored too, but the effect count stays at 1. Falling back to 10 lowers neither the stored
    // best nor the panel, and the badge stays.
    for (const Step& s : {Step{12, 12, 0, false}, Step{13, 13, 1, true}, Step{14, 14, 1, true}, Step{10, 14, 1, true}}) {
        game->stampCountDidChange(s.stamps);
        run(0.05);
        EXPECT_EQ(QVLUserData::shared().bestStamp(QVLGameMode::classic), s.stored) << s.stamps;
        EXPECT_EQ(panel->value, s.stored) << s.stamps;
        EXPECT_EQ(soundsOf("Mystery.mp3"), s.effects) << s.stamps;
        EXPECT_EQ(!badge->isHidden(), s.badge) << s.stamps;
    }
    EXPECT_TRUE(panel->childNode("SKEmitterNode")) << "the effect sits on the panel";
    EXPECT_TRUE(game->boardGame->boardInfo->isNewHighScore);
}

TEST_F(GameScreenTest, TheBadgeOfAFirstGameWaitsForItsFirstStamp) {
    // Best 0: the game counts as a new best from its start (no effect will play), yet "NEW"
    // shows only once a stamp has beaten the 0.
    struct Case {
        QVLGameMode mode;
        bool guided;
    };
    present();
    run(0.1);
    for (const Case& c : {Case{QVLGameMode::match3, false}, Case{QVLGameMode::classic, true}}) {
        SCOPED_TRACE(std::string(modeWord(c.mode)));
        scene_->mainNode->startGameMode(c.mode, c.guided);
        run(1.2);
        auto game = scene_->gameObject;
        auto badge = game->childNode("mainCup/new");
        ASSERT_TRUE(badge);
        // The flag is already set at the start, so it cannot be what shows the badge; it is what
        // keeps the effect from playing at the first stamp.
        EXPECT_TRUE(game->boardGame->boardInfo->isNewHighScore);
        EXPECT_TRUE(badge->isHidden()) << "nothing beaten yet";
        game->stampCountDidChange(1);
        run(0.05);
        EXPECT_FALSE(badge->isHidden());
        EXPECT_EQ(QVLUserData::shared().bestStamp(c.mode), 1);
        EXPECT_EQ(soundsOf("Mystery.mp3"), 0u);
    }
}

TEST_F(GameScreenTest, PauseSavesThePlayedGameAndOpensSettingsAtOnceUnlessAPopupIsUp) {
    for (bool popup : {true, false}) {
        SCOPED_TRACE(popup ? "popup" : "no popup");
        auto game = startGame();
        playOneTurn();
        auto board = game->boardGame;
        if (popup) board->gameSupporterIsShowing = QVLGameSupporterType::speedup;
        Analytics::clearRecorded();
        Console::clear();
        // No frame runs between this call and the checks, so what they see was done inside
        // pauseGame itself.
        game->pauseGame();
        auto saved = loadBoardInfo(QVLGameMode::classic);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->totalTurnCount, 1);
        auto stack = scene_->mainNode;
        // The save above is expected either way; a popup holds back just the settings screen.
        if (popup) {
            EXPECT_EQ(stack->objectPresenting, game);
        } else {
            EXPECT_EQ(stack->objectPresenting, scene_->settingsNode) << "in the same frame";
            EXPECT_TRUE(scene_->settingsNode->isPresenting);
            EXPECT_EQ(QVLMainScene::settingsReturnObjectType(), QVLObjectType::game);
            EXPECT_TRUE(board->isPaused());
            EXPECT_EQ(linesStartingWith("QVLMainNodeController:").size(), 0u);
            EXPECT_TRUE(Analytics::recordedNames().empty()) << "no open_setting on this path";
        }
        // Otherwise the second pass would resume this game and its one turn would make the count
        // 2.
        removeSavedBoardInfo(QVLGameMode::classic);
    }
}

TEST_F(GameScreenTest, AGameARestartIsClearingIsNotSavedOnPause) {
    auto game = startGame();
    playOneTurn();
    // The replay gate is off, so the restart begins inside this call and the old board is clearing
    // when the pause comes.
    game->restartTapped();
    ASSERT_TRUE(game->boardGame->isRemoving);
    game->pauseGame();
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic)) << "the old score over an emptied board";
    // Clearing stops the save but not the way to settings, unlike a popup.
    EXPECT_EQ(scene_->mainNode->objectPresenting, scene_->settingsNode);
}

TEST_F(GameScreenTest, TheEndOfAGameReportsAndLogsThenWaitsForTheInterstitialBeforeGameOver) {
    auto game = startGame();
    playOneTurn();
    auto board = game->boardGame;
    board->setStamp10(4);
    // The loss is staged by hand: the board is marked lost with 4 stamps, and boardDidLose is then
    // called as the board's report.
    board->gameWasLose = true;
    gates_->showEndGame = true;
    Console::clear();
    Analytics::clearRecorded();
    game->boardDidLose();
    EXPECT_EQ(linesWith("========= GAME OVER ==========="), 1u);
    EXPECT_EQ(linesWith("report: 4 - onkey: com.quorvel.puzzle.totalstamp"), 1u);
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic));
    EXPECT_FALSE(Analytics::recordedNames().empty()) << "the game-end events";
    EXPECT_EQ(QVLUserData::shared().bestStamp(QVLGameMode::classic), 4) << "the final count is the record";
    // The same time a switch to game over needs further down, so still being on the game screen
    // shows that it is held.
    run(1.2);
    EXPECT_EQ(scene_->mainNode->objectPresenting, game) << "game over waits for the interstitial";
    ASSERT_TRUE(gates_->pendingEndGame);
    gates_->pendingEndGame();
    run(1.2);
    EXPECT_EQ(scene_->mainNode->objectPresenting, scene_->gameoverNode);
    EXPECT_EQ(scene_->gameoverNode->score, 4);
    EXPECT_EQ(scene_->gameoverNode->gameMode, QVLGameMode::classic);
}

TEST_F(GameScreenTest, BonusStepsRunInOrderTwoAndFourTenthsOfASecondLater) {
    auto game = startGame();
    std::vector<std::pair<std::string, double>> ran;
    const double start = now();
    game->showBonusNotification([&] { ran.emplace_back("first", now() - start); },
                                [&] { ran.emplace_back("second", now() - start); });
    // Runs past both delays while the captured locals are still alive.
    run(0.6);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0].first, "first");
    // Steps can run only on a frame, so the time may miss the mark by up to a frame and a half.
    EXPECT_NEAR(ran[0].second, 0.2, kFrame * 1.5);
    EXPECT_EQ(ran[1].first, "second");
    EXPECT_NEAR(ran[1].second, 0.4, kFrame * 1.5);
}

TEST_F(GameScreenTest, OnArrivalTheScreenAsksForAVideoAndHearsWhenOneIsReady) {
    present();
    run(0.1);
    // Reset after the home screen is up, so the single load counted below belongs to the arrival
    // on the game screen.
    ZPRewarded::shared().resetCounters();
    scene_->mainNode->startGameMode(QVLGameMode::classic, false);
    run(1.2);
    auto game = scene_->gameObject;
    EXPECT_EQ(ZPRewarded::shared().rewardVideoAdDelegate.lock().get(), static_cast<RewardVideoAdDelegate*>(game.get()));
    EXPECT_EQ(ZPRewarded::shared().loadVideoCalls(), 1);
    size_t dust = 0;
    for (const auto& child : game->children()) dust += child->className() == "SKEmitterNode";
    EXPECT_EQ(dust, 4u) << "dust along the four edges";
}

}  // namespace
