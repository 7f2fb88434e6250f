// The screen stack over the game's own main scene: set-up, the best label, the phases of each
// kind of switch with their console lines, the parked game screen and its paused board, and
// switches asked for while another runs.
#include "ScreensTestSupport.h"

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLGameOverObject.h"
#include "ScenesAndNodes/QVLHomeObject.h"
#include "ScenesAndNodes/QVLSettingsObject.h"
#include "board/QVLBoard.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "platform/scene/SKEmitterNode.h"


namespace {

// Compared as a whole, so both order and count matter: a phase prints one line when it starts and
// one when it ends, which gives eight lines for a full switch.
const std::vector<std::string> kFourPhaseLines = {
    "QVLMainNodeController: pulling Object", "QVLMainNodeController: pulled Object",
    "QVLMainNodeController: move out",       "QVLMainNodeController: moved out",
    "QVLMainNodeController: move in",        "QVLMainNodeController: moved in",
    "QVLMainNodeController: push Object",    "QVLMainNodeController: pushed Object"};

// The same list without the move-in pair, six lines, because a switch to the game has no move-in
// phase.
const std::vector<std::string> kGameBoundLines = {
    "QVLMainNodeController: pulling Object", "QVLMainNodeController: pulled Object",
    "QVLMainNodeController: move out",       "QVLMainNodeController: moved out",
    "QVLMainNodeController: push Object",    "QVLMainNodeController: pushed Object"};

// Each phase starts its action at the next frame, so a switch ends up to a frame per phase late.
constexpr double kPhaseLatency = 5.0 / 60;

}  // namespace

// Drives the stack that the presented scene built for itself, not a separate one. The tests read
// its public state right after a call to see what happens at once, and again after run() to see
// what the phases did over time.
class StackTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        present();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // nodes without null checks of their own.
        ASSERT_TRUE(scene_ && scene_->mainNode && scene_->homeNode && scene_->gameObject);
        stack = scene_->mainNode;
        // One frame lets the set-up settle. The console is cleared after it, so the lines a test
        // reads come from its own switches only.
        view_->step(kFrame);
        Console::clear();
    }
    // A board on the game screen, the way a started game has one.
    std::shared_ptr<QVLBoard> giveGameABoard() {
        // The board is linked twice, as the game's boardGame and as its child node. The tests
        // watch pausing and resuming through the returned pointer.
        auto board = QVLBoard::makeBoard(QVLGameMode::classic, std::nullopt);
        scene_->gameObject->boardGame = board;
        scene_->gameObject->addChild(board);
        return board;
    }
    std::vector<std::string> stackLines() { return linesStartingWith("QVLMainNodeController:"); }

    // A second owner of the stack beside scene_->mainNode. A test that wants the stack destroyed
    // has to drop both, and take it out of its parent as well.
    std::shared_ptr<QVLMainNodeController> stack;
};

TEST_F(StackTest, SetUpParksTheGameUnderHomeOnce) {
    auto game = scene_->gameObject;
    EXPECT_EQ(stack->objectPresenting, scene_->homeNode);
    EXPECT_TRUE(scene_->homeNode->isPresenting);
    EXPECT_EQ(game->parent(), stack.get());
    EXPECT_FALSE(game->isHidden());
    EXPECT_EQ(game->zPosition(), 5);
    EXPECT_EQ(scene_->homeNode->zPosition(), 30);
    EXPECT_EQ(game->bestScorePannel.lock(), stack->bestScoreLabel);
    EXPECT_EQ(stack->currentUI, scene_->homeNode->uiNode);
    ASSERT_TRUE(stack->subBg_Shadow);
    EXPECT_EQ(stack->subBg_Shadow->alpha(), 0);
    EXPECT_GT(stack->subBg_ShadowAlpha, 0);
    ASSERT_TRUE(stack->leavesNode);
    EXPECT_EQ(stack->leavesNode->zPosition(), 36);

    // Setting up again must add nothing: the leaves node stays the same object and the number of
    // children does not grow.
    const auto leaves = stack->leavesNode;
    const size_t children = stack->children().size();
    stack->setUpControllerNodes();
    EXPECT_EQ(stack->leavesNode, leaves);
    EXPECT_EQ(stack->children().size(), children);
}

