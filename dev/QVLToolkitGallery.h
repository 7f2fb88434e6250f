// QVLToolkitGallery: the driver of the toolkit gallery (dev/assets/ToolkitGallery.json), a page
// that shows the scene toolkit's nodes working together: buttons with their looks, an on/off
// switch and a group, two progress bars that run from 0.2 to 0.8 with a separator lit on the way,
// falling leaves with a gust, and (through the numbers driver on the same page) counting numbers
// and a scrolling list.
//
// Nodes it reads (from the scene root; a missing one leaves its part out): "//galleryPlay" (a
// sprite made a button: each tap counts in "//galleryTapCount" and sends a gust of leaves),
// "//gallerySound" (an on/off button), "//galleryLocked" and "//galleryGray" (disabled with the
// looks in their user data), "//plainBar" and "//fancyBar" (progress bars; the fancy one's child
// "separator" with its "indicator" lights at 0.5, and its fill turns "progress/fillHot" from 0.7),
// "//leavesNode" (a leaves node), "//limitedLabel" (made width-limited, then given a text too long for its width).
#pragma once

#include <memory>

#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKNode.h"

class ZPProgressBar;
class QVLLeavesNode;

class QVLToolkitGallery : public SKNode {
public:
    std::string_view className() const override { return "QVLToolkitGallery"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLToolkitGallery" || SKNode::isKindOfClass(cls);
    }
    static void registerClasses();

    static constexpr double kBarStartDelay = 0.5;     // seconds before the bars start to run
    static constexpr double kBarRunSeconds = 1.0;
    static constexpr double kLeavesEverySeconds = 1.5;

    void advance(double dt) override;

private:
    void setUpPage();
    void setUpButtons();
    void setUpBars();

    bool pageReady_ = false;
    double sinceLeaves_ = 0;
    int taps_ = 0;
    bool soundOn_ = true;
    std::weak_ptr<QVLLeavesNode> leaves_;
    std::weak_ptr<SKLabelNode> tapCount_;
};
