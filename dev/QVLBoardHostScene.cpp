/*
 * Runs one board inside a scene: the first entry into a view builds the screen stack, subscribes
 * to the application's notifications and starts a game. Frames go to QVLMainScene unless the host
 * has paused, and touches go there only while the game is neither paused nor over; otherwise both
 * fall back to ZPScene. The flags gameIsOver and pausedByHost_ steer this, and startNewGame clears
 * both. A lost game sets the first through showGameOver, and the next touch to end starts another
 * game.
 */
#include "dev/QVLBoardHostScene.h"

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "board/QVLBoard.h"
#include "platform/app/Application.h"
#include "platform/foundation/Console.h"
#include "platform/scene/ClassRegistry.h"

namespace {

// Takes a whole number or a mode word. The number must survive a round trip through long long, so
// 2.0 is looked up as 2 while 2.5 gives nullopt, as does a word that no mode carries.
std::optional<QVLGameMode> modeFromValue(const Value& value) {
    if (auto n = value.asNumber()) {
        if (*n != double(static_cast<long long>(*n))) return std::nullopt;
        return gameModeFromRaw(static_cast<long long>(*n));
    }
    if (const std::string* word = value.asText()) {
        for (QVLGameMode mode : kAllGameModes)
            if (modeWord(mode) == *word) return mode;
    }
    return std::nullopt;
}

}  // namespace

// ---- Set-up ------------------------------------------------------------------------------------

QVLBoardHostScene::QVLBoardHostScene() : QVLMainScene() {
    setSize({768, 1024});
    setScaleMode(SKSceneScaleMode::AspectFill);
}

QVLBoardHostScene::~QVLBoardHostScene() {
    auto& center = NotificationCenter::defaultCenter();
    // Tokens start at 0 and are filled on the first entry into a view, so a scene that was never
    // shown has nothing to remove.
    for (auto token : {resignToken_, activeToken_, terminateToken_})
        if (token) center.removeObserver(token);
}

void QVLBoardHostScene::registerClasses() {
    // The static's initialiser runs on the first call only, which keeps repeated calls from
    // registering the class twice.
    static const bool registered = [] {
        ClassRegistry::registerClass(
            "QVLBoardHostScene", "SKScene", [] { return SKNode::make<QVLBoardHostScene>(); },
            [](SKNode& node, const DictionaryPtr& data) {
                auto& scene = static_cast<QVLBoardHostScene&>(node);
                if (!data) return;
                // Only a real boolean counts here; a number such as 1 leaves the flag at its
                // default.
                if (const Value* guided = data->find("startWithGameSupporter"); guided && guided->isBool())
                    scene.startWithGameSupporter = guided->asBool().value_or(false);
                // A missing mode keeps the default silently; a value that names no mode keeps it
                // too, but is reported.
                const Value mode = data->get("gameMode");
                if (mode.isNull()) return;
                if (auto m = modeFromValue(mode)) scene.gameMode = *m;
                else Console::line("QVLBoardHostScene: \"gameMode\" is not a mode; playing classic");
            });
        return true;
    }();
    (void)registered;
}

std::shared_ptr<QVLBoard> QVLBoardHostScene::board() const { return gameObject ? gameObject->boardGame : nullptr; }

void QVLBoardHostScene::didMoveToView(SKView* view) {
    QVLMainScene::didMoveToView(view);
    // A scene shown again keeps its game: the screen, the observers and the start belong to the
    // first entry only.
    if (started_) return;
    started_ = true;
    setUpGameScreen();

    // The observers hold the scene weakly, so the notification centre does not keep it alive, and
    // a notification that finds it gone does nothing.
    const std::weak_ptr<SKNode> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<QVLBoardHostScene>(weak.lock()); };
    auto& center = NotificationCenter::defaultCenter();
    resignToken_ = center.addObserver(AppNotification::WillResignActive, nullptr, [self](const Notification&) {
        if (auto scene = self()) scene->pauseGame();
    });
    terminateToken_ = center.addObserver(AppNotification::WillTerminate, nullptr, [self](const Notification&) {
        if (auto scene = self()) scene->pauseGame();
    });
    activeToken_ = center.addObserver(AppNotification::DidBecomeActive, nullptr, [self](const Notification&) {
        if (auto scene = self()) scene->resumeGame();
    });

    startNewGame();
    // As at the end of the switch to the game screen: the rewarded-video delegate and the dust.
    gameObject->didPresent();
}

