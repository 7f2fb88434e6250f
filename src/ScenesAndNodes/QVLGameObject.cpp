/*
 * Runs one board at a time from set-up to loss. setupGameBoard puts a resumed or new board in
 * place, the frame and touch handlers feed it, and the board reports back through the delegate
 * methods, which lead to the best panel, the dust and the end of the game. Most steps hang on
 * boardGame: it must be set before a best score can be recorded, and it goes on naming the old
 * board while a restart clears it. Continuations that may run later hold the screen weakly and
 * look it up again.
 */
#include "ScenesAndNodes/QVLGameObject.h"

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "ScenesAndNodes/QVLMainNodeController.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "ScenesAndNodes/QVLSettingsObject.h"
#include "board/QVLBoard.h"
#include "libs_oxmira/ZPFakeButton.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/services/Analytics.h"
#include "player/QVLSoundManager.h"
#include "player/QVLUserData.h"
#include "zpsdk/ZPButton.h"

namespace {

constexpr const char* kHoverKey = "hoverName";
constexpr const char* kNewBestEffectFile = "QVLNewBestScore";
constexpr float kButtonCoverZ = 2;
constexpr double kBonusStepGapSeconds = 0.2;
constexpr double kNewBestEffectSeconds = 4;
// One dust particle for every 20 units of edge, cut to a whole number: an edge of 750 gets 37, one
// shorter than 20 gets none.
constexpr int kEdgeDustDivisor = 20;

}  // namespace

// ---- Set-up --------------------------------------------------------------------------------------

void QVLGameObject::initUI() {
    if (didInitUI) return;
    didInitUI = true;
    haveMoveInAction = false;
    haveMoveOutAction = false;
    QVLObject::initUI();
    objectType = QVLObjectType::game;

    if (uiNode) {
        const auto weak = weakGame();
        // wire is used only during this call, so it may capture the bare this; the tap closure
        // outlives the call and therefore holds the weak pointer. A button the scene lacks is
        // skipped without stopping the other.
        auto wire = [this, weak](const char* name, void (QVLGameObject::*tapped)()) {
            auto button = uiNode->childNodeAs<ZPButton>(name);
            if (!button) return;
            button->setUpWithHoverKey(kHoverKey, [weak, tapped] {
                if (auto self = weak.lock()) ((*self).*tapped)();
            });
            if (auto cover = ZPFakeButton::make(button)) cover->setZPosition(kButtonCoverZ);
        };
        wire("MainGame_Btn_Restart", &QVLGameObject::restartTapped);
        wire("MainGame_Btn_Settings", &QVLGameObject::settingsTapped);
    }

    notificationNode = childNode("notificationNode");
    if (!notificationNode) {
        Console::line("QVLGameObject: no \"notificationNode\" child; the bonus notifications are left out");
        // This return ends the whole set-up, so anything that does not concern the notification
        // node has to stand above it.
        return;
    }
    notificationNode->setHidden(true);
    notificationNode->setPaused(true);
    notificationNode->removeAllActions();
    notificationNodePos = notificationNode->position();
}

std::string QVLGameObject::boardSceneName(QVLGameMode mode) const {
    if (auto data = userDataIfAny())
        if (auto name = data->text("fileNamed_" + std::string(modeWord(mode)))) return *name;
    return kDefaultBoardScene;
}

// The screen keeps the band along its bottom edge free (a banner goes there), so its board sits
// where the scene file's "boardPlace" says, at its scale.
void QVLGameObject::placeBoard(SKNode& board) const {
    const auto place = childNode("boardPlace");
    if (!place) return;
    board.setPosition(place->position());
    board.setXScale(place->xScale());
    board.setYScale(place->yScale());
}

// ---- Board set-up ----------------------------------------------------------------------------------

