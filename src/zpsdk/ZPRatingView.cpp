/*
 * Puts up the rating dialog and carries a tap through to its outcome. Showing it lays an overlay
 * over a host view, loads the panel from its layout and hangs actions on the star and later
 * buttons. Touching a star fills the stars up to it, and after a delay the dialog fades out and
 * the count decides between feedback mail and the rating prompt. The overlay is not stored: it is
 * found again by its tag below the weakly held host, so hiding does nothing once that host is
 * gone. Delayed steps and button actions hold the dialog weakly and do nothing after it is
 * destroyed.
 */
#include "zpsdk/ZPRatingView.h"

#include <algorithm>
#include <cmath>

#include "platform/app/UIViewController.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/UITouch.h"
#include "platform/services/Analytics.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/RatingPrompter.h"
#include "zpsdk/ZPAppIcon.h"
#include "zpsdk/ZPAppSettings.h"
#include "zpsdk/ZPButton.h"
#include "zpsdk/ZPViewController.h"

namespace {

// Carried by the fill colour, while the fade is the node's own alpha, so the two multiply: halfway
// through a fade the dimming is 0.7 * 0.5 = 0.35.
constexpr double kOverlayAlpha = 0.7;

// The slot is a shared pointer because the dialog hands out weak pointers to itself; emptying it
// makes the next shared() call build a new dialog.
std::shared_ptr<ZPRatingDialog>& sharedSlot() {
    static std::shared_ptr<ZPRatingDialog> dialog;
    return dialog;
}

ZPRatingDialog::FeedbackMail& feedbackMail() {
    static ZPRatingDialog::FeedbackMail composer;
    return composer;
}

void composeFeedbackMail(int stars) {
    // A composer that was set wins over the root view controller; the console line is the last
    // resort when neither exists.
    if (const auto& composer = feedbackMail()) {
        composer(stars);
        return;
    }
    // The root view controller writes it, to the support address.
    if (auto root = currentRootViewController.lock()) {
        root->composeFeedbackMail(ZPAppSettings::kSupportMailAddress, stars);
        return;
    }
    Console::line("rating: no view to write the feedback mail for " + std::to_string(stars) + " stars from");
}

void runPressSound() {
    // The press action gets a null button because a rating button is not a ZPButton.
    if (ZPButton::defaultPressAction) ZPButton::defaultPressAction(nullptr);
}

// The first view with the tag below (and including) the view, depth first.
std::shared_ptr<UIView> viewWithTag(const std::shared_ptr<UIView>& view, int tag) {
    // Also covers a host that has already been destroyed: its expired weak pointer locks to null
    // and the search ends here.
    if (!view) return nullptr;
    if (view->tag() == tag) return view;
    for (const auto& sub : view->subviews())
        if (auto found = viewWithTag(sub, tag)) return found;
    return nullptr;
}

bool insideBounds(const UIView& view, const TouchSet& touches) {
    // The empty check must come first, since front() on an empty set is undefined. Only the first
    // touch counts, and its root position is converted into the view's own coordinates before the
    // test.
    return !touches.empty() && view.bounds().contains(view.convertFromRoot(touches.front()->viewLocation()));
}

}  // namespace

// ---- ZPRatingButton -----------------------------------------------------------------------------

void ZPRatingButton::addTarget(Event event, Action action) {
    // Empty actions are dropped here because calling an empty std::function throws, and
    // sendActions does not check.
    if (action) targets_.push_back({event, std::move(action)});
}

void ZPRatingButton::sendActions(Event event) {
    auto keep = shared_from_this();  // an action may take the button off screen
    // Iterates over a copy: an action that adds a target could reallocate the vector under the
    // loop.
    const auto targets = targets_;
    for (const Target& t : targets)
        if (t.event == event) t.action(*this);
}

void ZPRatingButton::setImageNamed(const std::string& name) {
    imageName_ = name;
    setImage(UIImages::named(name));
}

bool ZPRatingButton::touchesBegan(const TouchSet&) {
    tracking_ = true;
    sendActions(Event::TouchDown);
    return true;
}

void ZPRatingButton::touchesEnded(const TouchSet& touches) {
    const bool wasTracking = tracking_;
    // Cleared before the actions run, and a touch that ended without a beginning, or was cancelled
    // in between, fires nothing.
    tracking_ = false;
    if (wasTracking && insideBounds(*this, touches)) sendActions(Event::TouchUpInside);
}

void ZPRatingButton::touchesCancelled(const TouchSet&) { tracking_ = false; }

// ---- ZPRatingView -------------------------------------------------------------------------------

void ZPRatingView::registerClasses() {
    static const bool once = [] {
        UINib::registerClass("ZPRatingView", [] { return std::make_shared<ZPRatingView>(); });
        UINib::registerClass("ZPRatingButton", [] { return std::make_shared<ZPRatingButton>(); });
        return true;
    }();
    (void)once;
}

