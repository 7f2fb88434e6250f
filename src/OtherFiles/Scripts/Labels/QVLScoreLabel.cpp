/*
 * Registers the number labels' classes and writes a stored integer into a weakly held label. While
 * no label is bound, or once it is gone, setValue only updates the number.
 */
#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"

#include <string>

#include "platform/scene/ClassRegistry.h"

void QVLScoreLabel::registerClasses() {
    static const bool registered = [] {
        ClassRegistry::registerClass("QVLScoreLabel", "SKNode", [] { return SKNode::make<QVLScoreLabel>(); });
        ClassRegistry::registerNonArchivable("QVLNumberNode");
        ClassRegistry::registerNonArchivable("QVLAnimationLabel");
        return true;
    }();
    (void)registered;
}

void QVLScoreLabel::setValue(std::int64_t v) {
    value = v;
    if (auto l = label.lock()) l->setText(std::to_string(v));
}

void QVLScoreLabel::bindMainLabel() {
    if (auto l = std::dynamic_pointer_cast<SKLabelNode>(childNode("mainLabel"))) label = l;
    // Runs whether or not a label was found, so an earlier value is lost.
    setValue(0);
}