void QVLGameObject::setupGameBoard() {
    // The board on show, and the hidden one a restart was about to swap in.
    const std::vector<SKNodePtr> before = children();
    // The loop walks a copy of the child list, so removing a board cannot upset it. Boards are
    // found by type, which also catches a hidden one that boardGame does not name yet. The
    // delegate goes first, so a discarded board reports nothing more to this screen.
    for (const SKNodePtr& child : before)
        if (auto board = std::dynamic_pointer_cast<QVLBoard>(child)) {
            board->delegate.reset();
            board->removeFromParent();
        }
    boardGame.reset();

    // Read now because the save is moved out further down. The mode of a save wins over
    // defaultGameMode.
    const QVLGameMode mode = savedGame ? savedGame->gameMode : defaultGameMode;
    auto board = QVLBoard::makeBoard(mode, boardSceneName(mode));
    board->startWithGameSupporter = startGameWithTutorial;
    const bool resumed = savedGame.has_value();
    if (resumed) {
        board->boardInfo = std::move(*savedGame);
        // Moving the value out leaves the optional engaged; without the reset the next set-up
        // would take the emptied save for a game to resume.
        savedGame.reset();
        board->applyBoardInfo();
        Analytics::logEvent("play_game_with_savegame");
    } else {
        // One new game, one play: the milestones come at the game they name.
        QVLUserData::shared().increaseModePlayCount(mode);
        board->boardInfo = QVLBoardInfo(mode, defaultGameWidthSize, defaultGameHeightSize);
        board->applyBoardInfo();
        Analytics::logEvent("play_game_with_newgame");
    }
    const QVLGameMode played = board->boardInfo ? board->boardInfo->gameMode : mode;
    Analytics::logEvent("play_game_" + std::string(modeWord(played)));
    UserDefaults::standard().set(kLastModeKey, Value(rawValue(played)));
    // A new game replaces the mode's save. A resumed one stays on disk until the next save
    // replaces it or the game ends, so a crash before the next pause resumes it again.
    if (!resumed) removeSavedBoardInfo(played);
    // Attached only after applyBoardInfo, so nothing the board reports while it is being filled
    // reaches the screen. The best score is therefore refreshed by hand at the end, and only after
    // boardGame is set, since updateBestScore returns at once without it.
    board->delegate = selfAsDelegate();
    boardGame = board;
    placeBoard(*board);
    addChild(board);
    updateBestScore(board->stamp10());
}

// ---- Frames and touches ------------------------------------------------------------------------

void QVLGameObject::updateFrame(double currentTime) {
    if (!boardGame) return;
    QVLBoard& board = *boardGame;
    board.tempUpdateTime = currentTime;
    // currentDuration holds the time of the previous frame, not a length. With 10.0 stored, a
    // frame at 10.02 gives a step of 0.02, while one at 12.5 gives 2.5, which is cut to 0; a step
    // of exactly 1 still counts.
    double step = currentTime - board.currentDuration;
    // The first frame of a board and the first after a long pause add nothing.
    if (step > 1) step = 0;
    // Play time stops at the loss, but updateFalling is still called for a lost board.
    if (!board.gameWasLose) board.totalPlayTime += step;
    board.currentDuration = currentTime;
    board.updateFalling(step);
}

void QVLGameObject::handleTouchesBegan(const TouchSet& touches) {
    if (isPresenting && boardGame) boardGame->touchBegan(touches);
}

void QVLGameObject::handleTouchesMoved(const TouchSet& touches) {
    if (isPresenting && boardGame) boardGame->touchMoved(touches);
}

void QVLGameObject::handleTouchesEnded(const TouchSet& touches) {
    if (isPresenting && boardGame) boardGame->touchEnded(touches);
}

void QVLGameObject::handleTouchesCancelled(const TouchSet&) {
    if (isPresenting && boardGame) boardGame->cancelTouches();
}

// ---- Buttons, restart, pause ------------------------------------------------------------------------

bool QVLGameObject::boardIsBusy() const {
    // Without a board nothing is busy: restartGame then returns by itself, and settings opens with
    // nothing to save.
    return boardGame && (boardGame->gameSupporterIsShowing || boardGame->gameWasLose);
}

