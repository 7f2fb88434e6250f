// The scripted tutorial's steps on a board set up for it: the second half of the first step, and
// step 2's wrong drop with its sum expression and the try-again that brings the piece back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OtherFiles/Scripts/Labels/QVLLimitedLabel.h"
#include "boardturn/TurnTestSupport.h"
#include "platform/scene/UITouch.h"
#include "zpsdk/ZPButton.h"

namespace {

// The tutorial's overlay with the panels the two steps use.
struct Overlay {
    // The board is handed only this root node, so it has to reach the panels through their names
    // and nesting. The other pointers are the test's own handles on the same nodes.
    SKNodePtr root = SKNode::make();
    SKNodePtr firstHalf, secondHalf, rightWay, wrongWay;
    std::shared_ptr<SKLabelNode> calculator;
    std::shared_ptr<ZPButton> tryAgain;

    // The default argument is evaluated at each call, so a call without a node gets a fresh one
    // and no two panels share a node.
    static SKNodePtr child(const SKNodePtr& parent, const char* name, SKNodePtr node = SKNode::make()) {
        node->setName(name);
        parent->addChild(node);
        return node;
    }

    // The names repeat on different levels: the outer "step0" is the whole first step, and its
    // children "step0" and "step1" are that step's two halves. The second half and the wrong-way
    // panel start hidden, so a test can tell a panel that was shown from one that was left alone.
    Overlay() {
        auto step0 = child(root, "step0");
        firstHalf = child(step0, "step0");
        secondHalf = child(step0, "step1");
        secondHalf->setHidden(true);
        auto step2 = child(root, "step2");
        rightWay = child(step2, "rightWay");
        wrongWay = child(step2, "wrongWay");
        wrongWay->setHidden(true);
        calculator = SKLabelNode::withFontNamed("BebasNeue");
        child(wrongWay, "calculatorLb", calculator);
        tryAgain = SKNode::make<ZPButton>();
        child(wrongWay, "btnTryAgain", tryAgain);
    }
};

class Tutorial : public TurnTest {
protected:
    // A 5 x 10 tutorial board at step 2 whose middle column holds 4 (bottom) and 3, with the
    // given number as its first piece, entered and ready to be dropped.
    std::shared_ptr<ScriptedBoard> stepTwoBoard(int number) {
        // The order matters. Grid, sums, tutorial state and script are in place before startGame,
        // because that call brings in the first piece. The overlay is also attached before the
        // try-again button is bound, since the button is found in it.
        auto board = sceneBoard(newGame());
        landCells(*board, {"..3..", "..4.."});
        board->updateLineSums();
        board->startWithTutorial = true;
        board->tutorialStepIndex = 2;
        board->tutorialNode = overlay_.root;
        board->addChild(overlay_.root);
        board->bindTutorialTryAgainButton();
        board->script = {{number}, {1}};
        board->startGame();
        // Lets the entrance finish, because a piece still on its way in is not ready for a drop.
        play(*board, 0.3);
        return board;
    }

    // A touch with no scene behind it, meant for calling the board's handlers directly instead of
    // going through a view.
    static TouchSet touchAt(CGPoint p) { return {std::make_shared<UITouch>(std::weak_ptr<SKScene>{}, p, p, 0.0)}; }

