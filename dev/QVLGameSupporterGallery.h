// QVLGameSupporterGallery: the driver of the popup gallery (dev/assets/PopupGallery.json), a debug
// page from which every popup kind can be opened by hand or by a headless script, over a stand-in
// board, the way the screen stack shows them (QVLGameSupporter::showInStack), with the falling
// leaves of the page lifted over popups that have a backdrop.
//
// Nodes it reads (a missing one leaves its part out): "//open_<raw value>" for each kind (a
// sprite made a button that asks for that popup), "//toggleReady", "//toggleReward" and
// "//toggleFails" (on/off buttons over the stand-in ad clients' rewarded-video controls, for
// the run only: a video is ready, a watched video pays its reward, presenting fails), "//galleryStatus" (a label with the last answer) and
// "//leavesNode" (a leaves node). Each answer is also one console line
// "popup gallery: <raw value> ended with <result>".
#pragma once

#include <functional>
#include <memory>

#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKNode.h"

class QVLGameSupporter;
class QVLLeavesNode;
class ZPButton;

class QVLGameSupporterGallery : public SKNode {
public:
    std::string_view className() const override { return "QVLGameSupporterGallery"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLGameSupporterGallery" || SKNode::isKindOfClass(cls);
    }
    static void registerClasses();

    static constexpr double kStackShadowZ = 35;  // the screen stack's shadow layer

    void advance(double dt) override;

private:
    void setUpPage();
    void setUpToggle(const char* nodeName, const char* caption, std::function<bool()> read,
                     std::function<void(bool)> write);

    bool pageReady_ = false;
    std::shared_ptr<QVLGameSupporter> layer_;
    std::weak_ptr<QVLLeavesNode> leaves_;
    std::weak_ptr<SKLabelNode> status_;
};
