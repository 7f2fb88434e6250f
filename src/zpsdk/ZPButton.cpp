/*
 * Turns touches into a pressed look and closures. The builders make or reuse a button and record
 * resting places and scales in the user data; setUp then stores the textures and the tap action. A
 * touch goes through highlight and unhighlight, which read those records to shift, scale and
 * restore. isSelected keeps the press and release closures from repeating while a finger moves.
 * Closures may detach the button, so the touch methods hold it until they end.
 */
#include "zpsdk/ZPButton.h"

#include <vector>

#include "OtherScripts/GrayScale.h"
#include "libs_oxmira/ZPFakeButton.h"
#include "platform/app/DeviceProfile.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/UITouch.h"
#include "zpsdk/ZPButtonGroup.h"

namespace {

constexpr const char* kOffsetY = "offsetY";
constexpr const char* kSelectedAlpha = "selectedAlpha";
constexpr const char* kHoverScale = "hoverScale";
constexpr const char* kOriginalScale = "originalScale";
constexpr const char* kOriginalY = "originalY";
constexpr const char* kDisableType = "disableType";
constexpr const char* kDisableAlpha = "disableAlpha";
constexpr const char* kHoverNodePath = ".//hoverNode";
constexpr const char* kDisableNodeName = "disableNode";
constexpr double kDefaultDisableAlpha = 0.5;

// Closures are copied before they run: one may replace itself (a tap that sets a new action)
// and must not be destroyed while it runs.
template <class F, class... Args>
void runClosure(const F& closure, Args&&... args) {
    if (!closure) return;
    const F copy = closure;
    copy(std::forward<Args>(args)...);
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

std::shared_ptr<ZPButton> ZPButton::withTexture(SKTexturePtr texture, UIColor color, CGSize size) {
    auto button = SKNode::make<ZPButton>();
    button->setTexture(std::move(texture));
    button->setColor(color);
    button->setSize(size);
    return button;
}

std::shared_ptr<ZPButton> ZPButton::withNode(SKSpriteNode& node, bool keepChildren) {
    auto button = withTexture(node.texture(), node.color(), node.size());
    button->setColorBlendFactor(node.colorBlendFactor());
    button->setPosition(node.position());
    button->setZPosition(node.zPosition());
    button->setZRotation(node.zRotation());
    button->setAnchorPoint(node.anchorPoint());
    button->setName(node.name());
    button->setScale(node.xScale());
    button->setAlpha(node.alpha());
    button->setUserData(node.userDataIfAny());  // shared with the sprite, not copied
    button->setShader(node.shader());

    if (keepChildren) {
        const std::vector<SKNodePtr> children = node.children();  // adding moves them out of node
        for (const SKNodePtr& child : children) {
            button->addChild(child);
            prepareChildUserData(*child);
            child->setPaused(false);
        }
    }
    // Comes after setScale, since it records the scale. With "hoverScale" present the button gets
    // its own copy of the dictionary here, and the sprite's stays as it was.
    button->prepareOwnUserData();
    return button;
}

std::shared_ptr<ZPButton> ZPButton::makeButton(const std::shared_ptr<SKSpriteNode>& from,
                                               std::string_view hoverKey, bool keepChildren,
                                               Action action) {
    if (!from) return nullptr;
    std::shared_ptr<ZPButton> button = std::dynamic_pointer_cast<ZPButton>(from);
    if (button) {
        if (keepChildren) {
            for (const SKNodePtr& child : std::vector<SKNodePtr>(button->children()))
                prepareChildUserData(*child);
        } else {
            button->removeAllChildren();
        }
        button->prepareOwnUserData();
    } else {
        button = withNode(*from, keepChildren);
        // The parent is read before the removal clears it. The caller's pointer still names the
        // old sprite, now out of the tree; the returned button is the one to use. A sprite without
        // a parent gives a button without one.
        if (const SKNodePtr parent = from->parentPtr()) {
            from->removeFromParent();
            parent->addChild(button);
        }
    }

    // Hover images are a feature of systems from version 10 on; older ones keep the alpha look.
    std::optional<std::string> highlightName;
    if (DeviceProfile::current().systemMajorVersion >= 10) {
        if (const DictionaryPtr data = button->userDataIfAny()) {
            if (!hoverKey.empty()) highlightName = data->text(hoverKey);
            if (const auto offset = data->number(kOffsetY)) button->offsetY = *offset;
        }
    }
    button->setUp(highlightName, std::move(action));
    return button;
}

// Must run while the child is at rest, because its present y and scale become the values that
// unhighlight goes back to. Each change goes into a new dictionary, so one shared with another
// node is not altered.
void ZPButton::prepareChildUserData(SKNode& child) {
    DictionaryPtr data = child.userDataIfAny();
    if (!data) return;
    // "originalY" in the file works as a mark, its number being ignored: a child at y 12 marked
    // with 0 gets 12. A child that also has "hoverScale" loses it here, so it shifts but does not
    // scale.
    if (data->number(kOriginalY)) {
        // The child's place in the file is its resting place; nothing else of its data is kept.
        DictionaryPtr fresh = Dictionary::make();
        fresh->set(kOriginalY, static_cast<float>(child.y()));
        child.setUserData(fresh);
        data = fresh;
    }
    if (data->number(kHoverScale)) {
        DictionaryPtr copy = data->copy();
        copy->set(kOriginalScale, child.xScale());
        child.setUserData(copy);
    }
}

void ZPButton::prepareOwnUserData() {
    const DictionaryPtr data = userDataIfAny();
    if (!data || !data->number(kHoverScale)) return;
    DictionaryPtr copy = data->copy();
    // Only the x scale is recorded; unhighlight puts it on both axes.
    copy->set(kOriginalScale, xScale());
    setUserData(copy);
}

void ZPButton::registerClasses() {
    static const bool registered = [] {
        ClassRegistry::registerClass("ZPButton", "SKSpriteNode", [] { return SKNode::make<ZPButton>(); });
        ZPButtonGroup::registerForSceneFiles();
        ZPFakeButton::registerForSceneFiles();
        return true;
    }();
    (void)registered;
}

// ---- Set-up ---------------------------------------------------------------------------------

void ZPButton::setUp(const std::optional<std::string>& highlightImageNamed, Action newAction) {
    setUserInteractionEnabled(true);
    // Taken from the texture on show, so setUp belongs to a button at rest; while pressed, the
    // highlight texture would become the normal one.
    textureNormal = texture();
    if (highlightImageNamed) textureHighlight = SKTexture::imageNamed(*highlightImageNamed);
    action = std::move(newAction);
    if (const DictionaryPtr data = userDataIfAny()) {
        if (const auto offset = data->number(kOffsetY)) offsetY = *offset;
    }
}

// Unlike makeButton, this records no "originalScale": a "hoverScale" is undone at release only
// when the user data gives "originalScale" as well.
void ZPButton::setUpWithHoverKey(std::string_view hoverKey, Action newAction) {
    const DictionaryPtr data = userDataIfAny();
    std::optional<std::string> highlightName;
    if (data) {
        highlightName = data->text(hoverKey);
        if (highlightName && highlightName->empty()) highlightName.reset();
    }
    setUp(highlightName, std::move(newAction));
    if (data) {
        if (const auto offset = data->number(kOffsetY)) offsetY = *offset;
        if (const auto alpha = data->number(kSelectedAlpha)) selectedAlpha = *alpha;
    }
}

// ---- Pressed look ---------------------------------------------------------------------------

void ZPButton::highlight() {
    const auto keepAlive = weak_from_this().lock();  // a closure may detach the button
    if (textureHighlight) setTexture(textureHighlight);
    else setAlpha(selectedAlpha);

    if (!isSelected) {
        isSelected = true;
        // didSelected replaces the shared press closure and runs even on a muted button; muted
        // stops only the shared one.
        if (didSelected) runClosure(didSelected, *this);
        else if (defaultPressAction && !muted) runClosure(defaultPressAction, this);
        runClosure(actionBegan, *this);
    }

    for (const SKNodePtr& child : std::vector<SKNodePtr>(children())) {
        const DictionaryPtr data = child->userDataIfAny();
        if (!data) continue;
        // Counted from the stored resting place, not from the present y, so repeats do not add up:
        // "originalY" 12 with offsetY -4 gives 8 at every call.
        if (const auto y = data->number(kOriginalY)) child->setY(*y + offsetY);
        if (const auto scale = data->number(kHoverScale)) child->setScale(*scale);
    }
    if (const DictionaryPtr data = userDataIfAny()) {
        if (const auto scale = data->number(kHoverScale)) setScale(*scale);
    }
    if (const SKNodePtr hover = childNode(kHoverNodePath)) hover->setHidden(false);
}

void ZPButton::unhighlight() {
    const auto keepAlive = weak_from_this().lock();
    // Without a highlight texture the alpha becomes normalAlpha, not what it was before the press;
    // a button that rests at another alpha needs normalAlpha set.
    if (textureHighlight) setTexture(textureNormal);
    else setAlpha(normalAlpha);

    // A finger that slid off the button has already been through here, so lifting it outside does
    // not run actionEnd twice.
    if (isSelected) {
        isSelected = false;
        runClosure(actionEnd, *this);
    }

    for (const SKNodePtr& child : std::vector<SKNodePtr>(children())) {
        const DictionaryPtr data = child->userDataIfAny();
        if (!data) continue;
        if (const auto y = data->number(kOriginalY)) child->setY(*y);
        if (const auto scale = data->number(kOriginalScale)) child->setScale(*scale);
    }
    if (const DictionaryPtr data = userDataIfAny()) {
        if (const auto scale = data->number(kOriginalScale)) setScale(*scale);
    }
    if (const SKNodePtr hover = childNode(kHoverNodePath)) hover->setHidden(true);
}

// ---- Disabled look and on/off state ---------------------------------------------------------

void ZPButton::disable(int type) {
    setUserInteractionEnabled(false);
    const DictionaryPtr data = userDataIfAny();
    // A plain pair rather than an optional: GCC's flow analysis misreads the optional here.
    bool hasDisableAlpha = false;
    double disableAlpha = kDefaultDisableAlpha;
    if (data) {
        if (const auto a = data->number(kDisableAlpha)) {
            hasDisableAlpha = true;
            disableAlpha = *a;
        }
    }

    if (type == 5) {
        // The file's choice; only the looks 1 to 4 are taken from it, anything else is 0.
        const std::optional<std::int64_t> fromFile = data ? data->integer(kDisableType) : std::nullopt;
        type = (fromFile && *fromFile >= 1 && *fromFile <= 4) ? static_cast<int>(*fromFile) : 0;
    }

    switch (type) {
    case 1:
        setAlpha(0);
        return;
    case 2:
        setGrayScale(*this, true);
        // The default 0.5 is not used here: the look is gray alone unless the user data gives
        // "disableAlpha".
        if (hasDisableAlpha) setAlpha(disableAlpha);
        return;
    case 3:
        if (const SKNodePtr cover = childNode(kDisableNodeName)) {
            cover->setHidden(false);
            return;
        }
        break;  // no cover to show: the alpha look
    case 4:
        return;
    default:
        break;
    }
    setAlpha(disableAlpha);
}

// Without user data nothing happens, not even to the group. Siblings are turned off before this
// button's own image is looked up, so they change even when "imageOnName" is absent. No on/off
// flag is stored here.
void ZPButton::setState(bool isOn, std::string_view suffix) {
    const DictionaryPtr data = userDataIfAny();
    if (!data) return;

    if (isOn) {
        if (auto* group = dynamic_cast<ZPButtonGroup*>(parent())) {
            for (const SKNodePtr& sibling : std::vector<SKNodePtr>(group->children())) {
                if (sibling.get() == this) continue;
                // Passing false skips the group branch, so the siblings do not call back.
                if (auto other = std::dynamic_pointer_cast<ZPButton>(sibling)) other->setState(false, suffix);
            }
        }
    }

    const std::optional<std::string> base = data->text(isOn ? "imageOnName" : "imageOffName");
    if (!base) return;
    const std::optional<std::string> pressed = data->text(isOn ? "imageOnHoverName" : "imageOffHoverName");

    // "tab_on" with the suffix "_2" loads "tab_on_2". Without a hover name the earlier highlight
    // texture stays.
    SKTexturePtr normal = SKTexture::imageNamed(*base + std::string(suffix));
    setTexture(normal);
    textureNormal = std::move(normal);
    if (pressed) textureHighlight = SKTexture::imageNamed(*pressed + std::string(suffix));
}

// ---- Touches --------------------------------------------------------------------------------

bool ZPButton::firstTouchInside(const TouchSet& touches) const {
    // contains takes a point in the parent's coordinates, so a button without a parent counts as
    // not touched.
    if (touches.empty() || !touches.front() || !parent()) return false;
    return contains(touches.front()->location(*parent()));
}

void ZPButton::touchesBegan(const TouchSet& touches) {
    SKSpriteNode::touchesBegan(touches);
    const auto keepAlive = weak_from_this().lock();
    // Every new touch is a new press, whatever an earlier one left behind.
    isSelected = false;
    highlight();
}

void ZPButton::touchesMoved(const TouchSet& touches) {
    SKSpriteNode::touchesMoved(touches);
    if (touches.empty() || !parent()) return;
    const auto keepAlive = weak_from_this().lock();
    // Sliding out and back in counts as a new press: the press closures run again.
    if (firstTouchInside(touches)) highlight();
    else unhighlight();
}

void ZPButton::touchesEnded(const TouchSet& touches) {
    SKSpriteNode::touchesEnded(touches);
    const auto keepAlive = weak_from_this().lock();
    // The release look and actionEnd come before the tap, so the action finds the button at rest
    // and may change its look. If actionEnd detached the button, firstTouchInside is false and the
    // tap does not run.
    unhighlight();
    if (firstTouchInside(touches)) runClosure(action);
}

void ZPButton::touchesCancelled(const TouchSet& touches) {
    SKSpriteNode::touchesCancelled(touches);
    const auto keepAlive = weak_from_this().lock();
    unhighlight();
}
