/*
 * Carries a touch's current and previous points through each update and converts the stored scene
 * points into a node's coordinates on request, while the scene still exists.
 */
#include "platform/scene/UITouch.h"

#include "platform/scene/SKScene.h"

UITouch::UITouch(std::weak_ptr<SKScene> scene, CGPoint sceneLocation, CGPoint viewLocation,
                 double timestamp, int tapCount)
    : scene_(std::move(scene)),
      location_(sceneLocation),
      previous_(sceneLocation),
      viewLocation_(viewLocation),
      previousViewLocation_(viewLocation),
      timestamp_(timestamp),
      tapCount_(tapCount) {}

void UITouch::update(UITouchPhase phase, CGPoint sceneLocation, CGPoint viewLocation,
                     double timestamp) {
    phase_ = phase;
    // The current points move to the previous ones before being overwritten; in the other order
    // both would be equal and every move would measure zero.
    previous_ = location_;
    previousViewLocation_ = viewLocation_;
    location_ = sceneLocation;
    viewLocation_ = viewLocation;
    timestamp_ = timestamp;
}

CGPoint UITouch::convert(CGPoint p, const SKNode& in) const {
    auto scene = scene_.lock();
    // Without its scene the stored point is the best answer there is.
    if (!scene) return p;
    // The lock above keeps the scene alive until this conversion returns.
    return in.convertPointFrom(p, scene.get());
}

CGPoint UITouch::location(const SKNode& in) const { return convert(location_, in); }

CGPoint UITouch::previousLocation(const SKNode& in) const { return convert(previous_, in); }
