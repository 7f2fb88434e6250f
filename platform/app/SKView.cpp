/*
 * Runs a scene's frames, draws it with the overlay views on top into a letterboxed GL drawable,
 * and routes one touch at a time to an overlay or a scene node. step() moves the frame clock
 * first; transitions, shader time and tap timing read that same clock, so they advance by frames
 * and not by wall time. Points turn into pixels through contentPixels(), which drawing and
 * pointAtPixel() share. The renderer is made on demand and needs a current GL context. Touch state
 * has an overlay half and a scene half, because an overlay holding the touch may forward it to the
 * scene.
 */
#include "platform/app/SKView.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SKTexture.h"

namespace {

// Both limits are inclusive and count from the previous touch's release: frame clock seconds, and
// view points rather than scene points.
constexpr double kDoubleTapSeconds = 0.35;
constexpr double kDoubleTapPoints = 20;

}  // namespace

SKView::SKView(CGRect frame) : UIView(frame) {}

SKView::~SKView() {
    // The scene is shared and may outlive the view, so its back pointer is cleared here;
    // willMoveFromView is not sent.
    if (scene_) scene_->view_ = nullptr;
}

void SKView::presentScene(std::shared_ptr<SKScene> scene) {
    if (scene == scene_) return;
    // The copy keeps the old scene alive through its callback, and view_ is cleared only
    // afterwards, so the callback still finds its view set.
    if (auto old = scene_) {
        old->willMoveFromView(this);
        old->view_ = nullptr;
    }
    scene_ = std::move(scene);
    // Makes the next render() decode the new scene's pictures together before it draws.
    sceneDecoded_ = false;
    if (!scene_) return;
    // The view and, for a resize-fill scene, the size are set before didMoveToView, so the
    // callback can lay out against the final values.
    scene_->view_ = this;
    if (scene_->scaleMode() == SKSceneScaleMode::ResizeFill) scene_->setSize(bounds().size);
    scene_->didMoveToView(this);
}

void SKView::presentScene(std::shared_ptr<SKScene> scene, const SKTransition& transition) {
    // Taken before the call below, which replaces scene_.
    std::shared_ptr<SKScene> old = scene_;
    presentScene(std::move(scene));
    // Only a move-in with a positive duration is animated; anything else is a plain cut that also
    // ends a running transition.
    if (transition.duration <= 0 || transition.kind != SKTransition::Kind::moveIn) {
        transition_.reset();
        outgoing_.reset();
        return;
    }
    // Presenting the scene already on show leaves old equal to scene_; it must not be drawn as its
    // own backdrop.
    outgoing_ = old != scene_ ? std::move(old) : nullptr;
    transition_ = transition;
    transitionStart_ = FrameClock::now();
}

bool SKView::isInTransition() const {
    return transition_ && FrameClock::now() - transitionStart_ < transition_->duration;
}

CGPoint SKView::transitionOffset() const {
    if (!isInTransition()) return {};
    // The share of the way still to go. With a duration of 0.5 s and 0.125 s gone, left is 0.75,
    // so a scene travelling right in a box 800 pixels wide sits at x = -600.
    const double left = 1 - std::clamp((FrameClock::now() - transitionStart_) / transition_->duration, 0.0, 1.0);
    // Pixels, y down: the scene starts a whole view away against its direction of travel.
    const PixelRect box = contentPixels();
    switch (transition_->direction) {
    case SKTransitionDirection::right: return {-left * box.width, 0};
    case SKTransitionDirection::left: return {left * box.width, 0};
    case SKTransitionDirection::up: return {0, left * box.height};
    case SKTransitionDirection::down: return {0, -left * box.height};
    }
    return {};
}

void SKView::setFrame(CGRect f) {
    UIView::setFrame(f);
    if (scene_ && scene_->scaleMode() == SKSceneScaleMode::ResizeFill) scene_->setSize(f.size);
}

