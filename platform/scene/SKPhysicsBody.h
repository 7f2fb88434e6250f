// SKPhysicsBody: a ballistic body, enough for nodes that fly off the board. Gravity comes from
// the scene's physics world (points per second squared after PointsPerMeter); a force applied
// once acts over the next physics step. Bodies do not collide: the bit masks are kept for
// callers that read them back.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/scene/Geometry.h"

class SKPhysicsBody {
public:
    // Chosen for the look of the game's one use: a one-frame push of (±1750, 3500) on an 84 x 84
    // cell under gravity (0, -19), at 60 frames a second, hops it about 120 points and drops it
    // from the middle of the screen off the bottom in under 2 s.
    static constexpr double kPointsPerMeter = 37.0;

    static std::shared_ptr<SKPhysicsBody> rectangleOf(CGSize size);

    CGSize size() const { return size_; }
    CGFloat mass() const;  // area in square metres times density
    CGFloat density = 1;
    bool affectedByGravity = true;
    bool isDynamic = true;
    std::uint32_t categoryBitMask = 0xFFFFFFFF;
    std::uint32_t collisionBitMask = 0xFFFFFFFF;
    std::uint32_t contactTestBitMask = 0;
    CGVector velocity;          // points per second
    CGFloat angularVelocity = 0;

    void applyForce(CGVector force);                 // newtons, at the centre
    void applyForce(CGVector force, CGPoint atPoint);
    void applyImpulse(CGVector impulse);

    // One integration step of the body's node position (called by the scene).
    void step(CGPoint& position, CGFloat& rotation, CGVector gravity, double dt);

private:
    CGSize size_;
    CGVector pendingForce_;
};