void QVLGameObject::restartTapped() {
    if (!isPresenting || boardIsBusy()) return;
    // The gate runs the continuation before it returns when it shows nothing; the box tells the
    // continuation which way it came.
    auto shown = std::make_shared<bool>(false);
    // The box is filled only when the gate returns. A continuation run inside the call therefore
    // still reads false and goes through the play counter, while one run later, after an
    // interstitial, reads true and restarts directly. It is shared because a plain local would be
    // gone by then.
    const auto weak = weakGame();
    *shown = QVLScreenServices::shared().showReplayInterstitial([weak, shown] {
        if (auto self = weak.lock()) self->restartAfterInterstitial(*shown);
    });
}

void QVLGameObject::restartAfterInterstitial(bool interstitialShown) {
    if (interstitialShown) {
        restartGame();
        return;
    }
    const auto weak = weakGame();
    QVLScreenServices::shared().increasePlayCountAndAskRating([weak] {
        if (auto self = weak.lock()) self->restartAfterRating();
    });
}

void QVLGameObject::restartGame() {
    if (!boardGame) return;
    const std::shared_ptr<QVLBoard> old = boardGame;
    // A restart already under way is left alone; a second one would build another hidden board and
    // count another play. The flag set below also keeps pauseGame and settingsTapped from saving
    // this board again after its save has been removed.
    if (old->isRemoving) return;
    old->isRemoving = true;

    const QVLGameMode mode = old->boardInfo ? old->boardInfo->gameMode : defaultGameMode;
    QVLUserData::shared().increaseModePlayCount(mode);
    Analytics::logEvent("play_game");
    Analytics::logEvent("play_game_with_newgame");
    Analytics::logEvent("restart_game");
    removeSavedBoardInfo(mode);

    // A restarted game never runs the guided first-game steps.
    auto fresh = QVLBoard::makeBoard(mode, boardSceneName(mode));
    fresh->startWithTutorial = old->startWithTutorial;
    // The size comes from the old board, not from the defaults: a resumed 6 by 6 game restarts as
    // 6 by 6 even though the defaults are 5 by 5.
    fresh->boardInfo = QVLBoardInfo(mode, old->widthMapSize, old->heightMapSize);
    fresh->applyBoardInfo();
    placeBoard(*fresh);
    // placeBoard has supplied the scale; the position is then taken from the old board, so the new
    // one appears exactly where the old one stood.
    fresh->setPosition(old->position());
    addChild(fresh);
    fresh->setHidden(true);

    // Cut off before the clearing starts, so a change of points or a loss reported meanwhile no
    // longer reaches updateBestScore or finishGame.
    old->delegate.reset();
    if (notificationNode) {
        notificationNode->removeAllActions();
        notificationNode->setPaused(true);
        notificationNode->setHidden(true);
        notificationNode->setScale(0);
    }
    // The old board stays above the new one while it clears.
    old->setZPosition(old->zPosition() + 1);

    const auto weak = weakGame();
    // The closures end up in an action run by the old board itself, so a strong pointer to it
    // there would make the board hold itself.
    const std::weak_ptr<QVLBoard> weakOld = old;
    auto swap = [weak, weakOld, fresh] {
        auto self = weak.lock();
        if (!self) return;
        if (auto board = weakOld.lock()) {
            board->removeFromParent();
            board->resetHud();
            board->setZPosition(-100);
        }
        // The order counts: boardGame must name the new board and the delegate must be attached
        // before startGame, so that whatever it reports is scored against the new board's info.
        // Until here frames go to the old board.
        self->boardGame = fresh;
        fresh->setHidden(false);
        fresh->delegate = self->selfAsDelegate();
        fresh->startGame();
    };
    old->run(SKAction::sequence({SKAction::wait(restartDelayTime), SKAction::run([weak, weakOld, swap] {
                                     auto self = weak.lock();
                                     auto board = weakOld.lock();
                                     if (!self || !board || !self->boardGame) return;
                                     board->restartBoard(swap, self->restartTime);
                                 })}));
    if (old->scoreLabel) old->scoreLabel->setValue(fresh->stamp10());
}

