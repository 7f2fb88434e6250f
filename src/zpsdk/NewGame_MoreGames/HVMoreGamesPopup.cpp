/*
 * Builds a closed popup from one scene file that is loaded twice, by the strip's factory for the
 * game buttons and here for the background sprite. Two things decide what the player sees: the
 * popup's own hidden flag, cleared once the strip shows its games, and the place of the two
 * children, which show and hide move between hiddenPosition and the origin. The background jumps
 * while the strip slides, so on closing it is cleared away only in the slide's completion.
 */
#include "zpsdk/NewGame_MoreGames/HVMoreGamesPopup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/scene/SKAction.h"
#include "platform/scene/SKScene.h"
#include "platform/scene/SceneLoader.h"
#include "zpsdk/ZPButton.h"
#include "zpsdk/ZPScene.h"

namespace {

constexpr const char* kHoverKey = "hoverName";

// The scene's size and the part of it the player sees (the whole scene when unknown).
struct SceneSizes {
    CGSize size{0, 0};
    CGSize visible{0, 0};
};

// Takes the scene itself or a node inside one: the cast covers the first case, scene() the second.
// Without a scene both sizes stay 0 x 0, and a screenSize counts only when both its sides are
// positive.
SceneSizes sizesOf(const SKNodePtr& place) {
    SceneSizes s;
    const SKScene* scene = dynamic_cast<const SKScene*>(place.get());
    if (!scene) scene = place->scene();
    if (!scene) return s;
    s.size = s.visible = scene->size();
    if (const auto* zp = dynamic_cast<const ZPScene*>(scene);
        zp && zp->screenSize.width > 0 && zp->screenSize.height > 0)
        s.visible = zp->screenSize;
    return s;
}

SKActionPtr slideTo(CGPoint p) {
    auto move = SKAction::moveTo(p, HVMoreGamesPopup::kSlideSeconds);
    move->setTimingMode(SKActionTimingMode::EaseOut);
    return move;
}

}  // namespace

std::shared_ptr<HVMoreGamesPopup> HVMoreGamesPopup::create(const SKNodePtr& atPlace, std::string_view fileNamed,
                                                           std::weak_ptr<HVMoreGamesPopupDelegate> delegate,
                                                           float zPosition) {
    if (builder) return atPlace ? builder(atPlace, std::string(fileNamed), std::move(delegate), zPosition) : nullptr;
    if (!atPlace) return nullptr;

    auto popup = SKNode::make<HVMoreGamesPopup>();
    const std::weak_ptr<HVMoreGamesPopup> weakPopup = popup;
    popup->delegate = std::move(delegate);

    // The strip is built at a throwaway node without a parent, so it joins no tree until the popup
    // adopts it. The popup itself is added only after this succeeds, which leaves atPlace
    // untouched on failure.
    auto strip = HVMoreGamesNode::create(SKNode::make(), fileNamed, weakPopup);
    if (!strip) return nullptr;
    popup->moreGamesNode = strip;
    atPlace->addChild(popup);
    strip->setZPosition(kStripZ);
    popup->addChild(strip);
    popup->setZPosition(zPosition);

    // The background: the file's own, moved out of sight unless it was designed there, or a
    // dimmed sheet the size of the visible area.
    const SceneSizes scene = sizesOf(atPlace);
    std::shared_ptr<SKSpriteNode> background;
    if (const SKNodePtr file = SceneLoader::loadNode(fileNamed))
        background = file->childNodeAs<SKSpriteNode>("//background");
    if (background) {
        background->removeFromParent();
        popup->addChild(background);
        // A background nearer to the origin than one such width and height goes to x = w. In a
        // scene 1000 wide, an 800 wide sprite at x 0 moves to 1000, while one designed at x 1200
        // stays there.
        const CGFloat w = std::max(scene.size.width, background->size().width);
        const CGFloat h = std::max(scene.size.height, background->size().height);
        if (std::abs(background->x()) < w && std::abs(background->y()) < h) background->setPosition({w, 0});
    } else {
        background = SKSpriteNode::withColor(UIColor::black().withAlpha(0.7f), scene.visible);
        popup->addChild(background);
        background->setPosition({scene.visible.width, 0});
    }
    popup->background = background;
    background->setZPosition(0);

    const DictionaryPtr data = background->userDataIfAny();
    // Only an explicit false turns the tap area off; absent user data or an absent key leaves it
    // on.
    const bool catchesTaps = !(data && data->boolean("isUserInteractionEnabled") == false);
    if (catchesTaps) {
        // Catches every tap that misses the strip; laid over the background's whole rectangle.
        const CGSize size = background->size();
        auto tapArea = ZPButton::withTexture(nullptr, UIColor::clear(), size);
        const CGPoint anchor = background->anchorPoint();
        // Centres the area on the sprite whatever its anchor: a 400 x 200 background anchored at
        // (0, 0) gives (200, 100), one anchored at its middle gives (0, 0).
        tapArea->setPosition({(0.5 - anchor.x) * size.width, (0.5 - anchor.y) * size.height});
        tapArea->setZPosition(kBackgroundTapAreaZ);
        background->addChild(tapArea);
        tapArea->setUpWithHoverKey(kHoverKey, [weakPopup] {
            if (auto p = weakPopup.lock()) p->hide();
        });
    }

    // Read only now that the background has its final resting place, since the strip shares that
    // place and hide sends both back to it.
    popup->hiddenPosition = background->position();
    strip->setPosition(popup->hiddenPosition);
    background->setHidden(true);
    background->setPaused(false);

    if (auto close = strip->childNodeAs<SKSpriteNode>("//closeButton")) {
        ZPButton::makeButton(close, kHoverKey, true, [weakPopup] {
            if (auto p = weakPopup.lock()) p->hide();
        });
    }

    popup->setHidden(true);
    // A strip announces itself only once, so one that is already showing must be caught here;
    // otherwise the popup hidden just above would never appear.
    if (strip->isShowing) {
        popup->setHidden(false);
        if (auto d = popup->delegate.lock()) d->moreGamesPopupDidShowGames();
    }
    strip->delegate = weakPopup;
    return popup;
}

void HVMoreGamesPopup::show() {
    if (background) {
        background->setHidden(false);
        background->setPosition({0, 0});
    }
    if (auto strip = moreGamesNode.lock()) strip->run(slideTo({0, 0}));
}

void HVMoreGamesPopup::hide() {
    auto strip = moreGamesNode.lock();
    if (!strip) return;
    const std::weak_ptr<HVMoreGamesPopup> weakSelf = std::static_pointer_cast<HVMoreGamesPopup>(shared_from_this());
    // The background keeps covering the scene until the strip is out. The completion holds the
    // popup weakly, so it does nothing if the popup goes away during the slide.
    strip->run(slideTo(hiddenPosition), [weakSelf] {
        const auto self = weakSelf.lock();
        if (!self || !self->background) return;
        self->background->setHidden(true);
        self->background->setPosition(self->hiddenPosition);
    });
}

void HVMoreGamesPopup::moreGamesNodeDidShow() {
    setHidden(false);
    if (auto d = delegate.lock()) d->moreGamesPopupDidShowGames();
}
