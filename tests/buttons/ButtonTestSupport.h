// Shared set-up of the button tests: a 768 x 1024 scene presented in a view of the same size, so
// a scene point (x, y) is the view point (384 + x, 512 - y), touches go through the view's own
// routing, and counters for every closure a button runs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "platform/app/DeviceProfile.h"
#include "platform/app/SKView.h"
#include "platform/foundation/Console.h"
#include "zpsdk/ZPButton.h"

struct PressCounts {
    int began = 0;     // actionBegan
    int end = 0;       // actionEnd
    int press = 0;     // the shared default press closure
    int selected = 0;  // didSelected
    int tap = 0;       // action
    bool operator==(const PressCounts&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const PressCounts& c) {
    return os << "{began " << c.began << ", end " << c.end << ", press " << c.press << ", selected "
              << c.selected << ", tap " << c.tap << "}";
}

inline std::string textureName(const SKTexturePtr& t) { return t ? t->name() : "(none)"; }

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Console::setEchoToStdout(false);
        Console::clear();
        ZPButton::registerClasses();
        view = std::make_shared<SKView>(CGRect{0, 0, 768, 1024});
        scene = std::make_shared<SKScene>(CGSize{768, 1024});
        view->presentScene(scene);
        view->step(1.0 / 60);
        ZPButton::defaultPressAction = [this](ZPButton*) { ++counts.press; };
    }
    void TearDown() override {
        ZPButton::defaultPressAction = nullptr;
        DeviceProfile::current() = savedProfile_;
    }

    static CGPoint toView(CGPoint p) { return {384 + p.x, 512 - p.y}; }
    void down(CGPoint p) { view->touchDown(toView(p)); }
    void move(CGPoint p) { view->touchMove(toView(p)); }
    void up(CGPoint p) { view->touchUp(toView(p)); }
    void cancel() { view->cancelTouch(); }
    void tap(CGPoint p) {
        down(p);
        up(p);
    }

    // A plain coloured sprite in the scene, turned into a button by makeButton, every closure
    // counted in `counts`.
    std::shared_ptr<ZPButton> addButton(CGPoint position = {0, 0}, CGSize size = {200, 80}) {
        auto sprite = SKSpriteNode::withColor(UIColor(0.2f, 0.4f, 0.8f), size);
        sprite->setPosition(position);
        scene->addChild(sprite);
        auto button = ZPButton::makeButton(sprite, "hoverName", true, [this] { ++counts.tap; });
        watch(*button);
        return button;
    }
    void watch(ZPButton& button) {
        button.actionBegan = [this](ZPButton&) { ++counts.began; };
        button.actionEnd = [this](ZPButton&) { ++counts.end; };
    }

    std::shared_ptr<SKView> view;
    std::shared_ptr<SKScene> scene;
    PressCounts counts;

private:
    DeviceProfile savedProfile_ = DeviceProfile::current();
};