// Worked example: a 400 x 300 scene with anchor (0, 0), aspect fill, in an 800 x 450 view. The
// scale is max(2, 1.5) = 2, cx is 200 and cy is 150, so the result is {2, 0, 0, -2, 0, 525}. The
// scene's origin lands 75 points below the view's bottom edge, and the same amount is cut off at
// the top.
CGAffineTransform SKView::sceneToViewTransform(CGSize sceneSize, CGPoint anchor,
                                               SKSceneScaleMode mode, CGSize viewSize) {
    const CGFloat w = sceneSize.width, h = sceneSize.height;
    const CGFloat W = viewSize.width, H = viewSize.height;
    CGFloat sx = 1, sy = 1;
    // An empty scene or view keeps scale 1, which avoids dividing by zero. ResizeFill keeps it
    // too, as such a scene is given the view's size.
    if (w > 0 && h > 0 && W > 0 && H > 0) {
        switch (mode) {
        case SKSceneScaleMode::AspectFill:
            sx = sy = std::max(W / w, H / h);
            break;
        case SKSceneScaleMode::AspectFit:
            sx = sy = std::min(W / w, H / h);
            break;
        case SKSceneScaleMode::Fill:
            sx = W / w;
            sy = H / h;
            break;
        case SKSceneScaleMode::ResizeFill:
            break;
        }
    }
    // The centre of the scene rectangle sits at the centre of the view.
    const CGFloat cx = (0.5 - anchor.x) * w, cy = (0.5 - anchor.y) * h;
    // The negative d turns the scene's upward y into the view's downward y, which is why cy is
    // added where cx is subtracted.
    return {sx, 0, 0, -sy, W / 2 - cx * sx, H / 2 + cy * sy};
}

CGAffineTransform SKView::sceneToView() const {
    if (!scene_) return {};
    return sceneToViewTransform(scene_->size(), scene_->anchorPoint(), scene_->scaleMode(),
                                bounds().size);
}

// ---- Frame loop ---------------------------------------------------------------------------

double SKView::currentTime() const { return FrameClock::now(); }

void SKView::step(double dt) {
    // The clock moves before the queue is drained, so work falling due within this dt runs in this
    // frame.
    FrameClock::advance(dt);
    ++frames_;
    const double now = FrameClock::now();
    MainQueue::main().drain(now);
    // Overlays move on before the scene's update, so a scroll moves its node in this frame.
    advanceSubviewFrames(now, dt);
    // Pausing stops only the scene; the queue and the overlays above have already moved on.
    if (scene_ && !paused_) {
        auto scene = scene_;  // the scene may present another one during its own update
        scene->update(now);
        scene->evaluateActions(dt);
        scene->simulatePhysics(dt);
    }
    if (drawsEveryStep_) render();
}

// ---- Rendering ----------------------------------------------------------------------------

void SKView::setDrawableSize(int w, int h) {
    pixelW_ = std::max(0, w);
    pixelH_ = std::max(0, h);
}

SKView::PixelRect SKView::contentPixels() const {
    const CGSize s = bounds().size;
    // The negated comparisons also catch NaN. Without usable sizes the whole drawable counts as
    // content.
    if (pixelW_ <= 0 || pixelH_ <= 0 || !(s.width > 0) || !(s.height > 0)) return {0, 0, pixelW_, pixelH_};
    const double fit = std::min(pixelW_ / s.width, pixelH_ / s.height);
    // A side within a pixel of the drawable's takes all of it: no bar of one pixel.
    auto side = [&](double points, int pixels) {
        // The lower bound of 1 keeps a very thin view from vanishing. Example of the rule above: a
        // 667 x 375 view in 1920 x 1080 fits at about 2.8786, giving a height of 1079, which is
        // widened to 1080.
        const int n = std::clamp(static_cast<int>(std::lround(points * fit)), 1, pixels);
        return pixels - n <= 1 ? pixels : n;
    };
    const int w = side(s.width, pixelW_), h = side(s.height, pixelH_);
    // A 400 x 300 view in a 1000 x 600 drawable fits at 2, giving an 800 x 600 box at x = 100. An
    // odd leftover puts the extra pixel on the right or at the bottom.
    return {(pixelW_ - w) / 2, (pixelH_ - h) / 2, w, h};
}