void QVLGameObject::settingsTapped() {
    if (!isPresenting || boardIsBusy()) return;
    if (boardGame && !boardGame->isRemoving) boardGame->saveGame();
    if (auto scene = QVLMainScene::shared()) scene->openSettingsFromGame();
}

void QVLGameObject::pauseGame() {
    // finishGame has already dropped the save of a lost game; saving here would bring that game
    // back.
    if (!boardGame || boardGame->gameWasLose) return;
    // A board a restart is clearing holds no game any more: its save is already gone.
    if (!boardGame->isRemoving) boardGame->saveGame();
    // A popup on show stays; settings does not come over it.
    if (boardGame->gameSupporterIsShowing) return;
    auto scene = QVLMainScene::shared();
    if (!scene || !scene->mainNode || !scene->settingsNode) return;
    QVLMainScene::settingsReturnObjectType() = QVLObjectType::game;
    scene->mainNode->presentOverGame(scene->settingsNode);
}

// ---- Best panel -------------------------------------------------------------------------------------

void QVLGameObject::updateBestScore(int stampCount) {
    if (!boardGame || !boardGame->boardInfo) return;
    QVLBoardInfo& info = *boardGame->boardInfo;
    const QVLGameMode mode = info.gameMode;
    QVLUserData& userData = QVLUserData::shared();
    auto panel = bestScorePannel.lock();
    // With a stored best of 30, a count of 31 plays the effect, stores 31 and sets the flag; 32 is
    // then stored without the effect, and a count of 30 would have changed nothing. The flag has
    // to be tested before it is set, and it lives in the board's info, so each board has its own.
    if (userData.bestStamp(mode) < stampCount) {
        if (!info.isNewHighScore && panel) {
            const auto weak = weakGame();
            panel->run(SKAction::sequence({SKAction::wait(0), SKAction::run([weak] {
                                               if (auto self = weak.lock()) self->showNewBestEffect();
                                           })}));
        }
        userData.setBestStamp(stampCount, mode);
        info.isNewHighScore = true;
    }
    // A first game of a mode counts as a new best from its start, but the badge waits until this
    // game has a stamp: before that nothing has been beaten.
    if (auto cup = childNode("//mainCup"))
        if (auto badge = std::dynamic_pointer_cast<SKSpriteNode>(cup->childNode("new")))
            badge->setHidden(!info.isNewHighScore || stampCount <= 0);
    // Read back after a possible store, so the panel shows the larger number: with 30 stored, a
    // count of 12 shows 30 and a count of 31 shows 31.
    if (panel) panel->setValue(userData.bestStamp(mode));
}

void QVLGameObject::showNewBestEffect() {
    QVLSoundManager::playSound(QVLSoundType::mystery);
    auto panel = bestScorePannel.lock();
    if (!panel) return;
    auto effect = SKEmitterNode::fileNamed(kNewBestEffectFile);
    if (!effect) return;
    effect->setPosition({0, 0});
    effect->setZPosition(1);
    effect->particleZPosition = 1;
    effect->setUserInteractionEnabled(false);
    // The emitter takes itself off the panel after 4 seconds; otherwise one would stay there for
    // each game that beat the record.
    effect->run(SKAction::sequence({SKAction::wait(kNewBestEffectSeconds), SKAction::removeFromParent()}));
    panel->addChild(effect);
}

// ---- Presentation --------------------------------------------------------------------------------------

void QVLGameObject::moveIn(CGPoint target, double, Completion completion) {
    setHidden(false);
    setPosition(target);
    if (completion) completion();
}

void QVLGameObject::moveOut(CGPoint, double, Completion completion) {
    if (completion) completion();
}