TEST_F(StackTest, BestLabelShowsTheBetterOfClassicAndRelax) {
    struct Case {
        std::optional<int> classic, relax;
        int shown;
    };
    // Covers a tie, relax ahead, classic ahead and nothing stored. With 3 and 9 the label shows 9
    // whichever mode holds it, and with no stored value it shows 0.
    for (const Case c : {Case{7, 7, 7}, Case{3, 9, 9}, Case{9, 3, 9}, Case{std::nullopt, std::nullopt, 0}}) {
        // Both keys go first, so that no case inherits a best from the one before: the last case
        // would otherwise still find 9 and 3 and show 9 instead of 0.
        UserDefaults::standard().remove("kQVLUserDefaultBestStamp10_classic");
        UserDefaults::standard().remove("kQVLUserDefaultBestStamp10_relax");
        if (c.classic) setBest("classic", *c.classic);
        if (c.relax) setBest("relax", *c.relax);
        stack->updateBestScoreLabel();
        EXPECT_EQ(stack->bestScoreLabel->value, c.shown);
        ASSERT_TRUE(stack->bestScoreLabel->label.lock());
        EXPECT_EQ(stack->bestScoreLabel->label.lock()->text(), std::to_string(c.shown));
    }
    // With a mode named, the label takes that mode's best. The loop's last case left classic and
    // relax empty, so 12 can only come from tetris.
    setBest("tetris", 12);
    stack->updateBestScoreLabel(QVLGameMode::tetris);
    EXPECT_EQ(stack->bestScoreLabel->value, 12);
}

TEST_F(StackTest, HomeToSettingsRunsFourPhasesInAllOfTheSwitchTime) {
    auto settings = scene_->settingsNode;
    const double start = now();
    // Stays -1 until the completion runs, so a completion that never comes fails the ASSERT_GE
    // below and not the timing check.
    double completedAt = -1;
    stack->presentObject(settings, [&] { completedAt = now(); });
    EXPECT_FALSE(scene_->homeNode->isPresenting) << "the pull takes the home out of use at once";
    // At 0.6 s the switch is past its middle, and the two marks differ on purpose:
    // objectPresenting already names settings, while settings->isPresenting turns true only by the
    // end of the switch.
    run(0.6);
    EXPECT_EQ(stack->objectPresenting, settings) << "the arriving screen is presented from the move-in on";
    EXPECT_FALSE(settings->isPresenting);
    run(0.6);
    EXPECT_EQ(stackLines(), kFourPhaseLines);
    ASSERT_GE(completedAt, 0);
    // The tolerance is 5 / 60, about 0.083 s, so a completion between roughly 0.93 and 1.10 s
    // after the start passes. The 1.2 s run above covers that whole range.
    EXPECT_NEAR(completedAt - start, 1.012, kPhaseLatency);
    EXPECT_TRUE(settings->isPresenting);
    EXPECT_TRUE(scene_->homeNode->isHidden());
    EXPECT_EQ(settings->zPosition(), 30);
    EXPECT_EQ(stack->currentUI, settings->uiNode);
    EXPECT_NEAR(stack->subBg_Shadow->alpha(), 0, 1e-6) << "the shared shadow is clear between switches";
    EXPECT_EQ(scene_->gameObject->zPosition(), 5);
}

TEST_F(StackTest, GameScreenStaysParkedAndPausedUnderGameOver) {
    auto board = giveGameABoard();
    // Set by hand instead of through moveToGame, so that the console holds the lines of this one
    // switch alone.
    stack->objectPresenting = scene_->gameObject;  // the game is on show
    auto gameover = scene_->gameoverNode;
    const double start = now();
    double completedAt = -1;
    stack->presentObject(gameover, [&] { completedAt = now(); });
    // Checked before any frame runs: presentObject pauses the board within the call itself, not in
    // a later phase.
    EXPECT_TRUE(board->isPaused()) << "the board stops at the first instant";
    EXPECT_EQ(board->speed(), 0);
    EXPECT_TRUE(board->boardCropNode->isPaused());
    run(1.2);
    EXPECT_EQ(stackLines(), kFourPhaseLines);
    EXPECT_NEAR(completedAt - start, 1.012, kPhaseLatency);
    const auto game = scene_->gameObject;
    EXPECT_FALSE(game->isHidden());
    EXPECT_EQ(game->position(), stack->showingPos);
    // Unlike the home, which is hidden once settings is up, the game stays visible at the showing
    // position. It is only shrunk a little and put at z 10, below the presented screen.
    EXPECT_EQ(game->zPosition(), 10);
    EXPECT_NEAR(game->xScale(), 0.95, 1e-9);
    EXPECT_NEAR(game->yScale(), 0.97, 1e-9);
    EXPECT_TRUE(board->isPaused());
}

