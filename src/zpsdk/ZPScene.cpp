/*
 * Prepares a scene whenever it enters a view, and provides the 9-slice scaling helper for sprites.
 * didMoveToView drives it: the visible size and gravity come first, then cross-promotion nodes,
 * label conversion, 9-slice scaling and the video preload. Placeholders and the scene itself opt
 * in through user data, so a scene without those flags passes through the set-up steps unchanged.
 * Some results arrive later through callbacks: a failed animated node is replaced by the static
 * one, and the popup's report of games reveals its button. Those callbacks reach the scene through
 * weak pointers.
 */
#include "zpsdk/ZPScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "OtherFiles/Scripts/Labels/QVLLimitedLabel.h"
#include "OtherFiles/Scripts/Labels/SKDropShadowLabelNode.h"
#include "platform/app/Application.h"
#include "platform/app/SKView.h"
#include "platform/foundation/Console.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKLabelNode.h"
#include "zpsdk/NewGame_MoreGames/HVMoreGamesNode.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameGifNode.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"
#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPButton.h"

namespace {

// The placeholder's scene file: its "fileNamed" text, else the default.
std::string fileNamedOf(const Dictionary& data, const char* fallback) {
    return data.text("fileNamed").value_or(fallback);
}

// The user data of a placeholder whose "autoCreate" is true; none otherwise.
DictionaryPtr autoCreateData(const SKNodePtr& placeholder) {
    if (!placeholder) return nullptr;
    DictionaryPtr data = placeholder->userDataIfAny();
    // A missing placeholder, missing user data and a flag that is off all give null, so callers
    // need a single check.
    if (!data || !data->isTrue("autoCreate")) return nullptr;
    return data;
}

}  // namespace

void ZPScene::registerClasses() {
    // The static initialiser runs once, which makes repeated calls harmless.
    static const bool registered = [] {
        ClassRegistry::registerClass("ZPScene", "SKScene", [] { return SKNode::make<ZPScene>(); });
        SKDropShadowLabelNode::registerClasses();
        QVLLimitedLabel::registerClasses();
        return true;
    }();
    (void)registered;
}

// ---- Entering a view ----------------------------------------------------------------------

CGSize ZPScene::visibleSize(CGSize sceneSize, CGSize viewSize) {
    const CGFloat w = sceneSize.width, h = sceneSize.height;
    const CGFloat W = viewSize.width, H = viewSize.height;
    // Guards the divisions below against zero sides.
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return sceneSize;
    // A 768 x 1248 scene (ratio 0.615) in a 600 x 800 view (0.75) keeps its width and shows 768 *
    // 800 / 600 = 1024 of its height. In a 400 x 800 view (0.5) it keeps its height and shows 1248
    // * 400 / 800 = 624 of its width.
    if (w / h < W / H) return {w, w * H / W};
    return {h * W / H, h};
}

CGSize ZPScene::orientedViewSize(const SKView& view) {
    CGSize size = view.frame().size;
    // The host is the view controller of the view it presents; other views have none.
    const Application* host = Application::current();
    if (!host || host->viewPtr().get() != &view) return size;
    const CGFloat shorter = std::min(size.width, size.height);
    const CGFloat longer = std::max(size.width, size.height);
    // The frame's own orientation does not matter here: 812 x 375 under portrait comes out as 375
    // x 812.
    if (Application::statusBarOrientation() == UIInterfaceOrientation::Portrait) return {shorter, longer};
    return {longer, shorter};
}

void ZPScene::didMoveToView(SKView* view) {
    SKScene::didMoveToView(view);
    // Set before the set-up steps, so overrides of them can already lay out by it. Without a view
    // the whole scene counts as visible.
    screenSize = view ? visibleSize(size(), orientedViewSize(*view)) : size();
    physicsWorld().gravity = {0, -19};
    setUpCrossPromotionNodes();
    autoConvertDropShadowLabels();
    autoSetScaling9Slice();
    ZPRewarded::shared().loadVideo();
}

// ---- Cross-promotion ----------------------------------------------------------------------

void ZPScene::setUpNewGameNode() {
    const SKNodePtr placeholder = childNode("//newGameNode");
    const DictionaryPtr data = autoCreateData(placeholder);
    if (!data) return;
    if (auto node = HVNewGameNode::create(placeholder, fileNamedOf(*data, "HVNewGameNode.sks")))
        newGameNode = node;
}

