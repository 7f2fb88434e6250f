/*
 * Hosts one game board in a scene of its own: it resumes a saved game or starts a new one, feeds
 * the board frames and touches, and reacts to what the board reports. didMoveToView does the
 * set-up once and ends in startNewGame, which builds the board and starts it. Score changes and
 * the loss come back through the delegate methods, which keep the record and the best panel in
 * step. Two flags gate the input: gameIsOver turns the next lifted touch into a new game, and
 * pausedByHost_ holds back frames and touches while the host has the board paused.
 */
#include "ScenesAndNodes/QVLBoardHostScene.h"

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "board/QVLBoard.h"
#include "board/QVLBoardInfo.h"
#include "platform/app/Application.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/services/Analytics.h"
#include "player/QVLSoundManager.h"
#include "player/QVLUserData.h"

namespace {

constexpr const char* kDefaultBoardScene = "QVLBoard.sks";
constexpr const char* kLastModeKey = "kQVLUserDefaultLastModeString";
constexpr int kNewGameWidth = 5;
constexpr int kNewGameHeight = 10;
constexpr double kBonusStepGap = 0.2;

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
    for (auto token : {resignToken_, activeToken_, terminateToken_})
        if (token) center.removeObserver(token);
}

void QVLBoardHostScene::registerClasses() {
    static const bool registered = [] {
        ClassRegistry::registerClass(
            "QVLBoardHostScene", "SKScene", [] { return SKNode::make<QVLBoardHostScene>(); },
            [](SKNode& node, const DictionaryPtr& data) {
                auto& scene = static_cast<QVLBoardHostScene&>(node);
                if (!data) return;
                if (const Value* guided = data->find("startWithGameSupporter"); guided && guided->isBool())
                    scene.startWithGameSupporter = guided->asBool().value_or(false);
                const Value mode = data->get("gameMode");
                if (mode.isNull()) return;
                if (auto m = modeFromValue(mode)) scene.gameMode = *m;
                else Console::line("QVLBoardHostScene: \"gameMode\" is not a mode; playing classic");
            });
        return true;
    }();
    (void)registered;
}

// The scene's user data can name a board file for each mode under "fileNamed_" plus the mode's
// word; without user data or such an entry the default board scene is used.
std::string QVLBoardHostScene::boardSceneName(QVLGameMode mode) const {
    if (auto data = userDataIfAny())
        if (auto name = data->text("fileNamed_" + std::string(modeWord(mode)))) return *name;
    return kDefaultBoardScene;
}

void QVLBoardHostScene::didMoveToView(SKView* view) {
    QVLMainScene::didMoveToView(view);
    // A scene can be presented again; without this guard a second visit would add another stack
    // and another set of observers and throw the running game away.
    if (started_) return;
    started_ = true;

    // The screen stack of this scene: no screens, only the popup layer and the leaves.
    auto stack = SKNode::make<QVLMainNodeController>();
    stack->setName("mainNodeController");
    addChild(stack);
    mainNode = stack;
    stack->leavesNode = QVLLeavesNode::shared();
    stack->leavesNode->setZPosition(static_cast<float>(stack->subBg_ShadowZPos + 1));
    stack->leavesNode->setPosition({0, 0});
    stack->addChild(stack->leavesNode);
    if (auto panel = std::dynamic_pointer_cast<QVLScoreLabel>(childNode("//bestScorePannel"))) {
        panel->bindMainLabel();
        bestScorePannel = panel;
    }

    // The observers hold the scene weakly, so the notification center does not keep it alive, and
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
}

