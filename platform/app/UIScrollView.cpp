#include "platform/app/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/CGPath.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/UITouch.h"

namespace {

constexpr double kVelocityWindowSeconds = 0.1;  // finger velocity over the last tenth of a second
constexpr double kMinFlingSpeed = 20;           // points per second; slower releases just stop
constexpr double kMaxFlingSpeed = 6000;
constexpr double kStopSpeed = 10;               // a deceleration ends at this speed
constexpr double kRubberBand = 0.55;            // how stiff the band is beyond the ends
constexpr double kSpringOmega = 15;             // radians per second of the return spring
constexpr double kSpringRestPoints = 0.5;
constexpr double kSpringRestSpeed = 5;

constexpr double kIndicatorThickness = 3;
constexpr double kIndicatorInset = 3;
constexpr double kIndicatorMinLength = 36;
constexpr double kIndicatorMinSquashed = 7;
constexpr double kIndicatorHoldSeconds = 0.5;
constexpr double kIndicatorFadeSeconds = 0.25;

double& ref(CGPoint& p, int axis) { return axis == 0 ? p.x : p.y; }
double component(const CGPoint& p, int axis) { return axis == 0 ? p.x : p.y; }
double component(CGSize s, int axis) { return axis == 0 ? s.width : s.height; }

}  // namespace

UIScrollView::~UIScrollView() = default;

// ---- Extent -------------------------------------------------------------------------------

double UIScrollView::maxOffset(int axis) const {
    return std::max(0.0, component(contentSize_, axis) - component(bounds().size, axis));
}

CGPoint UIScrollView::maximumContentOffset() const { return {maxOffset(0), maxOffset(1)}; }

bool UIScrollView::canScroll(int axis) const {
    const bool always = axis == 0 ? alwaysBounceHorizontal_ : alwaysBounceVertical_;
    return component(contentSize_, axis) > component(bounds().size, axis) || (always && bounces_);
}

void UIScrollView::setContentOffset(CGPoint offset) {
    stopMotion();
    moveTo(offset);
}

void UIScrollView::moveTo(CGPoint offset) {
    if (offset == offset_) return;
    offset_ = offset;
    movedThisFrame_ = true;
    if (auto d = liveDelegate()) d->scrollViewDidScroll(*this);
}

// The band shows an overshoot x as (1 - 1 / (x c / d + 1)) d: it follows at first and never
// reaches the view's own length d.
double UIScrollView::rubberBand(double overshoot, double dimension) const {
    if (dimension <= 0) return 0;
    return (1 - 1 / (overshoot * kRubberBand / dimension + 1)) * dimension;
}

double UIScrollView::unRubberBand(double shown, double dimension) const {
    if (dimension <= 0) return 0;
    shown = std::min(shown, dimension * 0.99);
    return dimension / kRubberBand * (shown / (dimension - shown));
}

// ---- Touches ------------------------------------------------------------------------------

bool UIScrollView::touchesBegan(const TouchSet&) { return true; }

CGPoint UIScrollView::localPoint(const TouchSet& touches) const {
    return convertFromRoot(touches.front()->viewLocation());
}

bool UIScrollView::dispatchTouchesBegan(const TouchSet& touches) {
    if (!scrollEnabled_ || touches.empty()) return UIView::dispatchTouchesBegan(touches);
    if (touch_) {
        // The host has one touch at a time: a touch still held here was lost on the way (its
        // view went away mid-touch). It ends as cancelled rather than blocking every later one.
        const TouchSet lost{touch_};
        touch_.reset();
        if (forResponder_) {
            forResponder_ = false;
            touchesCancelled(lost);
        }
        release(0, {}, false);
    }
    touch_ = touches.front();
    const CGPoint p = localPoint(touches);
    touchStart_ = p;
    samples_.assign(1, Sample{touch_->timestamp(), p});
    dragging_ = false;
    const bool moving = decelerating_;
    stopMotion();
    // A finger that catches moving content only stops it; the content is not tapped.
    forResponder_ = !moving;
    if (forResponder_) touchesBegan(touches);
    return true;
}

