/*
 * Shows a number in a child label and, for a highlighted change, pops it and then pulses it until
 * a later setValue() stops the actions.
 */
#include "OtherFiles/Scripts/Labels/QVLAnimationLabel.h"

#include <string>

#include "OtherScripts/ColorUtils.h"
#include "platform/scene/SKAction.h"

QVLAnimationLabel::QVLAnimationLabel() {
    rootLabel = SKLabelNode::withFontNamed("BebasNeue");
    addChild(rootLabel);
    // Needs the label created above, since setValue() returns at once without one.
    setValue(0, false, false);
}

void QVLAnimationLabel::setValue(std::int64_t v, bool highlight, bool animated) {
    if (!rootLabel) return;
    SKLabelNode& label = *rootLabel;
    const double d = duration;
    label.setFontColor(colorFromRGBA("#E8B191"));
    const auto plain = [&] {
        label.setText(std::to_string(v));
        label.setAlpha(1);
        label.setScale(1);
    };
    if (!animated) {
        plain();
        label.removeAllActions();
        value = v;
        return;
    }
    // Repeating the same value with highlight leaves a running pulse going instead of starting the
    // pop again.
    if (v == value) {
        if (!highlight) label.removeAllActions();
        plain();
        return;
    }
    label.removeAllActions();
    plain();
    value = v;
    if (!highlight) return;
    // Growing and shrinking take half of d each, matching the fade, so the pulse begins after d.
    // With d = 0.4 the pop lasts 0.4 and each pulse 1.6 seconds.
    auto pop = SKAction::group({
        SKAction::sequence({SKAction::scaleTo(1.3, d * 0.5), SKAction::scaleTo(1, d * 0.5)}),
        SKAction::fadeIn(d),
    });
    auto pulse = SKAction::repeatForever(
        SKAction::sequence({SKAction::scaleTo(1.5, d * 2), SKAction::scaleTo(1, d * 2)}));
    label.run(SKAction::sequence({pop, pulse}));
}