void ZPScene::setUpCrossPromotionNodes() {
    // shared_from_this() requires the scene to be owned by a shared pointer already, so this step
    // cannot run from a constructor.
    const auto self = std::static_pointer_cast<ZPScene>(shared_from_this());
    const std::weak_ptr<ZPScene> weakSelf = self;

    // The new-game slot: the animated node when remote configuration names a game for it and
    // the scene has its placeholder (which alone decides then), else the static node.
    const SKNodePtr gifPlaceholder = childNode("//newGameGifNode");
    if (HVAppConfig::newGameGifInfo() && gifPlaceholder) {
        if (const DictionaryPtr data = autoCreateData(gifPlaceholder)) {
            if (auto gif = HVNewGameGifNode::create(gifPlaceholder, fileNamedOf(*data, "HVNewGameGifNode.sks"))) {
                // The node owns this callback, so holding the node strongly inside it would keep
                // the node alive for good.
                const std::weak_ptr<HVNewGameGifNode> weakGif = gif;
                gif->onLoaded = [weakSelf, weakGif](bool success) {
                    if (success) return;
                    const auto scene = weakSelf.lock();
                    if (!scene) return;
                    // On failure the static node is set up from its own placeholder. The animated
                    // node stays in the tree, merely hidden, and the scene drops its handle to it.
                    scene->setUpNewGameNode();
                    if (auto node = weakGif.lock()) node->setHidden(true);
                    scene->newGameGifNode.reset();
                };
                newGameGifNode = gif;
            }
        }
    } else {
        setUpNewGameNode();
    }

    // The more-games strip.
    const SKNodePtr stripPlaceholder = childNode("//moreGamesNode");
    if (const DictionaryPtr data = autoCreateData(stripPlaceholder)) {
        moreGameNode = HVMoreGamesNode::create(stripPlaceholder, fileNamedOf(*data, "HVMoreGamesNode.sks"), {});
    }

    // The more-games popup, opened by its placeholder sprite turned into a button.
    const auto popupPlaceholder = childNodeAs<SKSpriteNode>("//moreGamesPopup");
    const DictionaryPtr data = autoCreateData(popupPlaceholder);
    // Leaves the whole method, so a step added below the popup part would be skipped in scenes
    // without an enabled popup placeholder.
    if (!data) return;
    const float popupZ = static_cast<float>(data->number("popupZPosition").value_or(10));
    const std::string file = fileNamedOf(*data, "HVMoreGamesPopup.sks");
    // The popup does not exist yet at this point, so the action looks it up through the scene at
    // the time of the press.
    auto button = ZPButton::makeButton(popupPlaceholder, "hoverName", true, [weakSelf] {
        const auto scene = weakSelf.lock();
        if (!scene) return;
        if (auto popup = scene->moreGamesPopup.lock()) popup->show();
    });
    // Stored before the popup is created, so that moreGamesPopupDidShowGames can find the button
    // from then on.
    moreGameButton = button;
    const std::shared_ptr<HVMoreGamesPopupDelegate> delegate = self;
    auto popup = HVMoreGamesPopup::create(self, file, delegate, popupZ);
    if (!popup) {
        // A button with no popup behind it would do nothing when pressed, so it leaves the scene
        // with its handle.
        if (button) button->removeFromParent();
        moreGameButton.reset();
        return;
    }
    moreGamesPopup = popup;
    const auto strip = popup->moreGamesNode.lock();
    // The button stays hidden until there are games to show; moreGamesPopupDidShowGames brings it
    // back. A popup without a strip counts as showing nothing.
    if (button && !(strip && strip->isShowing)) button->setHidden(true);
}

void ZPScene::moreGamesPopupDidShowGames() {
    if (auto button = moreGameButton.lock()) button->setHidden(false);
}

// ---- Labels and 9-slice sprites -----------------------------------------------------------

void ZPScene::autoConvertDropShadowLabels() {
    const DictionaryPtr data = userDataIfAny();
    if (!data || !data->isTrue("autoConvertDropShadow")) return;
    // Collected first: each conversion replaces a label in the tree.
    for (const SKNodePtr& node : findAll(".//SKLabelNode")) {
        if (auto label = std::dynamic_pointer_cast<SKLabelNode>(node))
            convertDropShadowIfNeed(label, "shadowConfig");
    }
}