CGAffineTransform SKView::viewToContent() const {
    const CGSize s = bounds().size;
    const PixelRect box = contentPixels();
    // Each axis has its own factor because rounding to whole pixels can make them differ: 1920 /
    // 667 is about 2.8786 while 1080 / 375 is 2.88.
    return CGAffineTransform::scale(s.width > 0 ? box.width / s.width : 1, s.height > 0 ? box.height / s.height : 1);
}

Renderer::Origin SKView::contentOrigin() const {
    const PixelRect box = contentPixels();
    // GL counts rows from the bottom, so the lower bar's height is needed, not box.y. With a
    // drawable 601 high and a box 400 high, box.y is 100 but the origin's y is 101.
    return {box.x, pixelH_ - box.y - box.height};
}

// The horizontal factor stands for both axes; the vertical one can differ slightly through
// rounding.
double SKView::pixelsPerPoint() const { return viewToContent().a; }

CGPoint SKView::pointAtPixel(CGPoint pixel) const {
    const PixelRect box = contentPixels();
    // The box's corner comes off before the scale is undone. With a box at x = 100 and scale 2,
    // pixel x 300 is point 100, and pixel x 0, in the bar, is point -50.
    return viewToContent().inverted().apply({pixel.x - box.x, pixel.y - box.y});
}

CGAffineTransform SKView::sceneToPixels() const {
    const PixelRect box = contentPixels();
    return sceneToView().then(viewToContent()).then(CGAffineTransform::translation(box.x, box.y));
}

