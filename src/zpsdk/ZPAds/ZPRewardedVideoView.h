// ZPRewardedVideoView: what a stand-in ad looks like on screen (a rewarded video or an
// interstitial), a plain full-screen panel laid over the scene view with a countdown and a close
// button. It takes every touch while it is up; a tap on
// the close button tells the owner, with whether the countdown had run out. The countdown runs on
// the host's frames. Owned by its superview (and by the rewarded-video manager while on show).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/app/UIView.h"

class SKLabelNode;

class ZPRewardedVideoView : public UIView {
public:
    using CloseAction = std::function<void(bool watchedToEnd)>;

    static constexpr double kCloseButtonRadius = 30;
    static constexpr double kCloseButtonInset = 56;  // from the top and right edges to its centre

    struct Texts {
        std::string title = "Rewarded video";
        std::string waitingHint = "Close now and there is no reward";
        std::string doneHint = "Reward earned: close the video";
    };
    static Texts rewardedTexts();
    static Texts interstitialTexts();

    ZPRewardedVideoView(CGRect frame, double seconds, CloseAction onClose);
    ZPRewardedVideoView(CGRect frame, double seconds, CloseAction onClose, Texts texts);

    double secondsLeft() const { return secondsLeft_; }
    // The close button's centre in this view's points (origin top left, y down).
    CGPoint closeButtonCenter() const;

    bool touchesBegan(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void advanceFrame(double currentTime, double dt) override;
    SKNodePtr drawingNode() override;

private:
    void updateTexts();

    double secondsLeft_;
    Texts texts_;
    CloseAction onClose_;
    SKNodePtr root_;
    std::shared_ptr<SKLabelNode> countdown_;
    std::shared_ptr<SKLabelNode> hint_;
};
