// The timed fall against the frame clock, the drag's drop step, the speed levels from the stamp
// count, the level-up effect with its popup, and the relax board's fall.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScenesAndNodes/QVLMainScene.h"
#include "TouchTestSupport.h"
#include "board/QVLBoardRelax.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/services/RemoteConfig.h"
#include "player/QVLFirebaseConfig.h"

namespace {

using State = QVLBoard::movingShapeState;

// The moments a piece passes through its fall states, in seconds of frame time after entering.
struct FallTimes {
    std::optional<double> moving, stopping, landed;
};

// Runs frames until the first landing or until the time is up, and notes when each state is first
// seen; a state not seen stays empty. States are read after a frame has ended, so a time can be
// late by about a frame, while the landing's time is the one recorded in the call itself.
FallTimes watchFall(RecordingBoard<QVLBoard>& board, double seconds) {
    FallTimes times;
    const double start = board.tempUpdateTime;
    const int frames = int(std::lround(seconds / TouchTest::kFrame));
    for (int i = 0; i < frames && board.landings.empty(); ++i) {
        TouchTest::frame(board, TouchTest::kFrame);
        const double now = board.tempUpdateTime - start;
        if (!times.moving && board.shapeState == State::moving) times.moving = now;
        if (!times.stopping && board.shapeState == State::stopping) times.stopping = now;
    }
    if (!board.landings.empty()) times.landed = board.landings[0].at - start;
    return times;
}

// At 15 stamps, for example, the piece waits 1.0 s, glides 3 rows in 3 x 2.1152 = 6.35 s and rests
// 0.5 s, so it lands about 7.85 s after entering. 15 and 20 stamps share a level but not a wait:
// the wait goes by the stamp count.
TEST_F(TouchTest, TimedFallWaitsGlidesRestsAndLandsAtTheLevelsTimes) {
    // A single cell in the lower stock row of a 5 x 3 board: its landing place is 3 rows down.
    const struct {
        int stamps;
        int level;
        double wait, secondsPerRow, rest;
    } cases[] = {
        {15, 1, 1.0, 2.1152, 0.5},
        {20, 1, 0.8, 2.1152, 0.5},
        {150, 10, 0.4, 0.4401, 0.1},
        {225, 15, 0.4, 0.2, 0.1},
    };
    // Changes of state fall on frame ends, so 0.025 s of lag is allowed; the landing comes after
    // one more change and gets twice that.
    constexpr double kTolerance = 2.5 * kFrame;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamps);
        auto board = recordingBoard(5, 3, c.stamps);
        EXPECT_EQ(board->shapeSpeedLevel, c.level);
        EXPECT_NEAR(board->shapeSpeed, c.secondsPerRow, 5e-5);
        auto shape = enter(*board, piece({{0, 0, 3}}), 2, 3);
        const double glide = 3 * board->shapeSpeed;

        const FallTimes t = watchFall(*board, 20);
        ASSERT_TRUE(t.moving && t.stopping && t.landed);
        EXPECT_NEAR(*t.moving, c.wait, kTolerance);
        EXPECT_NEAR(*t.stopping, c.wait + glide, kTolerance);
        EXPECT_NEAR(*t.landed, c.wait + glide + c.rest, 2 * kTolerance);
        EXPECT_EQ(board->landings[0].x, 2);
        EXPECT_EQ(board->landings[0].y, 0);
        EXPECT_EQ(shape->position(), board->snappedPositionOfShape(*shape->shadowShape));
    }
}

