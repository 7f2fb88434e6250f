/*
 * Runs the stack of screens: it places the shared layers, prepares the game and animates one
 * switch between screens at a time. requestSwitch lets a switch start or makes it wait, and each
 * path that finishes or gives up a switch while the stack is alive has to reach switchEnded, or
 * later requests would wait forever. An animated switch pulls the leaving screen, moves it out,
 * moves the arriving one in and pushes it into place; a switch to the game skips the move in,
 * because the game already lies behind. objectPresenting names the screen on show, and while it is
 * null the game counts as that screen.
 */
#include "ScenesAndNodes/QVLMainNodeController.h"

#include <string>

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLHomeObject.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLObject.h"
#include "board/QVLBoard.h"
#include "board/QVLBoardInfo.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/SKAction.h"
#include "player/QVLSoundManager.h"
#include "player/QVLUserData.h"

namespace {

constexpr double kGustMinSeconds = 30;
constexpr double kGustRangeSeconds = 30;
constexpr int kGustMinLeaves = 2;

void log(std::string_view text) { Console::line("QVLMainNodeController: " + std::string(text)); }

// Changes the action it is given and returns the same one, so the call can be nested inside run().
SKActionPtr linear(SKActionPtr action) {
    action->setTimingMode(SKActionTimingMode::Linear);
    return action;
}

}  // namespace

// ---- Set-up ------------------------------------------------------------------------------------

void QVLMainNodeController::setUpControllerNodes() {
    // Running twice would read the shadow's alpha after it was set to 0 and start a second chain
    // of falling leaves.
    if (didInitUI) return;
    didInitUI = true;

    if (auto bg = std::dynamic_pointer_cast<SKSpriteNode>(childNode("subBg"))) {
        subBg = bg;
        bg->setZPosition(static_cast<float>(subBgZPos));
    }
    if (auto shadow = std::dynamic_pointer_cast<SKSpriteNode>(childNode("subBg_Shadow"))) {
        subBg_Shadow = shadow;
        shadow->setZPosition(static_cast<float>(subBg_ShadowZPos));
        // The designed alpha has to be read before it is cleared: pullObject later fades the
        // shadow back to this value.
        subBg_ShadowAlpha = shadow->alpha();
        shadow->setAlpha(0);
    } else {
        log("no shared shadow \"subBg_Shadow\"; screens switch without it");
    }
    if (auto bg = childNode("mainBg")) {
        mainBg = bg;
        bg->setZPosition(static_cast<float>(mainBgZPos));
    }
    uiNode = childNode("uiNode");
    if (uiNode) uiNode->setZPosition(static_cast<float>(subBg_ShadowZPos));
    else log("no shared UI layer \"uiNode\"; screens are shown without their buttons");

    // The markers only supply coordinates. A missing one leaves the position at the value it
    // already had.
    if (auto marker = childNode("showingPos")) showingPos = marker->position();
    if (auto marker = childNode("hiddenPos")) hiddenPos = marker->position();
    if (auto marker = childNode("hiddenPos2")) hiddenPos2 = marker->position();

    if (auto label = std::dynamic_pointer_cast<QVLScoreLabel>(childNode("//bestScoreLabel"))) {
        bestScoreLabel = label;
        label->bindMainLabel();
        label->setPaused(false);
    }
    updateBestScoreLabel();

    leavesNode = QVLLeavesNode::shared();
    leavesNode->setZPosition(static_cast<float>(subBg_ShadowZPos + 1));
    leavesNode->setPosition({0, 0});
    addChild(leavesNode);
    scheduleLeavesGust();
}

void QVLMainNodeController::presentInitial(const std::shared_ptr<QVLGameObject>& game,
                                           const std::shared_ptr<QVLHomeObject>& home) {
    // Without a home, objectPresenting stays as it is; if that is null, the switches treat the
    // game as the screen on show.
    if (home) {
        home->removeAllActions();
        home->removeFromParent();
        addChild(home);
        home->setPosition(showingPos);
        home->setZPosition(static_cast<float>(showingZPos));
        home->setHidden(false);
        home->isPresenting = true;
        objectPresenting = home;
        swapObjectUI(home, true);
    }
    if (game) {
        game->removeFromParent();
        addChild(game);
        game->setPosition(showingPos);
        // The game waits behind the home at its final position, so leaving the home only has to
        // uncover it.
        game->setZPosition(static_cast<float>(hiddenZPos2));
        game->setHidden(false);
        game->bestScorePannel = bestScoreLabel;
        gameObject = game;
    }
}