void QVLBoardHostScene::setupGameBoard() {
    // Drops the previous board. The delegate goes first, so the old board can no longer report to
    // the host while it is taken down.
    if (board) {
        board->delegate.reset();
        board->removeFromParent();
        board.reset();
    }
    gameIsOver = false;
    pausedByHost_ = false;

    // Only the first game of the scene is guided, and always as a new game.
    const bool guided = startWithGameSupporter && !guidedGameStarted_;
    if (guided) {
        guidedGameStarted_ = true;
        // Deleted before the lookup below, which would otherwise resume the old game in place of
        // the guided one.
        removeSavedBoardInfo(gameMode);
    }
    std::optional<QVLBoardInfo> savedGame = loadBoardInfo(gameMode);
    const bool resumed = savedGame.has_value();
    // From here on the mode stored in the save decides which board is built, not the requested
    // gameMode.
    const QVLGameMode mode = resumed ? savedGame->gameMode : gameMode;
    board = QVLBoard::makeBoard(mode, boardSceneName(mode));
    board->startWithGameSupporter = guided;
    if (resumed) {
        board->boardInfo = std::move(*savedGame);
        board->applyBoardInfo();
        Analytics::logEvent("play_game_with_savegame");
    } else {
        QVLUserData::shared().increaseModePlayCount(mode);
        board->boardInfo = QVLBoardInfo(mode, kNewGameWidth, kNewGameHeight);
        board->applyBoardInfo();
        Analytics::logEvent("play_game_with_newgame");
        QVLUserData::shared().increaseModePlayCount(mode);
    }
    Analytics::logEvent("play_game_" + std::string(modeWord(board->boardInfo->gameMode)));
    UserDefaults::standard().set(kLastModeKey, Value(rawValue(mode)));
    // A new game replaces the mode's save; a resumed one stays until its next save or its end.
    if (!resumed) removeSavedBoardInfo(mode);
    // The host becomes the delegate only after the state has been applied, so it hears nothing
    // from the board while that is filled in; the call to updateBestScore below then brings the
    // panel up to date.
    board->delegate = std::shared_ptr<QVLBoardDelegate>(std::static_pointer_cast<QVLBoardHostScene>(shared_from_this()));
    addChild(board);
    updateBestScore(board->stamp10());
}

void QVLBoardHostScene::startNewGame() {
    setupGameBoard();
    board->startGame();
}

// ---- Frames and touches ------------------------------------------------------------------------

void QVLBoardHostScene::update(double currentTime) {
    QVLMainScene::update(currentTime);
    // While the application is away the game screen is covered and gets no frames.
    if (!board || pausedByHost_) return;
    board->tempUpdateTime = currentTime;
    // currentDuration holds the time of the previous frame, so the difference is the length of
    // this one. A gap of more than one second counts as none: frames at 10.00 and 10.02 give a
    // step of 0.02, while the first frame after a 30 second break gives 0, so neither the play
    // time nor the fall jumps ahead.
    double step = currentTime - board->currentDuration;
    if (step > 1) step = 0;
    if (!board->gameWasLose) board->totalPlayTime += step;
    board->currentDuration = currentTime;
    board->updateFalling(step);
}

void QVLBoardHostScene::touchesBegan(const TouchSet& touches) {
    if (board && !gameIsOver && !pausedByHost_) board->touchBegan(touches);
}

void QVLBoardHostScene::touchesMoved(const TouchSet& touches) {
    if (board && !gameIsOver && !pausedByHost_) board->touchMoved(touches);
}

void QVLBoardHostScene::touchesEnded(const TouchSet& touches) {
    if (gameIsOver) {
        startNewGame();
        return;
    }
    if (board && !pausedByHost_) board->touchEnded(touches);
}

void QVLBoardHostScene::touchesCancelled(const TouchSet&) {
    if (board && !gameIsOver && !pausedByHost_) board->cancelTouches();
}

// ---- Pause ---------------------------------------------------------------------------------------

void QVLBoardHostScene::pauseGame() {
    // A lost game is left alone, because finishGame deletes its save and saving here would bring
    // the finished board back at the next start.
    if (!board || board->gameWasLose) return;
    // Saved before the check below, so a game covered by a popup, or one already paused, is
    // written as well.
    board->saveGame();
    // A popup on show keeps the board as it is.
    if (board->gameSupporterIsShowing || pausedByHost_) return;
    pausedByHost_ = true;
    board->setPaused(true);
    Console::line("QVLBoardHostScene: game paused");
}

void QVLBoardHostScene::resumeGame() {
    // Undoes only the host's own pause; when a popup kept pauseGame from setting the flag,
    // becoming active changes nothing.
    if (!pausedByHost_) return;
    pausedByHost_ = false;
    // The first frame back spans the time away; it counts only when that is a second or less.
    if (board) board->setPaused(false);
    Console::line("QVLBoardHostScene: game resumed");
}

// ---- Best panel ------------------------------------------------------------------------------------