// 14 stamps are one short of level 1. Time alone doesn't start the fall here; a drag step does,
// and from then on the piece falls by itself as at other levels.
TEST_F(TouchTest, AtLevelZeroAPieceWaitsUntilDraggedThenGlidesOnAtTheLevelZeroSpeed) {
    auto board = recordingBoard(5, 3, 14);
    ASSERT_EQ(board->shapeSpeedLevel, 0);
    auto shape = enter(*board, piece({{0, 0, 3}}), 2, 3);
    const CGPoint start = shape->position();
    runFor(*board, 20);
    EXPECT_EQ(board->shapeState, State::waiting);
    EXPECT_EQ(shape->position(), start);
    EXPECT_EQ(board->timeCount, 0);

    // One drag step: it keeps falling by itself, 2.4 s a row, and rests 0.5 s before landing.
    board->dropStep(1);
    // Part of a row covered by the one drag step: 0.02 / 2.4 = 0.0083 rows, or 0.7 of a row's 84
    // points. The remaining glide takes 2.9917 x 2.4 = 7.18 s, and the landing follows at 7.68 s.
    const double step = 0.02 / 2.4;
    const FallTimes t = watchFall(*board, 20);
    ASSERT_TRUE(t.stopping && t.landed);
    EXPECT_NEAR(*t.stopping, (3 - step) * 2.4, 2.5 * kFrame);
    EXPECT_NEAR(*t.landed, (3 - step) * 2.4 + 0.5, 5 * kFrame);
}

// Either flag alone holds the fall clock at zero. The 5 s are well beyond the 1.0 s wait of 15
// stamps, after which the piece would otherwise be moving.
TEST_F(TouchTest, FramesDoNotCountWhileTheBoardIsRemovingOrTouchIsOff) {
    for (const bool removing : {true, false}) {
        SCOPED_TRACE(removing);
        auto board = recordingBoard(5, 3, 15);
        enter(*board, piece({{0, 0, 3}}), 2, 3);
        if (removing)
            board->isRemoving = true;
        else
            board->touchIsEnable = false;
        runFor(*board, 5);
        EXPECT_EQ(board->timeCount, 0);
        EXPECT_EQ(board->shapeState, State::waiting);
    }
}