bool SKView::render() {
    // Done before the early return, so a pending fence is waited for and deleted even when nothing
    // is drawn.
    finishSubmittedFrame();
    if (!scene_ || pixelW_ <= 0 || pixelH_ <= 0) return false;
    // A new scene's pictures decode, and its labels are painted, on other threads while this one
    // makes the renderer (its programs) and the first texture page.
    const auto setUp = [this] {
        makeRenderer();
        renderer_->makeFirstPage();
    };
    const bool firstOfScene = !sceneDecoded_;
    if (firstOfScene) {
        sceneDecoded_ = true;
        // setUp is handed over to run beside the decoding. It must have run by the time this
        // returns, since renderer_ is used right after.
        SKTexture::decodeShown(*scene_, setUp, pixelsPerPoint());
    } else if (!renderer_) {
        // The scene's pictures were decoded earlier but the renderer has since been dropped, for
        // example by releaseRenderer(); only the GL side is made again.
        setUp();
    }
    renderer_->setShaderTime(FrameClock::now());
    drawCalls_ = 0;
    renderStats_ = RenderStats{};
    const PixelRect box = contentPixels();
    const Renderer::Origin origin = contentOrigin();
    if (box.width < pixelW_ || box.height < pixelH_) {
        // The bars; the renders below clear and draw only the view's rectangle.
        const UIColor bar = scene_->backgroundColor();
        // glClear obeys the scissor, so one left over from earlier drawing would keep the bars
        // from being cleared. The colour is premultiplied by its alpha.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(bar.red * bar.alpha, bar.green * bar.alpha, bar.blue * bar.alpha, bar.alpha);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const CGPoint offset = transitionOffset();
    const bool moving = offset.x != 0 || offset.y != 0;
    // The first render after the transition's end lets go of the old scene. When step() does not
    // draw, that scene stays alive until the next render().
    if (!moving) {
        transition_.reset();
        outgoing_.reset();
    }
    const CGAffineTransform toContent = viewToContent();
    if (moving && outgoing_) {
        const CGAffineTransform toPixels =
            sceneToViewTransform(outgoing_->size(), outgoing_->anchorPoint(), outgoing_->scaleMode(), bounds().size)
                .then(toContent);
        // The old scene stays in place and clears the box. The scene moving in is then drawn
        // without clearing, or it would wipe this one; with no old scene it clears the box with
        // its own background.
        renderer_->render(*outgoing_, toPixels, box.width, box.height, outgoing_->backgroundColor(), pixelsPerPoint(),
                          true, origin);
        // The renderer's counters are read after each pass and summed, so the totals cover both
        // scenes and the overlays.
        drawCalls_ += static_cast<size_t>(std::max(0, renderer_->drawCalls()));
        renderStats_ += renderer_->stats();
    }
    renderer_->render(*scene_, sceneToView().then(toContent).then(CGAffineTransform::translation(offset.x, offset.y)),
                      box.width, box.height, scene_->backgroundColor(), pixelsPerPoint(), !(moving && outgoing_),
                      origin);
    drawCalls_ += static_cast<size_t>(std::max(0, renderer_->drawCalls()));
    renderStats_ += renderer_->stats();
    // Drawn last to lie over the scene, and without the transition offset, so overlays stay still
    // while a scene slides in.
    renderOverlays(*this);
    // Pictures made ahead for the screen that this frame did not take will not be needed soon.
    if (firstOfScene) SKTexture::endPrefetch(false);
    return true;
}

// Draws a view's subviews depth first, each one before its own children, so children lie on top. A
// hidden view hides its whole subtree. The parent's own drawing is not asked for.
void SKView::renderOverlays(UIView& parent) {
    const CGAffineTransform toContent = viewToContent();
    const PixelRect box = contentPixels();
    for (const auto& v : parent.subviews()) {
        if (v->isHidden()) continue;
        if (SKNodePtr node = v->drawingNode()) {
            // Drawing coordinates have y up from the bottom left; the view's points y down.
            const CGAffineTransform t = CGAffineTransform{1, 0, 0, -1, 0, v->bounds().size.height}
                                            .then(v->transformToRoot())
                                            .then(toContent);
            renderer_->render(*node, t, box.width, box.height, UIColor(0, 0, 0, 0), pixelsPerPoint(), false,
                              contentOrigin());
            drawCalls_ += static_cast<size_t>(std::max(0, renderer_->drawCalls()));
            renderStats_ += renderer_->stats();
        }
        renderOverlays(*v);
    }
}

std::vector<std::uint8_t> SKView::readPixels() {
    if (pixelW_ <= 0 || pixelH_ <= 0) return {};
    makeRenderer();
    return renderer_->readPixels(pixelW_, pixelH_);
}

UIImage SKView::snapshot() {
    std::vector<std::uint8_t> pixels = readPixels();
    const PixelRect box = contentPixels();
    if (!pixels.empty() && (box.width < pixelW_ || box.height < pixelH_)) {
        // Cuts the bars off row by row, at 4 bytes a pixel. For an 800 wide box at x = 100 in a
        // 1000 wide drawable, row 0 starts at byte 400 and 3200 bytes are copied; the next source
        // row starts 4000 bytes further on.
        std::vector<std::uint8_t> inside(static_cast<size_t>(box.width) * box.height * 4);
        const size_t row = static_cast<size_t>(box.width) * 4;
        for (int y = 0; y < box.height; ++y)
            std::copy_n(pixels.data() + (static_cast<size_t>(box.y + y) * pixelW_ + box.x) * 4, row,
                        inside.data() + static_cast<size_t>(y) * row);
        pixels = std::move(inside);
    }
    return UIImage(box.width, box.height, std::move(pixels), pixelsPerPoint());
}

void SKView::makeRenderer() {
    if (!renderer_) renderer_ = std::make_unique<Renderer>();
}

void SKView::releaseRenderer() {
    // The pending fence belongs to the same context, so it has to go while that context is still
    // current.
    finishSubmittedFrame();
    renderer_.reset();
}

void SKView::frameSubmitted() {
    finishSubmittedFrame();  // one frame in flight at most
    // Asked once, on the first call, so a context must be current by then; the answer is kept for
    // the rest of the run.
    static const bool fences = epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_ARB_sync");
    GLsync fence = fences ? glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0) : nullptr;
    // Without sync objects, or when the fence could not be made, the wait happens here and
    // submitted_ stays null, so the next render() has nothing to wait for.
    if (!fence) {
        glFinish();
        return;
    }
    glFlush();  // the frame starts on the GPU now, not at the wait
    submitted_ = fence;
}

