// The rainbow booster: the bar filling with stamps, the get button, the rainbow piece taking the
// next piece's place, the video offer and the video itself.
#include <gtest/gtest.h>

#include "boardturn/TurnTestSupport.h"
#include "platform/foundation/MainQueue.h"

using Rainbow = TurnTest;

namespace {

// Needs no board, so a test can record a popup as seen before it creates one.
void markShown(QVLGameSupporterType type) { QVLBoard::markGameSupporterShown(type); }

}  // namespace

// Progress is stamps / 9, held at 1 from the ninth stamp on. The waiting piece fades in to at most
// 0.65 while the bar fills and jumps to 1 when it is full: 8 stamps give 0.65 x 8 / 9 = 0.578, 9
// give 1. The grid behind it fades the other way, to 1 - 8 / 9 = 0.111 at 8 stamps.
TEST_F(Rainbow, BarFillsWithCollectedStampsAndAFullBarShowsTheGetButton) {
    auto board = sceneBoard(newGame());
    board->startGame();
    // The stamp counts in the cases below are chosen around this limit, so the test stops here if
    // the fixture has another one.
    ASSERT_EQ(board->magicShapeLimit, 9);
    ASSERT_TRUE(board->magicShapeOnProgressBar && board->magicShapeGetButton && board->magicShapeProgressBar);
    auto waiting = board->magicShapeOnProgressBar;
    EXPECT_EQ(waiting->cells.size(), 1u);
    EXPECT_EQ(waiting->cells[0]->cellType, QVLCellType::detroySameColor);

    struct Case {
        int stamps;
        double progress;
        bool buttonShown;
        double pieceAlpha;
    };
    // The cases run on one board in this order. Going from 11 back to 3 shows that a full bar can
    // empty again and hide its button.
    for (const Case& c : {Case{0, 0, false, 0}, Case{8, 8.0 / 9, false, 0.65 * 8 / 9}, Case{9, 1, true, 1},
                          Case{11, 1, true, 1}, Case{3, 3.0 / 9, false, 0.65 * 3 / 9}}) {
        SCOPED_TRACE(c.stamps);
        board->magicShapeCreatedCount = c.stamps;
        // A duration of 0 applies the values at once, so they can be read without playing any
        // time.
        board->updateRainbowBar(0);
        EXPECT_NEAR(board->magicShapeProgressBar->progress, c.progress, 1e-9);
        EXPECT_EQ(!board->magicShapeGetButton->isHidden(), c.buttonShown);
        EXPECT_NEAR(waiting->alpha(), c.pieceAlpha, 1e-6);
        EXPECT_NEAR(board->magicShapeGrid->alpha(), 1 - c.progress, 1e-6);
    }
}

TEST_F(Rainbow, TheBarFillingUpPlaysItsSoundOnceAndStartsThePulse) {
    auto board = sceneBoard(newGame());
    board->startGame();
    // takePlayed hands over the sounds played so far and empties the list. This call throws away
    // those of the start, and each later count covers just the update before it.
    takePlayed();
    const std::string fullSound = QVLSoundManager::fileFor(QVLSoundType::createBonus).file;
    auto count = [&](const std::vector<std::string>& files) { return std::count(files.begin(), files.end(), fullSound); };

    board->magicShapeCreatedCount = 8;
    board->updateRainbowBar(0.5);
    EXPECT_EQ(count(takePlayed()), 0);
    // The sound belongs to the step from 8 to 9, not to the full state: the update at 10 finds the
    // bar already full and stays silent.
    board->magicShapeCreatedCount = 9;
    board->updateRainbowBar(0.5);
    EXPECT_EQ(count(takePlayed()), 1);
    EXPECT_TRUE(board->magicShapeOnProgressBar->actionForKey("scaleAction"));
    board->magicShapeCreatedCount = 10;
    board->updateRainbowBar(0.5);
    EXPECT_EQ(count(takePlayed()), 0);
    play(*board, 0.5);
    // Half a second into the pulse the piece stands at 0.9 of its usual scale on the bar.
    EXPECT_NEAR(board->magicShapeOnProgressBar->xScale(), 0.9 * board->magicShapeScaleRatio, 1e-6);
}

