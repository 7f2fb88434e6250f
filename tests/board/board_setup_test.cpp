// The board factory, the board's defaults and its set-up from the board scene: which class each
// mode gets, what moves in from the scene, which nodes are bound, the relax title, and boards
// whose scene lacks nodes.
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "OtherFiles/Scripts/Labels/SKDropShadowLabelNode.h"
#include "board/QVLBoardRelax.h"
#include "libs_oxmira/ZPFakeButton.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/RemoteConfig.h"

namespace {

// Builds boards from scene fixtures and checks what they hold afterwards, largely before a game is
// applied. A board comes about in two stages: makeBoard picks the class for the mode, takes in the
// children of the scene's "mainNode" and binds named nodes to fields, then applyBoardInfo lays out
// the grid from a boardInfo that has to be set first. The tests compare the bound fields with the
// node tree, and read the console to see what was created, destroyed or reported missing. The
// touch cases at the end need only fields, so they use a board without a scene.
class BoardFactory : public BoardTest {};

// The raw values are cast, so a mode with no class of its own can be tried too: 7 gets the base
// class, just as 0 does.
TEST_F(BoardFactory, EachModeGetsItsClass) {
    const struct {
        int raw;
        const char* cls;
    } cases[] = {{0, "QVLBoard"}, {1, "QVLBoardRelax"}, {2, "QVLBoardTetris"}, {3, "QVLBoardMatch3"}, {7, "QVLBoard"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        auto board = QVLBoard::makeBoard(static_cast<QVLGameMode>(c.raw), std::nullopt);
        EXPECT_EQ(board->className(), c.cls);
        EXPECT_TRUE(board->isKindOfClass("QVLBoard"));
    }
}

TEST_F(BoardFactory, MovesTheMainNodeChildrenInOrderUnpausedAndConvertsShadowLabels) {
    auto scene = SceneLoader::loadNode(kBoardFixtureScene);
    // This copy of the scene only supplies the expected names. The factory loads its own and moves
    // the children out of that one.
    ASSERT_TRUE(scene);
    std::vector<std::string> expected;
    for (const auto& child : scene->childNode("mainNode")->children()) expected.push_back(child->name());

    auto board = QVLBoard::makeBoard(QVLGameMode::classic, kBoardFixtureScene);
    // Markers the set-up takes away are gone; everything else keeps the scene's order.
    std::vector<std::string> kept;
    // The positions of these two markers live on in repareShapePosition and magicShapePosition, so
    // the nodes themselves are not needed after the set-up.
    for (const auto& name : expected)
        if (name != "repareShapeMold" && name != "magicShapeMold") kept.push_back(name);
    std::vector<std::string> got;
    for (const auto& child : board->children()) {
        got.push_back(child->name());
        EXPECT_FALSE(child->isPaused()) << child->name();
    }
    // Comparing whole lists checks order as well as content: a child that is lost, added or moved
    // out of place fails here.
    EXPECT_EQ(got, kept);
    EXPECT_FALSE(board->isPaused());
    EXPECT_FALSE(board->parent());

    // The score's label had a "shadowConfig" child: it arrives as a drop-shadow label.
    ASSERT_TRUE(board->scoreLabel);
    // The score node holds its label weakly. The label lives through its place in the tree, so a
    // replacement has to be attached under the score node, as the parent check below confirms.
    auto label = board->scoreLabel->label.lock();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->className(), "SKDropShadowLabelNode");
    EXPECT_EQ(label->parent(), board->scoreLabel.get());
    // The front line is the oldest one, so neither loading the scene above nor the factory may log
    // anything before the board announces itself.
    EXPECT_EQ(Console::lines().front(), "init QVLBoard");
}

TEST_F(BoardFactory, WithoutUsableSceneTheSetUpStillRunsOnAnEmptyBoard) {
    const std::optional<std::string> names[] = {std::nullopt, std::string("NoSuchBoard.sks"),
                                                std::string("BoardWithoutMainNode.sks")};
    for (const auto& name : names) {
        SCOPED_TRACE(name.value_or("(none)"));
        // Clearing in each round keeps the count at 1 per board; without it the second round would
        // find two lines.
        Console::clear();
        auto board = QVLBoard::makeBoard(QVLGameMode::tetris, name);
        EXPECT_TRUE(board->children().empty());
        EXPECT_EQ(consoleLinesContaining("init QVLBoard"), 1);
        EXPECT_FALSE(board->scoreLabel);
    }
}

TEST_F(BoardFactory, DefaultsOfANewBoard) {
    RemoteConfig config;
    Dictionary defaults;
    defaults.set(kQVLNumberOfStampsForEachRainbowKey, 0);
    config.setDefaults(defaults);
    // The configuration is a local object passed by address, so it is taken out again right after
    // the board is made and before any check. Left in place, it would dangle for later tests.
    QVLFirebaseConfig::setConfig(&config);
    auto board = QVLBoard::makeBoard(QVLGameMode::classic, std::nullopt);
    QVLFirebaseConfig::setConfig(nullptr);

    EXPECT_EQ(board->shapeState, QVLBoard::movingShapeState::waiting);
    EXPECT_EQ(board->tutorialStepIndex, -1);
    EXPECT_EQ(board->gameSupporterStepIndex, -1);
    EXPECT_TRUE(board->isTapOnSceen);
    EXPECT_TRUE(board->firstDestroyCell);
    EXPECT_TRUE(board->magicShapeRewardVideoAllow);
    EXPECT_FALSE(board->gameSupporterIsShowing);
    EXPECT_EQ(board->magicShapeLimit, 9);  // 0 from remote configuration
    EXPECT_EQ(board->shapeSpeedLevelsDetail.size(), 16u);
    // With no scene there are no markers to read, so both places keep these defaults. The fixture
    // scene replaces them with (-600, 300) and (-300, 310).
    EXPECT_EQ(board->repareShapePosition, (CGPoint{-700, 400}));
    EXPECT_EQ(board->magicShapePosition, (CGPoint{-700, 400}));
    EXPECT_FALSE(board->boardInfo);
    EXPECT_EQ(board->stamp10(), 0);

    // This drops the test's only reference. The line is logged only if nothing else, such as a
    // child or a button action, keeps the board alive through a cycle.
    board.reset();
    EXPECT_EQ(consoleLinesContaining("deinit QVLBoard"), 1);
}

class BoardSetUp : public BoardTest {};

TEST_F(BoardSetUp, BindsTheNamedNodesOfTheScene) {
    auto board = QVLBoard::makeBoard(QVLGameMode::classic, kBoardFixtureScene);

    ASSERT_TRUE(board->scoreLabel);
    EXPECT_EQ(board->scoreLabel->value, 0);
    EXPECT_EQ(board->scoreLabel->label.lock()->text(), "0");
    ASSERT_TRUE(board->levelLabel);
    EXPECT_EQ(board->levelLabel->label.lock()->text(), "0");

    EXPECT_EQ(board->repareShapePosition, (CGPoint{-600, 300}));
    EXPECT_EQ(board->magicShapePosition, (CGPoint{-300, 310}));
    // The leading "//" searches the whole tree, so this also rules out that a marker was merely
    // moved under another node.
    EXPECT_FALSE(board->childNode("//repareShapeMold"));
    EXPECT_FALSE(board->childNode("//magicShapeMold"));
    EXPECT_EQ(board->nextShapeMold, board->childNode("nextShapeMold"));
    EXPECT_DOUBLE_EQ(board->nextShapeScaleRatio, 0.6);
    EXPECT_EQ(board->currentShapeMold, board->childNode("currentShapeMold"));
    EXPECT_FLOAT_EQ(board->childNode("tempBoard")->zPosition(), 2.1f);
    EXPECT_EQ(board->stamp10Icon, board->childNode("stamp10Icon"));
    EXPECT_EQ(board->levelIcon, board->childNode("levelNode/levelIcon"));

    // Rainbow bar: raised, its grid bound, its head clipped by a copy of the bar's mask.
    ASSERT_TRUE(board->magicShapeProgressBar);
    EXPECT_FLOAT_EQ(board->magicShapeProgressBar->zPosition(), 1.1f);
    ASSERT_TRUE(board->magicShapeGrid);
    EXPECT_EQ(board->magicShapeGrid->name(), "grid");
    EXPECT_FLOAT_EQ(board->magicShapeGrid->zPosition(), 1.0f);
    // Both bars must have the same chain of bar, crop node and head, with the mask on the crop
    // node.
    for (const auto& bar : {board->magicShapeProgressBar, board->levelProgressBar}) {
        ASSERT_TRUE(bar);
        auto head = bar->headSprite;
        ASSERT_TRUE(head);
        auto crop = dynamic_cast<SKCropNode*>(head->parent());
        ASSERT_NE(crop, nullptr);
        EXPECT_EQ(crop->parent(), bar.get());
        EXPECT_FLOAT_EQ(head->zPosition(), 0.0f);
        auto mask = std::dynamic_pointer_cast<SKSpriteNode>(crop->maskNode());
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->texture()->name(), "progress/mask");
        EXPECT_DOUBLE_EQ(bar->progress, 0.0);
    }
    // Depth adds up along the parents, so the crop node carries the head's height while the head
    // stays at 0: 1.1 + 0.4 + 0 puts it at 1.5 in the board.
    EXPECT_FLOAT_EQ(board->magicShapeProgressBar->headSprite->parent()->zPosition(), 0.4f);

