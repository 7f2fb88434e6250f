/*
 * Turns a spring request into a custom action that writes one named property of a node. The short
 * builders choose the property name and a "by" or "to" value, then go through animate(), which
 * creates the state the frames share. The first frame that can read the property has
 * SpringMotion::make solve the spring; after that valueAt works from elapsed time alone, so uneven
 * frames do not bend the curve.
 */
#include "OtherScripts/SpringActions.h"

#include <cmath>
#include <memory>
#include <optional>

// Picks the constants so that valueAt(0) is start and the initial speed is velocity * change per
// second: change 100 with velocity 2 sets off at 200 units per second. Damping must be above 0.
SpringMotion SpringMotion::make(double start, double change, double duration, double damping, double velocity) {
    SpringMotion m;
    m.target = start + change;
    m.duration = duration;
    m.damping = damping;
    // Stiffer springs for heavier damping so every regime settles within the duration.
    const double k = damping < 1 ? 8 / damping : damping == 1 ? 10 : 12 * damping;
    // With damping 0.5 and duration 2, k is 16 and omega0 is 8, so the swing decays at 0.5 * 8 = 4
    // per second and has shrunk to exp(-8), about 0.0003, at the end.
    m.omega0 = k / duration;
    m.omegaD = m.omega0 * std::sqrt(1 - damping * damping);  // NaN above 1, unused there
    const double root = std::sqrt(damping * damping - 1);    // NaN below 1, unused there
    // t1 is the slower of the two and shapes the tail. At damping 1 they are equal and omegaD is
    // 0, so both neighbouring formulas would divide by zero; that regime needs its own branch.
    m.t1 = 1 / ((damping - root) * m.omega0);
    m.t2 = 1 / ((damping + root) * m.omega0);
    if (damping < 1) {
        m.A = change;
        m.B = (m.omega0 * damping - velocity) * change / m.omegaD;
    } else if (damping == 1) {
        m.A = change;
        m.B = (m.omega0 - velocity) * change;
    } else {
        // A + B equals change, which makes the curve leave from start, and A / t1 + B / t2 equals
        // velocity * change.
        m.A = change * (1 / m.t2 - velocity) * m.t1 * m.t2 / (m.t1 - m.t2);
        m.B = change * (1 / m.t1 - velocity) * m.t1 * m.t2 / (m.t2 - m.t1);
    }
    return m;
}

double SpringMotion::valueAt(double t) const {
    // Drops the small remainder the exponentials still hold at the end. It comes first so that a
    // duration of 0, which makes omega0 infinite, still gives the target.
    if (t >= duration) return target;
    if (damping < 1)
        return target - std::exp(-omega0 * damping * t) * (A * std::cos(omegaD * t) + B * std::sin(omegaD * t));
    if (damping == 1) return target - std::exp(-omega0 * t) * (A + B * t);
    return target - A * std::exp(-t / t1) - B * std::exp(-t / t2);
}

namespace {

// Shared by every run of one action object: fixed on the first frame it ever runs.
struct SpringState {
    std::string key;
    SpringValue value;
    double duration, damping, velocity;
    // Empty until a frame manages to read the property; its presence is what marks the start as
    // fixed.
    std::optional<SpringMotion> motion;
};

SKActionPtr both(SKActionPtr a, SKActionPtr b) { return SKAction::group({std::move(a), std::move(b)}); }

}  // namespace

SKActionPtr SpringAction::animate(std::string keyPath, SpringValue value, double duration, double delay,
                                  double damping, double velocity) {
    auto state = std::make_shared<SpringState>(SpringState{std::move(keyPath), value, duration, damping, velocity, {}});
    // The callback captures a pointer, so its copies work on one state: running the same action
    // object on two nodes moves both along the first node's curve.
    SKActionPtr spring = SKAction::customAction(duration, [state](SKNode& node, double elapsed) {
        if (!state->motion) {
            const std::optional<double> start = node.valueForKey(state->key);
            // motion stays empty here, so the next frame tries again.
            if (!start) return;
            // From 30, to(100) gives a change of 70, while by(100) gives 100 and ends at 130.
            const double change = state->value.isChange ? state->value.value : state->value.value - *start;
            state->motion = SpringMotion::make(*start, change, state->duration, state->damping, state->velocity);
            // A "to" spring lands on the value it was given, not on start + (to - start).
            if (!state->value.isChange) state->motion->target = state->value.value;
        }
        // Writes an absolute value, so two springs on the same property overwrite each other
        // instead of adding up.
        node.setValueForKey(state->key, state->motion->valueAt(elapsed));
    });
    // The start is read after the wait, so a first run springs from wherever the property stands
    // when the delay ends.
    if (delay > 0) return SKAction::sequence({SKAction::wait(delay), spring});
    return spring;
}

