#include "platform/scene/SKCropNode.h"

// The mask is outside the tree, so its actions (a progress bar animates its mask's width) would
// never be evaluated; run them on the crop node's clock.
void SKCropNode::advance(double dt) {
    if (maskNode_) maskNode_->evaluateActions(dt);
}