    // Buttons: the get button hidden, with a touch cover above its children.
    ASSERT_TRUE(board->magicShapeRewardButton);
    ASSERT_TRUE(board->magicShapeGetButton);
    EXPECT_TRUE(board->magicShapeGetButton->isHidden());
    EXPECT_TRUE(board->magicShapeGetButton->isUserInteractionEnabled());
    auto cover = board->magicShapeGetButton->childNodeAs<ZPFakeButton>("ZPFakeButton");
    ASSERT_TRUE(cover);
    EXPECT_FLOAT_EQ(cover->zPosition(), 2.0f);
    EXPECT_FALSE(board->magicShapeRewardButton->isHidden());

    // Congratulation names: two empty lists for the counts 0 and 1, then 2 to 5.
    ASSERT_EQ(board->congratulationMultilineNames.size(), 6u);
    EXPECT_EQ(board->congratulationMultilineNames[2], (std::vector<std::string>{"double_a", "double_b"}));
    // The index is the count itself, so a count without names keeps an empty list. Leaving it out
    // would shift "mega" from 5 to 4.
    EXPECT_TRUE(board->congratulationMultilineNames[3].empty());
    EXPECT_EQ(board->congratulationMultilineNames[5], (std::vector<std::string>{"mega"}));
    EXPECT_EQ(board->congratulationComboStreakNames[3], (std::vector<std::string>{"streak"}));
    EXPECT_EQ(board->congratulationMultilineIndexes.size(), 6u);
    EXPECT_EQ(board->congratulationClearAllNames, (std::vector<std::string>{"clean"}));
    EXPECT_EQ(board->congratulationParticleName, "TestSpark");