// Fills in the game screen's settings and builds its board without showing or starting it. Returns
// false, with nothing changed, when there is no game screen.
bool QVLMainNodeController::prepareGameMode(QVLGameMode mode, bool withTutorial) {
    if (!gameObject) {
        log("no game screen; the game cannot start");
        return false;
    }
    // The saved game has to go before loadBoardInfo below, so that a tutorial starts afresh
    // instead of resuming an old board.
    if (withTutorial) removeSavedBoardInfo(mode);
    gameObject->startGameWithTutorial = withTutorial;
    gameObject->defaultGameMode = mode;
    gameObject->defaultGameWidthSize = 5;
    gameObject->defaultGameHeightSize = 10;
    if (auto saved = loadBoardInfo(mode)) gameObject->savedGame = std::move(*saved);
    // The board is set up last, after the mode, the size, the tutorial flag and any saved game are
    // in place.
    gameObject->setupGameBoard();
    return true;
}

void QVLMainNodeController::startGameMode(QVLGameMode mode, bool withTutorial) {
    if (!prepareGameMode(mode, withTutorial)) return;
    const auto weak = weakSelf();
    // The board starts in the completion, when the game screen has arrived, and not while the
    // previous screen is still moving away.
    moveToGame([weak] {
        auto self = weak.lock();
        if (!self || !self->gameObject) return;
        if (auto board = self->gameObject->boardGame) board->startGame();
    });
}

// ---- Best label, UI and leaves -----------------------------------------------------------------

void QVLMainNodeController::updateBestScoreLabel(std::optional<QVLGameMode> mode) {
    if (!bestScoreLabel) return;
    // With a mode the label shows that mode's best. Without one it shows the larger of classic and
    // relax, so 12 and 9 give 12; the other modes play no part.
    if (mode) {
        bestScoreLabel->setValue(QVLUserData::shared().bestStamp(*mode));
        return;
    }
    UserDefaults& store = UserDefaults::standard();
    const auto classic = store.integer(std::string(kQVLBestStampPrefix) + "_classic");
    const auto relax = store.integer(std::string(kQVLBestStampPrefix) + "_relax");
    bestScoreLabel->setValue(relax < classic ? classic : relax);
}

// Replaces the buttons in the shared UI layer with those of the given screen. The old ones are
// dismissed first, so a screen without a UI leaves the layer with no buttons on show.
void QVLMainNodeController::swapObjectUI(const std::shared_ptr<QVLObject>& object, bool animated) {
    if (currentUI) {
        SKNodePtr old = currentUI;
        // Cleared at once, even though the old UI may still be fading, so that a second swap does
        // not dismiss the same node again.
        currentUI.reset();
        if (animated) {
            old->run(SKAction::sequence({SKAction::fadeOut(kUIFadeSeconds), SKAction::hide(),
                                         SKAction::removeFromParent()}));
        } else {
            old->setHidden(true);
        }
    }
    // Two different nodes share a name here: object->uiNode holds the screen's own buttons, while
    // the plain uiNode is the shared layer they are put into.
    if (!object || !object->uiNode || !uiNode) return;
    SKNodePtr ui = object->uiNode;
    // This UI may still be fading out from its last dismissal. Without stopping that, its pending
    // hide and removal would take the buttons away again after they were added.
    ui->removeAllActions();
    ui->removeFromParent();
    uiNode->addChild(ui);
    ui->setHidden(false);
    ui->setAlpha(0);
    ui->setPosition({0, 0});
    ui->setZPosition(0);
    currentUI = ui;
    if (animated) ui->run(SKAction::fadeIn(kUIFadeSeconds));
    else ui->setAlpha(1);
}

