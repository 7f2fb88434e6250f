// The action engine: the built-in action kinds and the action members of SKNode.
//
// [SECTION] Engine state and helpers
// [SECTION] Timing
// [SECTION] Control actions: wait, sequence, group, repeat, run block, remove, hide
// [SECTION] Property actions: move, rotate, scale, fade, resize, colorize, speed, follow, custom
// [SECTION] SKNode: run, query, remove, evaluate
#include "platform/scene/SKAction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/foundation/Random.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKSpriteNode.h"

// ---- [SECTION] Engine state and helpers ---------------------------------------------------------

// All game code runs on one thread; the engine's bookkeeping is per thread so that a test
// runner with threads cannot mix passes up.
struct ActionEngine {
    // Number of the evaluation pass in progress (or the last one). An action run during pass N
    // takes its first step in pass N + 1.
    static inline thread_local unsigned long long pass = 0;
    // Nesting of evaluateActions calls. A child's call runs inside its parent's, and only a call
    // that finds 0 here opens a new pass, so a whole tree shares one number.
    static inline thread_local int depth = 0;
    // Nodes whose action list is being walked: removals there only mark, the walk sweeps.
    static inline thread_local std::vector<const SKNode*> busy;
    // The top-level action stepping now, so containers can stop once it was taken off.
    static inline thread_local RunningAction* current = nullptr;

    static bool isBusy(const SKNode* n) {
        return std::find(busy.begin(), busy.end(), n) != busy.end();
    }
    // Containers ask this after a child's step, because that step may have run a block that
    // removed or replaced the top-level action. Outside any step current is null and nothing
    // counts as aborted.
    static bool aborted() { return current && current->removed; }

    // Erasing shifts the indices stepActions walks by, so this may run only when no walk of the
    // node is under way.
    static void sweep(SKNode& n) {
        std::erase_if(n.actions_, [](const std::shared_ptr<RunningAction>& ra) { return ra->removed; });
    }

    // Marks each live action that pred accepts and drops its completion. The entries themselves go
    // at once on an idle node; during a walk they stay, marked, until stepActions sweeps.
    template <class Pred>
    static void take(SKNode& n, Pred pred) {
        bool any = false;
        for (auto& ra : n.actions_) {
            if (ra->removed || !pred(*ra)) continue;
            ra->removed = true;
            ra->completion = nullptr;  // a removed action never completes
            any = true;
        }
        if (any && !isBusy(&n)) sweep(n);
    }

    // A null action returns before the key is looked at, so it neither stops the action running
    // under that key nor calls the completion. Otherwise live actions with the same non-empty key
    // go first, and only then is the new one appended, so take cannot hit it. An empty key
    // replaces nothing.
    static void start(SKNode& n, SKActionPtr action, std::string key, std::function<void()> completion) {
        if (!action) return;
        if (!key.empty()) take(n, [&](const RunningAction& ra) { return ra.key == key; });
        auto ra = std::make_shared<RunningAction>();
        ra->action = std::move(action);
        ra->key = std::move(key);
        ra->completion = std::move(completion);
        // Between passes, pass still holds the number of the last one, so an action started there
        // steps in the very next evaluation. One started during pass 7 gets 7, and stepActions
        // skips it until pass 8.
        ra->startPass = pass;
        n.actions_.push_back(std::move(ra));
    }

    static void stepActions(SKNode& n, double dt);
};