    EXPECT_EQ(consoleLinesContaining("QVLBoard: the board scene has no"), 0);
}

TEST_F(BoardSetUp, NodesUsedWithoutTestsAreReportedOnceEachWhenMissing) {
    auto board = QVLBoard::makeBoard(QVLGameMode::classic, "BoardWithoutNodes.sks");
    EXPECT_EQ(consoleLinesContaining("QVLBoard: the board scene has no //levelLabel"), 1);
    EXPECT_EQ(consoleLinesContaining("QVLBoard: the board scene has no //levelProgressBar"), 1);
    EXPECT_EQ(consoleLinesContaining("QVLBoard: the board scene has no //magicShape_GetBlock"), 1);
    // The total equals the three lines named above, so no other missing node is reported. The
    // score label is missing too, yet adds no line.
    EXPECT_EQ(consoleLinesContaining("QVLBoard: the board scene has no"), 3);
    EXPECT_FALSE(board->levelLabel);
    EXPECT_FALSE(board->levelProgressBar);
    EXPECT_FALSE(board->magicShapeGetButton);
    EXPECT_FALSE(board->scoreLabel);
    EXPECT_EQ(board->repareShapePosition, (CGPoint{-700, 400}));
    // Only the two empty lists for the counts 0 and 1 remain, so code that indexes by a count of 2
    // or more must check the size first.
    EXPECT_EQ(board->congratulationMultilineNames.size(), 2u);

    // The board still takes a game and lays out its grid.
    board->boardInfo = QVLBoardInfo(QVLGameMode::classic, 5, 10);
    board->applyBoardInfo();
    // The outer index of the map is the column, so its size is the width 5, not the height 10.
    EXPECT_EQ(board->map.size(), 5u);

    // A level label without its text label is the one line.
    Console::clear();
    auto other = QVLBoard::makeBoard(QVLGameMode::classic, "BoardLevelLabelWithoutText.sks");
    ASSERT_TRUE(other->levelLabel);
    EXPECT_FALSE(other->levelLabel->label.lock());
    // The total and the named line are both 1, so they are the same line: the node itself was
    // found, and only its text is reported.
    EXPECT_EQ(consoleLinesContaining("QVLBoard: the board scene has no"), 1);
    EXPECT_EQ(consoleLinesContaining("mainLabel under //levelLabel"), 1);
}

// Counts the rainbow pieces asked for.
class CountingBoard : public QVLBoard {
public:
    // Counting instead of building a piece lets the test watch the button's decision alone,
    // without a grid or a current piece.
    void createMagicShape() override { ++made; }
    int made = 0;
};