void QVLGameObject::didPresent() {
    ZPRewarded& rewarded = ZPRewarded::shared();
    // Set before loadVideo, so a change of video status during the loading already finds this
    // screen.
    rewarded.rewardVideoAdDelegate = std::static_pointer_cast<QVLGameObject>(shared_from_this());
    rewarded.loadVideo();
    playDustEffect();
}

void QVLGameObject::playDustEffect() {
    const CGFloat w = shadowLayerSize.width, h = shadowLayerSize.height;
    // Each edge is given by its midpoint, measured from an origin in the centre, and a strip one
    // unit thick. For a 400 by 800 layer the right edge is at (200, 0), with a strip of 1 by 800
    // and 40 particles.
    const struct {
        CGPoint position;
        CGVector range;
        int particles;
    } edges[] = {
        {{0, h / 2}, {w, 1}, static_cast<int>(w / kEdgeDustDivisor)},
        {{0, -h / 2}, {w, 1}, static_cast<int>(w / kEdgeDustDivisor)},
        {{-w / 2, 0}, {1, h}, static_cast<int>(h / kEdgeDustDivisor)},
        {{w / 2, 0}, {1, h}, static_cast<int>(h / kEdgeDustDivisor)},
    };
    for (const auto& edge : edges)
        if (auto dust = makeScreenDust(edge.position, edge.range, edge.particles)) addChild(dust);
}

// ---- The board's delegate --------------------------------------------------------------------------------

void QVLGameObject::boardDidShake() {
    playDustEffect();
    if (auto scene = QVLMainScene::shared())
        if (scene->mainNode && scene->mainNode->leavesNode) scene->mainNode->leavesNode->gust();
}

void QVLGameObject::showBonusNotification(Step firstStep, Step secondStep) { runBonusSteps(firstStep, secondStep); }

void QVLGameObject::runBonusSteps(Step firstStep, Step secondStep) {
    // A single sequence keeps the steps in order. An empty step is skipped but its wait still
    // passes, so the second keeps its time. It runs on the screen itself, since the paused
    // notificationNode would not advance its actions.
    run(SKAction::sequence({SKAction::wait(kBonusStepGapSeconds), SKAction::run([firstStep] {
                                if (firstStep) firstStep();
                            }),
                            SKAction::wait(kBonusStepGapSeconds), SKAction::run([secondStep] {
                                if (secondStep) secondStep();
                            })}));
}

void QVLGameObject::stampCountDidChange(int stampCount) { updateBestScore(stampCount); }

void QVLGameObject::boardDidLose() { finishGame(); }

void QVLGameObject::finishGame() {
    if (!boardGame || !boardGame->boardInfo) return;
    const QVLGameMode mode = boardGame->boardInfo->gameMode;
    const int stamps = boardGame->stamp10();
    Console::line("========= GAME OVER ===========");
    // Congratulation stamps arrive after the last change of points: the record takes them too.
    updateBestScore(stamps);
    removeSavedBoardInfo(mode);
    QVLScreenServices::shared().reportScore(stamps, mode);
    QVLUserData::shared().logGameEndEvents(mode, stamps, boardGame->totalPlayTime);
    const auto weak = weakGame();
    QVLScreenServices::shared().showEndGameInterstitial([weak] {
        if (auto self = weak.lock()) self->presentGameOver();
    });
}

void QVLGameObject::presentGameOver() {
    auto scene = QVLMainScene::shared();
    // An interstitial may have come in between, so the scene and the board are looked up afresh;
    // if either is missing, no game-over screen appears.
    if (!scene || !boardGame) return;
    const QVLGameMode mode = boardGame->boardInfo ? boardGame->boardInfo->gameMode : defaultGameMode;
    scene->showGameOver(boardGame->stamp10(), mode, boardGame->shareImage);
}

// ---- Rewarded video ------------------------------------------------------------------------------------------

void QVLGameObject::rewardVideoStatusDidChanged(bool videoAvailableNow) {
    if (boardGame) boardGame->updateRainbowOffer(videoAvailableNow);
}
