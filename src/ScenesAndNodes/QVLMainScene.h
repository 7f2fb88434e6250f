// QVLMainScene: the one scene of the running game, reachable from anywhere through shared(), and
// its screen stack (mainNode), which shows the popups over the game. Boards reach the screens
// only through their delegate and through this scene's popups; without a main scene on show,
// shared() is empty and callers do nothing.
#pragma once

#include <functional>
#include <memory>

#include "board/QVLGameSupporterType.h"
#include "platform/foundation/Value.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKScene.h"

// The screen stack: screens and popups over the game.
class QVLMainNodeController : public SKNode {
public:
    // The popup's answer: Null when it closed without one; the continue offer gives the Boolean
    // true when the player accepted.
    using SupporterCompletion = std::function<void(const Value& result)>;

    std::string_view className() const override { return "QVLMainNodeController"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLMainNodeController" || SKNode::isKindOfClass(cls);
    }

    // Shows the popup of the kind over the game and runs the completion with its result when it
    // closes.
    virtual void showInGameSupporter(QVLGameSupporterType type, SupporterCompletion completion) = 0;
};

class QVLMainScene : public SKScene {
public:
    std::string_view className() const override { return "QVLMainScene"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLMainScene" || SKScene::isKindOfClass(cls);
    }

    // The main scene on show, or none. A scene becomes the shared one when it enters its view and
    // stops being it when it is destroyed.
    static std::shared_ptr<QVLMainScene> shared() { return sharedScene().lock(); }

    void didMoveToView(SKView* view) override {
        SKScene::didMoveToView(view);
        sharedScene() = std::static_pointer_cast<QVLMainScene>(shared_from_this());
    }

    std::shared_ptr<QVLMainNodeController> mainNode;  // the screen stack

private:
    static std::weak_ptr<QVLMainScene>& sharedScene() {
        static std::weak_ptr<QVLMainScene> scene;
        return scene;
    }
};