void UIScrollView::dispatchTouchesMoved(const TouchSet& touches) {
    if (!isOwnTouch(touches)) {
        UIView::dispatchTouchesMoved(touches);
        return;
    }
    const CGPoint p = localPoint(touches);
    samples_.push_back({touch_->timestamp(), p});
    if (dragging_) {
        dragTo(p);
        return;
    }
    const bool pastX = canScroll(0) && std::abs(p.x - touchStart_.x) > dragStartDistance;
    const bool pastY = canScroll(1) && std::abs(p.y - touchStart_.y) > dragStartDistance;
    if (!pastX && !pastY) {
        if (forResponder_) touchesMoved(touches);
        return;
    }
    if (forResponder_) {
        // The drag takes the touch: the responder hears it cancelled and nothing more.
        forResponder_ = false;
        const UITouchPhase phase = touch_->phase();
        touch_->setPhase(UITouchPhase::Cancelled);
        touchesCancelled(touches);
        touch_->setPhase(phase);
    }
    beginDrag(p);
}

void UIScrollView::dispatchTouchesEnded(const TouchSet& touches) {
    if (!isOwnTouch(touches)) {
        UIView::dispatchTouchesEnded(touches);
        return;
    }
    finishOwnTouch(touches, true);
}

void UIScrollView::dispatchTouchesCancelled(const TouchSet& touches) {
    if (!isOwnTouch(touches)) {
        UIView::dispatchTouchesCancelled(touches);
        return;
    }
    finishOwnTouch(touches, false);
}

bool UIScrollView::isOwnTouch(const TouchSet& touches) const {
    return touch_ && !touches.empty() && touches.front() == touch_;
}

// The finger of the scroll's own touch lifted (ended) or was taken away: the view's own touch
// methods hear of it when they had the touch, then the content is let go.
void UIScrollView::finishOwnTouch(const TouchSet& touches, bool ended) {
    const double time = touch_->timestamp();
    const CGPoint p = localPoint(touches);
    touch_.reset();
    if (forResponder_) {
        forResponder_ = false;
        if (ended) touchesEnded(touches);
        else touchesCancelled(touches);
    }
    release(time, p, ended);
}

// ---- Dragging -----------------------------------------------------------------------------

void UIScrollView::beginDrag(CGPoint at) {
    dragging_ = true;
    dragOrigin_ = at;
    // Content caught beyond an end: the drag goes on from the overshoot the band shows.
    CGPoint raw = offset_;
    for (int a = 0; a < 2; ++a) {
        const double dim = component(bounds().size, a), mx = maxOffset(a);
        double& v = ref(raw, a);
        if (v < 0) v = -unRubberBand(-v, dim);
        else if (v > mx) v = mx + unRubberBand(v - mx, dim);
    }
    dragStartOffset_ = raw;
    if (auto d = liveDelegate()) d->scrollViewWillBeginDragging(*this);
}

void UIScrollView::dragTo(CGPoint at) {
    CGPoint next = offset_;
    for (int a = 0; a < 2; ++a) {
        if (!canScroll(a)) continue;
        const double dim = component(bounds().size, a), mx = maxOffset(a);
        const double raw = component(dragStartOffset_, a) - (component(at, a) - component(dragOrigin_, a));
        double shown = raw;
        if (raw < 0) shown = bounces_ ? -rubberBand(-raw, dim) : 0;
        else if (raw > mx) shown = bounces_ ? mx + rubberBand(raw - mx, dim) : mx;
        ref(next, a) = shown;
    }
    moveTo(next);
}

CGPoint UIScrollView::velocityAt(double time, CGPoint at) const {
    // From the last sample at least a window old (else the first) to the release point.
    const Sample* from = &samples_.front();
    for (const Sample& s : samples_)
        if (s.time <= time - kVelocityWindowSeconds) from = &s;
    const double dt = time - from->time;
    if (dt <= 0) return {};
    CGPoint v{(at.x - from->point.x) / dt, (at.y - from->point.y) / dt};
    const double speed = std::hypot(v.x, v.y);
    if (speed > kMaxFlingSpeed) v = {v.x * kMaxFlingSpeed / speed, v.y * kMaxFlingSpeed / speed};
    return v;
}