TEST_F(Rainbow, GetButtonSpendsAFullBarOnARainbowNextPiece) {
    auto board = sceneBoard(newGame());
    board->startGame();
    play(*board, 0.3);
    auto waiting = board->magicShapeOnProgressBar;
    // Both pieces are held on to, since the exchange is checked by identity: the waiting piece
    // itself must become the next one, and this one must leave the scene.
    auto givenUp = board->nextShape;

    // Not full: the button does nothing.
    board->magicShapeCreatedCount = 8;
    // The action is called directly, which gets past the hidden state of the button, so the action
    // has to check the stamps itself.
    board->magicShapeGetButton->action();
    EXPECT_EQ(board->nextShape, givenUp);
    EXPECT_EQ(board->magicShapeCreatedCount, 8);

    // Two more than the limit of 9. Spending the bar sets the count to 0 rather than carrying over
    // 11 - 9 = 2.
    board->magicShapeCreatedCount = 11;
    // Stands for a bar whose video has been used. Spending the bar starts a new one, which must
    // allow a video again.
    board->magicShapeRewardVideoAllow = false;
    takePlayed();
    board->magicShapeGetButton->action();
    EXPECT_EQ(board->magicShapeCreatedCount, 0);  // the two extra stamps are gone
    EXPECT_TRUE(board->magicShapeRewardVideoAllow);
    EXPECT_EQ(board->nextShape, waiting);
    ASSERT_TRUE(board->magicShapeOnProgressBar);
    EXPECT_NE(board->magicShapeOnProgressBar, waiting);  // a fresh one waits on the bar
    // Invisible from the start, as fits a bar with no stamps.
    EXPECT_DOUBLE_EQ(board->magicShapeOnProgressBar->alpha(), 0);
    EXPECT_TRUE(board->magicShapeGetButton->isHidden());
    const auto played = takePlayed();
    EXPECT_NE(std::find(played.begin(), played.end(), QVLSoundManager::fileFor(QVLSoundType::newBonus).file),
              played.end());

    // The pieces change places in the model at once, but their nodes need about a second to
    // arrive, so positions and scales are checked after it.
    play(*board, 1.1);
    EXPECT_FALSE(givenUp->parent());
    EXPECT_EQ(waiting->position(), board->nextShapeMold->position());
    EXPECT_DOUBLE_EQ(waiting->xScale(), board->nextShapeScaleRatio);
    EXPECT_DOUBLE_EQ(waiting->alpha(), 1);
    EXPECT_NEAR(board->magicShapeProgressBar->progress, 0, 1e-9);
    EXPECT_TRUE(board->magicShapeGetButton->isHidden());

    // The next turn plays the rainbow piece.
    board->currentShape->removeFromParent();
    board->currentShape = nullptr;
    // The rainbow piece comes up by the ordinary promotion of the next piece, with its cell type
    // kept.
    board->nextTurn();
    EXPECT_EQ(board->currentShape, waiting);
    EXPECT_EQ(board->currentShape->cells[0]->cellType, QVLCellType::detroySameColor);
}