void QVLMainNodeController::scheduleLeavesGust() {
    if (!leavesNode) return;
    // The wait lies between 30 and 60 s; a random value of 0.5 gives 45 s.
    const double wait = kGustMinSeconds + kGustRangeSeconds * Random::unitClosed();
    const auto weak = weakSelf();
    leavesNode->run(SKAction::sequence({SKAction::wait(wait), SKAction::run([weak] {
                                            auto self = weak.lock();
                                            if (!self || !self->leavesNode) return;
                                            const int n = static_cast<int>(Random::uniformBelow(3));
                                            // The draw is below 3, so 2 to 4 leaves fall, from the
                                            // ordinary effect rather than the bunch.
                                            self->leavesNode->emitLeaves(n + kGustMinLeaves, false);
                                            // Each round plans the next with a new random wait. A
                                            // repeating action would reuse the one wait drawn when
                                            // it was built.
                                            self->scheduleLeavesGust();
                                        })}));
}

// ---- Popups --------------------------------------------------------------------------------------

void QVLMainNodeController::showInGameSupporter(QVLGameSupporterType type, SupporterCompletion completion) {
    QVLGameSupporter::showInStack(*this, inGameTutorial, leavesNode, subBg_ShadowZPos, type, std::move(completion));
}

// ---- Switches: common steps ---------------------------------------------------------------------

void QVLMainNodeController::requestSwitch(std::function<void()> start) {
    // Only one request can wait. A newer one replaces it, and the replaced switch never runs, nor
    // does its completion.
    if (switching_) {
        pendingSwitch_ = std::move(start);
        return;
    }
    switching_ = true;
    start();
}

// Frees the stack and starts the waiting switch, if there is one. Call it once per switch and as
// the last step, since the next switch may begin before it returns.
void QVLMainNodeController::switchEnded() {
    switching_ = false;
    if (!pendingSwitch_) return;
    auto next = std::move(pendingSwitch_);
    // A moved-from std::function has no guaranteed value, so it is cleared explicitly; otherwise
    // the same switch might be started twice.
    pendingSwitch_ = nullptr;
    requestSwitch(std::move(next));
}

double QVLMainNodeController::phaseSeconds(const QVLObject* arriving, const QVLObject* leaving) const {
    // Pull and push always count, and a screen's own move in or move out adds one each. With a
    // totalDuration of 1.2, a switch with neither has phases of 0.6 and one with both has phases
    // of 0.3.
    const int phases = 2 + (arriving && arriving->haveMoveInAction ? 1 : 0) +
                       (leaving && leaving->haveMoveOutAction ? 1 : 0);
    return totalDuration / phases;
}

// Stops the board and its crop node by both pause flag and speed; resumeBoard has to undo both on
// the same two nodes.
void QVLMainNodeController::pauseBoard() {
    if (!gameObject || !gameObject->boardGame) return;
    auto& board = *gameObject->boardGame;
    board.setPaused(true);
    board.setSpeed(0);
    if (board.boardCropNode) {
        board.boardCropNode->setPaused(true);
        board.boardCropNode->setSpeed(0);
    }
}

void QVLMainNodeController::resumeBoard() {
    if (!gameObject || !gameObject->boardGame) return;
    auto& board = *gameObject->boardGame;
    board.setPaused(false);
    // The speed goes back to 1, whatever it was before the pause.
    board.setSpeed(1);
    if (board.boardCropNode) {
        board.boardCropNode->setPaused(false);
        board.boardCropNode->setSpeed(1);
    }
}