TEST_F(StackTest, MoveToGameHasNoMoveInAndResumesTheBoardAfterTheCompletion) {
    auto board = giveGameABoard();
    // The board starts stopped, so that the pause and speed read at the end show a real resume.
    board->setPaused(true);
    board->setSpeed(0);
    bool pausedAtCompletion = false;
    bool homeStillPresenting = false;
    // Reads the pause at the moment of completion. Together with the check after the run, it fixes
    // the order: completion first, board second.
    stack->moveToGame([&] { pausedAtCompletion = board->isPaused(); });
    run(0.5);
    // Halfway through, the home is still the presented object, so it can still be read as the
    // screen being left.
    homeStillPresenting = stack->objectPresenting == scene_->homeNode;
    run(0.7);
    EXPECT_EQ(stackLines(), kGameBoundLines);
    EXPECT_TRUE(homeStillPresenting);
    EXPECT_EQ(stack->objectPresenting, scene_->gameObject);
    EXPECT_TRUE(pausedAtCompletion) << "the game starts before the board goes on";
    EXPECT_FALSE(board->isPaused());
    EXPECT_EQ(board->speed(), 1);
    EXPECT_TRUE(scene_->gameObject->isPresenting);
    EXPECT_EQ(scene_->gameObject->xScale(), 1);
}

TEST_F(StackTest, PresentOverGameIsInstantAndSilent) {
    auto board = giveGameABoard();
    // A real switch brings the game on show first, with no completion given. Its console lines and
    // sound calls are cleared afterwards, so that the empty lists below speak for presentOverGame
    // alone.
    stack->moveToGame(nullptr);
    run(1.2);
    Console::clear();
    engine_->clearCalls();

    auto settings = scene_->settingsNode;
    stack->presentOverGame(settings);
    EXPECT_EQ(stack->objectPresenting, settings);
    EXPECT_TRUE(settings->isPresenting);
    EXPECT_EQ(settings->position(), stack->showingPos);
    // Here the game is moved away to the hidden position, not left shrunk in place as under the
    // game-over screen.
    EXPECT_EQ(scene_->gameObject->position(), stack->hiddenPos);
    EXPECT_TRUE(board->isPaused());
    EXPECT_TRUE(stackLines().empty());
    EXPECT_TRUE(engine_->calls().empty()) << "no switch sound";

    // Back to the game: the game screen is at the showing position before settings is pulled.
    stack->backToGame();
    EXPECT_EQ(scene_->gameObject->position(), stack->showingPos);
    run(1.2);
    EXPECT_EQ(stack->objectPresenting, scene_->gameObject);
    EXPECT_FALSE(board->isPaused());
}

