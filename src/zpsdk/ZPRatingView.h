// The in-game rating dialog: a dark overlay over the whole host view with a panel that shows the
// application icon, five star buttons and a later button.
//
// ZPRatingView is the panel, built from the layout "ZPRatingView" (layouts/ZPRatingView.json):
// its outlets are held weakly, the view tree owns them. ZPRatingButton is the panel's button: an
// image view that fires its actions on touch down or on touch up inside.
//
// ZPRatingDialog holds the dialog logic: the star buttons of the dialog on screen and the kept
// continuation. It lays the overlay over a host view: the key window's root view controller's
// view unless told otherwise. One shared dialog serves the game; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/UIImageView.h"
#include "platform/app/UINib.h"

class ZPRatingButton : public UIImageView {
public:
    enum class Event { TouchDown, TouchUpInside };
    using Action = std::function<void(ZPRatingButton& sender)>;

    ZPRatingButton() = default;

    void addTarget(Event event, Action action);
    // What a touch on the button does for the event.
    void sendActions(Event event);

    // The image for the normal state, by resource name (the button keeps the name).
    void setImageNamed(const std::string& name);
    const std::string& imageName() const { return imageName_; }

    bool touchesBegan(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

private:
    struct Target {
        Event event;
        Action action;
    };
    std::vector<Target> targets_;
    std::string imageName_;
    bool tracking_ = false;
};

class ZPRatingView : public UIView, public UINibOutletOwner {
public:
    static constexpr const char* kNibName = "ZPRatingView";

    // A fresh panel from the layout with a clear background; none (one console line) when the
    // layout is missing or its first view is not a rating view.
    static std::shared_ptr<ZPRatingView> loadFromNib();

    std::weak_ptr<UIImageView> icon;
    std::weak_ptr<ZPRatingButton> btn1Star;
    std::weak_ptr<ZPRatingButton> btn2Star;
    std::weak_ptr<ZPRatingButton> btn3Star;
    std::weak_ptr<ZPRatingButton> btn4Star;
    std::weak_ptr<ZPRatingButton> btn5Star;
    std::weak_ptr<ZPRatingButton> btnLater;

    bool connectOutlet(std::string_view outlet, const std::shared_ptr<UIView>& view) override;
    // The five stars in order (missing outlets left out).
    std::vector<std::shared_ptr<ZPRatingButton>> starButtons() const;

    // Registers "ZPRatingView" and "ZPRatingButton" with the layout loader (once).
    static void registerClasses();
};

// The overlay: black at 0.7 alpha over the whole host, fading in and out over 0.1 s on the frame
// clock; it takes every touch that the panel's buttons do not.
class ZPRatingOverlay : public UIView {
public:
    explicit ZPRatingOverlay(CGRect frame) : UIView(frame) {}

    double alpha() const;
    // Fades from the current alpha to the target over the seconds (0: at once).
    void animateAlpha(double target, double seconds);

    bool touchesBegan(const TouchSet&) override { return true; }
    SKNodePtr drawingNode() override;

private:
    double from_ = 1, to_ = 1, start_ = 0, seconds_ = 0;
};

class ZPRatingDialog : public std::enable_shared_from_this<ZPRatingDialog> {
public:
    using Block = std::function<void()>;
    using FeedbackMail = std::function<void(int stars)>;

    static constexpr int kRatingOverlayViewTag = 129;
    static constexpr double kFadeSeconds = 0.1;
    static constexpr double kRatingStepDelaySeconds = 0.5;
    static constexpr const char* kSelectedStarImage = "ZPRatingStarSelected";

    static ZPRatingDialog& shared();
    // Forgets the shared dialog (tests); an overlay on screen stays where it is.
    static void resetShared();

    virtual ~ZPRatingDialog() = default;

    // Puts the dialog up on the key window's root view controller's view; false when there is no
    // such view (nothing is shown).
    bool showRatingView();
    // Puts the dialog up over the host view; false, with nothing left on screen, when the panel
    // cannot be built.
    virtual bool showRatingView(const std::shared_ptr<UIView>& host);
    virtual void hideRatingView();
    virtual void fillRatingStars(ZPRatingButton& button);
    virtual void didRateStars(int stars);

    // The buttons' actions.
    void btnRatingStar(ZPRatingButton& sender) { fillRatingStars(sender); }
    void btnRatingLater(ZPRatingButton& sender);

    std::vector<std::shared_ptr<ZPRatingButton>> starButtons;
    Block completedRatingBlock;

    // The overlay on screen, if any; the host it was laid over.
    std::shared_ptr<ZPRatingOverlay> overlay() const;
    std::shared_ptr<ZPRatingView> panel() const;

    // Asking a player who gave few stars for feedback by mail; by default a console line.
    static void setFeedbackMailComposer(FeedbackMail composer);

private:
    std::weak_ptr<UIView> host_;
};