// All conditions must hold together: a cell in row 6 or higher, a video ready and not yet used on
// this bar, and fewer than 9 stamps. Until the video popup was seen, 0, 7 and 8 stamps and a
// rainbow next piece also rule the offer out, while 3 stamps pass.
TEST_F(Rainbow, VideoOfferNeedsAHighBoardAndKeepsOffTheBarsEdgesUntilItsPopupWasSeen) {
    struct Case {
        const char* name;
        int highestRow;
        bool videoPopupSeen;
        int stamps;
        bool rainbowNext;
        bool videoReady;
        bool allowed;
        bool enabled;
    };
    const Case cases[] = {
        {"row 5 is too low", 5, true, 3, false, true, true, false},
        {"row 6 is high enough", 6, true, 3, false, true, true, true},
        {"no video", 6, true, 3, false, false, true, false},
        {"video spent on this bar", 6, true, 3, false, true, false, false},
        {"full bar", 6, true, 9, false, true, true, false},
        {"seen: edges do not matter", 6, true, 0, true, true, true, true},
        {"unseen, empty bar", 6, false, 0, false, true, true, false},
        {"unseen, limit - 1", 6, false, 8, false, true, true, false},
        {"unseen, limit - 2", 6, false, 7, false, true, true, false},
        {"unseen, middle", 6, false, 3, false, true, true, true},
        {"unseen, rainbow piece in play", 6, false, 3, true, true, true, false},
    };
    // Without this the offer would be off in every case, whatever the other conditions say.
    markShown(QVLGameSupporterType::rainbow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for each case, true or false, so that no case depends on the one before it.
        UserDefaults::standard().set("kQVLUserDefaultGSDidShow_rainbow_video", c.videoPopupSeen);
        auto board = sceneBoard(newGame());
        board->startGame();
        // Rows count from 0 and are listed top first: highestRow 5 makes six strings, and the 1 in
        // the front one becomes the single cell, in row 5.
        std::vector<std::string> rows(size_t(c.highestRow + 1), ".....");
        rows.front() = "1....";
        landCells(*board, rows);
        board->magicShapeCreatedCount = c.stamps;
        board->magicShapeRewardVideoAllow = c.allowed;
        // Changing the cell type is enough to make the drawn piece count as a rainbow piece.
        if (c.rainbowNext) board->nextShape->cells[0]->cellType = QVLCellType::detroySameColor;

        // Whether a video is ready is passed in, so the cases need no loaded ad.
        board->updateRainbowOffer(c.videoReady);
        auto button = board->magicShapeRewardButton;
        EXPECT_EQ(button->isUserInteractionEnabled(), c.enabled);
        EXPECT_NEAR(button->alpha(), c.enabled ? 1.0 : 0.4, 1e-6);  // the fixture's "disableAlpha"
    }
}

TEST_F(Rainbow, OfferWaitsForTheRainbowPopupAndIsOffOnceTheGameIsLost) {
    UserDefaults::standard().set("kQVLUserDefaultGSDidShow_rainbow_video", true);
    auto board = sceneBoard(newGame());
    board->startGame();
    // Seven single 1s reach row 6, the lowest height that allows the offer. The column adds up to
    // 7 and each row to 1, so no ten is formed.
    landCells(*board, std::vector<std::string>(7, "1...."));
    board->magicShapeCreatedCount = 3;
    // Everything else is in order for the offer, so it is off just because the rainbow popup has
    // not been seen. The same call turns it on below.
    board->updateRainbowOffer(true);
    EXPECT_FALSE(board->magicShapeRewardButton->isUserInteractionEnabled());
    markShown(QVLGameSupporterType::rainbow);
    board->updateRainbowOffer(true);
    EXPECT_TRUE(board->magicShapeRewardButton->isUserInteractionEnabled());
    // The loss has to disable the button by itself; updateRainbowOffer is not called again.
    board->loseGame();
    EXPECT_FALSE(board->magicShapeRewardButton->isUserInteractionEnabled());
}