TEST_F(StackTest, MoveToGameWithNothingPresentedEndsAtOnce) {
    auto board = giveGameABoard();
    board->setPaused(true);
    // With no screen to pull, moveToGame calls the completion before it returns and runs no phase,
    // so the board is not resumed either.
    stack->objectPresenting = nullptr;
    bool done = false;
    stack->moveToGame([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(board->isPaused()) << "the board's pause is left as it was";
    EXPECT_TRUE(stackLines().empty());
}

TEST_F(StackTest, SwitchAskedForDuringAnotherWaitsAndOnlyTheLatestRuns) {
    auto settings = scene_->settingsNode;
    auto gameover = scene_->gameoverNode;
    int firstDone = 0, skippedDone = 0, latestDone = 0;
    stack->presentObject(settings, [&] { ++firstDone; });
    run(0.3);
    // Only one request waits at a time. The next call replaces this one, and its completion is
    // dropped without being called.
    stack->presentObject(gameover, [&] { ++skippedDone; });
    stack->presentObject(scene_->homeNode, [&] { ++latestDone; });
    EXPECT_TRUE(stack->isSwitching());
    run(0.8);
    EXPECT_EQ(firstDone, 1);
    // 1.1 s after the start the first switch has printed its eight lines and the waiting one its
    // first, which makes nine.
    EXPECT_EQ(stackLines().size(), 9u) << "the latest request starts once settings is pushed";
    run(1.1);
    EXPECT_EQ(skippedDone, 0);
    EXPECT_EQ(latestDone, 1);
    EXPECT_FALSE(stack->isSwitching());
    EXPECT_TRUE(scene_->homeNode->isPresenting);
    EXPECT_FALSE(settings->isPresenting);
    const auto lines = stackLines();
    ASSERT_EQ(lines.size(), 16u) << "two whole switches, one after the other";
    // Skipping the first eight lines leaves the second switch, which must be complete and in
    // order, with no line of the first mixed in.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()), kFourPhaseLines);
}

TEST_F(StackTest, ReleasedStackStopsTheSwitchWithItsReturnLine) {
    auto settings = scene_->settingsNode;
    bool done = false;
    stack->presentObject(settings, [&] { done = true; });
    run(0.1);
    // The stack goes away in the middle of the pull; the screens live on.
    auto home = scene_->homeNode;
    // All the owners have to let go: the parent node, the scene's member and the test's own
    // pointer. The weak pointer is taken before the last reset to prove that the stack is really
    // gone.
    stack->removeFromParent();
    scene_->mainNode.reset();
    std::weak_ptr<QVLMainNodeController> weak = stack;
    stack.reset();
    home->removeFromParent();
    // Back in the scene, the home is still reached by the frames that run() steps, so the pull
    // that is under way can notice that the stack has gone.
    scene_->addChild(home);
    EXPECT_TRUE(weak.expired());
    run(0.5);
    EXPECT_FALSE(done);
    // One return line and no completion: the switch ends where it finds the stack missing.
    EXPECT_EQ(linesWith("QVLMainNodeController: return0"), 1u);
}

TEST_F(StackTest, LeavesGustsComeEveryHalfMinuteToMinuteWithTwoToFourLeaves) {
    auto leaves = stack->leavesNode;
    std::vector<double> times;
    std::vector<int> counts;
    double t = 0;
    for (int i = 0; i < 4 * 60 * 10; ++i) {  // four minutes in tenths of a second
        // Steps the leaves node's actions directly, so four minutes pass without a frame of the
        // view.
        leaves->evaluateActions(0.1);
        t += 0.1;
        for (const auto& child : leaves->children()) {
            auto emitter = std::dynamic_pointer_cast<SKEmitterNode>(child);
            // An emitter can remain a child over many steps. The name marks it as seen, otherwise
            // one gust would be recorded again at each tenth of a second.
            if (!emitter || emitter->name() == "counted") continue;
            emitter->setName("counted");
            times.push_back(t);
            counts.push_back(emitter->numParticlesToEmit);
        }
    }
    ASSERT_GE(times.size(), 4u);
    double previous = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        // A gust is noticed at the end of its 0.1 s step, so a measured gap can be off by that
        // much, and 0.11 leaves room for rounding. The first gap is counted from time 0.
        EXPECT_GE(times[i] - previous, 30 - 0.11) << "gust " << i;
        EXPECT_LE(times[i] - previous, 60 + 0.11) << "gust " << i;
        EXPECT_GE(counts[i], 2);
        EXPECT_LE(counts[i], 4);
        previous = times[i];
    }
}

TEST_F(StackTest, PopupLayerIsMadeOnceAboveEverything) {
    int answered = 0;
    stack->showInGameSupporter(QVLGameSupporterType::speedup_congra, [&](const Value&) { ++answered; });
    auto layer = stack->inGameTutorial;
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->parent(), stack.get());
    // 40 lies above the leaves at 36 and a presented screen at 30.
    EXPECT_EQ(layer->zPosition(), 40);
    // Gives the first popup time to be answered before the second is asked for. The second must
    // reuse the layer and still call its own callback, hence two answers in the end.
    run(8);
    stack->showInGameSupporter(QVLGameSupporterType::speedup_congra, [&](const Value&) { ++answered; });
    EXPECT_EQ(stack->inGameTutorial, layer);
    run(8);
    EXPECT_EQ(answered, 2);
}