namespace {

constexpr double kTimeEpsilon = 1e-9;  // a step that ends this close to the end has ended

// Steps an instance by dt of its parent's time, honouring the action's own speed; the time
// left over comes back in the parent's time again.
double stepScaled(const SKAction& a, SKAction::Instance& inst, SKNode& node, double dt) {
    // The action's speed is read anew at each step, and a negative one counts as 0. With speed 2
    // and dt 0.1 the instance gets 0.2; if it hands back 0.1 of that, the parent gets 0.05. A
    // negative result means still running and is a marker, not a time, so it goes back undivided.
    const double s = std::max(0.0, a.speed());
    if (s == 1) return inst.step(node, dt);
    const double left = inst.step(node, dt * s);
    if (left < 0) return left;
    return s > 0 ? left / s : dt;  // frozen by its speed: only an instant action ends, using no time
}

// The input is clamped, so the curves stay within 0...1. At t = 0.25 EaseIn gives 0.0625, EaseOut
// 0.4375 and EaseInEaseOut 0.125; the two halves of the last one both give 0.5 at t = 0.5, so they
// join without a jump.
double timing(SKActionTimingMode mode, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (mode) {
        case SKActionTimingMode::Linear: return t;
        case SKActionTimingMode::EaseIn: return t * t;
        case SKActionTimingMode::EaseOut: return t * (2 - t);
        case SKActionTimingMode::EaseInEaseOut:
            return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

// A running action with a duration: begin() at the first step, then update() with the progress
// 0...1 through the timing curve; the last step gets exactly 1.
class TimedInstance : public SKAction::Instance {
public:
    explicit TimedInstance(const SKAction& a) : duration_(a.duration()), mode_(a.timingMode()) {}
    // Returns -1 while time remains, else the part of dt that was not needed. With a duration of
    // 0.3 and steps of 0.25, the second step brings elapsed_ to 0.5, updates with 1 and hands back
    // 0.2, which a sequence gives to its next step.
    double step(SKNode& node, double dt) final {
        if (!begun_) {
            begun_ = true;
            begin(node);
        }
        elapsed_ += dt;
        // Rounding can leave the sum just short: ten steps of 0.1 add up to slightly less than 1,
        // and kTimeEpsilon ends the action there instead of one step late. The test for a duration
        // of 0 or less also keeps the division below from dividing by zero.
        if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
            update(node, 1.0);
            return std::max(0.0, elapsed_ - std::max(0.0, duration_));
        }
        update(node, timing(mode_, elapsed_ / duration_));
        return -1;
    }

protected:
    virtual void begin(SKNode&) {}
    virtual void update(SKNode& node, double progress) = 0;
    double duration_;

private:
    SKActionTimingMode mode_;
    double elapsed_ = 0;
    bool begun_ = false;
};

// One scalar of a property action: "to" interpolates from the start read at the first step,
// "by" adds its increments so that concurrent "by" actions add up.
struct Channel {
    bool by = false;
    double value = 0;
    double start = 0;

    static Channel to(double v) { return {false, v, 0}; }
    static Channel delta(double v) { return {true, v, 0}; }
    // p and lastP are the progress now and at the step before. A "by" of 100 going from 0.25 to
    // 0.5 adds 25 to whatever the property holds now, so its shares total 100 over the run. A "to"
    // ignores current and writes over what other actions set.
    double next(double current, double p, double lastP) const {
        return by ? current + value * (p - lastP) : std::lerp(start, value, p);
    }
};

UIColor mixColor(UIColor a, UIColor b, double p) {
    if (p >= 1) return b;
    const auto f = static_cast<float>(p);
    return UIColor(std::lerp(a.red, b.red, f), std::lerp(a.green, b.green, f), std::lerp(a.blue, b.blue, f),
                   std::lerp(a.alpha, b.alpha, f));
}

// ---- [SECTION] Control actions --------------------------------------------------------------------

class WaitAction final : public SKAction {
public:
    WaitAction(double seconds, double range) : range_(range) { duration_ = seconds; }
    std::unique_ptr<Instance> instantiate() const override {
        // The wait is drawn for each instance, so each round of a repeat draws its own. With 5
        // seconds, a range of 2 and a draw of 0.25 it lasts 4.5; a range wider than twice the wait
        // could go below zero and is held at 0.
        double d = duration_;
        if (range_ > 0) d = std::max(0.0, d + (Random::unitOpen() - 0.5) * range_);
        return std::make_unique<Inst>(*this, d);
    }

private:
    struct Inst final : TimedInstance {
        Inst(const SKAction& a, double d) : TimedInstance(a) { duration_ = d; }
        void update(SKNode&, double) override {}
    };
    double range_;
};

std::vector<SKActionPtr> withoutNulls(std::vector<SKActionPtr> v) {
    std::erase(v, nullptr);
    return v;
}

class SequenceAction final : public SKAction {
public:
    explicit SequenceAction(std::vector<SKActionPtr> steps) : steps_(withoutNulls(std::move(steps))) {
        // A step with duration 1 and speed 2 counts 0.5. The floor under the speed keeps the
        // division finite for a step with speed 0, which then counts as enormously long if it has
        // a duration.
        for (const auto& s : steps_) duration_ += s->duration() / std::max(s->speed(), 1e-12);
    }
    std::unique_ptr<Instance> instantiate() const override { return std::make_unique<Inst>(steps_); }

private:
    struct Inst final : Instance {
        explicit Inst(std::vector<SKActionPtr> s) : steps(std::move(s)) {}
        // Runs as many steps as fit in dt. With steps of 0.1, 0 and 0.5 and a dt of 0.25, the
        // first leaves 0.15, the instant one passes it through, and the third starts 0.15 in. What
        // remains after the last step goes back to the caller; an empty sequence returns all of
        // dt.
        double step(SKNode& node, double dt) override {
            double t = dt;
            while (index < steps.size()) {
                if (!cur) cur = steps[index]->instantiate();
                const double left = stepScaled(*steps[index], *cur, node, t);
                if (left < 0) return -1;
                cur.reset();
                ++index;
                t = left;
                if (ActionEngine::aborted()) return -1;
            }
            return t;
        }
        std::vector<SKActionPtr> steps;
        size_t index = 0;
        std::unique_ptr<Instance> cur;
    };
    std::vector<SKActionPtr> steps_;
};

class GroupAction final : public SKAction {
public:
    explicit GroupAction(std::vector<SKActionPtr> members) : members_(withoutNulls(std::move(members))) {
        for (const auto& m : members_)
            duration_ = std::max(duration_, m->duration() / std::max(m->speed(), 1e-12));
    }
    std::unique_ptr<Instance> instantiate() const override { return std::make_unique<Inst>(members_); }

private:
    struct Member {
        SKActionPtr action;
        std::unique_ptr<Instance> instance;
        bool done = false;
    };
    struct Inst final : Instance {
        explicit Inst(const std::vector<SKActionPtr>& actions) {
            // Unlike a sequence, which makes an instance when a step's turn comes, a group makes
            // those of all members at once; random waits among them are drawn at that moment.
            for (const auto& a : actions) members.push_back({a, a->instantiate(), false});
        }
        double step(SKNode& node, double dt) override {
            // The group ends with its longest member: what is left over is what that one left.
            double left = std::numeric_limits<double>::infinity();
            bool all = true;
            for (auto& m : members) {
                if (m.done) continue;
                const double l = stepScaled(*m.action, *m.instance, node, dt);
                if (l < 0) {
                    all = false;
                } else {
                    m.done = true;
                    // Of the members ending in this step, the one that leaves least ended last:
                    // with members of 0.1 and 0.3 and a dt of 0.5 they leave 0.4 and 0.2, and the
                    // group hands on 0.2. Members done in earlier steps have no part in it.
                    left = std::min(left, l);
                }
                if (ActionEngine::aborted()) return -1;
            }
            if (!all) return -1;
            return std::isinf(left) ? dt : left;
        }
        std::vector<Member> members;
    };
    std::vector<SKActionPtr> members_;
};

class RepeatAction final : public SKAction {
public:
    RepeatAction(SKActionPtr body, int count) : body_(std::move(body)), count_(count) {
        // A null body turns even an endless repeat into one of zero rounds, so step never reaches
        // body->instantiate() and hands back all its time.
        if (!body_) count_ = 0;
        duration_ = count_ < 0 ? std::numeric_limits<double>::infinity()
                               : count_ * (body_ ? body_->duration() / std::max(body_->speed(), 1e-12) : 0);
    }
    std::unique_ptr<Instance> instantiate() const override { return std::make_unique<Inst>(body_, count_); }

private:
    struct Inst final : Instance {
        Inst(SKActionPtr b, int c) : body(std::move(b)), count(c) {}
        double step(SKNode& node, double dt) override {
            double t = dt;
            while (count < 0 || done < count) {
                // A fresh instance for each round reads its start values and random waits again,
                // so a "by" move goes on from where the last round ended.
                if (!cur) cur = body->instantiate();
                const double left = stepScaled(*body, *cur, node, t);
                if (left < 0) return -1;
                cur.reset();
                ++done;
                if (ActionEngine::aborted()) return -1;
                // A body that takes no time repeats once per evaluation, not endlessly.
                if (count < 0 && left >= t) return -1;
                // Time left carries into the next round: a body of 0.2 with a dt of 0.5 ends two
                // rounds and starts the third 0.1 in. A counted repeat of an instant body does all
                // its rounds in one step.
                t = left;
            }
            return t;
        }
        SKActionPtr body;
        int count;
        int done = 0;
        std::unique_ptr<Instance> cur;
    };
    SKActionPtr body_;
    int count_;  // negative: forever
};

// Instant actions: they act in their first step and hand on all of its time.
class InstantAction : public SKAction {
public:
    std::unique_ptr<Instance> instantiate() const override { return std::make_unique<Inst>(*this); }
    virtual void perform(SKNode& node) const = 0;

private:
    struct Inst final : Instance {
        // The shared pointer keeps the action alive as long as the instance. shared_from_this
        // needs an action owned by a shared_ptr, which the factories' make_shared provides.
        explicit Inst(const InstantAction& a) : owner(a.shared_from_this()) {}
        double step(SKNode& node, double dt) override {
            static_cast<const InstantAction&>(*owner).perform(node);
            return dt;
        }
        std::shared_ptr<const SKAction> owner;
    };
};

class RunBlockAction final : public InstantAction {
public:
    explicit RunBlockAction(std::function<void()> block) : block_(std::move(block)) {}
    void perform(SKNode&) const override {
        if (block_) block_();
    }

private:
    std::function<void()> block_;
};

class RemoveFromParentAction final : public InstantAction {
public:
    // The engine holds the node while it steps, so it outlives being taken out of its parent.
    void perform(SKNode& node) const override { node.removeFromParent(); }
};

class HideAction final : public InstantAction {
public:
    explicit HideAction(bool hide) : hide_(hide) {}
    void perform(SKNode& node) const override { node.setHidden(hide_); }

private:
    bool hide_;
};

// ---- [SECTION] Property actions -------------------------------------------------------------------

class MoveAction final : public SKAction {
public:
    // An axis without a channel is neither read nor written, so moveToX can run beside an action
    // that moves y.
    MoveAction(std::optional<Channel> x, std::optional<Channel> y, double seconds) : x_(x), y_(y) {
        duration_ = seconds;
    }
    std::unique_ptr<Instance> instantiate() const override { return std::make_unique<Inst>(*this); }

private:
    struct Inst final : TimedInstance {
        explicit Inst(const MoveAction& a) : TimedInstance(a), x(a.x_), y(a.y_) {}
        void begin(SKNode& node) override {
            if (x) x->start = node.x();
            if (y) y->start = node.y();
        }
        void update(SKNode& node, double p) override {
            if (x) node.setX(x->next(node.x(), p, last));
            if (y) node.setY(y->next(node.y(), p, last));
            last = p;
        }
        std::optional<Channel> x, y;
        double last = 0;
    };
    std::optional<Channel> x_, y_;
};

// One number property of every node (rotation, alpha, speed) run to a value or by a change.
template <CGFloat (SKNode::*Get)() const, void (SKNode::*Set)(CGFloat)>
class PropertyAction final : public SKAction {
public:
    PropertyAction(Channel c, double seconds) : c_(c) { duration_ = seconds; }
    std::unique_ptr<Instance> instantiate() const override { return std::make_unique<Inst>(*this); }

private:
    struct Inst final : TimedInstance {
        explicit Inst(const PropertyAction& a) : TimedInstance(a), c(a.c_) {}
        void begin(SKNode& node) override { c.start = (node.*Get)(); }
        void update(SKNode& node, double p) override {
            (node.*Set)(c.next((node.*Get)(), p, last));
            last = p;
        }
        Channel c;
        double last = 0;
    };
    Channel c_;
};
using RotateAction = PropertyAction<&SKNode::zRotation, &SKNode::setZRotation>;
using FadeAction = PropertyAction<&SKNode::alpha, &SKNode::setAlpha>;
using SpeedAction = PropertyAction<&SKNode::speed, &SKNode::setSpeed>;

// Scale "by" multiplies: it runs from the start scale to start × factor.
class ScaleAction final : public SKAction {
public:
    ScaleAction(std::optional<CGFloat> x, std::optional<CGFloat> y, bool multiply, double seconds)
        : x_(x), y_(y), multiply_(multiply) {
        duration_ = seconds;
    }
    std::unique_ptr<Instance> instantiate() const override { return std::make_unique<Inst>(*this); }

private:
    struct Inst final : TimedInstance {
        explicit Inst(const ScaleAction& a) : TimedInstance(a), fx(a.x_), fy(a.y_), multiply(a.multiply_) {}
        void begin(SKNode& node) override {
            // The factor becomes a target here: from a scale of 2, a factor of 1.5 aims at 3 and
            // stands at 2.5 halfway. Both kinds then interpolate between fixed ends, so when two
            // scale actions run together on one axis, the later in the list wins and their factors
            // do not combine.
            if (fx) x = Channel{false, multiply ? node.xScale() * *fx : *fx, node.xScale()};
            if (fy) y = Channel{false, multiply ? node.yScale() * *fy : *fy, node.yScale()};
        }
        void update(SKNode& node, double p) override {
            if (x) node.setXScale(x->next(node.xScale(), p, 0));
            if (y) node.setYScale(y->next(node.yScale(), p, 0));
        }
        std::optional<CGFloat> fx, fy;
        bool multiply;
        std::optional<Channel> x, y;
    };
    std::optional<CGFloat> x_, y_;
    bool multiply_;
};

// Sprites only; on other nodes the action just takes its time.
class ResizeAction final : public SKAction {
public:
    ResizeAction(std::optional<Channel> w, std::optional<Channel> h, double seconds) : w_(w), h_(h) {
        duration_ = seconds;
    }
    std::unique_ptr<Instance> instantiate() const override { return std::make_unique<Inst>(*this); }

private:
    struct Inst final : TimedInstance {
        explicit Inst(const ResizeAction& a) : TimedInstance(a), w(a.w_), h(a.h_) {}
        void begin(SKNode& node) override {
            auto* s = dynamic_cast<SKSpriteNode*>(&node);
            if (!s) return;
            if (w) w->start = s->size().width;
            if (h) h->start = s->size().height;
        }
        void update(SKNode& node, double p) override {
            auto* s = dynamic_cast<SKSpriteNode*>(&node);
            if (!s) return;
            // The size is read and written whole, so the side without a channel keeps its current
            // value.
            CGSize size = s->size();
            if (w) size.width = w->next(size.width, p, last);
            if (h) size.height = h->next(size.height, p, last);
            s->setSize(size);
            last = p;
        }
        std::optional<Channel> w, h;
        double last = 0;
    };
    std::optional<Channel> w_, h_;
};

// Sprites and labels (their colour and blend factor); other nodes just take the time.
class ColorizeAction final : public SKAction {
public:
    ColorizeAction(std::optional<UIColor> color, CGFloat factor, double seconds) : color_(color), factor_(factor) {
        duration_ = seconds;
    }
    std::unique_ptr<Instance> instantiate() const override { return std::make_unique<Inst>(*this); }

private:
    struct Inst final : TimedInstance {
        explicit Inst(const ColorizeAction& a) : TimedInstance(a), color(a.color_), factor(a.factor_) {}
        void begin(SKNode& node) override {
            if (auto* s = dynamic_cast<SKSpriteNode*>(&node)) {
                startColor = s->color();
                startFactor = s->colorBlendFactor();
            } else if (auto* l = dynamic_cast<SKLabelNode*>(&node)) {
                startColor = l->color();
                startFactor = l->colorBlendFactor();
            }
        }
        void update(SKNode& node, double p) override {
            // The factor runs from the node's start value to the target in either case; the colour
            // moves only when one was given, so colorize(0, seconds) brings the factor to 0 and
            // leaves the colour as set.
            const CGFloat f = std::lerp(startFactor, factor, p);
            if (auto* s = dynamic_cast<SKSpriteNode*>(&node)) {
                if (color) s->setColor(mixColor(startColor, *color, p));
                s->setColorBlendFactor(f);
            } else if (auto* l = dynamic_cast<SKLabelNode*>(&node)) {
                if (color) l->setColor(mixColor(startColor, *color, p));
                l->setColorBlendFactor(f);
            }
        }
        std::optional<UIColor> color;
        CGFloat factor;
        UIColor startColor;
        CGFloat startFactor = 0;
    };
    std::optional<UIColor> color_;
    CGFloat factor_;
};

class FollowAction final : public SKAction {
public:
    FollowAction(CGPath path, bool asOffset, bool orient, double seconds)
        : path_(std::move(path)), lines_(path_.flatten()), length_(path_.length()), asOffset_(asOffset),
          orient_(orient) {
        duration_ = seconds;
    }
    std::unique_ptr<Instance> instantiate() const override {
        return std::make_unique<Inst>(*this, std::static_pointer_cast<const FollowAction>(shared_from_this()));
    }

private:
    struct Inst final : TimedInstance {
        Inst(const FollowAction& a, std::shared_ptr<const FollowAction> o) : TimedInstance(a), owner(std::move(o)) {}
        // As an offset, path points are added to where the node stood at the first step; otherwise
        // origin is zero and they are positions in the parent's coordinates.
        void begin(SKNode& node) override { origin = owner->asOffset_ ? node.position() : CGPoint{}; }
        void update(SKNode& node, double p) override {
            const CGPath& path = owner->path_;
            const auto& lines = owner->lines_;  // flattened once: a step allocates nothing
            const CGFloat len = owner->length_;
            const CGFloat d = p * len;
            const CGPoint at = path.pointAtLength(lines, d);
            node.setPosition({origin.x + at.x, origin.y + at.y});
            if (owner->orient_ && len > 0) {
                // The direction comes from two points a little before and after d. For a length of
                // 500, h is 0.05; at the very start the pair is 0 and 0.05, since both are kept
                // within the path. If the two coincide there is no direction, and the node keeps
                // its rotation.
                const CGFloat h = std::max(len * 1e-4, 1e-6);
                const CGPoint a = path.pointAtLength(lines, std::max<CGFloat>(0, d - h));
                const CGPoint b = path.pointAtLength(lines, std::min(len, d + h));
                if (a != b) node.setZRotation(std::atan2(b.y - a.y, b.x - a.x));
            }
        }
        std::shared_ptr<const FollowAction> owner;
        CGPoint origin;
    };
    // Declared before lines_ and length_ because members are built in this order and those two are
    // computed from path_, the parameter having been moved from by then.
    CGPath path_;
    std::vector<CGPath::Polyline> lines_;
    CGFloat length_;
    bool asOffset_;
    bool orient_;
};

class CustomAction final : public SKAction {
public:
    CustomAction(double seconds, std::function<void(SKNode&, double)> block) : block_(std::move(block)) {
        duration_ = seconds;
    }
    std::unique_ptr<Instance> instantiate() const override { return std::make_unique<Inst>(*this); }

private:
    struct Inst final : TimedInstance {
        explicit Inst(const CustomAction& a) : TimedInstance(a), block(a.block_) {}
        void update(SKNode& node, double p) override {
            // The block gets time after the timing curve: with EaseIn and a duration of 2, one
            // second in, progress is 0.25 and it gets 0.5. The last call gets exactly the
            // duration, or 0 for a negative one.
            if (block) block(node, p >= 1 ? std::max(0.0, duration_) : p * duration_);
        }
        std::function<void(SKNode&, double)> block;
    };
    std::function<void(SKNode&, double)> block_;
};

}  // namespace

// ---- [SECTION] Timing and factories ---------------------------------------------------------------

double SKAction::applyTiming(double t) const { return timing(timingMode_, t); }

SKActionPtr SKAction::wait(double seconds) { return std::make_shared<WaitAction>(seconds, 0); }
SKActionPtr SKAction::wait(double seconds, double withRange) {
    return std::make_shared<WaitAction>(seconds, withRange);
}
SKActionPtr SKAction::sequence(std::vector<SKActionPtr> actions) {
    return std::make_shared<SequenceAction>(std::move(actions));
}
SKActionPtr SKAction::group(std::vector<SKActionPtr> actions) {
    return std::make_shared<GroupAction>(std::move(actions));
}
SKActionPtr SKAction::repeat(SKActionPtr action, int count) {
    // Negative counts become 0 here, because RepeatAction takes them as endless; only
    // repeatForever passes -1.
    return std::make_shared<RepeatAction>(std::move(action), std::max(0, count));
}
SKActionPtr SKAction::repeatForever(SKActionPtr action) {
    return std::make_shared<RepeatAction>(std::move(action), -1);
}
SKActionPtr SKAction::run(std::function<void()> block) { return std::make_shared<RunBlockAction>(std::move(block)); }
SKActionPtr SKAction::removeFromParent() { return std::make_shared<RemoveFromParentAction>(); }
SKActionPtr SKAction::hide() { return std::make_shared<HideAction>(true); }
SKActionPtr SKAction::unhide() { return std::make_shared<HideAction>(false); }

SKActionPtr SKAction::moveTo(CGPoint p, double seconds) {
    return std::make_shared<MoveAction>(Channel::to(p.x), Channel::to(p.y), seconds);
}
SKActionPtr SKAction::moveBy(CGVector v, double seconds) { return moveBy(v.dx, v.dy, seconds); }
SKActionPtr SKAction::moveBy(CGFloat dx, CGFloat dy, double seconds) {
    return std::make_shared<MoveAction>(Channel::delta(dx), Channel::delta(dy), seconds);
}
SKActionPtr SKAction::moveToX(CGFloat x, double seconds) {
    return std::make_shared<MoveAction>(Channel::to(x), std::nullopt, seconds);
}
SKActionPtr SKAction::moveToY(CGFloat y, double seconds) {
    return std::make_shared<MoveAction>(std::nullopt, Channel::to(y), seconds);
}
SKActionPtr SKAction::rotateBy(CGFloat radians, double seconds) {
    return std::make_shared<RotateAction>(Channel::delta(radians), seconds);
}
SKActionPtr SKAction::rotateTo(CGFloat radians, double seconds) {
    return std::make_shared<RotateAction>(Channel::to(radians), seconds);
}
SKActionPtr SKAction::scaleTo(CGFloat s, double seconds) { return std::make_shared<ScaleAction>(s, s, false, seconds); }
SKActionPtr SKAction::scaleBy(CGFloat f, double seconds) { return std::make_shared<ScaleAction>(f, f, true, seconds); }
SKActionPtr SKAction::scaleXTo(CGFloat x, CGFloat y, double seconds) {
    return std::make_shared<ScaleAction>(x, y, false, seconds);
}
SKActionPtr SKAction::scaleXBy(CGFloat x, CGFloat y, double seconds) {
    return std::make_shared<ScaleAction>(x, y, true, seconds);
}
SKActionPtr SKAction::scaleXTo(CGFloat x, double seconds) {
    return std::make_shared<ScaleAction>(x, std::nullopt, false, seconds);
}
SKActionPtr SKAction::scaleYTo(CGFloat y, double seconds) {
    return std::make_shared<ScaleAction>(std::nullopt, y, false, seconds);
}
SKActionPtr SKAction::fadeIn(double seconds) { return fadeAlphaTo(1, seconds); }
// Only alpha changes: this neither hides the node nor takes it out of its parent.
SKActionPtr SKAction::fadeOut(double seconds) { return fadeAlphaTo(0, seconds); }
SKActionPtr SKAction::fadeAlphaTo(CGFloat alpha, double seconds) {
    return std::make_shared<FadeAction>(Channel::to(alpha), seconds);
}
SKActionPtr SKAction::fadeAlphaBy(CGFloat delta, double seconds) {
    return std::make_shared<FadeAction>(Channel::delta(delta), seconds);
}
SKActionPtr SKAction::resizeToWidth(CGFloat w, double seconds) {
    return std::make_shared<ResizeAction>(Channel::to(w), std::nullopt, seconds);
}
SKActionPtr SKAction::resizeToHeight(CGFloat h, double seconds) {
    return std::make_shared<ResizeAction>(std::nullopt, Channel::to(h), seconds);
}
SKActionPtr SKAction::resizeTo(CGFloat w, CGFloat h, double seconds) {
    return std::make_shared<ResizeAction>(Channel::to(w), Channel::to(h), seconds);
}
SKActionPtr SKAction::resizeBy(CGFloat dw, CGFloat dh, double seconds) {
    return std::make_shared<ResizeAction>(Channel::delta(dw), Channel::delta(dh), seconds);
}
SKActionPtr SKAction::colorize(UIColor color, CGFloat blendFactor, double seconds) {
    return std::make_shared<ColorizeAction>(color, blendFactor, seconds);
}
SKActionPtr SKAction::colorize(CGFloat blendFactor, double seconds) {
    return std::make_shared<ColorizeAction>(std::nullopt, blendFactor, seconds);
}
SKActionPtr SKAction::speedTo(CGFloat s, double seconds) {
    return std::make_shared<SpeedAction>(Channel::to(s), seconds);
}
SKActionPtr SKAction::speedBy(CGFloat delta, double seconds) {
    return std::make_shared<SpeedAction>(Channel::delta(delta), seconds);
}
// The path is flattened and measured when the action is made, so running one action again, or on
// several nodes, repeats none of that work.
SKActionPtr SKAction::follow(CGPath path, bool asOffset, bool orientToPath, double seconds) {
    return std::make_shared<FollowAction>(std::move(path), asOffset, orientToPath, seconds);
}
SKActionPtr SKAction::customAction(double seconds, std::function<void(SKNode&, double elapsed)> block) {
    return std::make_shared<CustomAction>(seconds, std::move(block));
}

// ---- [SECTION] SKNode: run, query, remove, evaluate -----------------------------------------------

void ActionEngine::stepActions(SKNode& n, double dt) {
    busy.push_back(&n);
    // Restored after each step: an action's block may evaluate another node, and that inner walk
    // must give current back to the action it interrupted.
    RunningAction* const outer = current;
    // By index: run() may append while we walk (those wait for the next pass anyway).
    for (size_t i = 0; i < n.actions_.size(); ++i) {
        const std::shared_ptr<RunningAction> ra = n.actions_[i];  // keeps it alive through its step
        // Actions started in this pass are skipped even on nodes the walk reaches later, so what a
        // parent's action starts on a child waits like the rest.
        if (ra->removed || ra->startPass >= pass) continue;
        if (!ra->instance) ra->instance = ra->action->instantiate();
        current = ra.get();
        const double left = stepScaled(*ra->action, *ra->instance, n, dt);
        current = outer;
        // The removed check is separate from the time left: an instant action that takes itself
        // off ends with time left, yet must not complete.
        if (left < 0 || ra->removed) continue;
        // Finished: off the list first, so the completion sees the node without it.
        ra->removed = true;
        // A completion may start the next action; that lands in the list with this pass's number
        // and waits for the next pass, so a chain of completions advances one action per pass.
        std::function<void()> done = std::move(ra->completion);
        ra->completion = nullptr;
        if (done) done();
    }
    current = outer;
    busy.pop_back();
    // Popped first, otherwise the node would find itself busy. A walk nested in another of the
    // same node leaves the sweep to the outer one.
    if (!isBusy(&n)) sweep(n);
}

void SKNode::run(SKActionPtr action) { ActionEngine::start(*this, std::move(action), {}, {}); }

void SKNode::run(SKActionPtr action, std::function<void()> completion) {
    ActionEngine::start(*this, std::move(action), {}, std::move(completion));
}

void SKNode::run(SKActionPtr action, std::string key) {
    ActionEngine::start(*this, std::move(action), std::move(key), {});
}

// Gives back the shared action, not its progress. An action marked as removed no longer counts, so
// during its completion its key is already free. The empty key stands for "no key" and finds
// nothing.
SKActionPtr SKNode::actionForKey(std::string_view key) const {
    if (key.empty()) return nullptr;
    for (const auto& ra : actions_)
        if (!ra->removed && ra->key == key) return ra->action;
    return nullptr;
}

bool SKNode::hasActions() const {
    // Marked entries may still be in the list during a walk, so testing it for emptiness would not
    // do. Actions waiting for their first step count.
    return std::any_of(actions_.begin(), actions_.end(), [](const auto& ra) { return !ra->removed; });
}

void SKNode::removeActionForKey(std::string_view key) {
    if (key.empty()) return;
    ActionEngine::take(*this, [&](const RunningAction& ra) { return ra.key == key; });
}

// Called from one of the node's own actions, this marks that one too: its container stops after
// the current step, and no completion runs.
void SKNode::removeAllActions() {
    ActionEngine::take(*this, [](const RunningAction&) { return true; });
}

// One pass over the node and its subtree: own actions first, then advance, then the children it
// has at that point. Time is scaled on the way down: with dt 0.1, a speed of 2 here and 0.5 on a
// child, the child's call gets 0.2 and its actions 0.1. A node paused by its own action still
// evaluates its children in this pass, as the check comes only on entry.
void SKNode::evaluateActions(double dt) {
    // Paused or frozen (speed 0): the whole subtree holds still, instant actions included.
    if (paused_ || !(speed_ > 0)) return;

    struct PassScope {
        PassScope() {
            if (ActionEngine::depth++ == 0) ++ActionEngine::pass;
        }
        // The destructor lowers depth on every way out, the early return for a childless node
        // included; a depth left above 0 would keep later calls from opening a pass.
        ~PassScope() { --ActionEngine::depth; }
    } scope;

    // The node may leave its parent (or lose its last owner) during its own actions.
    const SKNodePtr keep = weak_from_this().lock();
    // Taken before the actions run, so a speed they set on this node reaches its actions and
    // children from the next pass on.
    const double scaled = dt * speed_;
    if (!actions_.empty()) ActionEngine::stepActions(*this, scaled);
    advance(scaled);
    if (children_.empty()) return;
    // Children added during the pass wait for the next one; children taken out are skipped. The
    // snapshot of the children is a stretch of one stack that the whole tree's pass shares, so a
    // frame does not allocate a list per node; the stack may move while a child runs, so it is
    // read by index.
    static std::vector<SKNodePtr> stack;
    struct Stretch {
        size_t begin;
        // Cuts the stack back to where this call began, so a child's call leaves the parent's
        // entries in place. A root with three children holds entries 0 to 2; the first child's own
        // children use 3 and up and are gone when it returns.
        ~Stretch() { stack.resize(begin); }
    } stretch{stack.size()};
    stack.insert(stack.end(), children_.begin(), children_.end());
    const size_t end = stack.size();
    for (size_t i = stretch.begin; i < end; ++i) {
        SKNode* child = stack[i].get();  // kept alive by its entry
        if (child->parent_ == this) child->evaluateActions(scaled);
    }
}