void QVLBoardHostScene::setUpGameScreen() {
    // The screen stack of this scene: the game screen alone, the popup layer and the leaves.
    auto stack = SKNode::make<QVLMainNodeController>();
    stack->setName("mainNodeController");
    addChild(stack);
    mainNode = stack;
    stack->leavesNode = QVLLeavesNode::shared();
    stack->leavesNode->setZPosition(static_cast<float>(stack->subBg_ShadowZPos + 1));
    stack->leavesNode->setPosition({0, 0});
    stack->addChild(stack->leavesNode);

    auto game = SKNode::make<QVLGameObject>();
    game->setName("mainGameNode");
    game->setUserData(userData());  // the board scene of each mode
    auto notifications = SKNode::make<SKNode>();
    notifications->setName("notificationNode");
    game->addChild(notifications);
    game->initUI();
    game->shadowLayerSize = size();  // the dust runs along the scene's edges
    game->setHidden(false);
    game->isPresenting = true;
    // When the node is missing or is of another class, the game screen simply goes without a best
    // panel.
    if (auto panel = std::dynamic_pointer_cast<QVLScoreLabel>(childNode("//bestScorePannel"))) {
        panel->bindMainLabel();
        game->bestScorePannel = panel;
    }
    stack->addChild(game);
    stack->gameObject = game;
    stack->objectPresenting = game;
    gameObject = game;
}

void QVLBoardHostScene::startNewGame() {
    // There is no stack until setUpGameScreen has run, so an earlier call does nothing.
    if (!mainNode) return;
    gameIsOver = false;
    pausedByHost_ = false;
    // Only the first game of the scene is guided.
    const bool guided = startWithGameSupporter && !guidedGameStarted_;
    // The flag latches. With startWithGameSupporter true, the first call gets guided = true and
    // the second gets false; with it false, the flag never sets.
    guidedGameStarted_ = guidedGameStarted_ || guided;
    // Preparation comes first because it puts the mode's board on the game screen; board() is read
    // only afterwards, so startGame reaches the new board and not the last one.
    if (!mainNode->prepareGameMode(gameMode, guided)) return;
    if (auto played = board()) played->startGame();
}

// ---- Frames and touches ------------------------------------------------------------------------

void QVLBoardHostScene::update(double currentTime) {
    // While the application is away the game screen is covered and gets no frames.
    if (pausedByHost_) {
        ZPScene::update(currentTime);
        return;
    }
    QVLMainScene::update(currentTime);
}

void QVLBoardHostScene::touchesBegan(const TouchSet& touches) {
    if (boardTakesTouches()) QVLMainScene::touchesBegan(touches);
    else ZPScene::touchesBegan(touches);
}

void QVLBoardHostScene::touchesMoved(const TouchSet& touches) {
    if (boardTakesTouches()) QVLMainScene::touchesMoved(touches);
    else ZPScene::touchesMoved(touches);
}

void QVLBoardHostScene::touchesEnded(const TouchSet& touches) {
    // Tested before boardTakesTouches, which is false once the game is over. The scene gets the
    // end of the touch first, then startNewGame clears gameIsOver, so the tap that restarts never
    // reaches the new board as a move.
    if (gameIsOver) {
        ZPScene::touchesEnded(touches);
        startNewGame();
        return;
    }
    if (boardTakesTouches()) QVLMainScene::touchesEnded(touches);
    else ZPScene::touchesEnded(touches);
}

void QVLBoardHostScene::touchesCancelled(const TouchSet& touches) {
    if (boardTakesTouches()) QVLMainScene::touchesCancelled(touches);
    else ZPScene::touchesCancelled(touches);
}

// ---- Pause and the end of a game -----------------------------------------------------------------

void QVLBoardHostScene::pauseGame() {
    // Before the view there is no board, and a lost game is not to be saved, so both cases leave
    // here.
    auto played = board();
    if (!played || played->gameWasLose) return;
    // Comes before the test below so that the save happens on every call. When a resign is
    // followed by a terminate, the second call saves again but does not hold the board twice.
    gameObject->pauseGame();
    // A popup on show keeps the board as it is.
    if (played->gameSupporterIsShowing || pausedByHost_) return;
    pausedByHost_ = true;
    played->setPaused(true);
    Console::line("QVLBoardHostScene: game paused");
}

void QVLBoardHostScene::resumeGame() {
    // Undoes only a hold that pauseGame made. If a popup was showing then, the flag stayed false
    // and the board is left alone here.
    if (!pausedByHost_) return;
    pausedByHost_ = false;
    // The first frame back spans the time away; it counts only when that is a second or less.
    if (auto played = board()) played->setPaused(false);
    Console::line("QVLBoardHostScene: game resumed");
}

// The share picture is unused and the base version is not called, so no screen opens; the flag
// alone changes how touches are handled from here on.
void QVLBoardHostScene::showGameOver(int score, QVLGameMode mode, std::shared_ptr<UIImage>) {
    gameIsOver = true;
    Console::line("QVLBoardHostScene: game over with " + std::to_string(score) + " stamps in " +
                  std::string(modeWord(mode)) + "; tap to play again");
}
