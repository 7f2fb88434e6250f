/*
 * Puts a title and up to two buttons in a bar above the top controller's view. layoutContents
 * measures the button titles and stores their frames in leftFrame_ and rightFrame_; barButtonAt
 * tests touches against those stored frames and drawingNode centres the labels in them. A changed
 * item or button title therefore needs another layout before hit areas and label positions match
 * it. The view remembers the button pressed at touch down and taps it only when the finger lifts
 * over the same one.
 */
#include "platform/app/UINavigationController.h"

#include <algorithm>

#include "platform/app/DeviceProfile.h"
#include "platform/app/UIView.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/UITouch.h"

namespace {

constexpr double kBarFontSize = 17;
constexpr double kButtonPadding = 8;
constexpr UIColor kBarColor{0.97f, 0.97f, 0.97f, 1};
constexpr UIColor kTintColor{0, 0.48f, 1, 1};

std::shared_ptr<SKLabelNode> barLabel(const std::string& text, const char* font, UIColor color) {
    auto label = SKLabelNode::withFontNamed(font);
    label->setFontSize(kBarFontSize);
    label->setFontColor(color);
    label->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
    label->setText(text);
    return label;
}

// Measures with a throwaway label in the font and size that drawingNode uses for buttons, so the
// frame fits the drawn text. Without a content rectangle the width is 0 and the button is just its
// padding, 16 points wide.
double textWidth(const std::string& text) {
    const auto label = barLabel(text, "Helvetica", kTintColor);
    const auto r = label->contentRect();
    return r ? r->width() : 0;
}

}  // namespace

// The navigation controller's own view: draws the bar over the top controller's view and takes
// the touches that land on the bar.
class NavigationView : public UIView {
public:
    NavigationView(CGRect frame, std::weak_ptr<UINavigationController> owner)
        : UIView(frame), owner_(std::move(owner)) {}

    bool touchesBegan(const TouchSet& touches) override {
        pressed_.reset();
        if (auto nav = owner_.lock(); nav && !touches.empty()) {
            // barButtonAt gives a raw pointer; comparing it with the left item finds the shared
            // pointer that pressed_ can watch weakly.
            if (UIBarButtonItem* item = nav->barButtonAt(convertFromRoot(touches.front()->viewLocation())))
                pressed_ = item == nav->navigationItemOfTop().leftBarButtonItem.get()
                               ? nav->navigationItemOfTop().leftBarButtonItem
                               : nav->navigationItemOfTop().rightBarButtonItem;
        }
        return true;
    }
    void touchesEnded(const TouchSet& touches) override {
        // The locked pointer keeps the item alive through tap(), even if its action replaces the
        // controller's bar items.
        auto item = pressed_.lock();
        pressed_.reset();
        auto nav = owner_.lock();
        if (!item || !nav || touches.empty()) return;
        if (nav->barButtonAt(convertFromRoot(touches.front()->viewLocation())) == item.get()) item->tap();
    }
    void touchesCancelled(const TouchSet&) override { pressed_.reset(); }

    SKNodePtr drawingNode() override {
        auto nav = owner_.lock();
        if (!nav) return nullptr;
        const CGSize s = bounds().size;
        const CGRect bar = nav->navigationBarFrame();
        auto root = SKNode::make<SKNode>();
        // Drawing coordinates: y up from the bottom left of the view.
        auto background = SKShapeNode::withRect({0, s.height - bar.maxY(), s.width, bar.height()});
        background->setFillColor(kBarColor);
        background->setLineWidth(0);
        root->addChild(background);
        // With a view 480 high and a bar ending at 44, both rectangles start at y = 436: the bar
        // fills 436 to 480 and the hairline lies along its lower edge.
        auto hairline = SKShapeNode::withRect({0, s.height - bar.maxY(), s.width, 0.5});
        hairline->setFillColor(UIColor::withWhite(0.7f));
        hairline->setLineWidth(0);
        root->addChild(hairline);
        const double midY = s.height - bar.midY();
        auto title = barLabel(nav->barTitle(), "Helvetica-Bold", UIColor::black());
        title->setPosition({s.width / 2, midY});
        root->addChild(title);
        const UINavigationItem& item = nav->navigationItemOfTop();
        const auto pressed = pressed_.lock();
        auto addButton = [&](const std::shared_ptr<UIBarButtonItem>& b, CGRect frame) {
            // An item set since the last layout still has an empty frame and is not drawn until
            // the next one.
            if (!b || frame.isEmpty()) return;
            UIColor c = b->isEnabled() ? kTintColor : UIColor::withWhite(0.6f);
            if (pressed == b) c.alpha = 0.4f;
            auto label = barLabel(b->title(), "Helvetica", c);
            label->setPosition({frame.midX(), midY});
            root->addChild(label);
        };
        addButton(item.leftBarButtonItem, nav->leftBarButtonFrame());
        addButton(item.rightBarButtonItem, nav->rightBarButtonFrame());
        return root;
    }

private:
    // Weak, because the controller is handed this view in loadView; a strong pointer back would
    // keep both alive in a cycle.
    std::weak_ptr<UINavigationController> owner_;
    std::weak_ptr<UIBarButtonItem> pressed_;
};