// First phase: scales the leaving screen from its place on show to its size for travelling, while
// the shadow comes in.
void QVLMainNodeController::pullObject(const std::shared_ptr<QVLObject>& leaving, double seconds, Completion then) {
    log("pulling Object");
    // Cleared before the animation starts, so the home's gated buttons ignore presses for the rest
    // of the switch.
    leaving->isPresenting = false;
    QVLSoundManager::playSound(QVLSoundType::dragPushWood);
    if (subBg_Shadow) {
        subBg_Shadow->removeAllActions();
        subBg_Shadow->setSize(leaving->shadowLayerSize);
        // The shared shadow waits for half the phase and fades in over the other half: in a phase
        // of 0.4 s it starts at 0.2 s.
        subBg_Shadow->run(SKAction::sequence(
            {SKAction::wait(seconds / 2), SKAction::fadeAlphaTo(subBg_ShadowAlpha, seconds / 2)}));
    }
    leaving->showShadowLayer(seconds, 0);
    leaving->setZPosition(static_cast<float>(showingZPos));
    leaving->run(linear(SKAction::scaleXTo(leaving->originXScale * xScaleValue,
                                           leaving->originYScale * yScaleValue, seconds)),
                 [then] {
                     log("pulled Object");
                     if (then) then();
                 });
}

// Last phase: scales the arrived screen to its resting size, fades the shared shadow out and
// brings in the screen's buttons. The completion runs after the screen has been told it is
// presented.
void QVLMainNodeController::pushObject(const std::shared_ptr<QVLObject>& object, double seconds, Completion completion) {
    log("push Object");
    swapObjectUI(object, true);
    if (subBg_Shadow) {
        const CGSize size = object->shadowLayerSize;
        subBg_Shadow->removeAllActions();
        subBg_Shadow->setSize(size);
        subBg_Shadow->run(SKAction::group(
            {SKAction::resizeTo(size.width * object->originXScale, size.height * object->originYScale, seconds / 2),
             SKAction::fadeAlphaTo(0, seconds)}));
    }
    object->hideShadowLayer(seconds / 2, seconds / 2);
    object->setZPosition(static_cast<float>(showingZPos));
    // The running action belongs to the screen itself, so the completion holds it weakly to avoid
    // a cycle.
    const std::weak_ptr<QVLObject> weakObject = object;
    object->run(linear(SKAction::scaleXTo(object->originXScale, object->originYScale, seconds)),
                [weakObject, completion] {
                    log("pushed Object");
                    if (auto arrived = weakObject.lock()) {
                        arrived->setScale(1);
                        // The screen refreshes itself in didPresent before isPresenting opens its
                        // gated buttons, so a press meets an up-to-date screen.
                        arrived->didPresent();
                        arrived->isPresenting = true;
                    }
                    if (completion) completion();
                });
}

// ---- presentObject -------------------------------------------------------------------------------

// The first step of a switch away from the screen on show: the arriving screen waits hidden above
// the rest, the game screen is parked (further back when another screen covers it) with its board
// paused. Gives the leaving screen; none, with the switch ended, without a game screen.
std::shared_ptr<QVLObject> QVLMainNodeController::startSwitchTo(QVLObject& arriving) {
    if (!gameObject) {
        // switchEnded is called here, so a caller that gets null must simply return; ending the
        // switch again could release one that has just started from the queue.
        log("no game screen; the switch is left out");
        switchEnded();
        return nullptr;
    }
    arriving.setPosition(hiddenPos);
    arriving.setZPosition(static_cast<float>(movingZPos));
    gameObject->setZPosition(static_cast<float>(hiddenZPos));
    pauseBoard();
    if (!objectPresenting) return gameObject;
    gameObject->setZPosition(static_cast<float>(hiddenZPos2));
    return objectPresenting;
}

void QVLMainNodeController::presentObject(const std::shared_ptr<QVLObject>& object, Completion completion) {
    if (!object) return;
    const auto weak = weakSelf();
    // The work is wrapped because it may run much later, after another switch. Which screen is
    // leaving is therefore decided inside, when the switch really starts.
    requestSwitch([weak, object, completion] {
        auto self = weak.lock();
        if (!self) return;
        const std::shared_ptr<QVLObject> leaving = self->startSwitchTo(*object);
        if (!leaving) return;
        const double d = self->phaseSeconds(object.get(), leaving.get());
        self->pullObject(leaving, d,
                         self->nextPhase("return0", leaving, object,
                                         [d, completion](QVLMainNodeController& stack, const auto& leaving,
                                                         const auto& arriving) {
                                             stack.moveOutObject(leaving, arriving, d, completion);
                                         }));
    });
}

