/*
 * Sets the page up on the first frame in a view, then lets leaves fall at a fixed interval for as
 * long as it stays there. The set-up wires buttons that count taps, switch a flag or sit disabled,
 * and starts two progress bars on one delayed run. Nodes found in the scene are kept as weak
 * pointers, so a missing one just leaves its part out. Button callbacks look the page up again
 * before they touch its state.
 */
#include "dev/QVLToolkitGallery.h"

#include <string>

#include "OtherFiles/Scripts/Labels/QVLLimitedLabel.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKScene.h"
#include "platform/app/SKView.h"
#include "zpsdk/ZPButton.h"
#include "zpsdk/ZPProgressBar.h"

void QVLToolkitGallery::registerClasses() {
    static const bool registered = [] {
        ClassRegistry::registerClass("QVLToolkitGallery", "SKNode", [] { return SKNode::make<QVLToolkitGallery>(); });
        return true;
    }();
    (void)registered;
}

void QVLToolkitGallery::advance(double dt) {
    SKScene* scene = this->scene();
    if (!scene || !scene->view()) return;
    if (!pageReady_) {
        pageReady_ = true;
        setUpPage();
    }
    sinceLeaves_ += dt;
    // Subtracting the interval keeps the remainder, so the rhythm holds over uneven frames; one
    // long frame may release several batches.
    while (sinceLeaves_ >= kLeavesEverySeconds) {
        sinceLeaves_ -= kLeavesEverySeconds;
        if (auto leaves = leaves_.lock()) leaves->emitLeaves(3, false);
    }
}

void QVLToolkitGallery::setUpPage() {
    if (auto leaves = std::dynamic_pointer_cast<QVLLeavesNode>(scene()->childNode("//leavesNode"))) {
        // Both effect names are set before the first emitLeaves, so that even the opening batch
        // falls with them.
        leaves->fallingEffectName = "QVLLeavesFalling.sks";
        leaves->fallingEffect_BundleName = "QVLLeavesBundle.sks";
        leaves->emitLeaves(4, false);
        leaves_ = leaves;
    }
    tapCount_ = std::dynamic_pointer_cast<SKLabelNode>(scene()->childNode("//galleryTapCount"));
    // A width-limited label fits each text it is given.
    if (auto label = std::dynamic_pointer_cast<SKLabelNode>(scene()->childNode("//limitedLabel"))) {
        if (auto limited = QVLLimitedLabel::convertLabel(label)) limited->setText("A label held to 300 points wide");
    }
    setUpButtons();
    setUpBars();
}

void QVLToolkitGallery::setUpButtons() {
    SKScene& root = *scene();
    std::weak_ptr<SKNode> weakSelf = self();
    // The node may be a plain sprite, which makeButton turns into a button; the other buttons on
    // this page must already be ZPButtons in the scene file.
    if (auto play = std::dynamic_pointer_cast<SKSpriteNode>(root.childNode("//galleryPlay"))) {
        ZPButton::makeButton(play, "hoverName", true, [weakSelf] {
            auto self = std::static_pointer_cast<QVLToolkitGallery>(weakSelf.lock());
            if (!self) return;
            // Counted on the page and not read back from the label, so the count stays right even
            // without a label.
            ++self->taps_;
            if (auto label = self->tapCount_.lock()) label->setText("Taps: " + std::to_string(self->taps_));
            if (auto leaves = self->leaves_.lock()) leaves->gust();
        });
    }
    if (auto sound = std::dynamic_pointer_cast<ZPButton>(root.childNode("//gallerySound"))) {
        std::weak_ptr<ZPButton> weakSound = sound;
        // Shows the flag's present value first, so the look and soundOn_ agree before the first
        // tap.
        sound->setState(soundOn_, "");
        sound->setUpWithHoverKey("hoverName", [weakSelf, weakSound] {
            auto self = std::static_pointer_cast<QVLToolkitGallery>(weakSelf.lock());
            auto button = weakSound.lock();
            if (!self || !button) return;
            // The flag is changed first and the button then drawn from it; nothing else happens on
            // this tap.
            self->soundOn_ = !self->soundOn_;
            button->setState(self->soundOn_, "");
        });
    }
    for (const char* name : {"//galleryLocked", "//galleryGray"}) {
        if (auto button = std::dynamic_pointer_cast<ZPButton>(root.childNode(name))) {
            // The button is set up like the others but with an empty action, and only then
            // disabled.
            button->setUpWithHoverKey("hoverName", [] {});
            button->disable(5);  // the look its user data names
        }
    }
}

void QVLToolkitGallery::setUpBars() {
    SKScene& root = *scene();
    for (const char* name : {"//plainBar", "//fancyBar"}) {
        auto bar = std::dynamic_pointer_cast<ZPProgressBar>(root.childNode(name));
        if (!bar) continue;
        bar->setUpUI();
        // The search stays below this bar, so each bar finds its own separator; a bar without one
        // skips the marker and the textures.
        if (auto separator = std::dynamic_pointer_cast<SKSpriteNode>(bar->childNode(".//separator"))) {
            ZPProgressBar::SeparatePoint point;
            point.sprite = separator;
            // The run from 0.2 to 0.8 crosses both this point at 0.5 and the second texture's 0.7,
            // so a single run shows both changes.
            point.threshold = 0.5;
            point.indicator = std::dynamic_pointer_cast<SKSpriteNode>(bar->childNode(".//indicator"));
            bar->seperatePoints.push_back(point);
            bar->fillTextureProgressArr = {{"progress/fill", 0, false}, {"progress/fillHot", 0.7, true}};
        }
        // A duration of 0 puts the bar at its starting value at once, before the delayed run.
        bar->setProgress(0.2, 0);
        // The bar owns the action that holds this pointer, so it is weak to avoid a cycle while
        // the action waits.
        std::weak_ptr<ZPProgressBar> weakBar = bar;
        bar->run(SKAction::sequence({SKAction::wait(kBarStartDelay), SKAction::run([weakBar] {
                                         if (auto b = weakBar.lock()) b->setProgress(0.8, kBarRunSeconds);
                                     })}));
    }
}