std::shared_ptr<UINavigationController> UINavigationController::withRoot(std::shared_ptr<UIViewController> root) {
    auto nav = std::make_shared<UINavigationController>();
    if (root) nav->addChild(std::move(root));
    return nav;
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
    return children().empty() ? nullptr : children().back();
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::visibleChildren() const {
    if (auto top = topViewController()) return {top};
    return {};
}

// With an empty stack the result is one static item shared by all navigation controllers; the
// callers here only read it.
UINavigationItem& UINavigationController::navigationItemOfTop() const {
    static UINavigationItem none;
    auto top = topViewController();
    return top ? top->navigationItem() : none;
}

CGRect UINavigationController::navigationBarFrame() const {
    const auto v = viewIfLoaded();
    // Before the view is loaded the device width stands in, so asking for the bar's frame does not
    // load the view.
    const double w = v ? v->bounds().size.width : DeviceProfile::current().bounds().width;
    return {0, 0, w, navigationBarHeight};
}

std::string UINavigationController::barTitle() const {
    auto top = topViewController();
    if (!top) return title();
    const UINavigationItem& item = top->navigationItem();
    // A title set to an empty string still counts as set and leaves the bar blank; only an absent
    // one falls back to the controller's title.
    return item.title ? *item.title : top->title();
}

UIBarButtonItem* UINavigationController::barButtonAt(CGPoint p) const {
    const UINavigationItem& item = navigationItemOfTop();
    // The left button is tested first, so it wins where the two frames overlap.
    if (item.leftBarButtonItem && leftFrame_.contains(p)) return item.leftBarButtonItem.get();
    if (item.rightBarButtonItem && rightFrame_.contains(p)) return item.rightBarButtonItem.get();
    return nullptr;
}

void UINavigationController::loadView() {
    const CGSize b = DeviceProfile::current().bounds();
    // shared_from_this needs a shared pointer to own the controller already, as withRoot arranges.
    setView(std::make_shared<NavigationView>(
        CGRect{0, 0, b.width, b.height},
        std::static_pointer_cast<UINavigationController>(shared_from_this())));
}

void UINavigationController::layoutContents() {
    const auto v = viewIfLoaded();
    if (!v) return;
    const CGSize s = v->bounds().size;
    const CGRect bar = navigationBarFrame();
    const UINavigationItem& item = navigationItemOfTop();
    // Cleared first, so a button that was removed leaves no old frame behind.
    leftFrame_ = rightFrame_ = CGRect{};
    if (item.leftBarButtonItem) {
        const double w = textWidth(item.leftBarButtonItem->title()) + 2 * kButtonPadding;
        leftFrame_ = {kButtonPadding, bar.minY(), w, bar.height()};
    }
    if (item.rightBarButtonItem) {
        const double w = textWidth(item.rightBarButtonItem->title()) + 2 * kButtonPadding;
        // For a view 320 wide and a title 40 wide, w is 56 and the frame runs from 256 to 312,
        // leaving 8 points at the edge.
        rightFrame_ = {s.width - kButtonPadding - w, bar.minY(), w, bar.height()};
    }
    if (auto top = topViewController()) {
        const auto& child = top->view();
        // Repeated layouts find the view already in place and only set its frame again.
        if (child->superview() != v.get()) v->addSubview(child);
        // The height is held at 0 when the view is shorter than the bar.
        child->setFrame({0, bar.maxY(), s.width, std::max(0.0, s.height - bar.maxY())});
    }
}