// Wraps the next step so that it runs only if the stack and both screens still exist. returnLine
// is kept as a bare pointer, so it must outlive the animation, as a string literal does.
QVLMainNodeController::Completion QVLMainNodeController::nextPhase(const char* returnLine,
                                                                   const std::shared_ptr<QVLObject>& leaving,
                                                                   const std::shared_ptr<QVLObject>& arriving,
                                                                   PhaseStep step) {
    // Phase endings live in the screens' own actions, so they hold the stack and screens weakly.
    const auto weak = weakSelf();
    const std::weak_ptr<QVLObject> weakLeaving = leaving, weakArriving = arriving;
    return [weak, weakLeaving, weakArriving, returnLine, step = std::move(step)] {
        auto stack = weak.lock();
        if (!stack) {
            log(returnLine);
            return;
        }
        auto leaving = weakLeaving.lock();
        auto arriving = weakArriving.lock();
        // A lost screen ends the switch without running the caller's completion, but the queue
        // goes on.
        if (!leaving || !arriving) return stack->switchEnded();
        step(*stack, leaving, arriving);
    };
}

void QVLMainNodeController::moveOutObject(const std::shared_ptr<QVLObject>& leaving,
                                          const std::shared_ptr<QVLObject>& arriving, double seconds,
                                          Completion completion) {
    leaving->setZPosition(static_cast<float>(movingZPos));
    // A screen with no move-in of its own is laid at its final place behind the leaving one, which
    // then uncovers it as it moves away. A screen with one stays at hiddenPos until moveInObject.
    if (!arriving->haveMoveInAction) {
        arriving->removeFromParent();
        addChild(arriving);
        arriving->setPosition(showingPos);
        arriving->setHidden(false);
        arriving->setZPosition(static_cast<float>(hiddenZPos));
        arriving->setXScale(xScaleValue);
        arriving->setYScale(yScaleValue);
    }
    log("move out");
    auto movedOut = nextPhase("return1", leaving, arriving,
                              [seconds, completion](QVLMainNodeController& stack, const auto& leaving,
                                                    const auto& arriving) {
                                  stack.moveInObject(leaving, arriving, seconds, completion);
                              });
    leaving->moveOut(hiddenPos, seconds, [movedOut] {
        log("moved out");
        movedOut();
    });
}

// Brings the arriving screen to the front and hands over to pushObject. From here on it counts as
// the screen on show, although its animation has not finished.
void QVLMainNodeController::moveInObject(const std::shared_ptr<QVLObject>& leaving,
                                         const std::shared_ptr<QVLObject>& arriving, double seconds,
                                         Completion completion) {
    leaving->setZPosition(static_cast<float>(hiddenZPos));
    objectPresenting = arriving;
    arriving->removeFromParent();
    addChild(arriving);
    arriving->setZPosition(static_cast<float>(movingZPos));
    arriving->setXScale(xScaleValue);
    arriving->setYScale(yScaleValue);
    // The shadow layer appears at once, to match a screen in its pulled state; pushObject hides it
    // again.
    arriving->showShadowLayer(0, 0);
    log("move in");
    const auto weak = weakSelf();
    const std::weak_ptr<QVLObject> weakArriving = arriving;
    arriving->moveIn(showingPos, seconds, [weak, weakArriving, seconds, completion] {
        log("moved in");
        auto stack = weak.lock();
        if (!stack) {
            log("return2");
            return;
        }
        auto arriving = weakArriving.lock();
        if (!arriving) return stack->switchEnded();
        const std::weak_ptr<QVLMainNodeController> weakStack = stack;
        stack->pushObject(arriving, seconds, [weakStack, completion] {
            // The caller's completion runs while the switch still counts as running, so a switch
            // it requests is queued and starts from switchEnded just below.
            if (completion) completion();
            if (auto s = weakStack.lock()) s->switchEnded();
        });
    });
}

// ---- moveToGame, backToGame -----------------------------------------------------------------------

void QVLMainNodeController::moveToGame(Completion completion) {
    const auto weak = weakSelf();
    requestSwitch([weak, completion] {
        if (auto self = weak.lock()) self->switchToGame(completion);
    });
}