void QVLBoardHostScene::updateBestScore(int stampCount) {
    // Raises the stored record when the count passes it, then refreshes the cup's badge and the
    // panel. With a record of 40, a count of 40 leaves it alone, 41 stores 41 and plays the
    // effect, and 42 in the same game stores 42 without the effect, because isNewHighScore is
    // already set.
    if (!board || !board->boardInfo) return;
    const QVLGameMode mode = board->boardInfo->gameMode;
    QVLUserData& userData = QVLUserData::shared();
    auto panel = bestScorePannel.lock();
    if (userData.bestStamp(mode) < stampCount) {
        if (!board->boardInfo->isNewHighScore && panel) {
            const std::weak_ptr<SKNode> weak = shared_from_this();
            // Queued on the panel rather than called directly, so the effect starts from the
            // panel's actions and not inside the board's callback.
            panel->run(SKAction::sequence({SKAction::wait(0), SKAction::run([weak] {
                                               if (auto scene = std::static_pointer_cast<QVLBoardHostScene>(weak.lock()))
                                                   scene->showNewBestEffect();
                                           })}));
        }
        userData.setBestStamp(stampCount, mode);
        board->boardInfo->isNewHighScore = true;
    }
    if (auto cup = childNode("//mainCup"))
        if (auto badge = std::dynamic_pointer_cast<SKSpriteNode>(cup->childNode("new")))
            badge->setHidden(!board->boardInfo->isNewHighScore);
    if (panel) panel->setValue(userData.bestStamp(mode));
}

// The sound needs no panel and comes first; the emitter is added to the panel and takes itself
// away after four seconds.
void QVLBoardHostScene::showNewBestEffect() {
    QVLSoundManager::playSound(QVLSoundType::mystery);
    Console::line("QVLBoardHostScene: new best stamp count");
    auto panel = bestScorePannel.lock();
    if (!panel) return;
    auto effect = SKEmitterNode::fileNamed("QVLNewBestScore");
    if (!effect) return;
    effect->setPosition({0, 0});
    effect->setZPosition(1);
    effect->particleZPosition = 1;
    effect->setUserInteractionEnabled(false);
    effect->run(SKAction::sequence({SKAction::wait(4), SKAction::removeFromParent()}));
    panel->addChild(effect);
}

// ---- Delegate ----------------------------------------------------------------------------------------

void QVLBoardHostScene::boardDidShake() { playDustEffect(); }

// Lays one emitter along each edge of the visible area, measured from the scene's origin, with
// about one particle for every 20 points of edge. At 768 by 1024 the top and bottom get 38
// particles each and the sides 51, the fraction being cut off.
void QVLBoardHostScene::playDustEffect() {
    const CGSize size = visibleRect().size;
    const CGFloat w = size.width, h = size.height;
    struct Edge {
        CGPoint position;
        CGVector range;
        int particles;
    };
    const Edge edges[] = {
        {{0, h / 2}, {w, 1}, int(w / 20)},
        {{0, -h / 2}, {w, 1}, int(w / 20)},
        {{-w / 2, 0}, {1, h}, int(h / 20)},
        {{w / 2, 0}, {1, h}, int(h / 20)},
    };
    for (const Edge& edge : edges) {
        auto dust = SKEmitterNode::fileNamed("QVLDustEffect_Board");
        if (!dust) continue;
        dust->setPosition(edge.position);
        dust->particlePositionRange = edge.range;
        dust->numParticlesToEmit = edge.particles;
        dust->setZPosition(5);
        dust->particleZPosition = 5;
        dust->setUserInteractionEnabled(false);
        dust->particleSpeed = 25;
        dust->particleSpeedRange = 25;
        dust->run(SKAction::sequence({SKAction::wait(2), SKAction::removeFromParent()}));
        addChild(dust);
    }
}

// Runs the two steps one after the other, 0.2 and 0.4 seconds after the call. An empty step is
// skipped without changing the timing of the other.
void QVLBoardHostScene::showBonusNotification(Step firstStep, Step secondStep) {
    run(SKAction::sequence({SKAction::wait(kBonusStepGap), SKAction::run([firstStep] {
                                if (firstStep) firstStep();
                            }),
                            SKAction::wait(kBonusStepGap), SKAction::run([secondStep] {
                                if (secondStep) secondStep();
                            })}));
}

void QVLBoardHostScene::stampCountDidChange(int stampCount) { updateBestScore(stampCount); }

void QVLBoardHostScene::boardDidLose() { finishGame(); }

// Closes the lost game. The save has to go, or the next tap would make setupGameBoard resume the
// lost board; gameIsOver is what lets that tap start a game at all.
void QVLBoardHostScene::finishGame() {
    if (!board || !board->boardInfo) return;
    const QVLGameMode mode = board->boardInfo->gameMode;
    const int stamps = board->stamp10();
    Console::line("========= GAME OVER ===========");
    // Congratulation stamps arrive after the last change of points: the record takes them too.
    updateBestScore(stamps);
    removeSavedBoardInfo(mode);
    QVLUserData::shared().logGameEndEvents(mode, stamps, board->totalPlayTime);
    gameIsOver = true;
    Console::line("QVLBoardHostScene: game over with " + std::to_string(stamps) + " stamps in " +
                  std::string(modeWord(mode)) + "; tap to play again");
}