TEST_F(BoardSetUp, TheGetButtonSpendsAFullBarOnARainbowPiece) {
    // The factory chooses the class by mode and cannot make this one, so the test repeats its
    // steps by hand: load the scene, hand over the children, then run the set-up, which needs them
    // in place to bind them.
    auto board = SKNode::make<CountingBoard>();
    auto scene = SceneLoader::loadNode(kBoardFixtureScene);
    // The loop walks a copy of the list, because moving a child to another parent can change the
    // list it came from.
    for (const auto& child : std::vector<SKNodePtr>(scene->childNode("mainNode")->children())) board->addChild(child);
    board->setUpBoardNodes();
    ASSERT_TRUE(board->magicShapeGetButton);
    // The action is copied out so that it can be called without a touch, and again after the board
    // is gone.
    auto tap = board->magicShapeGetButton->action;
    ASSERT_TRUE(tap);

    const struct {
        int count;
        bool allowBefore;
        int madeAfter;
        int countAfter;
        // The threshold is 9: a count of 8 changes nothing, while 9 makes one piece and allows the
        // reward video again. A count of 11 also goes to 0, not to 2, so the surplus is not
        // carried over.
        bool allowAfter;
    } cases[] = {{8, false, 0, 8, false}, {9, false, 1, 0, true}, {11, false, 1, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // One board serves all the cases, so each round sets every field the tap can change.
        board->made = 0;
        board->magicShapeCreatedCount = c.count;
        board->magicShapeRewardVideoAllow = c.allowBefore;
        tap();
        EXPECT_EQ(board->made, c.madeAfter);
        EXPECT_EQ(board->magicShapeCreatedCount, c.countAfter);
        EXPECT_EQ(board->magicShapeRewardVideoAllow, c.allowAfter);
    }

    // Once the board is gone the button does nothing.
    auto button = board->magicShapeGetButton;
    board.reset();
    // There is nothing left to compare; the test passes if the call returns. The action must
    // therefore not keep the board alive, and has to find out that it is gone before using it.
    tap();
}

TEST_F(BoardSetUp, TheRelaxBoardShowsItsTitleInTheLevelNode) {
    auto board = QVLBoard::makeBoard(QVLGameMode::relax, kBoardFixtureScene);
    auto levelNode = board->childNode("levelNode");
    ASSERT_TRUE(levelNode);
    ASSERT_EQ(levelNode->children().size(), 1u);
    auto title = std::dynamic_pointer_cast<SKSpriteNode>(levelNode->children().front());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->texture()->name(), QVLBoardRelax::kTitleImage);
    EXPECT_DOUBLE_EQ(title->xScale(), 1.1);
    EXPECT_DOUBLE_EQ(title->yScale(), 1.1);
    EXPECT_FLOAT_EQ(title->zPosition(), 0.1f);
    // The base set-up ran first: the level label was bound before it left the tree.
    EXPECT_TRUE(board->levelLabel);
    // The board's own reference keeps the label alive outside the tree, so code that updates
    // levelLabel still has a valid object on a relax board.
    EXPECT_FALSE(board->childNode("//levelLabel"));

    // The other boards keep what the level node holds.
    auto classic = QVLBoard::makeBoard(QVLGameMode::classic, kBoardFixtureScene);
    EXPECT_EQ(classic->childNode("levelNode")->children().size(), 2u);

    // Without a level node the relax board changes nothing else.
    auto bare = QVLBoard::makeBoard(QVLGameMode::relax, "BoardWithoutNodes.sks");
    EXPECT_FALSE(bare->childNode("//" + std::string(QVLBoardRelax::kTitleImage)));
    // The count catches a title put straight on the board when there is no level node to hold it.
    EXPECT_EQ(bare->children().size(), 1u);
}

class BoardTouchCancel : public BoardTest {};

// The reset needs three things at once: touch enabled, a current piece, and that same piece as the
// one touched. Each later case breaks one of them.
TEST_F(BoardTouchCancel, OnlyTheTouchedCurrentPieceReEnablesTouch) {
    auto board = plainBoard(5, 6);
    auto current = QVLShape::make(piece({{0, 0, 1}}));
    auto other = QVLShape::make(piece({{0, 0, 2}}));
    const struct {
        const char* what;
        bool enabled;
        bool hasCurrent;
        bool touchedCurrent;
        bool reset;  // timeCount back to 0
    } cases[] = {
        {"touched current piece", true, true, true, true},
        {"another piece was touched", true, true, false, false},
        {"no current piece", true, false, false, false},
        {"touch disabled", false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board->touchIsEnable = c.enabled;
        board->currentShape = c.hasCurrent ? current : nullptr;
        board->touchBeganOnShape = c.touchedCurrent ? current : other;
        // Any value other than 0 would do; it makes a reset distinguishable from a field left
        // alone.
        board->timeCount = 2.5;
        board->cancelTouches();
        EXPECT_EQ(board->timeCount, c.reset ? 0.0 : 2.5);
        // The flag keeps its value in all four cases; what a cancelled touch changes here is
        // timeCount.
        EXPECT_EQ(board->touchIsEnable, c.enabled);
    }
}

}  // namespace
