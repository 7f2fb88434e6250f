// ZPScene: the scene class every scene of the game derives from. Each time it enters a view it
// works out the part of the scene the player can see (screenSize), sets the gravity, builds the
// cross-promotion nodes wherever its file holds a placeholder for them, converts its labels to
// drop-shadow labels and gives marked sprites 9-slice scaling when its user data asks for it,
// and asks the rewarded-video manager to preload a video.
//
// The cross-promotion nodes belong to the scene tree; the scene only remembers them weakly.
//
// Scene user data: "autoConvertDropShadow" and "autoSet9SliceScaling" (Booleans, off).
// Placeholders "//newGameNode", "//newGameGifNode", "//moreGamesNode" and the sprite
// "//moreGamesPopup": "autoCreate" (Boolean, off), "fileNamed" (text), on the popup also
// "popupZPosition" (number, 10) and "hoverName" (text, the button's pressed image).
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/SKScene.h"
#include "platform/scene/SKSpriteNode.h"
#include "zpsdk/NewGame_MoreGames/HVMoreGamesPopup.h"

class HVNewGameNode;
class HVNewGameGifNode;
class HVMoreGamesNode;
class ZPButton;

class ZPScene : public SKScene, public HVMoreGamesPopupDelegate {
public:
    ZPScene() = default;
    explicit ZPScene(CGSize size) : SKScene(size) {}

    // Registers ZPScene and the toolkit's label classes for scene files. Idempotent.
    static void registerClasses();

    std::string_view className() const override { return "ZPScene"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "ZPScene" || SKScene::isKindOfClass(cls);
    }

    // ---- Fields.
    CGSize originSize{768, 1248};  // design size of the tall layout, for subclasses
    CGSize screenSize{0, 0};       // the visible part of the scene under aspect fill
    std::weak_ptr<HVNewGameNode> newGameNode;
    std::weak_ptr<HVNewGameGifNode> newGameGifNode;
    std::weak_ptr<HVMoreGamesNode> moreGameNode;
    std::weak_ptr<HVMoreGamesPopup> moreGamesPopup;
    std::weak_ptr<ZPButton> moreGameButton;

    // ---- Start-up steps (run by didMoveToView, in this order after the size and gravity).
    virtual void setUpNewGameNode();
    virtual void setUpCrossPromotionNodes();
    virtual void autoConvertDropShadowLabels();
    virtual void autoSetScaling9Slice();

    void didMoveToView(SKView* view) override;
    // The popup has something to show: its button comes back.
    void moreGamesPopupDidShowGames() override;

    // The visible part of a w x h scene in a W x H view under aspect fill: the full width when
    // w / h < W / H, else the full height. A size with a side of 0 or less gives the scene size.
    static CGSize visibleSize(CGSize sceneSize, CGSize viewSize);
    // The view's size as the scene sees it: for the view the host presents, the sides ordered
    // by the status-bar orientation (portrait: the width is the shorter side, any other
    // orientation: the longer); any other view as its frame gives it.
    static CGSize orientedViewSize(const SKView& view);
};

// Gives the sprite 9-slice scaling and shows it at the size (points). The centre rectangle comes
// from the user data "rectX", "rectY", "rectWidth", "rectHeight" (unit texture coordinates), or
// else from a direct child sprite "centerRect" laid at the sprite's anchor (the marker is removed
// and its rectangle written into the user data). A marker that does not fit inside the sprite
// logs one line and the sprite is only resized.
void setScaling9Slice(SKSpriteNode& sprite, CGSize size);
