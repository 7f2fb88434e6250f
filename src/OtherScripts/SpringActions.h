// Spring actions: one numeric property of a node follows a damped spring from its current value
// to a target, over a fixed duration (where it lands on the target exactly), after an optional
// delay. Pop-ins of medals and cells use them.
//
// Every member is built on animate(): a custom action on a property addressed by name
// (SKNode::valueForKey / setValueForKey). One action object keeps its start value, its change
// and target, and the spring constants from the first frame it runs, and shares them with every
// later run: a repeat springs again from the first run's start towards the first run's target.
// "By" values add to the property, so scaleBy here adds to the scale (the platform's multiplies).
// A property the node does not have is left alone; the action only takes its time.
#pragma once

#include <string>

#include "platform/scene/SKAction.h"

// The spring's motion from a start value: natural frequency omega0 (per second), damped
// frequency omegaD, time constants t1 and t2 of the overdamped case, amplitudes A and B. Only the
// constants of the regime in use mean anything.
struct SpringMotion {
    double target = 0;
    double duration = 0;
    double damping = 1;
    double omega0 = 0, omegaD = 0, t1 = 0, t2 = 0, A = 0, B = 0;

    static SpringMotion make(double start, double change, double duration, double damping, double velocity);
    // The value at t seconds after the start; the target exactly from the duration on.
    double valueAt(double t) const;
};

// A change ("by") or a target ("to") for animate().
struct SpringValue {
    bool isChange = false;
    double value = 0;
    static SpringValue by(double v) { return {true, v}; }
    static SpringValue to(double v) { return {false, v}; }
};

struct SpringAction {
    // The core. Delay above 0: a sequence of a wait of that delay and the spring.
    static SKActionPtr animate(std::string keyPath, SpringValue value, double duration, double delay,
                               double damping, double velocity);

    // Two-property members are groups of two springs, each with its own copy of the delay.
    static SKActionPtr moveBy(CGVector v, double duration, double delay, double damping, double velocity);
    static SKActionPtr moveTo(CGPoint p, double duration, double delay, double damping, double velocity);
    static SKActionPtr moveByXY(CGFloat x, CGFloat y, double duration, double delay, double damping,
                                double velocity);
    static SKActionPtr moveToX(CGFloat x, double duration, double delay, double damping, double velocity);
    static SKActionPtr moveToY(CGFloat y, double duration, double delay, double damping, double velocity);
    static SKActionPtr rotateBy(CGFloat radians, double duration, double delay, double damping, double velocity);
    static SKActionPtr rotateTo(CGFloat radians, double duration, double delay, double damping, double velocity);
    static SKActionPtr speedBy(CGFloat v, double duration, double delay, double damping, double velocity);
    static SKActionPtr speedTo(CGFloat v, double duration, double delay, double damping, double velocity);
    static SKActionPtr scaleBy(CGFloat v, double duration, double delay, double damping, double velocity);
    static SKActionPtr scaleTo(CGFloat v, double duration, double delay, double damping, double velocity);
    static SKActionPtr scaleXBy(CGFloat x, CGFloat y, double duration, double delay, double damping,
                                double velocity);
    static SKActionPtr scaleXTo(CGFloat x, CGFloat y, double duration, double delay, double damping,
                                double velocity);
    static SKActionPtr scaleXTo(CGFloat x, double duration, double delay, double damping, double velocity);
    static SKActionPtr scaleYTo(CGFloat y, double duration, double delay, double damping, double velocity);
    static SKActionPtr fadeIn(double duration, double delay, double damping, double velocity);
    static SKActionPtr fadeOut(double duration, double delay, double damping, double velocity);
    static SKActionPtr fadeAlphaBy(CGFloat v, double duration, double delay, double damping, double velocity);
    static SKActionPtr fadeAlphaTo(CGFloat v, double duration, double delay, double damping, double velocity);
    static SKActionPtr resizeToWidth(CGFloat w, double duration, double delay, double damping, double velocity);
    static SKActionPtr resizeToHeight(CGFloat h, double duration, double delay, double damping, double velocity);
    static SKActionPtr resizeBy(CGFloat w, CGFloat h, double duration, double delay, double damping,
                                double velocity);
    static SKActionPtr resizeTo(CGFloat w, CGFloat h, double duration, double delay, double damping,
                                double velocity);
    static SKActionPtr colorizeWithBlendFactor(CGFloat f, double duration, double delay, double damping,
                                               double velocity);
};
