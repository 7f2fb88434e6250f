// QVLObject: the base node of every screen (home, tutorial, game, settings, game over, friends
// leaderboard). Each screen is a direct child of the main scene in its file; the screen stack
// moves it in and out, darkens it with its own shadow layer while it is switched, and shows its
// UI node (taken out of the screen at set-up) in the stack's shared UI layer.
//
// Ownership: the screen owns its shadow layer as a child; the UI node is owned by whichever layer
// shows it (the field keeps it alive while it is detached). Moves, fades and emitters hold the
// screen weakly where they call back into it.
#pragma once

#include <functional>
#include <memory>

#include "platform/scene/SKNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/UITouch.h"

enum class QVLObjectType : int {
    home = 0,
    tutorial = 1,
    game = 2,
    settings = 3,
    gameover = 4,
};

class QVLObject : public SKNode {
public:
    using Completion = std::function<void()>;

    // Moves and fades shorter than this happen at once.
    static constexpr double kInstantSeconds = 0.0001;
    static constexpr const char* kDustEffectFile = "QVLDustEffect_Board";

    QVLObject() = default;

    std::string_view className() const override { return "QVLObject"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLObject" || SKNode::isKindOfClass(cls);
    }
    // ---- Fields.
    QVLObjectType objectType = QVLObjectType::home;
    bool isPresenting = false;  // the presented, usable screen; buttons and touches wait for it
    std::shared_ptr<SKSpriteNode> shadowLayer;
    double shadowLayerAlpha = 0.6;  // the alpha the shadow fades to (the file's alpha)
    CGSize shadowLayerSize{0, 0};   // the screen's size for the shared shadow and the dust
    SKNodePtr uiNode;
    double originXScale = 1.0;
    double originYScale = 1.0;
    bool haveMoveInAction = true;
    bool haveMoveOutAction = true;
    bool didInitUI = false;  // the subclasses' once-only guard

    // ---- Operations, in slot order.
    // Detaches "uiNode", takes "shadowLayer" (transparent, z 4) and hides the screen.
    virtual void initUI();
    // Shows the screen and slides it to the target (ease out), then the completion and the dust.
    virtual void moveIn(CGPoint target, double seconds, Completion completion);
    // Slides the screen to the target (ease in), then the completion, then hides it.
    virtual void moveOut(CGPoint target, double seconds, Completion completion);
    virtual void showShadowLayer(double seconds, double delaySeconds, Completion completion = nullptr);
    virtual void hideShadowLayer(double seconds, double delaySeconds, Completion completion = nullptr);
    virtual void didPresent() {}
    // Dust along the bottom edge of the screen.
    virtual void playDustEffect();
    virtual void handleTouchesBegan(const TouchSet& touches) {}
    virtual void handleTouchesMoved(const TouchSet& touches) {}
    virtual void handleTouchesEnded(const TouchSet& touches) {}
    virtual void handleTouchesCancelled(const TouchSet& touches) {}
    virtual void updateFrame(double currentTime) {}

protected:
    // The base dust effect, for subclasses that replace playDustEffect but still want it.
    void playBottomDust();
    std::weak_ptr<QVLObject> weakSelf() {
        return std::static_pointer_cast<QVLObject>(shared_from_this());
    }

private:
    void fadeShadowLayer(double alpha, double seconds, double delaySeconds, Completion completion);
};

// A dust emitter from the board dust file, set up the way every screen uses it: z and particle z
// 5, no touches, particle speed and range 25, removed 2 s after it is added. None when the file
// does not load or there is nothing to emit.
std::shared_ptr<class SKEmitterNode> makeScreenDust(CGPoint position, CGVector positionRange, int particles);