namespace {

double decayPerSecond(double rate) {
    if (!(rate > 0 && rate < 1)) rate = UIScrollView::decelerationRateNormal;
    return 1000 * std::log(1 / rate);
}

// How far content moving at v goes until its speed has decayed to the stopping speed.
double restDistance(double v, double k) {
    const double speed = std::abs(v);
    if (speed <= kStopSpeed) return 0;
    return (v > 0 ? 1 : -1) * (speed - kStopSpeed) / k;
}

}  // namespace

void UIScrollView::release(double time, CGPoint at, bool ended) {
    const bool wasDragging = dragging_;
    dragging_ = false;
    CGPoint velocity;
    if (wasDragging && ended) {
        const CGPoint finger = velocityAt(time, at);
        // The content moves against the finger's own coordinates.
        for (int a = 0; a < 2; ++a)
            if (canScroll(a)) ref(velocity, a) = -component(finger, a);
    }
    const double k = decayPerSecond(decelerationRate_);
    CGPoint target = offset_;
    bool willDecelerate = false;
    for (int a = 0; a < 2; ++a) {
        Motion& m = motion_[a];
        m = Motion{};
        const double x = component(offset_, a), mx = maxOffset(a), v = component(velocity, a);
        if (x < 0 || x > mx) {
            m.active = m.spring = true;
            m.edge = x < 0 ? 0 : mx;
            m.velocity = v;
            ref(target, a) = m.edge;
        } else if (std::abs(v) >= kMinFlingSpeed) {
            m.active = true;
            m.velocity = v;
            ref(target, a) = std::clamp(x + restDistance(v, k), 0.0, mx);
        }
        willDecelerate = willDecelerate || m.active;
    }
    auto d = liveDelegate();
    if (wasDragging) {
        if (d) d->scrollViewWillEndDragging(*this, velocity, target);
        if (d) d->scrollViewDidEndDragging(*this, willDecelerate);
    }
    if (!willDecelerate) return;
    decelerating_ = true;
    if (wasDragging && d) d->scrollViewWillBeginDecelerating(*this);
}

void UIScrollView::stopMotion() {
    decelerating_ = false;
    motion_[0] = motion_[1] = Motion{};
}

// ---- Frames -------------------------------------------------------------------------------

void UIScrollView::advanceFrame(double, double dt) {
    if (decelerating_ && dt > 0) {
        const double k = decayPerSecond(decelerationRate_);
        CGPoint next = offset_;
        for (int a = 0; a < 2; ++a) {
            Motion& m = motion_[a];
            if (!m.active) continue;
            const double mx = maxOffset(a);
            double& x = ref(next, a);
            if (m.spring) {
                // Critically damped, solved exactly over the frame: y(t) = (y0 + (v0 + w y0) t) e^-wt.
                const double y = x - m.edge, w = kSpringOmega, e = std::exp(-w * dt);
                const double b = m.velocity + w * y;
                const double y1 = (y + b * dt) * e;
                m.velocity = (m.velocity - w * b * dt) * e;
                const bool crossed = y != 0 && (y1 == 0 || (y1 > 0) != (y > 0));
                const bool rests = std::abs(y1) < kSpringRestPoints && std::abs(m.velocity) < kSpringRestSpeed;
                x = m.edge + ((crossed || rests) ? 0 : y1);
                if (crossed || rests) m = Motion{};
                continue;
            }
            // Deceleration, exact over the frame: the velocity keeps rate^(ms) of itself.
            const double e = std::exp(-k * dt);
            const double nx = x + m.velocity * (1 - e) / k;
            const double nv = m.velocity * e;
            if (nx < 0 || nx > mx) {
                const double edge = nx < 0 ? 0 : mx;
                if (bounces_) {
                    m.spring = true;
                    m.edge = edge;
                    m.velocity = nv;
                    x = nx;
                } else {
                    x = edge;
                    m = Motion{};
                }
            } else if (std::abs(nv) <= kStopSpeed) {
                // The rest of the way to the stopping speed, less than a whole frame's step.
                x = std::clamp(x + restDistance(m.velocity, k), 0.0, mx);
                m = Motion{};
            } else {
                x = nx;
                m.velocity = nv;
            }
        }
        moveTo(next);
        if (!motion_[0].active && !motion_[1].active) {
            decelerating_ = false;
            if (auto d = liveDelegate()) d->scrollViewDidEndDecelerating(*this);
        }
    }
    updateIndicators(dt);
    movedThisFrame_ = false;
}

