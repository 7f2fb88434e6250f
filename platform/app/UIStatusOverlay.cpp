/*
 * Builds and times a message box laid over a host view. The static entries find or create the
 * host's overlay, size it and hand the text to setMessage, which resets the clock and rebuilds the
 * whole node tree; drawingNode then only returns that tree. Frames advance the clock, which turns
 * the spinner and ends an error. The frame has to be set before the message, because the tree is
 * laid out from the bounds at that moment.
 */
#include "platform/app/UIStatusOverlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKShapeNode.h"

namespace {

constexpr double kBoxWidth = 180;
constexpr double kBoxHeight = 120;
constexpr double kCornerRadius = 14;
constexpr int kSpinnerDots = 10;
constexpr double kSpinnerRadius = 16;
constexpr double kTurnsPerSecond = 1.0;

}  // namespace

std::shared_ptr<UIStatusOverlay> UIStatusOverlay::current(const UIView& host) {
    for (const auto& v : host.subviews())
        if (auto overlay = std::dynamic_pointer_cast<UIStatusOverlay>(v)) return overlay;
    return nullptr;
}

std::shared_ptr<UIStatusOverlay> UIStatusOverlay::attach(UIView& host) {
    auto overlay = current(host);
    if (!overlay) {
        overlay = std::make_shared<UIStatusOverlay>();
        host.addSubview(overlay);
    } else {
        // An overlay already present is raised instead of joined by a second one, so subviews
        // added since do not cover it or take its touches first.
        host.bringSubviewToFront(overlay.get());
    }
    overlay->setFrame(host.bounds());
    return overlay;
}

std::shared_ptr<UIStatusOverlay> UIStatusOverlay::show(UIView& host, const std::string& text) {
    auto overlay = attach(host);
    overlay->setMessage(text, false);
    return overlay;
}

std::shared_ptr<UIStatusOverlay> UIStatusOverlay::showError(UIView& host, const std::string& text) {
    auto overlay = attach(host);
    overlay->setMessage(text, true);
    return overlay;
}

void UIStatusOverlay::dismiss(UIView& host) {
    if (auto overlay = current(host)) overlay->removeFromSuperview();
}

void UIStatusOverlay::setMessage(const std::string& text, bool error) {
    text_ = text;
    error_ = error;
    // Restarting the clock gives a replacing error its full kErrorSeconds, however long the
    // earlier message stood.
    shownSeconds_ = 0;
    rebuild();
}

void UIStatusOverlay::advanceFrame(double, double dt) {
    shownSeconds_ += dt;
    // The angle comes from the total time, not from added steps; y is up, so the minus sign turns
    // clockwise: 0.25 s gives -pi/2, a quarter turn.
    if (spinner_) spinner_->setZRotation(-2 * std::numbers::pi * kTurnsPerSecond * shownSeconds_);
    if (error_ && shownSeconds_ >= kErrorSeconds) removeFromSuperview();
}

void UIStatusOverlay::rebuild() {
    const CGRect b = bounds();
    auto root = SKNode::make<SKNode>();
    // The clear mask over everything: drawn fully transparent, there only to take the touches.
    const CGPoint centre{b.width() / 2, b.height() / 2};
    // On a 320 by 480 host the centre is (160, 240) and the box starts at (70, 180).
    auto box = SKShapeNode::withRect({centre.x - kBoxWidth / 2, centre.y - kBoxHeight / 2, kBoxWidth, kBoxHeight},
                                     kCornerRadius);
    box->setFillColor({0, 0, 0, 0.8f});
    box->setLineWidth(0);
    root->addChild(box);

    auto label = SKLabelNode::withFontNamed("Helvetica-Bold");
    label->setFontSize(16);
    label->setFontColor({1, 1, 1, 1});
    label->setHorizontalAlignmentMode(SKLabelHorizontalAlignmentMode::Center);
    label->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
    label->setText(text_);
    // y grows upwards here, so the subtraction puts the text below the centre, while the symbol's
    // plus puts it above.
    label->setPosition({centre.x, centre.y - (error_ ? 20 : 28)});
    root->addChild(label);

    // An error has no spinner; dropping the old one makes advanceFrame skip the rotation.
    spinner_.reset();
    if (error_) {
        // A ring with a bar and a dot: the usual "something is wrong" mark.
        auto ring = SKShapeNode::withCircleOfRadius(kSpinnerRadius);
        ring->setFillColor({0, 0, 0, 0});
        ring->setStrokeColor({1, 1, 1, 1});
        ring->setLineWidth(3);
        ring->setPosition({centre.x, centre.y + 18});
        root->addChild(ring);
        auto bar = SKShapeNode::withRect({-1.5, -2, 3, 12}, 1.5);
        bar->setFillColor({1, 1, 1, 1});
        bar->setLineWidth(0);
        bar->setPosition({centre.x, centre.y + 18});
        root->addChild(bar);
        auto dot = SKShapeNode::withCircleOfRadius(2);
        dot->setFillColor({1, 1, 1, 1});
        dot->setLineWidth(0);
        dot->setPosition({centre.x, centre.y + 10});
        root->addChild(dot);
    } else {
        spinner_ = SKNode::make<SKNode>();
        spinner_->setPosition({centre.x, centre.y + 16});
        for (int i = 0; i < kSpinnerDots; ++i) {
            const double a = 2 * std::numbers::pi * i / kSpinnerDots;
            auto dot = SKShapeNode::withCircleOfRadius(3);
            // Opacity climbs around the circle from 0.25 at i = 0 through 0.5 at i = 3 to 1 at i =
            // 9.
            dot->setFillColor({1, 1, 1, static_cast<float>(0.25 + 0.75 * i / (kSpinnerDots - 1))});
            dot->setLineWidth(0);
            dot->setPosition({kSpinnerRadius * std::cos(a), kSpinnerRadius * std::sin(a)});
            spinner_->addChild(dot);
        }
        root->addChild(spinner_);
    }
    drawing_ = root;
}

SKNodePtr UIStatusOverlay::drawingNode() { return drawing_; }
