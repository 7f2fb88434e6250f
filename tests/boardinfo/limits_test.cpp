// A saved game whose counts stand at the largest int, resumed on the game screen in every mode:
// the first piece, dragged to a point 1e300 below, lands where a long drag lands it, the line
// clears, and every count stays at the largest int through the turn, the next save and the end
// of the game, instead of wrapping around.
#include <climits>

#include "BoardInfoTestSupport.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "board/QVLBoard.h"
#include "player/QVLUserData.h"
#include "screens/ScreensTestSupport.h"

namespace {

// The end-of-game gate without an interstitial: the game-over screen follows at once.
class NoAdServices : public RecordingServices {
public:
    void showEndGameInterstitial(Continuation presentGameOver) override {
        if (presentGameOver) presentGameOver();
    }
};

class LimitsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        QVLScreenServices::install(std::make_shared<NoAdServices>());
    }
};

QVLShapeInfo single(int x, int y, int number, int colour) { return piece({cell(0, 0, number)}, x, y, colour); }

// One piece waits over column 2 of a 5 x 10 board; dropped, it completes row 0 by the mode's rule.
QVLBoardInfo gameAtTheLimits(QVLGameMode mode) {
    QVLBoardInfo info(mode, 5, 10);
    switch (mode) {
        case QVLGameMode::classic:
        case QVLGameMode::relax:  // 4 + 3 + 3
            info.shapesOnBoard = {single(0, 0, 4, 0), single(1, 0, 3, 1)};
            info.currentShape = single(2, 10, 3, 3);
            break;
        case QVLGameMode::tetris:  // a full row
            info.shapesOnBoard = {single(0, 0, 1, 0), single(1, 0, 2, 1), single(3, 0, 4, 3), single(4, 0, 5, 4)};
            info.currentShape = single(2, 10, 6, 5);
            break;
        case QVLGameMode::match3:  // three of one colour
            info.shapesOnBoard = {single(1, 0, 1, 2), single(3, 0, 4, 2)};
            info.currentShape = single(2, 10, 3, 2);
            break;
    }
    info.nextShape = single(0, 0, 2, 4);
    info.appendTurnInfo(QVLTurnInfo{});
    info.score = info.stamp10 = info.totalTurnCount = info.reviceCount = INT_MAX;
    return info;
}

TEST_F(LimitsTest, CountsAtTheLargestIntAndFarTouchesPlayOnInEveryMode) {
    struct Case {
        QVLGameMode mode;
        bool stampsForTheClear;  // match3 gives points only
    };
    for (const Case c : {Case{QVLGameMode::classic, true}, Case{QVLGameMode::relax, true},
                         Case{QVLGameMode::tetris, true}, Case{QVLGameMode::match3, false}}) {
        SCOPED_TRACE(modeWord(c.mode));
        saveBoardInfo(gameAtTheLimits(c.mode));
        present();
        run(0.1);
        scene_->mainNode->startGameMode(c.mode, false);
        run(2.2);  // the screen comes in, then the piece
        auto board = scene_->gameObject->boardGame;
        ASSERT_TRUE(board && board->boardInfo && board->currentShape);
        EXPECT_EQ(board->currentShape->shapeXPosition, 2);

        // Far sideways first (no column there), then far down: the piece goes to its landing place.
        const CGPoint start = scene_->convertPointToView({42, -470});
        view_->touchDown(start);
        run(0.2);  // past the long-drag window: a far drag steps the piece down
        for (const CGPoint far : {CGPoint{1e300, start.y}, CGPoint{-1e300, start.y}, CGPoint{start.x, 1e300}}) {
            view_->touchMove(far);
            run(kFrame);
        }
        view_->touchUp(start);  // back where it began: no swipe, the drag alone brings the piece down
        EXPECT_EQ(board->currentShape->shapeXPosition, 2) << "no column lies that far to either side";
        run(3.0);

        const QVLBoardInfo& info = *board->boardInfo;
        EXPECT_TRUE(board->shapesOnBoard.empty()) << "the dragged piece landed and row 0 cleared";
        EXPECT_EQ(info.score, INT_MAX);
        EXPECT_EQ(info.stamp10, INT_MAX);
        EXPECT_EQ(info.totalTurnCount, INT_MAX);
        if (c.stampsForTheClear) { EXPECT_GT(board->magicShapeCreatedCount, 0); }
        EXPECT_FALSE(board->gameWasLose);

        board->saveGame();  // what a pause does
        const auto saved = loadBoardInfo(c.mode);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->score, INT_MAX);
        EXPECT_EQ(saved->stamp10, INT_MAX);
        EXPECT_EQ(saved->totalTurnCount, INT_MAX);
        EXPECT_EQ(saved->reviceCount, INT_MAX);

        // The end of the game takes the count to the best and the game-over screen.
        board->loseGame();
        run(4.0);
        EXPECT_EQ(QVLUserData::shared().bestStamp(c.mode), INT_MAX);
        EXPECT_FALSE(loadBoardInfo(c.mode));
    }
}

}  // namespace