    // Googletest builds a new fixture for each test, so the panels' hidden flags never carry over
    // from one test to the next.
    Overlay overlay_;
};

TEST_F(Tutorial, SecondHalfOfTheFirstStepShowsOncePerGame) {
    struct Case {
        const char* name;
        bool tutorial;
        int step;
        bool completed, shownBefore;
        bool shows;
    };
    // Four conditions must hold together: a tutorial game, step 0, first half completed, and
    // second half not shown yet. Each of the first four rows breaks exactly one of them, so a
    // dropped check fails under its own name. The last row meets them all.
    for (const Case& c : {Case{"an ordinary game", false, 0, true, false, false},
                          Case{"another step", true, 1, true, false, false},
                          Case{"first half not done", true, 0, false, false, false},
                          Case{"already shown", true, 0, true, true, false},
                          Case{"due", true, 0, true, false, true}}) {
        SCOPED_TRACE(c.name);
        // A new overlay per row, so the panels start in their initial state even when the row says
        // the second half was shown before.
        Overlay overlay;
        auto board = plainBoard(5, 10);
        board->tutorialNode = overlay.root;
        board->startWithTutorial = c.tutorial;
        board->tutorialStepIndex = c.step;
        board->tutorialCompleteStep0_0 = c.completed;
        board->tutorialStep0_1DidShow = c.shownBefore;

        board->showTutorialStep0_1();
        // The flag is never cleared by the call: in the "already shown" row it stays true although
        // nothing is shown, while the panels keep the overlay's initial state.
        EXPECT_EQ(board->tutorialStep0_1DidShow, c.shownBefore || c.shows);
        EXPECT_EQ(overlay.firstHalf->isHidden(), c.shows);
        EXPECT_EQ(overlay.secondHalf->isHidden(), !c.shows);
        if (!c.shows) continue;
        // The half is unhidden at alpha 0 and then fades in, so it does not flash at full strength
        // first.
        EXPECT_EQ(overlay.secondHalf->alpha(), 0);
        advance(*overlay.secondHalf, 0.5, 5);
        EXPECT_DOUBLE_EQ(overlay.secondHalf->alpha(), 1);

        // A second call leaves the shown half as it is.
        board->showTutorialStep0_1();
        // Showing it again would put alpha back to 0 and queue another fade. Alpha 1 with no
        // running action rules out both.
        EXPECT_DOUBLE_EQ(overlay.secondHalf->alpha(), 1);
        EXPECT_FALSE(overlay.secondHalf->hasActions());
    }
}

// Both rounds have step 0 and its first half completed, so the tutorial flag alone decides whether
// the end of a touch swaps the halves.
TEST_F(Tutorial, TouchEndShowsTheSecondHalfOnlyInATutorialGame) {
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial);
        Overlay overlay;
        auto board = sceneBoard(newGame());
        board->tutorialNode = overlay.root;
        board->startWithTutorial = tutorial;
        board->tutorialStepIndex = 0;
        board->tutorialCompleteStep0_0 = true;
        board->startGame();
        play(*board, 0.3);
        ASSERT_TRUE(board->touchIsEnable);

        // Touch down and up are at the same point on the piece, so no drag is needed to bring up
        // the second half.
        const CGPoint at = board->currentShape->position();
        board->touchBegan(touchAt(at));
        board->touchEnded(touchAt(at));
        EXPECT_EQ(overlay.secondHalf->isHidden(), !tutorial);
        EXPECT_EQ(overlay.firstHalf->isHidden(), tutorial);
        EXPECT_EQ(board->tutorialStep0_1DidShow, tutorial);
    }
}

