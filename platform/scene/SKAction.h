// SKAction: a description of a change over time. A description can run on many nodes at once;
// each run has its own state (RunningAction), except where an action deliberately shares state
// between runs (custom actions close over whatever they like).
//
// Evaluation (once per frame, from SKNode::evaluateActions): a node's actions advance in the
// order they were started, by the frame time scaled by the node's accumulated speed and the
// action's own speed. A newly run action takes its first step at the next evaluation; a
// zero-duration action (wait 0, run block, an instant group) completes in that first step.
// The first step advances by that evaluation's whole frame time. Within a sequence or repeat,
// time left over when a step ends carries into the next one in the same evaluation, so a chain
// of zero-duration steps completes at once. Timing modes shape the leaf actions (moves, fades,
// scales, custom actions...); on sequences, groups and repeats they have no effect.
// "By" actions of moves, rotations, fades, sizes and speed add increments each step, so several
// of them running together on one node add up; "to" actions read their start at the first step.
// A completion runs once, when the action finishes; an action removed (by key, by
// removeAllActions, by a keyed replacement, or with its node) never runs its completion.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/CGPath.h"
#include "platform/scene/Color.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/SKNode.h"

enum class SKActionTimingMode { Linear, EaseIn, EaseOut, EaseInEaseOut };

class SKAction : public std::enable_shared_from_this<SKAction> {
public:
    virtual ~SKAction() = default;

    // ---- Timing.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    SKActionTimingMode timingMode() const { return timingMode_; }
    void setTimingMode(SKActionTimingMode m) { timingMode_ = m; }
    double speed() const { return speed_; }
    void setSpeed(double s) { speed_ = s; }
    // Maps linear progress 0...1 through the timing mode (quadratic ease curves).
    double applyTiming(double t) const;

    // ---- Factories.
    static SKActionPtr wait(double seconds);
    static SKActionPtr wait(double seconds, double withRange);  // uniform in seconds ± range/2
    static SKActionPtr sequence(std::vector<SKActionPtr> actions);
    static SKActionPtr group(std::vector<SKActionPtr> actions);  // ends with its longest member
    static SKActionPtr repeat(SKActionPtr action, int count);
    static SKActionPtr repeatForever(SKActionPtr action);
    static SKActionPtr run(std::function<void()> block);
    static SKActionPtr removeFromParent();
    static SKActionPtr hide();
    static SKActionPtr unhide();

    static SKActionPtr moveTo(CGPoint p, double seconds);
    static SKActionPtr moveBy(CGVector v, double seconds);
    static SKActionPtr moveBy(CGFloat dx, CGFloat dy, double seconds);
    static SKActionPtr moveToX(CGFloat x, double seconds);
    static SKActionPtr moveToY(CGFloat y, double seconds);
    static SKActionPtr rotateBy(CGFloat radians, double seconds);
    static SKActionPtr rotateTo(CGFloat radians, double seconds);
    static SKActionPtr scaleTo(CGFloat s, double seconds);
    static SKActionPtr scaleBy(CGFloat factor, double seconds);  // multiplies, like the platform
    static SKActionPtr scaleXTo(CGFloat x, CGFloat y, double seconds);
    static SKActionPtr scaleXBy(CGFloat x, CGFloat y, double seconds);  // multiplies
    static SKActionPtr scaleXTo(CGFloat x, double seconds);
    static SKActionPtr scaleYTo(CGFloat y, double seconds);
    static SKActionPtr fadeIn(double seconds);
    static SKActionPtr fadeOut(double seconds);
    static SKActionPtr fadeAlphaTo(CGFloat alpha, double seconds);
    static SKActionPtr fadeAlphaBy(CGFloat delta, double seconds);
    // Sprites only (other nodes: the action just takes its time).
    static SKActionPtr resizeToWidth(CGFloat w, double seconds);
    static SKActionPtr resizeToHeight(CGFloat h, double seconds);
    static SKActionPtr resizeTo(CGFloat w, CGFloat h, double seconds);
    static SKActionPtr resizeBy(CGFloat dw, CGFloat dh, double seconds);
    static SKActionPtr colorize(UIColor color, CGFloat blendFactor, double seconds);
    static SKActionPtr colorize(CGFloat blendFactor, double seconds);
    static SKActionPtr speedTo(CGFloat s, double seconds);
    static SKActionPtr speedBy(CGFloat delta, double seconds);
    // Moves along the path; asOffset: the path is relative to the start position.
    static SKActionPtr follow(CGPath path, bool asOffset, bool orientToPath, double seconds);
    // Calls the block every step with the node and the elapsed time (0...duration; the last step
    // gets the duration exactly).
    static SKActionPtr customAction(double seconds, std::function<void(SKNode&, double elapsed)> block);

    // ---- Engine interface: a fresh running state for one run of this description.
    struct Instance {
        virtual ~Instance() = default;
        // Advances by dt seconds (already scaled); returns the time left over when the
        // action finished during this step, or a negative value while it runs on.
        virtual double step(SKNode& node, double dt) = 0;
    };
    virtual std::unique_ptr<Instance> instantiate() const = 0;

protected:
    double duration_ = 0;
    double speed_ = 1;
    SKActionTimingMode timingMode_ = SKActionTimingMode::Linear;
};

struct RunningAction {
    SKActionPtr action;
    std::unique_ptr<SKAction::Instance> instance;  // made at the first step
    std::string key;
    std::function<void()> completion;
    bool removed = false;       // finished or taken off; swept once the node's pass is over
    unsigned long long startPass = 0;  // the evaluation pass it was run in (it waits for the next)
};