void ZPScene::autoSetScaling9Slice() {
    const DictionaryPtr data = userDataIfAny();
    if (!data || !data->isTrue("autoSet9SliceScaling")) return;
    // Collected first: each pass removes its marker from the tree.
    for (const SKNodePtr& node : findAll(".//centerRect")) {
        // The marker and its parent both have to be sprites; other nodes with that name are passed
        // over.
        if (!std::dynamic_pointer_cast<SKSpriteNode>(node)) continue;
        auto sprite = std::dynamic_pointer_cast<SKSpriteNode>(node->parentPtr());
        if (!sprite) continue;
        // Lets a single sprite opt out while the scene's flag is on; its marker then stays in the
        // tree.
        if (const DictionaryPtr own = sprite->userDataIfAny(); own && own->isTrue("disableAuto9SliceScaling"))
            continue;
        // The sprite's present size is passed as the target, because the call resets the sprite to
        // its texture size before scaling it.
        setScaling9Slice(*sprite, sprite->size());
    }
}

void setScaling9Slice(SKSpriteNode& sprite, CGSize size) {
    std::optional<CGRect> rect;
    if (const DictionaryPtr data = sprite.userDataIfAny()) {
        const auto x = data->number("rectX"), y = data->number("rectY");
        const auto w = data->number("rectWidth"), h = data->number("rectHeight");
        // All four numbers are needed; an incomplete set is ignored and the marker is used
        // instead.
        if (x && y && w && h) rect = CGRect{*x, *y, *w, *h};
    }
    if (!rect) {
        auto marker = sprite.childNodeAs<SKSpriteNode>("centerRect");
        if (!marker) {
            sprite.setSize(size);
            return;
        }
        const CGSize s = sprite.size(), m = marker->size();
        const CGPoint sa = sprite.anchorPoint(), ma = marker->anchorPoint();
        // Both left edges are measured from the shared anchor point, and their distance is divided
        // by the sprite's width. With both anchors at 0.5, a 20 wide marker in a 100 wide sprite
        // gives x = (50 - 10) / 100 = 0.4 and w = 0.2. The marker's position is not read, so it
        // must sit at the sprite's anchor.
        const CGFloat x = (sa.x * s.width - ma.x * m.width) / s.width;
        const CGFloat y = (sa.y * s.height - ma.y * m.height) / s.height;
        const CGFloat w = m.width / s.width, h = m.height / s.height;
        // Removed even when the rectangle turns out invalid, so a later call finds no marker and
        // only resizes.
        marker->removeFromParent();
        // Written so that a zero-size sprite (NaN or infinite values) counts as invalid too.
        const bool valid = x >= 0 && y >= 0 && x <= 1 && y <= 1 && x + w <= 1 && y + h <= 1;
        if (!valid) {
            Console::line("setScaling9Slice have a wrong input, please recheck centerRect sprite here, make sure "
                          "it is in center of your sprite-" +
                          (sprite.name().empty() ? std::string("nil") : sprite.name()) + ", sorry about this");
            sprite.setSize(size);
            return;
        }
        const DictionaryPtr old = sprite.userDataIfAny();
        // Works on a copy, so another holder of the old dictionary does not see the new keys.
        // Storing the rectangle matters because the marker is gone: the next call reads it from
        // here.
        DictionaryPtr data = old ? old->copy() : Dictionary::make();
        data->set("rectX", x);
        data->set("rectY", y);
        data->set("rectWidth", w);
        data->set("rectHeight", h);
        sprite.setUserData(std::move(data));
        rect = CGRect{x, y, w, h};
    }

    // Goes back to the texture's natural size first, so repeated calls scale from the same base
    // instead of adding up.
    if (sprite.texture()) {
        sprite.setXScale(1);
        sprite.setYScale(1);
        sprite.setSize(sprite.texture()->size());
    }
    sprite.setCenterRect(*rect);
    // A sprite without an extent cannot be scaled to a size: it takes the size itself.
    if (sprite.width() <= 0 || sprite.height() <= 0) {
        sprite.setSize(size);
        return;
    }
    // A 60 x 40 texture shown at 180 x 40 gets an x scale of 3 and a y scale of 1; the centre
    // rectangle set above takes up the stretch while the corners keep their size.
    sprite.setXScale(size.width / sprite.width());
    sprite.setYScale(size.height / sprite.height());
}