TEST_F(Tutorial, WrongDropIsTakenBackAndTryAgainBringsThePieceToTheTop) {
    auto board = stepTwoBoard(2);
    auto piece = board->currentShape;
    auto waiting = board->nextShape;
    ASSERT_TRUE(piece);
    // Column 2 is the middle of columns 0 to 4, the one that already holds 4 and 3.
    ASSERT_EQ(piece->shapeXPosition, 2);
    board->hardDrop();
    play(*board, 0.5);

    // 2 on 3 on 4 is not ten: the drop is taken back, the panel says why.
    EXPECT_EQ(board->currentShape, piece);
    EXPECT_EQ(board->nextShape, waiting);
    // The grid is indexed column first, then row from the bottom. With 4 in row 0 and 3 in row 1
    // the piece would have landed in row 2, and that cell must be empty again.
    EXPECT_FALSE(board->cellsOnBoard[2][2]);
    EXPECT_EQ(std::count(board->shapesOnBoard.begin(), board->shapesOnBoard.end(), piece), 0);
    EXPECT_FALSE(overlay_.wrongWay->isHidden());
    EXPECT_TRUE(overlay_.rightWay->isHidden());
    // The overlay was built with a plain label. By now a QVLLimitedLabel answers to the same name,
    // so it is looked up again instead of using the overlay's old pointer.
    auto label = std::dynamic_pointer_cast<QVLLimitedLabel>(overlay_.wrongWay->childNode("calculatorLb"));
    ASSERT_TRUE(label);
    // The terms run from the top of the column down: the dropped 2, then 3, then 4.
    EXPECT_EQ(label->text(), std::optional<std::string>("2 + 3 + 4 = 9"));
    EXPECT_TRUE(label->children().empty());  // no box on this panel
    EXPECT_FALSE(board->touchIsEnable);
    // The take-back is only half done here: the piece is current again, but its cell still hangs
    // on the board until try again returns it.
    ASSERT_EQ(piece->cells.front()->parent(), board.get());

    // Outside step 2 the button does nothing.
    board->tutorialStepIndex = 1;
    overlay_.tryAgain->action();
    EXPECT_FALSE(overlay_.wrongWay->isHidden());
    EXPECT_EQ(piece->cells.front()->parent(), board.get());
    board->tutorialStepIndex = 2;

    // A leftover turn, set so that the zero rotation checked after the glide has something to
    // undo.
    piece->setZRotation(0.4);
    overlay_.tryAgain->action();
    EXPECT_TRUE(overlay_.wrongWay->isHidden());
    EXPECT_FALSE(overlay_.rightWay->isHidden());
    EXPECT_EQ(overlay_.rightWay->alpha(), 0);
    EXPECT_FALSE(board->touchIsEnable);
    // The cells are the piece's again, the piece waits above the middle column.
    EXPECT_EQ(piece->cells.front()->parent(), piece.get());
    EXPECT_EQ(piece->cells.front()->zPosition(), 0);
    EXPECT_EQ(piece->parent(), board.get());
    EXPECT_EQ(piece->zPosition(), 2);
    EXPECT_EQ(piece->shapeXPosition, 2);
    // Rows run from 0 to 9, so 10 is the first row above the field.
    EXPECT_EQ(piece->shapeYPosition, 10);
    // All five columns can take the piece, listed from the middle outwards: 2, then 1 and 3, then
    // 0 and 4.
    EXPECT_EQ(board->currentShapeDroppableCases, (std::vector<int>{2, 1, 3, 0, 4}));
    EXPECT_EQ(board->allYPosCases, std::vector<int>{10});
    ASSERT_TRUE(board->boardInfo->currentShape);
    EXPECT_EQ(board->boardInfo->currentShape->shapeYPosition, 10);
    // Its shadow marks the landing again; the sums are those without it.
    ASSERT_TRUE(piece->shadowShape->parent());
    EXPECT_EQ(piece->shadowShape->shapeXPosition, 2);
    EXPECT_EQ(piece->shadowShape->shapeYPosition, 2);
    // 4 + 3 = 7. A sum of 9 would mean that the piece or its shadow was still being counted.
    EXPECT_EQ(board->columnNumberLabels[2]->numberLabel->value, 7);

    // At 0.1 s the glide is still running and touches stay off, so the piece cannot be grabbed on
    // its way. At 0.25 s it has ended.
    play(*board, 0.1);
    EXPECT_FALSE(board->touchIsEnable);  // only when the glide ends
    play(*board, 0.15);
    EXPECT_TRUE(board->touchIsEnable);
    EXPECT_EQ(board->shapeState, QVLBoard::movingShapeState::waiting);
    EXPECT_EQ(piece->position(), board->positionOfShape(*piece));
    EXPECT_DOUBLE_EQ(piece->xScale(), 1);
    EXPECT_DOUBLE_EQ(piece->zRotation(), 0);
    EXPECT_DOUBLE_EQ(overlay_.rightWay->alpha(), 1);
    EXPECT_FALSE(board->gameWasLose);
}

TEST_F(Tutorial, TryAgainWithoutALandingColumnLosesAfterTheGlide) {
    auto board = stepTwoBoard(2);
    board->hardDrop();
    play(*board, 0.5);
    ASSERT_FALSE(overlay_.wrongWay->isHidden());
    // Ten full rows on a board ten rows high leave no column to drop into.
    landCells(*board, std::vector<std::string>(10, "11111"));
    // Emptied here so that the count below covers only what try again writes.
    Console::clear();

    overlay_.tryAgain->action();
    EXPECT_TRUE(board->currentShapeDroppableCases.empty());
    // The loss is found and logged at once, but gameWasLose turns true only when the glide ends.
    // Code that reads the flag right after the button press still sees a running game.
    EXPECT_EQ(consoleCount("lose game"), 1);
    // With no droppable column to choose from, the piece still goes back to the middle one.
    EXPECT_EQ(board->currentShape->shapeXPosition, 2);
    EXPECT_FALSE(board->gameWasLose);
    play(*board, 0.25);
    EXPECT_TRUE(board->gameWasLose);
    EXPECT_FALSE(board->touchIsEnable);
}

}  // namespace
