// HVMoreGamesPopup: the more-games strip shown as a popup over a scene. While closed, a dimmed
// background and the strip rest at hiddenPosition, outside the visible area; show puts the
// background over the scene and slides the strip in, hide (the close button or a tap on the
// background) slides it out again. The popup stays hidden until its strip has its games, then
// tells its delegate so that the scene can show the button that opens it.
//
// One scene file serves both the strip ("mainNode" with its "game_<i>" buttons) and the
// background ("//background", optional; user data "isUserInteractionEnabled", Boolean, true);
// "//closeButton" (optional, hover image under "hoverName") closes the popup.
//
// The popup lives in the scene tree; the strip and the background are its children. The delegate
// is held weakly, and every button closure holds the popup weakly.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/SKSpriteNode.h"
#include "zpsdk/NewGame_MoreGames/HVMoreGamesNode.h"

class HVMoreGamesPopupDelegate {
public:
    virtual ~HVMoreGamesPopupDelegate() = default;
    // The popup has a showing strip.
    virtual void moreGamesPopupDidShowGames() = 0;
};

class HVMoreGamesPopup : public SKNode, public HVMoreGamesDelegate {
public:
    using Builder = std::function<std::shared_ptr<HVMoreGamesPopup>(
        const SKNodePtr& place, const std::string& fileNamed,
        std::weak_ptr<HVMoreGamesPopupDelegate> delegate, float zPosition)>;

    // The popup, a hidden child of the scene at zPosition, or none when its strip cannot be
    // built. The scene's size and visible size (a ZPScene's screenSize) place the background.
    static std::shared_ptr<HVMoreGamesPopup> create(const SKNodePtr& atPlace, std::string_view fileNamed,
                                                    std::weak_ptr<HVMoreGamesPopupDelegate> delegate,
                                                    float zPosition);
    // When set, create hands its work to this instead (tests of the scenes that host popups).
    static inline Builder builder;

    // A bare popup without strip or background; create is the way to make a working one.
    HVMoreGamesPopup() = default;

    std::string_view className() const override { return "HVMoreGamesPopup"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "HVMoreGamesPopup" || SKNode::isKindOfClass(cls);
    }

    // Puts the background over the scene at once and slides the strip to the origin.
    virtual void show();
    // Slides the strip back to hiddenPosition; the background goes when the slide ends.
    virtual void hide();
    // The strip has shown its games: the popup becomes visible and tells its delegate.
    void moreGamesNodeDidShow() override;

    // ---- Fields.
    std::weak_ptr<HVMoreGamesNode> moreGamesNode;  // the strip, a child of the popup
    CGPoint hiddenPosition;
    std::function<void()> buttonSound;  // for an owner that wants a press sound; not called here
    std::shared_ptr<SKSpriteNode> background;
    std::weak_ptr<HVMoreGamesPopupDelegate> delegate;

    static constexpr float kStripZ = 0.2f;
    static constexpr float kBackgroundTapAreaZ = 0.01f;
    static constexpr double kSlideSeconds = 0.2;
};