void SKView::finishSubmittedFrame() {
    if (!submitted_) return;
    GLsync fence = static_cast<GLsync>(submitted_);
    submitted_ = nullptr;
    constexpr GLuint64 kSecond = 1'000'000'000;
    // Starting as expired makes the loop run at least once. Each wait lasts up to a second (the
    // unit is nanoseconds) and repeats only on a timeout. No flush bit is passed, so the glFlush()
    // in frameSubmitted() is what ensures that the fence gets signalled.
    GLenum waited = GL_TIMEOUT_EXPIRED;
    while (waited == GL_TIMEOUT_EXPIRED) waited = glClientWaitSync(fence, 0, kSecond);
    // A failed wait says nothing about the GPU's progress, so glFinish() does the waiting instead.
    if (waited == GL_WAIT_FAILED) glFinish();
    glDeleteSync(fence);
}

// ---- Offscreen drawing --------------------------------------------------------------------

namespace {

// A colour and stencil target bound while it lives; the previous framebuffer comes back after.
class OffscreenTarget {
public:
    OffscreenTarget(int w, int h) {
        // Remembered for the destructor, so offscreen drawing can happen while another framebuffer
        // is bound.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glGenRenderbuffers(2, buffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
        // Crop nodes clip through the stencil.
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // Only recorded here; the caller must check complete() before drawing. The destructor
        // frees the GL names either way.
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~OffscreenTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
        glDeleteRenderbuffers(2, buffers_);
        glDeleteFramebuffers(1, &fbo_);
    }
    // A copy would delete the same GL names twice and restore the binding at the wrong time.
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    bool complete() const { return complete_; }

private:
    GLint previous_ = 0;
    GLuint fbo_ = 0;
    GLuint buffers_[2] = {0, 0};
    bool complete_ = false;
};

}  // namespace

std::optional<UIImage> SKView::imageOfView(UIView& view, double scale) {
    const CGSize size = view.bounds().size;
    // Written as negations so that NaN is rejected along with zero and negative values.
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0) || !SDL_GL_GetCurrentContext())
        return std::nullopt;
    if (epoxy_gl_version() < 30 && !epoxy_has_gl_extension("GL_ARB_framebuffer_object")) {
        Console::line("SKView: the GL context has no framebuffer objects; no offscreen image");
        return std::nullopt;
    }
    // Part pixels round up: 10.2 points at scale 2 make 21 pixels. The small subtraction absorbs
    // floating-point noise, as 100 * 1.1 comes out just above 110 and would otherwise become 111.
    const double pw = std::ceil(size.width * scale - 1e-9), ph = std::ceil(size.height * scale - 1e-9);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // Compared as doubles, before the casts to int below, so a huge size is turned down rather
    // than overflowing.
    if (pw > largest || ph > largest) {
        Console::line("SKView: an offscreen image of " + std::to_string(long(pw)) + " x " + std::to_string(long(ph)) +
                      " pixels is larger than the GL context allows");
        return std::nullopt;
    }
    const int w = static_cast<int>(pw), h = static_cast<int>(ph);
    makeRenderer();
    std::vector<std::uint8_t> pixels;
    {
        // The inner scope ends before the image is built, so the previous framebuffer is bound
        // again on success as well as on the early return.
        OffscreenTarget target(w, h);
        if (!target.complete()) {
            Console::line("SKView: the offscreen framebuffer could not be made");
            return std::nullopt;
        }
        // Cleared once; every drawing then lies over what is there.
        const SKNodePtr nothing = SKNode::make();
        renderer_->render(*nothing, CGAffineTransform{}, w, h, UIColor::clear(), scale);
        // The inverse cancels the view's place in its hierarchy, so its own top left corner lands
        // on pixel (0, 0) wherever it sits.
        renderViewTree(view, view.transformToRoot().inverted(), scale, w, h);
        pixels = renderer_->readPixels(w, h);
    }
    UIImage image(w, h, std::move(pixels), scale);
    if (!image.hasBitmap()) return std::nullopt;
    return image;
}