SKActionPtr SpringAction::moveBy(CGVector v, double d, double delay, double damping, double velocity) {
    return moveByXY(v.dx, v.dy, d, delay, damping, velocity);
}
SKActionPtr SpringAction::moveTo(CGPoint p, double d, double delay, double damping, double velocity) {
    return both(animate("x", SpringValue::to(p.x), d, delay, damping, velocity),
                animate("y", SpringValue::to(p.y), d, delay, damping, velocity));
}
SKActionPtr SpringAction::moveByXY(CGFloat x, CGFloat y, double d, double delay, double damping, double velocity) {
    return both(animate("x", SpringValue::by(x), d, delay, damping, velocity),
                animate("y", SpringValue::by(y), d, delay, damping, velocity));
}
SKActionPtr SpringAction::moveToX(CGFloat x, double d, double delay, double damping, double velocity) {
    return animate("x", SpringValue::to(x), d, delay, damping, velocity);
}
SKActionPtr SpringAction::moveToY(CGFloat y, double d, double delay, double damping, double velocity) {
    return animate("y", SpringValue::to(y), d, delay, damping, velocity);
}
SKActionPtr SpringAction::rotateBy(CGFloat r, double d, double delay, double damping, double velocity) {
    return animate("zRotation", SpringValue::by(r), d, delay, damping, velocity);
}
SKActionPtr SpringAction::rotateTo(CGFloat r, double d, double delay, double damping, double velocity) {
    return animate("zRotation", SpringValue::to(r), d, delay, damping, velocity);
}
SKActionPtr SpringAction::speedBy(CGFloat v, double d, double delay, double damping, double velocity) {
    return animate("speed", SpringValue::by(v), d, delay, damping, velocity);
}
SKActionPtr SpringAction::speedTo(CGFloat v, double d, double delay, double damping, double velocity) {
    return animate("speed", SpringValue::to(v), d, delay, damping, velocity);
}
// Adds v on both axes: a scale of 1.5 with v 0.5 ends at 2.
SKActionPtr SpringAction::scaleBy(CGFloat v, double d, double delay, double damping, double velocity) {
    return scaleXBy(v, v, d, delay, damping, velocity);
}
SKActionPtr SpringAction::scaleTo(CGFloat v, double d, double delay, double damping, double velocity) {
    return scaleXTo(v, v, d, delay, damping, velocity);
}
SKActionPtr SpringAction::scaleXBy(CGFloat x, CGFloat y, double d, double delay, double damping, double velocity) {
    return both(animate("xScale", SpringValue::by(x), d, delay, damping, velocity),
                animate("yScale", SpringValue::by(y), d, delay, damping, velocity));
}
SKActionPtr SpringAction::scaleXTo(CGFloat x, CGFloat y, double d, double delay, double damping, double velocity) {
    return both(animate("xScale", SpringValue::to(x), d, delay, damping, velocity),
                animate("yScale", SpringValue::to(y), d, delay, damping, velocity));
}
// Chosen by argument count: five numbers land here and leave yScale alone, six reach the overload
// above.
SKActionPtr SpringAction::scaleXTo(CGFloat x, double d, double delay, double damping, double velocity) {
    return animate("xScale", SpringValue::to(x), d, delay, damping, velocity);
}
SKActionPtr SpringAction::scaleYTo(CGFloat y, double d, double delay, double damping, double velocity) {
    return animate("yScale", SpringValue::to(y), d, delay, damping, velocity);
}
SKActionPtr SpringAction::fadeIn(double d, double delay, double damping, double velocity) {
    return fadeAlphaTo(1, d, delay, damping, velocity);
}
// Below damping 1 the curve can pass its target: with damping 0.5 and velocity 0, a fade from 1
// computes about -0.16 before it settles at 0.
SKActionPtr SpringAction::fadeOut(double d, double delay, double damping, double velocity) {
    return fadeAlphaTo(0, d, delay, damping, velocity);
}
SKActionPtr SpringAction::fadeAlphaBy(CGFloat v, double d, double delay, double damping, double velocity) {
    return animate("alpha", SpringValue::by(v), d, delay, damping, velocity);
}
SKActionPtr SpringAction::fadeAlphaTo(CGFloat v, double d, double delay, double damping, double velocity) {
    return animate("alpha", SpringValue::to(v), d, delay, damping, velocity);
}
SKActionPtr SpringAction::resizeToWidth(CGFloat w, double d, double delay, double damping, double velocity) {
    return animate("width", SpringValue::to(w), d, delay, damping, velocity);
}
SKActionPtr SpringAction::resizeToHeight(CGFloat h, double d, double delay, double damping, double velocity) {
    return animate("height", SpringValue::to(h), d, delay, damping, velocity);
}
SKActionPtr SpringAction::resizeBy(CGFloat w, CGFloat h, double d, double delay, double damping, double velocity) {
    return both(animate("width", SpringValue::by(w), d, delay, damping, velocity),
                animate("height", SpringValue::by(h), d, delay, damping, velocity));
}
SKActionPtr SpringAction::resizeTo(CGFloat w, CGFloat h, double d, double delay, double damping, double velocity) {
    return both(animate("width", SpringValue::to(w), d, delay, damping, velocity),
                animate("height", SpringValue::to(h), d, delay, damping, velocity));
}
// Animates the blend factor alone; the colour to blend with is not set here.
SKActionPtr SpringAction::colorizeWithBlendFactor(CGFloat f, double d, double delay, double damping,
                                                  double velocity) {
    return animate("colorBlendFactor", SpringValue::to(f), d, delay, damping, velocity);
}
