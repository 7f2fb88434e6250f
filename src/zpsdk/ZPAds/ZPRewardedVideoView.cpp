#include "zpsdk/ZPAds/ZPRewardedVideoView.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/UITouch.h"

ZPRewardedVideoView::Texts ZPRewardedVideoView::rewardedTexts() { return Texts{}; }

// The braces fill Texts in declaration order: title, waiting hint, done hint. Reordering the
// struct's fields would swap these strings without a compile error.
ZPRewardedVideoView::Texts ZPRewardedVideoView::interstitialTexts() {
    return {"Advertisement", "The game goes on when you close the ad", "Close the ad to go on"};
}

ZPRewardedVideoView::ZPRewardedVideoView(CGRect frame, double seconds, CloseAction onClose)
    : ZPRewardedVideoView(frame, seconds, std::move(onClose), rewardedTexts()) {}

ZPRewardedVideoView::ZPRewardedVideoView(CGRect frame, double seconds, CloseAction onClose, Texts texts)
    : UIView(frame), secondsLeft_(seconds), texts_(std::move(texts)), onClose_(std::move(onClose)) {}

// With y down, a 400 by 800 panel gives (344, 56); drawingNode draws the same spot at (344, 744)
// with y up. Both use kCloseButtonInset, so the drawn button and the tap area move together.
CGPoint ZPRewardedVideoView::closeButtonCenter() const {
    return {bounds().size.width - kCloseButtonInset, kCloseButtonInset};
}

bool ZPRewardedVideoView::touchesBegan(const TouchSet&) { return true; }  // nothing gets past it

void ZPRewardedVideoView::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    const CGPoint p = convertFromRoot(touches.front()->viewLocation());
    const CGPoint c = closeButtonCenter();
    // The tap area reaches 8 points past the drawn circle, 38 in all. Only where the touch ends
    // counts, not where it began.
    if (std::hypot(p.x - c.x, p.y - c.y) > kCloseButtonRadius + 8) return;
    // Without this reference, dropping the last owner inside the callback would destroy onClose_
    // while it is still running.
    const auto keepAlive = shared_from_this();  // the owner takes the panel down
    if (onClose_) onClose_(secondsLeft_ <= 0);
}

void ZPRewardedVideoView::advanceFrame(double, double dt) {
    if (secondsLeft_ <= 0) return;
    secondsLeft_ = std::max(0.0, secondsLeft_ - dt);
    updateTexts();
}

void ZPRewardedVideoView::updateTexts() {
    if (!countdown_ || !hint_) return;
    // Rounding up shows 5 for 4.2 seconds left and keeps 1 up until exactly zero, so the check
    // mark appears just when a close starts to count as watched.
    const int whole = static_cast<int>(std::ceil(secondsLeft_));
    if (whole > 0) {
        countdown_->setText(std::to_string(whole));
    } else {
        countdown_->setFontName("DejaVuSans-Bold");  // the display font has no check mark
        countdown_->setText(std::string("\u2713"));
    }
    hint_->setText(whole > 0 ? texts_.waitingHint : texts_.doneHint);
}

SKNodePtr ZPRewardedVideoView::drawingNode() {
    if (root_) return root_;
    const CGSize size = bounds().size;
    root_ = SKNode::make();
    auto backdrop = SKSpriteNode::withColor(UIColor(0.06f, 0.07f, 0.09f, 1), size);
    // Anchored at its corner, the backdrop spans from the root's origin to the full size, the same
    // coordinates the nodes below are placed in.
    backdrop->setAnchorPoint({0, 0});
    root_->addChild(backdrop);

    auto title = SKLabelNode::withFontNamed("DejaVuSans-Bold");
    title->setText(texts_.title);
    title->setFontSize(std::round(size.width * 0.06));
    title->setFontColor(UIColor(1, 1, 1, 0.85f));
    title->setPosition({size.width / 2, size.height * 0.62});
    title->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
    root_->addChild(title);

    auto ring = SKShapeNode::withCircleOfRadius(size.width * 0.14);
    ring->setStrokeColor(UIColor(1, 0.78f, 0.3f, 1));
    ring->setLineWidth(std::max(2.0, size.width * 0.012));
    ring->setPosition({size.width / 2, size.height * 0.45});
    root_->addChild(ring);

    countdown_ = SKLabelNode::withFontNamed("BebasNeue");
    countdown_->setFontSize(std::round(size.width * 0.17));
    countdown_->setFontColor(UIColor(1, 0.78f, 0.3f, 1));
    countdown_->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
    countdown_->setPosition(ring->position());
    root_->addChild(countdown_);

    hint_ = SKLabelNode::withFontNamed("DejaVuSans");
    hint_->setFontSize(std::round(size.width * 0.035));
    hint_->setFontColor(UIColor(1, 1, 1, 0.6f));
    hint_->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
    hint_->setPosition({size.width / 2, size.height * 0.28});
    root_->addChild(hint_);

    // Drawing coordinates have y up: the button sits kCloseButtonInset below the top edge.
    auto close = SKShapeNode::withCircleOfRadius(kCloseButtonRadius);
    close->setFillColor(UIColor(1, 1, 1, 0.14f));
    close->setStrokeColor(UIColor(1, 1, 1, 0.7f));
    close->setLineWidth(2);
    close->setPosition({size.width - kCloseButtonInset, size.height - kCloseButtonInset});
    root_->addChild(close);
    const CGFloat arm = kCloseButtonRadius * 0.42;
    for (int sign : {1, -1}) {
        CGPath line;
        line.addLines({{-arm, -arm * sign}, {arm, arm * sign}});
        auto stroke = SKShapeNode::withPath(line);
        stroke->setStrokeColor(UIColor(1, 1, 1, 0.9f));
        stroke->setLineWidth(3);
        close->addChild(stroke);
    }
    // Both labels must exist by now, or updateTexts returns early and they stay blank until the
    // next frame.
    updateTexts();
    return root_;
}
