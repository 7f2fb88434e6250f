// SKView: the view that presents a scene and runs its frames. It is the root of the overlay
// views (UIView subviews lie over the scene) and turns the host's touches into UITouch
// deliveries.
//
// Geometry. The view's bounds are in points, the device's screen bounds on the desktop. The
// scene is shown by its scale mode: aspect fill scales it uniformly by s = max(W/w, H/h) about
// the view's centre, so the scene rectangle covers the view and what sticks out is cut off.
// The anchor point decides which scene point sits at the view's centre (0.5, 0.5: the origin).
// Scene y grows upwards, view y downwards.
//
// Letterbox. The drawable (the host's window) need not have the view's shape: the view's bounds
// are scaled uniformly to fit it and centred, in whole pixels (contentPixels), and the bars
// beside or above and below are filled with the scene's background colour. Nothing of the scene
// or the overlays is drawn outside the view's rectangle, and the host maps window input back
// through the same rectangle (pointAtPixel).
//
// One frame (step): the frame clock advances, the main queue's due work runs, the overlay views
// advance (UIView::advanceFrame), then scene->update(currentTime), the action evaluation of the
// whole tree, the physics step, and rendering when a drawable is attached: the scene, then what
// the visible overlays draw (UIView::drawingNode) over it.
//
// Touch routing. One touch at a time (the mouse and the first finger are the same touch; a
// second one is ignored while the first lasts). A touch beginning is offered to the overlay
// views first (see UIView; they hear it through their dispatch entries). When none takes it, the scene's draw list is walked from the front
// (highest accumulated z first; for equal z, later in tree order first) and the first node that
//   - has isUserInteractionEnabled, and
//   - holds the point: its content rectangle when it has content (sprites, labels, shapes),
//     otherwise its accumulated frame in its parent's coordinates,
// takes it. Hidden subtrees are not in the draw list, so they never take touches; alpha does not
// matter. The taker gets began, then moved, ended or cancelled of that touch even when the
// point leaves it, it turns transparent or it leaves the tree. When no node takes the touch the
// scene gets it. Cancelling (the window losing focus) sends cancelled to whoever holds it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/app/UIImage.h"
#include "platform/app/UIView.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SKScene.h"
#include "platform/scene/SKTransition.h"
#include "platform/scene/UITouch.h"

class Renderer;

class SKView : public UIView {
public:
    explicit SKView(CGRect frame);
    ~SKView() override;

    // ---- Scene. The old scene hears willMoveFromView, the new one didMoveToView.
    void presentScene(std::shared_ptr<SKScene> scene);
    // The same, with the change drawn over the transition's duration on the frame clock: a move-in
    // slides the new scene in over the old one (or over the new scene's background colour when
    // there was none), travelling in the transition's direction. The new scene is the presented
    // one from the start: it runs and takes touches while it moves.
    void presentScene(std::shared_ptr<SKScene> scene, const SKTransition& transition);
    bool isInTransition() const;
    const std::shared_ptr<SKScene>& scene() const { return scene_; }