void SKView::renderViewTree(UIView& view, const CGAffineTransform& rootInverse, double scale, int w, int h) {
    // This applies to the starting view too: if it is hidden, the image stays fully transparent.
    if (view.isHidden()) return;
    if (SKNodePtr node = view.drawingNode()) {
        // The view's drawing (y up from its bottom left) to its points, to the drawn view's
        // points, to pixels.
        const CGAffineTransform t = CGAffineTransform{1, 0, 0, -1, 0, view.bounds().size.height}
                                        .then(view.transformToRoot())
                                        .then(rootInverse)
                                        .then(CGAffineTransform::scale(scale, scale));
        renderer_->render(*node, t, w, h, UIColor::clear(), scale, false);
    }
    // A list of its own, so the loop does not depend on the view's subviews staying unchanged
    // while the children draw.
    const auto views = view.subviews();
    for (const auto& v : views) renderViewTree(*v, rootInverse, scale, w, h);
}

// ---- Touches ------------------------------------------------------------------------------

CGPoint SKView::toScene(CGPoint p) const { return scene_ ? scene_->convertPointFromView(p) : p; }

void SKView::touchDown(CGPoint p) {
    if (touch_) return;  // one touch at a time
    int taps = 1;
    // A negative time means there is no earlier tap to follow. A touch 0.2 s after the last
    // release and 5 points away gets count 2, and another like it gets 3, as the count builds on
    // the previous one.
    if (lastTapTime_ >= 0 && currentTime() - lastTapTime_ <= kDoubleTapSeconds &&
        std::hypot(p.x - lastTapPoint_.x, p.y - lastTapPoint_.y) <= kDoubleTapPoints)
        taps = lastTapCount_ + 1;
    // Set before anyone is told, so hasActiveTouch() is already true inside the began handlers.
    touch_ = std::make_shared<UITouch>(scene_, toScene(p), p, currentTime(), taps);
    const TouchSet set{touch_};
    overlayHasTouch_ = false;
    overlayTaker_.reset();
    if (auto v = offerTouchToSubviews(p, set)) {
        // Held weakly: an overlay freed during the touch just stops hearing of it.
        // overlayHasTouch_ stays true, so the remaining events are not diverted to the scene.
        overlayTaker_ = v;
        overlayHasTouch_ = true;
        return;
    }
    sceneTouchesBegan(set);
}

void SKView::touchMove(CGPoint p) {
    if (!touch_) return;
    // Keeps the touch alive if a handler ends or cancels it during delivery.
    auto touch = touch_;
    touch->update(UITouchPhase::Moved, toScene(p), p, currentTime());
    const TouchSet set{touch};
    if (overlayHasTouch_) {
        if (auto v = overlayTaker_.lock()) v->dispatchTouchesMoved(set);
    } else {
        sceneTouchesMoved(set);
    }
}