// ---- Indicators ---------------------------------------------------------------------------

void UIScrollView::updateIndicators(double dt) {
    if (movedThisFrame_ || dragging_ || decelerating_) {
        indicatorIdle_ = 0;
        if (movedThisFrame_) indicatorAlpha_ = 1;
        return;
    }
    indicatorIdle_ += std::max(0.0, dt);
    if (indicatorIdle_ > kIndicatorHoldSeconds)
        indicatorAlpha_ = std::clamp(1 - (indicatorIdle_ - kIndicatorHoldSeconds) / kIndicatorFadeSeconds, 0.0,
                                     indicatorAlpha_);
}

SKNodePtr UIScrollView::drawingNode() {
    if (indicatorAlpha_ <= 0) return nullptr;
    if (!indicatorRoot_) {
        indicatorRoot_ = SKNode::make<SKNode>();
        for (auto& bar : indicators_) {
            bar = SKNode::make<SKShapeNode>();
            bar->setLineWidth(0);
            indicatorRoot_->addChild(bar);
        }
    }
    UIColor color = indicatorStyle_ == UIScrollViewIndicatorStyle::White ? UIColor(1, 1, 1, 0.55f)
                    : indicatorStyle_ == UIScrollViewIndicatorStyle::Black ? UIColor(0, 0, 0, 0.55f)
                                                                           : UIColor(0, 0, 0, 0.35f);
    const CGSize size = bounds().size;
    bool any = false;
    for (int a = 0; a < 2; ++a) {
        auto& bar = indicators_[a];
        const bool shows = a == 0 ? showsHorizontal_ : showsVertical_;
        const double dim = component(size, a), content = component(contentSize_, a);
        if (!shows || content <= dim || dim <= 2 * kIndicatorInset) {
            bar->setHidden(true);
            continue;
        }
        const double track = dim - 2 * kIndicatorInset, x = component(offset_, a), mx = maxOffset(a);
        double length = std::clamp(track * dim / content, std::min(kIndicatorMinLength, track), track);
        const double overshoot = x < 0 ? -x : x > mx ? x - mx : 0;
        length = std::max(std::min(kIndicatorMinSquashed, track), length - overshoot);
        const double f = mx > 0 ? std::clamp(x / mx, 0.0, 1.0) : 0;
        // Along the axis from the top (or left) edge, in the view's own points.
        const double start = kIndicatorInset + f * (track - length);
        CGRect r;
        if (a == 1) {
            r = {size.width - kIndicatorInset - kIndicatorThickness, size.height - start - length,
                 kIndicatorThickness, length};
        } else {
            r = {start, kIndicatorInset, length, kIndicatorThickness};
        }
        if (!(r == indicatorRects_[a])) {
            indicatorRects_[a] = r;
            bar->setPath(CGPath::roundedRect(r, kIndicatorThickness / 2, kIndicatorThickness / 2));
        }
        bar->setFillColor(color);
        bar->setStrokeColor(UIColor(0, 0, 0, 0));
        bar->setHidden(false);
        any = true;
    }
    if (!any) return nullptr;
    indicatorRoot_->setAlpha(indicatorAlpha_);
    return indicatorRoot_;
}
