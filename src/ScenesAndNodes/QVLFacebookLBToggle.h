// QVLFacebookLBToggle: one mode tab of the friends leaderboard, a sprite with two looks: the
// normal texture while the tab can be chosen and the "offImageNamed" texture while it is the
// chosen one. A touch that begins on a tab that can be chosen runs its action at once (on touch
// down, not on release). The tab owns its action; an action that needs the screen captures it
// weakly.
#pragma once

#include <functional>
#include <memory>

#include "platform/scene/SKSpriteNode.h"

class QVLFacebookLBToggle : public SKSpriteNode {
public:
    using Action = std::function<void()>;
    static constexpr const char* kOffImageKey = "offImageNamed";

    QVLFacebookLBToggle() = default;

    std::string_view className() const override { return "QVLFacebookLBToggle"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLFacebookLBToggle" || SKSpriteNode::isKindOfClass(cls);
    }
    // Lets scene files hold "QVLFacebookLBToggle" nodes. Idempotent.
    static void registerClasses();

    // ---- Fields.
    SKTexturePtr textureNormal;   // the look of a tab that can be chosen
    SKTexturePtr textureDisable;  // the look of the chosen tab
    bool enable = true;           // whether a touch runs the action
    Action action;

    // Touches on, the action stored, both looks from the current texture, then the chosen look
    // from the image named in the user data under "offImageNamed" when there is one.
    void setUp(Action newAction);
    // The two looks, with touches and enable to match.
    void showChosen();
    void showChoosable();

    void touchesBegan(const TouchSet& touches) override;
};
