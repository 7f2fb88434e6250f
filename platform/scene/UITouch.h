// UITouch: one finger (or the mouse) on the view, from began to ended or cancelled. The view
// makes it and keeps updating the same object through the touch's life, so a node that stored
// it sees the latest state. Locations are kept in scene coordinates; the touch holds its scene
// weakly and converts to any node of that scene on demand.
#pragma once

#include <memory>

#include "platform/scene/Geometry.h"

class SKNode;
class SKScene;

enum class UITouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class UITouch {
public:
    UITouch(std::weak_ptr<SKScene> scene, CGPoint sceneLocation, CGPoint viewLocation,
            double timestamp, int tapCount = 1);

    UITouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }  // seconds on the frame clock
    int tapCount() const { return tapCount_; }

    // In scene coordinates, and converted into the coordinates of a node of the same scene.
    CGPoint sceneLocation() const { return location_; }
    CGPoint previousSceneLocation() const { return previous_; }
    CGPoint location(const SKNode& in) const;
    CGPoint previousLocation(const SKNode& in) const;
    // In the view's points (origin top left, y down), for overlay views.
    CGPoint viewLocation() const { return viewLocation_; }
    CGPoint previousViewLocation() const { return previousViewLocation_; }

    std::shared_ptr<SKScene> scene() const { return scene_.lock(); }

    // Called by the view as the touch goes on: the current location becomes the previous one.
    void update(UITouchPhase phase, CGPoint sceneLocation, CGPoint viewLocation, double timestamp);
    void setPhase(UITouchPhase phase) { phase_ = phase; }

private:
    CGPoint convert(CGPoint p, const SKNode& in) const;

    std::weak_ptr<SKScene> scene_;
    UITouchPhase phase_ = UITouchPhase::Began;
    CGPoint location_;
    CGPoint previous_;
    CGPoint viewLocation_;
    CGPoint previousViewLocation_;
    double timestamp_ = 0;
    int tapCount_ = 1;
};