TEST_F(TouchTest, DropStepSnapsOntoTheRowItCrossesAndRestsOnTheShadow) {
    // Level 0 speed (2.4 s a row): one step is 0.7 points, 43 steps 30.1 points.
    const struct {
        const char* what;
        CGFloat above;  // points above its row's slot
        int steps;
        CGFloat expectedAbove;
    } cases[] = {
        {"would pass the row it is crossing: stops on it", 10, 43, 0},
        {"stays above the row", 40, 43, 40 - 43 * 0.7},
        {"on its row: goes on down", 0, 43, -43 * 0.7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto board = recordingBoard(5, 6);
        auto shape = enter(*board, piece({{0, 0, 3}}), 2, 3);
        const CGFloat rowY = shape->y();
        shape->setY(rowY + c.above);
        board->dropStep(c.steps);
        EXPECT_NEAR(shape->y(), rowY + c.expectedAbove, 1e-4);  // the speed table is single precision
        EXPECT_EQ(board->shapeState, State::moving);
        EXPECT_EQ(board->timeCount, 0);
        EXPECT_TRUE(shape->hasActions());  // the glide goes on from there
    }

    // Stepped past its shadow while gliding: put on the shadow, resting, and it stays there.
    auto board = recordingBoard(5, 6, 15);
    // The piece is one row above its shadow on the floor, and the fall is started by hand to skip
    // the wait.
    auto shape = enter(*board, piece({{0, 0, 3}}), 2, 1);
    board->beginShapeFall();
    runFrames(*board, 5);
    ASSERT_EQ(board->shapeState, State::moving);
    // Even at 0.7 points a step, 500 steps are 350 points, far beyond the 84 left at most, so the
    // piece has to be held at the shadow.
    board->dropStep(500);
    const CGFloat shadowY = shape->shadowShape->y();
    EXPECT_EQ(shape->y(), shadowY);
    EXPECT_EQ(board->shapeState, State::stopping);
    // 0.1 s is less than the 0.5 s rest of level 1, so the piece must still be resting; the 0.5 s
    // that follow complete the rest.
    runFrames(*board, 10);
    EXPECT_EQ(shape->y(), shadowY);
    EXPECT_EQ(board->shapeState, State::stopping);
    runFor(*board, 0.5);
    ASSERT_EQ(board->landings.size(), 1u);

    // Nothing moves a dropped piece.
    const CGFloat y = shape->y();
    // The state ended marks a piece already handed to the drop move, and a drag step must leave it
    // alone.
    board->dropStep(10);
    EXPECT_EQ(shape->y(), y);
    EXPECT_EQ(board->shapeState, State::ended);
}

// A rest is not final. Column 2 is three cells high, so the piece rests at row 3; moved to the
// empty column 3 it has three more rows to fall, and must glide and rest anew before it lands at
// row 0.
TEST_F(TouchTest, ARestingPieceDraggedOverADeeperColumnFallsAgain) {
    auto board = recordingBoard(5, 6, 15);
    landCells(*board, {".....", ".....", ".....", "..1..", "..1..", "..1.."});
    auto shape = enter(*board, piece({{0, 0, 3}}), 2, 6);
    board->beginShapeFall();
    runFor(*board, 3 * board->shapeSpeed + 0.1);
    ASSERT_EQ(board->shapeState, State::stopping);
    ASSERT_EQ(shape->shapeYPosition, 3);
    runFrames(*board, 1);
    board->computeDropCases(*shape);

    const CGPoint down{100, 300};
    board->touchBegan(touchAt(down));
    board->touchMoved(touchAt({down.x + 84, down.y}));
    EXPECT_EQ(shape->shapeXPosition, 3);
    EXPECT_EQ(board->shapeState, State::moving);
    EXPECT_EQ(board->timeCount, 0);
    EXPECT_TRUE(shape->hasActions());
    const FallTimes t = watchFall(*board, 10);
    ASSERT_TRUE(t.landed);
    EXPECT_EQ(board->landings[0].x, 3);
    EXPECT_EQ(board->landings[0].y, 0);
}

// A level takes 15 stamps, and the bar shows the part of the next one: 39 stamps are 2 full levels
// and 9 over, so level 2 and 9/15. Level 15 is the last; from 225 stamps on the level stays there
// and the bar is full instead of empty.
TEST_F(TouchTest, SpeedLevelFromTheStampCount) {
    const struct {
        int stamps;
        int level;
        double secondsPerRow, wait, rest, bar;
    } cases[] = {
        {0, 0, 2.4, 1.0, 0.5, 0},
        {14, 0, 2.4, 1.0, 0.5, 14 / 15.0},
        {15, 1, 2.1152, 1.0, 0.5, 0},
        {20, 1, 2.1152, 0.8, 0.5, 5 / 15.0},
        {39, 2, 1.8502, 0.8, 0.5, 9 / 15.0},
        {45, 3, 1.6049, 0.6, 0.4, 0},  // two thresholds and more in one call
        {80, 5, 1.1734, 0.4, 0.3, 5 / 15.0},
        {150, 10, 0.4401, 0.4, 0.1, 0},
        {225, 15, 0.2, 0.4, 0.1, 1},
        {999, 15, 0.2, 0.4, 0.1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamps);
        auto board = fixtureBoard(QVLBoardInfo(QVLGameMode::classic, 5, 10));
        ASSERT_TRUE(board->levelProgressBar);
        board->setStamp10(c.stamps);
        board->updateSpeedLevel();
        EXPECT_EQ(board->shapeSpeedLevel, c.level);
        EXPECT_NEAR(board->shapeSpeed, c.secondsPerRow, 5e-5);
        EXPECT_DOUBLE_EQ(board->delayStartDuration, c.wait);
        EXPECT_DOUBLE_EQ(board->delayEndDuration, c.rest);
        EXPECT_NEAR(board->levelProgressBar->progress, c.bar, 1e-9);
    }

    // The level never falls, and the full bar at the last level is shown once.
    auto board = fixtureBoard(QVLBoardInfo(QVLGameMode::classic, 5, 10));
    board->setStamp10(225);
    board->updateSpeedLevel();
    EXPECT_TRUE(board->levelProgressBar_DidShowMaxProgressBar);
    // A marker value: if the next update drew the full bar again, the progress would be 1 and not
    // 0.25.
    board->levelProgressBar->setProgress(0.25, 0);
    board->updateSpeedLevel();
    EXPECT_DOUBLE_EQ(board->levelProgressBar->progress, 0.25);
    board->setStamp10(3);
    board->updateSpeedLevel();
    EXPECT_EQ(board->shapeSpeedLevel, 15);
}

TEST_F(TouchTest, AnEmptySpeedTableFallsBackToTheBuiltInOne) {
    // Remote configuration whose curve has no levels: a new board gets the built-in table.
    RemoteConfig config;
    Dictionary defaults;
    defaults.set(kQVLSpeedLevelsDetailKey, Value("2.4|0.2|0|15"));
    config.setDefaults(defaults);
    // The configuration has to be in place while the board is made, because that is when the board
    // gets its speed table. It is taken back right after, since config lives on this test's stack
    // and must not be reached once the test is over.
    QVLFirebaseConfig::setConfig(&config);
    ASSERT_TRUE(QVLFirebaseConfig::speedLevels().empty());
    auto board = recordingBoard(5, 6, 15);
    QVLFirebaseConfig::setConfig(nullptr);
    EXPECT_EQ(board->shapeSpeedLevelsDetail.size(), 16u);
    EXPECT_EQ(board->shapeSpeedLevel, 1);

    // A table emptied later is refilled the same way.
    board->shapeSpeedLevelsDetail.clear();
    board->setStamp10(30);
    board->updateSpeedLevel();
    EXPECT_EQ(board->shapeSpeedLevelsDetail, QVLFirebaseConfig::speedLevelsFromText(kQVLBuiltInSpeedLevels));
    EXPECT_EQ(board->shapeSpeedLevel, 2);
}

// The screen stack of a test: remembers each popup request and its completion.
class RecordingStack : public QVLMainNodeController {
public:
    std::vector<QVLGameSupporterType> requested;
    // Kept instead of called, so the test decides when the popup closes.
    SupporterCompletion pending;
    void showInGameSupporter(QVLGameSupporterType type, SupporterCompletion completion) override {
        requested.push_back(type);
        pending = std::move(completion);
    }
};

TEST_F(TouchTest, LevelUpPopsTheLevelOutOfItsIconWithABurstAndABlink) {
    auto board = fixtureBoard(QVLBoardInfo(QVLGameMode::classic, 5, 10));
    auto label = board->levelLabel->label.lock();
    ASSERT_TRUE(label);
    auto flash = board->levelIcon->childNode("flash");
    ASSERT_TRUE(flash);
    const CGPoint home = label->position();
    board->setStamp10(45);
    board->updateSpeedLevel();

    int completed = 0;
    board->speedUpEffect([&] { ++completed; });
    EXPECT_EQ(completed, 1);  // at once, not when the animation ends
    EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{"speed_up_3"});
    EXPECT_EQ(label->text(), "3");
    EXPECT_EQ(label->alpha(), 0);
    // The label starts invisible and at five times its size over the icon, then shrinks into its
    // own place, where it has to be about a second later.
    EXPECT_EQ(label->xScale(), 5);
    EXPECT_EQ(label->position(),
              label->parent()->convertPointFrom({0, 0}, board->levelIcon.get()));
    EXPECT_TRUE(flash->hasActions());
    EXPECT_NEAR(flash->alpha(), 0.6, 1e-6);

    takePlayed("");
    advance(*board, 0.31);
    EXPECT_EQ(takePlayed("blaster_bonus"), 1);
    // Looked up afresh on each call, because the emitter is removed when its burst is over; null
    // means none is there.
    auto burst = [&] {
        for (const auto& child : board->levelIcon->children())
            if (child->isKindOfClass("SKEmitterNode")) return child;
        return SKNodePtr{};
    };
    ASSERT_TRUE(burst());
    EXPECT_EQ(burst()->position(), (CGPoint{55, 0}));
    advance(*board, 0.7);
    EXPECT_EQ(label->position(), home);
    EXPECT_NEAR(label->xScale(), 1, 1e-6);
    EXPECT_NEAR(label->alpha(), 1, 1e-6);
    advance(*board, 4);
    EXPECT_FALSE(burst());
    advance(*board, 6.5);  // the fade and six blinks take 6.5 s
    EXPECT_FALSE(flash->hasActions());
    EXPECT_NEAR(flash->alpha(), 0, 1e-6);
}