TEST_F(Rainbow, AWatchedVideoGivesTheRainbowPieceAndAFailedOneOnlyRefreshesTheOffer) {
    ZPRewarded& rewarded = ZPRewarded::shared();
    markShown(QVLGameSupporterType::rainbow);
    markShown(QVLGameSupporterType::rainbow_video);
    struct Case {
        bool watched;
        std::vector<std::string> events;
    };
    for (const Case& c : {Case{true, {"watch_reward_video_success", "watch_reward_video_success_magicshape"}},
                          Case{false, {"watch_reward_video_failed", "watch_reward_video_failed_magicshape"}}}) {
        SCOPED_TRACE(c.watched);
        // Closing a video uses it up, so the second case would have none to present without a new
        // fill.
        AdClientSettings::setRewardedFill(true);  // a video loaded for each case
        // Emptied before the board is made, because the recorded names are later compared as a
        // whole list: an extra event would fail the test too.
        Analytics::clearRecorded();
        auto board = sceneBoard(newGame());
        board->startGame();
        play(*board, 0.3);
        landCells(*board, std::vector<std::string>(7, "1...."));
        board->magicShapeCreatedCount = 3;
        board->updateRainbowOffer(true);
        ASSERT_TRUE(board->magicShapeRewardButton->isUserInteractionEnabled());
        auto waiting = board->magicShapeOnProgressBar;
        auto next = board->nextShape;

        board->rainbowVideoButtonTapped();
        // The button goes off and the board pauses within the tap, before the queue is drained, so
        // a second tap finds it disabled.
        EXPECT_FALSE(board->magicShapeRewardButton->isUserInteractionEnabled());
        EXPECT_TRUE(board->isPaused());
        EXPECT_TRUE(board->boardCropNode->isPaused());
        // Work posted to the main queue has to run before the presentation can be checked.
        MainQueue::main().drain(1e9);
        ASSERT_TRUE(rewarded.isPresenting());
        rewarded.closeVideo(c.watched);

        EXPECT_FALSE(board->isPaused());
        EXPECT_DOUBLE_EQ(board->speed(), 1);
        EXPECT_FALSE(board->boardCropNode->isPaused());
        EXPECT_EQ(Analytics::recordedNames(), c.events);
        if (c.watched) {
            EXPECT_EQ(board->nextShape, waiting);
            // Unlike the get button, which allows a video again, the video's gift leaves it
            // disallowed. The emptied bar would otherwise earn a second video straight away.
            EXPECT_FALSE(board->magicShapeRewardVideoAllow);
            EXPECT_EQ(board->magicShapeCreatedCount, 0);
            board->updateRainbowOffer(true);  // one video per bar
            EXPECT_FALSE(board->magicShapeRewardButton->isUserInteractionEnabled());
        } else {
            // A failed video costs nothing: the next piece, the permission and the three stamps
            // all stay.
            EXPECT_EQ(board->nextShape, next);
            EXPECT_TRUE(board->magicShapeRewardVideoAllow);
            EXPECT_EQ(board->magicShapeCreatedCount, 3);
            // Refreshed for what is loaded now: nothing, until the next video arrives.
            EXPECT_FALSE(board->magicShapeRewardButton->isUserInteractionEnabled());
            AdClientSettings::setRewardedFill(true);
            // Asks for the real state this time, now that a video can be loaded again.
            board->updateRainbowOffer(rewarded.isVideoReady());
            EXPECT_TRUE(board->magicShapeRewardButton->isUserInteractionEnabled());
        }
    }
}

TEST_F(Rainbow, TappingWithoutAVideoOnlyDisablesTheButton) {
    markShown(QVLGameSupporterType::rainbow);
    markShown(QVLGameSupporterType::rainbow_video);
    auto board = sceneBoard(newGame());
    board->startGame();
    landCells(*board, std::vector<std::string>(7, "1...."));
    board->magicShapeCreatedCount = 3;
    // Claims a video that is not there, which gets the button enabled and leaves it to the tap to
    // find out.
    board->updateRainbowOffer(true);
    ASSERT_TRUE(board->magicShapeRewardButton->isUserInteractionEnabled());
    board->rainbowVideoButtonTapped();  // the fixture has no video ready
    EXPECT_FALSE(board->magicShapeRewardButton->isUserInteractionEnabled());
    // A pause here would last, since no video would close to lift it.
    EXPECT_FALSE(board->isPaused());
    EXPECT_FALSE(ZPRewarded::shared().isPresenting());
}
