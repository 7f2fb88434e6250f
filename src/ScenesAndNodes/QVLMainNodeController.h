// QVLMainNodeController: the screen stack, the main scene's child "mainNodeController". The screen
// on show is its child; the game screen stays parked behind the others for the whole run. It owns
// the layers all screens share (two backgrounds, the shadow that darkens a screen while it is
// switched, the UI layer that shows the presented screen's own UI node, the best label, the
// falling leaves and the popup layer) and switches between screens in timed phases (pull, move
// out, move in, push) that always add up to totalDuration.
//
// One switch runs at a time: a switch asked for while another runs waits, and only the latest
// such request runs, once the running switch has pushed its screen.
//
// Scene file: direct children "subBg" and "subBg_Shadow" (sprites), "mainBg", "uiNode" and the
// position markers "showingPos", "hiddenPos", "hiddenPos2"; "//bestScoreLabel" anywhere in the
// scene (a QVLScoreLabel with a label child "mainLabel"). Without "subBg_Shadow" or "uiNode" the
// set-up logs one line and switches go on without the shared shadow or without screen UI.
//
// The popup layer is a QVLGameSupporter, made on the first popup request and kept above every
// other layer.
//
// Ownership: nodes in the tree are owned by their parents; the fields keep them as well. Every
// phase, the gust loop and the popup resume action hold the stack weakly, and a phase ending that
// lives in a screen's own action holds that screen weakly too.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "board/QVLGameSupporterType.h"
#include "platform/foundation/Value.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "player/QVLGameMode.h"

class QVLObject;
class QVLGameObject;
class QVLHomeObject;
class QVLTutorialObject;
class QVLLeavesNode;
class QVLScoreLabel;
class QVLGameSupporter;

class QVLMainNodeController : public SKNode {
public:
    // The popup's answer: Null when it closed without one; the continue offer gives the Boolean
    // true when the player accepted.
    using SupporterCompletion = std::function<void(const Value& result)>;
    using Completion = std::function<void()>;

    std::string_view className() const override { return "QVLMainNodeController"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLMainNodeController" || SKNode::isKindOfClass(cls);
    }

    // ---- Fields.
    std::shared_ptr<QVLLeavesNode> leavesNode;
    std::shared_ptr<QVLGameSupporter> inGameTutorial;  // the popup layer, made on the first popup
    std::shared_ptr<SKSpriteNode> subBg;
    std::shared_ptr<SKSpriteNode> subBg_Shadow;
    SKNodePtr mainBg;
    SKNodePtr uiNode;
    CGPoint showingPos;
    CGPoint hiddenPos;
    CGPoint hiddenPos2;
    double subBgZPos = 25;
    double hiddenZPos2 = 5;   // the parked game screen while another screen is presented
    double hiddenZPos = 10;   // a screen waiting under the moving one
    double movingZPos = 15;
    double showingZPos = 30;
    double mainBgZPos = 20;
    double subBg_ShadowZPos = 35;
    double subBg_ShadowAlpha = 1;
    std::shared_ptr<QVLObject> objectPresenting;
    std::shared_ptr<QVLGameObject> gameObject;
    std::shared_ptr<QVLTutorialObject> tutorialObject;
    double xScaleValue = 0.95;
    double yScaleValue = 0.97;
    double totalDuration = 1.012;
    std::shared_ptr<QVLScoreLabel> bestScoreLabel;
    SKNodePtr currentUI;
    bool didInitUI = false;

    // ---- Operations, in slot order.
    virtual void setUpControllerNodes();
    // Home presented at the showing position, the game screen parked under it.
    virtual void presentInitial(const std::shared_ptr<QVLGameObject>& game,
                                const std::shared_ptr<QVLHomeObject>& home);
    // Configures the game screen for the mode, builds its board and brings it in; the board
    // starts at the end of the switch.
    virtual void startGameMode(QVLGameMode mode, bool withTutorial);
    // startGameMode's first part: the game screen configured for the mode (a guided game drops
    // the mode's save; otherwise the save, when there is one, is the game) and its board built,
    // not yet started. False without a game screen.
    bool prepareGameMode(QVLGameMode mode, bool withTutorial);
    // The last phase of a switch: the screen grows back, its UI comes in, then the completion.
    virtual void pushObject(const std::shared_ptr<QVLObject>& object, double seconds, Completion completion);
    // At once, no phases: the game screen leaves the view and the screen takes its place.
    virtual void presentOverGame(const std::shared_ptr<QVLObject>& object);
    // Four-phase switch to the screen; the completion runs at the end of the push.
    virtual void presentObject(const std::shared_ptr<QVLObject>& object, Completion completion = nullptr);
    // No mode: the better of the classic and relax best stamp counts; a mode: that mode's.
    virtual void updateBestScoreLabel(std::optional<QVLGameMode> mode = std::nullopt);
    virtual void swapObjectUI(const std::shared_ptr<QVLObject>& object, bool animated);
    virtual void scheduleLeavesGust();
    // Shows one popup over everything; the completion gets its result.
    virtual void showInGameSupporter(QVLGameSupporterType type, SupporterCompletion completion);

    // Three-phase switches to the game screen: the completion runs at the end, before the board
    // goes on.
    void moveToGame(Completion completion);
    void backToGame();

    // A switch is under way (requests made now wait for it).
    bool isSwitching() const { return switching_; }

    static constexpr double kUIFadeSeconds = 0.253;

private:
    std::weak_ptr<QVLMainNodeController> weakSelf() {
        return std::static_pointer_cast<QVLMainNodeController>(shared_from_this());
    }
    double phaseSeconds(const QVLObject* arriving, const QVLObject* leaving) const;
    void pullObject(const std::shared_ptr<QVLObject>& leaving, double seconds, Completion then);
    // The end of a switch phase: the next step runs with the stack and both screens; a stack that
    // is gone prints only its return line, a screen that is gone ends the switch.
    using PhaseStep = std::function<void(QVLMainNodeController&, const std::shared_ptr<QVLObject>&,
                                         const std::shared_ptr<QVLObject>&)>;
    Completion nextPhase(const char* returnLine, const std::shared_ptr<QVLObject>& leaving,
                         const std::shared_ptr<QVLObject>& arriving, PhaseStep step);
    void moveOutObject(const std::shared_ptr<QVLObject>& leaving, const std::shared_ptr<QVLObject>& arriving,
                       double seconds, Completion completion);
    void moveInObject(const std::shared_ptr<QVLObject>& leaving, const std::shared_ptr<QVLObject>& arriving,
                      double seconds, Completion completion);
    void switchToGame(Completion completion);
    void pauseBoard();
    std::shared_ptr<QVLObject> startSwitchTo(QVLObject& arriving);
    void resumeBoard();
    // Runs the switch now, or keeps it (in place of any kept one) until the running switch ends.
    void requestSwitch(std::function<void()> start);
    void switchEnded();

    bool switching_ = false;
    std::function<void()> pendingSwitch_;
};