std::shared_ptr<ZPRatingView> ZPRatingView::loadFromNib() {
    // The loader creates views by class name, so both classes have to be registered before the
    // layout is instantiated.
    registerClasses();
    const auto nib = UINib::nibWithName(kNibName);
    if (!nib) return nullptr;
    const auto views = nib->instantiate();
    auto panel = views.empty() ? nullptr : std::dynamic_pointer_cast<ZPRatingView>(views.front());
    if (!panel) Console::line(std::string("rating: the layout ") + kNibName + " holds no rating view first");
    // The background is the layout's own drawing: the panel view itself draws nothing.
    return panel;
}

// Returns false for an unknown outlet name or a view of the wrong type, and then leaves the
// existing outlets unchanged.
bool ZPRatingView::connectOutlet(std::string_view outlet, const std::shared_ptr<UIView>& view) {
    if (outlet == "icon") {
        auto image = std::dynamic_pointer_cast<UIImageView>(view);
        if (image) icon = image;
        return image != nullptr;
    }
    std::weak_ptr<ZPRatingButton>* slot = nullptr;
    if (outlet == "btn1Star") slot = &btn1Star;
    else if (outlet == "btn2Star") slot = &btn2Star;
    else if (outlet == "btn3Star") slot = &btn3Star;
    else if (outlet == "btn4Star") slot = &btn4Star;
    else if (outlet == "btn5Star") slot = &btn5Star;
    else if (outlet == "btnLater") slot = &btnLater;
    auto button = std::dynamic_pointer_cast<ZPRatingButton>(view);
    if (!slot || !button) return false;
    *slot = button;
    return true;
}

std::vector<std::shared_ptr<ZPRatingButton>> ZPRatingView::starButtons() const {
    std::vector<std::shared_ptr<ZPRatingButton>> stars;
    for (const auto* w : {&btn1Star, &btn2Star, &btn3Star, &btn4Star, &btn5Star})
        if (auto b = w->lock()) stars.push_back(std::move(b));
    return stars;
}

// ---- ZPRatingOverlay ----------------------------------------------------------------------------

double ZPRatingOverlay::alpha() const {
    // A zero duration means the target applies at once; it also keeps the division below away from
    // zero.
    if (seconds_ <= 0) return to_;
    // Fading from 0 to 1 over 0.1 s, 0.05 s after the start gives t = 0.5 and alpha 0.5; the clamp
    // holds the target once the time is up.
    const double t = std::clamp((FrameClock::now() - start_) / seconds_, 0.0, 1.0);
    return from_ + (to_ - from_) * t;
}

void ZPRatingOverlay::animateAlpha(double target, double seconds) {
    // Must be read before the other fields change, because alpha() is computed from them. A
    // fade-in interrupted at 0.5 therefore fades out from 0.5 without a jump.
    from_ = alpha();
    to_ = target;
    start_ = FrameClock::now();
    seconds_ = seconds;
}

SKNodePtr ZPRatingOverlay::drawingNode() {
    auto dim = SKShapeNode::withRect(bounds());
    dim->setFillColor(UIColor::withWhite(0, static_cast<float>(kOverlayAlpha)));
    dim->setLineWidth(0);
    // Sampled when the node is built, so a node shows the fade as it stood at that moment.
    dim->setAlpha(alpha());
    return dim;
}

// ---- ZPRatingDialog -----------------------------------------------------------------------------

ZPRatingDialog& ZPRatingDialog::shared() {
    auto& slot = sharedSlot();
    // The dialog has to be owned by a shared pointer: otherwise weak_from_this() yields an empty
    // pointer and the button actions would do nothing.
    if (!slot) slot = std::make_shared<ZPRatingDialog>();
    return *slot;
}

void ZPRatingDialog::resetShared() { sharedSlot().reset(); }

void ZPRatingDialog::setFeedbackMailComposer(FeedbackMail composer) { feedbackMail() = std::move(composer); }

std::shared_ptr<ZPRatingOverlay> ZPRatingDialog::overlay() const {
    return std::dynamic_pointer_cast<ZPRatingOverlay>(viewWithTag(host_.lock(), kRatingOverlayViewTag));
}

std::shared_ptr<ZPRatingView> ZPRatingDialog::panel() const {
    const auto o = overlay();
    if (!o) return nullptr;
    for (const auto& sub : o->subviews())
        if (auto p = std::dynamic_pointer_cast<ZPRatingView>(sub)) return p;
    return nullptr;
}

bool ZPRatingDialog::showRatingView() {
    UIWindow* window = UIWindow::keyWindow();
    const auto root = window ? window->rootViewController() : nullptr;
    if (!root) return false;
    return showRatingView(root->view());
}