// The board finds the panel by its name, spelled as it is here. 200 stamps are level 13 (200 / 15
// = 13.3), where the level display stays; 230 are past 225 and give level 15, where speedUpEffect
// itself swaps the display for the panel.
TEST_F(TouchTest, AtTheLastLevelTheMaxPanelReplacesTheLevelDisplay) {
    auto board = fixtureBoard(QVLBoardInfo(QVLGameMode::classic, 5, 10));
    auto panel = SKNode::make();
    panel->setName("maxSpeedPannel");
    board->addChild(panel);
    auto label = board->levelLabel->label.lock();
    SKNode* display = board->levelLabel->parent();
    ASSERT_TRUE(label && display);

    board->setStamp10(200);
    board->updateSpeedLevel();
    board->updateMaxSpeedPanel();
    EXPECT_EQ(label->text(), "13");
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(display->isHidden());

    board->setStamp10(230);
    board->updateSpeedLevel();
    board->speedUpEffect(nullptr);
    EXPECT_EQ(label->text(), "Max");
    EXPECT_EQ(label->fontSize(), 20);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(display->isHidden());
    EXPECT_EQ(panel->xScale(), 5);  // the panel is what pops
    EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{"speed_up_15"});
}

// The popup belongs to the first rise to level 1 ever, which is remembered in UserDefaults. It
// pauses the board and holds back the level-up and its completion until it closes; once it has
// been shown, the rise goes straight to the level-up.
TEST_F(TouchTest, TheSpeedUpPopupHoldsTheBoardUntilItCloses) {
    const std::string shownKey = gameSupporterDidShowKey(QVLGameSupporterType::speedup);
    int completed = 0;

    // Without a screen stack the board does not stay frozen: play and the level-up go on.
    {
        // With the popup marked as shown, the level-up that follows plays instead of offering it
        // again.
        UserDefaults::standard().set(shownKey, true);
        auto board = fixtureBoard(QVLBoardInfo(QVLGameMode::classic, 5, 10));
        board->setStamp10(15);
        board->updateSpeedLevel();
        board->offerSpeedUpSupporter([&] { ++completed; });
        EXPECT_FALSE(board->isPaused());
        EXPECT_EQ(board->speed(), 1);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(board->gameSupporterIsShowing);
        EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{"speed_up_1"});
        Analytics::clearRecorded();
        // The mark is removed again, so that the rise below counts as the first ever.
        UserDefaults::standard().set(shownKey, Value());
    }

    auto scene = SKNode::make<QVLMainScene>();
    auto stack = SKNode::make<RecordingStack>();
    scene->mainNode = stack;
    scene->didMoveToView(nullptr);
    ASSERT_EQ(QVLMainScene::shared(), scene);

    // The first rise to level 1 ever: the popup comes first, over the paused board.
    auto board = fixtureBoard(QVLBoardInfo(QVLGameMode::classic, 5, 10));
    board->setStamp10(15);
    board->updateSpeedLevel();
    board->speedUpEffect([&] { ++completed; });
    EXPECT_TRUE(stack->requested.empty());  // after a wait of 0 s
    advance(*board, 0.01);
    EXPECT_EQ(stack->requested, std::vector<QVLGameSupporterType>{QVLGameSupporterType::speedup});
    EXPECT_TRUE(board->isPaused());
    EXPECT_EQ(board->speed(), 0);
    EXPECT_TRUE(board->boardCropNode->isPaused());
    EXPECT_EQ(board->boardCropNode->speed(), 0);
    EXPECT_EQ(board->gameSupporterIsShowing, QVLGameSupporterType::speedup);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(Analytics::recordedNames().empty());

    ASSERT_TRUE(stack->pending);
    // Closing the popup ends the pause of both nodes and plays the level-up, whose completion
    // brings the count to 2.
    stack->pending(Value());
    EXPECT_FALSE(board->isPaused());
    EXPECT_EQ(board->speed(), 1);
    EXPECT_FALSE(board->boardCropNode->isPaused());
    EXPECT_EQ(board->boardCropNode->speed(), 1);
    EXPECT_FALSE(board->gameSupporterIsShowing);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{"speed_up_1"});

    // The next game's first rise plays the level-up at once, without the popup.
    Analytics::clearRecorded();
    auto later = fixtureBoard(QVLBoardInfo(QVLGameMode::classic, 5, 10));
    later->setStamp10(15);
    later->updateSpeedLevel();
    later->speedUpEffect([&] { ++completed; });
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(stack->requested.size(), 1u);
    EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{"speed_up_1"});

    // A popup that closes after its board is gone does nothing.
    later->offerSpeedUpSupporter([&] { ++completed; });
    // This copy of the completion outlives the board. It must notice that the board is gone, so
    // the count stays at 3.
    auto pending = stack->pending;
    later.reset();
    pending(Value());
    EXPECT_EQ(completed, 3);
}

