// ZPButton: the sprite button every screen, popup and the board use. It takes its own touches,
// shows a pressed look while the finger is on it (a highlight texture, or an alpha), runs its tap
// action when the finger lifts inside it, and can be disabled with one of five looks or switched
// between on and off images named in its user data.
//
// Buttons come from scene files (class "ZPButton"), or from plain scene sprites turned into
// buttons in place by makeButton. The closures are owned by the button; a closure that needs the
// screen or the button itself must capture it weakly.
//
// User data read (all optional): "offsetY", "selectedAlpha", "hoverScale", "originalScale",
// "originalY" (children), "disableType", "disableAlpha", "imageOnName", "imageOffName",
// "imageOnHoverName", "imageOffHoverName", and the caller's hover key (usually "hoverName").
// Children: a descendant "hoverNode" is shown only while pressed; a child "disableNode" is the
// disabled look 3.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/SKSpriteNode.h"

class ZPButton : public SKSpriteNode {
public:
    using Action = std::function<void()>;
    using ButtonCallback = std::function<void(ZPButton&)>;

    // What a scene file's "ZPButton" node is made with; the file then sets its properties.
    ZPButton() = default;

    // The platform's texture-colour-size initialiser (a null texture gives a plain colour button).
    static std::shared_ptr<ZPButton> withTexture(SKTexturePtr texture, UIColor color, CGSize size);
    // A new button copying the sprite: texture, colour, size, blend factor, position, z,
    // rotation, anchor, name, scale (x scale on both axes), alpha, shader and the very same
    // user-data dictionary. With keepChildren the sprite's children move to the button.
    static std::shared_ptr<ZPButton> withNode(SKSpriteNode& node, bool keepChildren);
    // Turns a scene sprite into a working button in its place: a sprite that already is a button
    // is reused, any other is replaced in its parent by withNode's copy (added as the last
    // child). Returns the button (none only when `from` is none).
    static std::shared_ptr<ZPButton> makeButton(const std::shared_ptr<SKSpriteNode>& from,
                                                std::string_view hoverKey, bool keepChildren,
                                                Action action);

    std::string_view className() const override { return "ZPButton"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "ZPButton" || SKSpriteNode::isKindOfClass(cls);
    }
    // Lets scene files hold "ZPButton" and "ZPButtonGroup" nodes and refuses "ZPFakeButton".
    // Safe to call more than once.
    static void registerClasses();

    // ---- Fields.
    bool muted = false;             // the shared default press closure skips this button
    ButtonCallback didSelected;     // runs at a press instead of the default press closure
    SKTexturePtr textureNormal;
    SKTexturePtr textureHighlight;  // none: the pressed look is selectedAlpha
    Action action;                  // the tap
    bool isSelected = false;        // pressed
    ButtonCallback actionBegan;     // the button became pressed
    ButtonCallback actionEnd;       // the button stopped being pressed
    CGFloat selectedAlpha = 0.7;
    CGFloat normalAlpha = 1;
    CGFloat offsetY = 0;            // shift of the children marked "originalY" while pressed

    // Run at every press of a button that is not muted and has no didSelected; shared by all
    // buttons, empty until the app installs the press sound. Others may run it too (a star tap):
    // they pass no button.
    static inline std::function<void(ZPButton*)> defaultPressAction;

    // ---- Operations.
    // Turns touches on, keeps the current texture as the normal one, loads the highlight texture
    // when a name is given (none keeps the one there is), stores the action and reads "offsetY".
    virtual void setUp(const std::optional<std::string>& highlightImageNamed, Action action);
    virtual void highlight();
    virtual void unhighlight();
    // Touches off, then the look: 0 alpha "disableAlpha" (0.5), 1 invisible, 2 gray scale,
    // 3 the child "disableNode", 4 nothing more, 5 the type in "disableType"; any other value
    // is 0. Nothing turns a button back on: the caller restores interaction and look itself.
    virtual void disable(int type);
    // The on or off images (user data) with the suffix; turning on inside a ZPButtonGroup turns
    // the other buttons of the group off first.
    virtual void setState(bool isOn, std::string_view suffix);
    // For a button a scene file declared: the highlight image under the hover key (when present
    // and not empty), then "offsetY" and "selectedAlpha".
    void setUpWithHoverKey(std::string_view hoverKey, Action action);

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

private:
    bool firstTouchInside(const TouchSet& touches) const;
    // The "originalY" / "originalScale" bookkeeping of a child a builder takes over.
    static void prepareChildUserData(SKNode& child);
    // "originalScale" for a button whose own user data holds "hoverScale".
    void prepareOwnUserData();
};