bool ZPRatingDialog::showRatingView(const std::shared_ptr<UIView>& host) {
    if (!host) return false;
    // Remembered because overlay() starts its search from this view.
    host_ = host;
    auto overlay = std::make_shared<ZPRatingOverlay>(CGRect{CGPoint{}, host->frame().size});
    host->addSubview(overlay);
    overlay->setTag(kRatingOverlayViewTag);
    // A new overlay starts at alpha 1; this jump to 0 gives the fade-in below something to rise
    // from.
    overlay->animateAlpha(0, 0);
    overlay->setUserInteractionEnabled(true);
    overlay->animateAlpha(1, kFadeSeconds);

    const auto panel = ZPRatingView::loadFromNib();
    if (!panel) {
        // Without its panel the overlay would trap the player: take it down at once.
        overlay->removeFromSuperview();
        return false;
    }
    panel->setCenter({overlay->bounds().midX(), overlay->bounds().midY()});
    overlay->addSubview(panel);

    const std::weak_ptr<ZPRatingDialog> weak = weak_from_this();
    int tag = 1;
    for (const auto& star : panel->starButtons()) {
        // The tag is the rating itself, 1 for the first star, and fillRatingStars reads it back as
        // the number of stars.
        star->setTag(tag++);
        // The capture is weak because the dialog keeps the star buttons and they keep this action;
        // a strong pointer would close an ownership cycle.
        star->addTarget(ZPRatingButton::Event::TouchDown, [weak](ZPRatingButton& sender) {
            if (auto self = weak.lock()) self->btnRatingStar(sender);
        });
        starButtons.push_back(star);
    }
    // Without an icon image the layout's own picture stays in place.
    if (auto image = appIconImage())
        if (auto icon = panel->icon.lock()) icon->setImage(std::move(image));
    if (auto later = panel->btnLater.lock()) {
        // Unlike the stars, which act on touch down, this one waits for a release inside the
        // button, so sliding off cancels it.
        later->addTarget(ZPRatingButton::Event::TouchUpInside, [weak](ZPRatingButton& sender) {
            if (auto self = weak.lock()) self->btnRatingLater(sender);
        });
    }
    return true;
}

void ZPRatingDialog::hideRatingView() {
    const auto o = overlay();
    if (!o) return;
    o->animateAlpha(0, kFadeSeconds);
    const std::weak_ptr<ZPRatingDialog> weak = weak_from_this();
    const std::weak_ptr<ZPRatingOverlay> weakOverlay = o;
    // Removal waits for as long as the fade lasts. The overlay is captured rather than looked up
    // again by tag, so exactly the one that was faded is removed.
    MainQueue::main().asyncAfter(kFadeSeconds, [weak, weakOverlay] {
        if (auto gone = weakOverlay.lock()) gone->removeFromSuperview();
        if (auto self = weak.lock()) self->starButtons.clear();
    });
}

void ZPRatingDialog::fillRatingStars(ZPRatingButton& button) {
    runPressSound();
    const int stars = button.tag();
    // A tag of 3 selects indices 0, 1 and 2. The second bound keeps the index valid when the list
    // is shorter than the tag, as after hiding has cleared it.
    for (int i = 0; i < stars && i < static_cast<int>(starButtons.size()); ++i)
        starButtons[i]->setImageNamed(kSelectedStarImage);
    const std::weak_ptr<ZPRatingDialog> weak = weak_from_this();
    MainQueue::main().asyncAfter(kRatingStepDelaySeconds, [weak, stars] {
        if (auto self = weak.lock()) self->didRateStars(stars);
    });
}

void ZPRatingDialog::didRateStars(int stars) {
    hideRatingView();
    Analytics::logEvent("RATE_" + std::to_string(stars) + "_STAR");
    // Compared with the whole part of the minimum; a minimum that is not a number is no minimum.
    const auto minimum = HVAppConfig::number(HVAppConfig::Key::MinRateStar);
    // A minimum of 4.7 counts as 4: three stars lead to the mail, four to the prompt. With no
    // minimum configured, each rating goes to the prompt.
    if (minimum && stars < std::trunc(*minimum)) {
        // A low rating also counts as rated for this version, although rateApp() is not called on
        // this path.
        RatingPrompter::setRatedThisVersion(true);
        composeFeedbackMail(stars);
        return;
    }
    RatingPrompter::rateApp();
}

void ZPRatingDialog::btnRatingLater(ZPRatingButton&) {
    runPressSound();
    hideRatingView();
    if (completedRatingBlock) {
        // Running a copy keeps the function alive even if the block replaces completedRatingBlock
        // while it runs. It is called as the fade-out begins, not after the overlay has gone.
        const Block block = completedRatingBlock;  // stays kept for a later tap
        block();
    }
}