void SKView::touchUp(CGPoint p) {
    if (!touch_) return;
    auto touch = touch_;
    touch_.reset();  // a handler may start the next touch
    touch->update(UITouchPhase::Ended, toScene(p), p, currentTime());
    // Any release counts as a tap here, however far the touch has moved; the next touch is
    // measured from this point and time.
    lastTapTime_ = currentTime();
    lastTapPoint_ = p;
    lastTapCount_ = touch->tapCount();
    const TouchSet set{touch};
    if (overlayHasTouch_) {
        overlayHasTouch_ = false;
        if (auto v = overlayTaker_.lock()) v->dispatchTouchesEnded(set);
        overlayTaker_.reset();
    } else {
        sceneTouchesEnded(set);
    }
}

void SKView::cancelTouch() {
    if (!touch_) return;
    auto touch = touch_;
    touch_.reset();
    // A cancel brings no position of its own, so the last known ones are kept.
    touch->update(UITouchPhase::Cancelled, touch->sceneLocation(), touch->viewLocation(),
                  currentTime());
    // Breaks the tap chain: the next touch starts again at count 1.
    lastTapTime_ = -1;
    const TouchSet set{touch};
    if (overlayHasTouch_) {
        overlayHasTouch_ = false;
        if (auto v = overlayTaker_.lock()) v->dispatchTouchesCancelled(set);
        overlayTaker_.reset();
        // An overlay that forwarded the touch leaves the scene side to be cancelled too.
        if (sceneHasTouch_) sceneTouchesCancelled(set);
    } else {
        sceneTouchesCancelled(set);
    }
}

SKNodePtr SKView::hitTest(CGPoint p) const {
    if (!scene_) return nullptr;
    const auto list = buildDrawList(*scene_);
    // The list runs from back to front, so walking it in reverse meets the frontmost node first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->kind != DrawEntry::Kind::Node) continue;
        SKNode* n = it->node;
        // The scene is passed over here because it is the fallback after the loop.
        if (n == scene_.get() || !n->isUserInteractionEnabled()) continue;
        const CGPoint local = it->toRoot.inverted().apply(p);
        // A node with content is tested in its own coordinates. One without is tested by its
        // accumulated frame, which is in the parent's coordinates, so localTransform() first takes
        // the point one level up.
        const bool hit = n->contentRect()
                             ? n->contentContainsPoint(local)
                             : n->calculateAccumulatedFrame().contains(n->localTransform().apply(local));
        if (hit) return n->self();
    }
    return scene_;
}

void SKView::sceneTouchesBegan(const TouchSet& touches) {
    if (!scene_ || touches.empty()) return;
    // hitTest() falls back to the scene, which was checked above, so target is used without a null
    // test.
    SKNodePtr target = hitTest(touches.front()->sceneLocation());
    // Recorded before the call, so a handler that cancels the touch finds its taker. The local
    // target keeps the node alive until its handler returns.
    sceneTaker_ = target;
    sceneHasTouch_ = true;
    target->touchesBegan(touches);
}

void SKView::sceneTouchesMoved(const TouchSet& touches) {
    // The flag tells whether the scene side began this touch at all; without a began, moved, ended
    // and cancelled do nothing.
    if (!sceneHasTouch_) return;
    if (auto n = sceneTaker_.lock()) n->touchesMoved(touches);
}

void SKView::sceneTouchesEnded(const TouchSet& touches) {
    if (!sceneHasTouch_) return;
    // Cleared before the handler runs, so a touch the handler starts is not wiped afterwards; n
    // keeps the node alive for the call.
    sceneHasTouch_ = false;
    auto n = sceneTaker_.lock();
    sceneTaker_.reset();
    if (n) n->touchesEnded(touches);
}

void SKView::sceneTouchesCancelled(const TouchSet& touches) {
    if (!sceneHasTouch_) return;
    // Same order as for an ended touch. Clearing the flag first also means that a second cancel
    // from inside the handler does nothing.
    sceneHasTouch_ = false;
    auto n = sceneTaker_.lock();
    sceneTaker_.reset();
    if (n) n->touchesCancelled(touches);
}