void QVLMainNodeController::backToGame() { moveToGame(nullptr); }

// Shows the game by pulling and moving out the screen that covers it, then pushing the game into
// place. It must run inside requestSwitch, since each of its endings calls switchEnded.
void QVLMainNodeController::switchToGame(Completion completion) {
    const std::shared_ptr<QVLGameObject> game = gameObject;
    if (!game) {
        log("no game screen; the switch is left out");
        switchEnded();
        return;
    }
    // An earlier switch may have moved the game out to hiddenPos, so its place is restored before
    // it is uncovered.
    game->setPosition(showingPos);
    // Nothing covers the game, so there is nothing to animate: the completion runs at once, before
    // this call returns.
    if (!objectPresenting) {
        game->setScale(1);
        if (completion) completion();
        switchEnded();
        return;
    }
    // The game gets the pulled size and its shadow before it is uncovered, so that the final push
    // has something to scale up from.
    game->setXScale(xScaleValue);
    game->setYScale(yScaleValue);
    game->setZPosition(static_cast<float>(hiddenZPos2));
    game->showShadowLayer(0, 0);
    const std::shared_ptr<QVLObject> leaving = objectPresenting;
    // The game has no move in here, hence the null: the time is split into two phases, or three if
    // the leaving screen has its own move out.
    const double d = phaseSeconds(nullptr, leaving.get());
    const auto weak = weakSelf();
    const std::weak_ptr<QVLObject> weakLeaving = leaving;
    const std::weak_ptr<QVLGameObject> weakGame = game;
    pullObject(leaving, d, [weak, weakLeaving, weakGame, d, completion] {
        auto stack = weak.lock();
        if (!stack) {
            log("return3");
            return;
        }
        auto leaving = weakLeaving.lock();
        if (!leaving) return stack->switchEnded();
        leaving->setZPosition(static_cast<float>(stack->movingZPos));
        log("move out");
        leaving->moveOut(stack->hiddenPos, d, [weak, weakGame, d, completion] {
            log("moved out");
            auto stack = weak.lock();
            if (!stack) {
                log("return4");
                return;
            }
            auto game = weakGame.lock();
            if (!game) return stack->switchEnded();
            stack->pushObject(game, d, [weak, weakGame, completion] {
                auto stack = weak.lock();
                if (!stack) {
                    log("return5");
                    return;
                }
                // Set only after the push, unlike in moveInObject, so the old screen counts as the
                // one on show until the game has settled.
                stack->objectPresenting = weakGame.lock();
                if (completion) completion();
                // The board must resume before switchEnded: a waiting switch started there may
                // pause the board for the next screen, and resuming afterwards would leave it
                // running underneath.
                stack->resumeBoard();
                stack->switchEnded();
            });
        });
    });
}

// ---- presentOverGame --------------------------------------------------------------------------------

void QVLMainNodeController::presentOverGame(const std::shared_ptr<QVLObject>& object) {
    if (!object) return;
    const auto weak = weakSelf();
    requestSwitch([weak, object] {
        auto self = weak.lock();
        if (!self) return;
        const std::shared_ptr<QVLObject> leaving = self->startSwitchTo(*object);
        if (!leaving) return;
        self->objectPresenting = object;
        leaving->setPosition(self->hiddenPos);
        leaving->setZPosition(static_cast<float>(self->movingZPos));
        object->hideShadowLayer(0, 0);
        self->swapObjectUI(object, false);
        const std::weak_ptr<QVLObject> weakObject = object;
        // With a duration of 0 the move serves to place the screen; its completion then does what
        // pushObject does at the end of an animated switch.
        object->moveIn(self->showingPos, 0, [weak, weakObject] {
            auto stack = weak.lock();
            auto object = weakObject.lock();
            if (!stack || !object) return;
            object->setZPosition(static_cast<float>(stack->showingZPos));
            object->setScale(1);
            object->didPresent();
            object->isPresenting = true;
        });
        // The switch ends here and not in the completion above, so a screen that disappears before
        // then cannot block the queue.
        self->switchEnded();
    });
}