    void setFrame(CGRect f) override;  // a resize-fill scene follows the view's size

    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool e) { multipleTouch_ = e; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }
    // Kept for callers that set it; draw order always honours z first, then tree order.
    bool ignoresSiblingOrder() const { return ignoresSiblingOrder_; }
    void setIgnoresSiblingOrder(bool e) { ignoresSiblingOrder_ = e; }
    // A paused view still draws, but runs no update, actions or physics.
    bool isPaused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }

    // The transform from scene coordinates to view points under a scale mode.
    static CGAffineTransform sceneToViewTransform(CGSize sceneSize, CGPoint anchorPoint,
                                                  SKSceneScaleMode mode, CGSize viewSize);
    CGAffineTransform sceneToView() const;

    // ---- Frame loop.
    // Runs one frame of dt seconds: the frame clock moves on by dt, the main queue runs what is
    // due, then the scene's update (given the frame clock's time), actions and physics, then the
    // drawing.
    void step(double dt);
    double currentTime() const;   // the frame clock, seconds
    uint64_t frameCount() const { return frames_; }

    // ---- Rendering. The host attaches a drawable once its GL context is current; without one
    // (size 0) frames run without drawing.
    void setDrawableSize(int pixelWidth, int pixelHeight);
    int drawableWidth() const { return pixelW_; }
    int drawableHeight() const { return pixelH_; }
    double pixelsPerPoint() const;  // inside the letterbox
    // The drawable's pixels that show the view (origin top left, y down): all of them when the
    // shapes agree to a pixel, else the centred rectangle of the view's shape.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    PixelRect contentPixels() const;
    // A drawable pixel (origin top left, y down) in view points; outside the bounds in the bars.
    CGPoint pointAtPixel(CGPoint pixel) const;
    // Scene coordinates to drawable pixels (origin top left, y down).
    CGAffineTransform sceneToPixels() const;
    // Draws the presented scene now; false without a drawable or a scene.
    bool render();
    // Whether step() draws (on by default); a headless run may draw only for screenshots.
    void setDrawsEveryStep(bool d) { drawsEveryStep_ = d; }
    size_t lastDrawCalls() const { return drawCalls_; }
    // Counters of the last render, overlays included (for measuring).
    const RenderStats& lastRenderStats() const { return renderStats_; }
    // The drawable's pixels, RGBA rows from the top (empty without a drawable), bars included.
    std::vector<std::uint8_t> readPixels();
    // What the view shows, without the bars, as an image at the view's pixel density.
    UIImage snapshot();
    // Makes the GL objects (the renderer and its programs) if there are none; the host calls this
    // once its context is current, before the launch, so the programs do not compile beside the
    // first frame's picture decoding (which slows both).
    void makeRenderer();
    // Drops the GL objects (the host calls this before its context goes away).
    void releaseRenderer();
    // Pacing where no display paces the loop (headless runs): a software rasteriser would
    // otherwise queue frame after frame, and their buffers, behind a loop that never waits.
    // The host marks each frame once it is swapped; the next render waits until the GPU has
    // finished that frame before it draws, so the next frame's update runs beside it but no two
    // frames are ever drawn at once. finishSubmittedFrame waits for it now.
    void frameSubmitted();
    void finishSubmittedFrame();
    // A view that need not be on show drawn offscreen into an image of its bounds at a scale
    // (pixels per point): its own drawing, then its visible subviews' as overlays are drawn, on
    // transparent, in a framebuffer of its own (the drawable is left as it was). None without a
    // current GL context, for empty bounds, or when no framebuffer of that size can be made.
    std::optional<UIImage> imageOfView(UIView& view, double scale);

    // ---- Touches from the host, in view points.
    void touchDown(CGPoint viewPoint);
    void touchMove(CGPoint viewPoint);
    void touchUp(CGPoint viewPoint);
    void cancelTouch();
    bool hasActiveTouch() const { return touch_ != nullptr; }
    const std::shared_ptr<UITouch>& activeTouch() const { return touch_; }

    // The scene side of the routing; overlays that take a touch forward to the scene here.
    void sceneTouchesBegan(const TouchSet& touches);
    void sceneTouchesMoved(const TouchSet& touches);
    void sceneTouchesEnded(const TouchSet& touches);
    void sceneTouchesCancelled(const TouchSet& touches);
    // The node that a touch beginning at this scene point goes to (the scene when no node
    // takes it; none without a scene).
    SKNodePtr hitTest(CGPoint scenePoint) const;

private:
    CGPoint toScene(CGPoint viewPoint) const;
    // View points to pixels of the letterbox rectangle (origin its top left).
    CGAffineTransform viewToContent() const;
    Renderer::Origin contentOrigin() const;
    void renderOverlays(UIView& parent);
    void renderViewTree(UIView& view, const CGAffineTransform& rootInverse, double scale, int w, int h);

    // The offset, in drawable pixels, of the scene moving in (zero when no transition runs).
    CGPoint transitionOffset() const;

    std::shared_ptr<SKScene> scene_;
    // A running transition: the scene moving out (none at the first presentation) and when it began.
    std::shared_ptr<SKScene> outgoing_;
    std::optional<SKTransition> transition_;
    double transitionStart_ = 0;
    bool multipleTouch_ = false;
    bool exclusiveTouch_ = false;
    bool ignoresSiblingOrder_ = false;
    bool paused_ = false;

    uint64_t frames_ = 0;

    int pixelW_ = 0, pixelH_ = 0;
    std::unique_ptr<Renderer> renderer_;
    void* submitted_ = nullptr;  // the GL fence of the frame last submitted and not yet waited for
    size_t drawCalls_ = 0;
    RenderStats renderStats_;
    bool drawsEveryStep_ = true;
    bool sceneDecoded_ = false;  // the presented scene's shown images were decoded together

    std::shared_ptr<UITouch> touch_;
    std::weak_ptr<UIView> overlayTaker_;  // the overlay that took the active touch
    bool overlayHasTouch_ = false;
    SKNodeWeak sceneTaker_;               // the node (or scene) holding the scene-side touch
    bool sceneHasTouch_ = false;
    double lastTapTime_ = -1;
    CGPoint lastTapPoint_;
    int lastTapCount_ = 0;
};