// Even at 225 stamps, the fastest level, nothing falls by itself. A drag downward does not lower
// the piece bit by bit as on the classic board: it sends the piece to its landing place at once.
TEST_F(TouchTest, TheRelaxBoardNeverFallsAndADragDownDropsAtOnce) {
    auto board = recordingBoard<QVLBoardRelax>(5, 6, 225, QVLGameMode::relax);
    landCells(*board, {".....", ".....", ".....", ".....", "..1..", "..1.."});
    auto shape = enter(*board, piece({{0, 0, 3}}), 2, 6);
    const CGPoint start = shape->position();
    runFor(*board, 10);
    EXPECT_EQ(shape->position(), start);
    EXPECT_TRUE(board->landings.empty());

    // A level-up plays nothing.
    int completed = 0;
    board->speedUpEffect([&] { ++completed; });
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(Analytics::recordedNames().empty());

    // Sideways drags still move it at its waiting height; the first downward step drops it.
    const CGPoint down{100, 480};
    board->touchBegan(touchAt(down));
    board->touchMoved(touchAt({down.x + 84, down.y}));
    EXPECT_EQ(shape->shapeXPosition, 3);
    EXPECT_EQ(shape->y(), start.y);
    // 25 points down are too few to count as a step; at 31 the piece drops.
    board->touchMoved(touchAt({down.x + 84, down.y - 25}));
    EXPECT_TRUE(board->landings.empty());
    board->touchMoved(touchAt({down.x + 84, down.y - 31}));
    ASSERT_EQ(board->landings.size(), 1u);
    EXPECT_EQ(board->landings[0].x, 3);
    EXPECT_EQ(board->landings[0].y, 0);
    EXPECT_FALSE(board->touchIsEnable);
    EXPECT_EQ(board->shapeState, State::ended);

    // Nothing more once dropped, and nothing outside a guided step's columns.
    board->relaxDropStep();
    EXPECT_EQ(board->landings.size(), 1u);
    // Entering a new piece sets the state back to waiting and turns touch on again, which the drop
    // had switched off.
    auto next = enter(*board, piece({{0, 0, 3}}), 2, 6);
    // Only column 0 is allowed while the piece is over column 2, so the drop is refused. An empty
    // set lifts the limit, and the piece then lands at row 2, on the two cells already in its
    // column.
    board->gameSupporterLimitCases = {0};
    board->relaxDropStep();
    EXPECT_EQ(board->landings.size(), 1u);
    board->gameSupporterLimitCases = {};
    board->relaxDropStep();
    ASSERT_EQ(board->landings.size(), 2u);
    EXPECT_EQ(board->landings[1].y, 2);
}

}  // namespace
