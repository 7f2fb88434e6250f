/*
 * Moves physics bodies by simple integration, with no contact between them. Forces add up on a
 * body until its next step, while impulses change the velocity at once. Each frame the scene
 * scales the time step and walks its tree, parents before children, stepping each dynamic body in
 * scene coordinates and writing the result back into its node.
 */
#include "platform/scene/SKPhysicsBody.h"

#include "platform/scene/SKNode.h"
#include "platform/scene/SKScene.h"

std::shared_ptr<SKPhysicsBody> SKPhysicsBody::rectangleOf(CGSize size) {
    auto b = std::make_shared<SKPhysicsBody>();
    b->size_ = size;
    return b;
}

CGFloat SKPhysicsBody::mass() const {
    // An 84 x 84 body of density 1 has mass (84 / 37)² ≈ 5.15, so a push of 3500 adds about 419
    // points per second over 1/60 s.
    return (size_.width / kPointsPerMeter) * (size_.height / kPointsPerMeter) * density;
}

void SKPhysicsBody::applyForce(CGVector force) {
    pendingForce_.dx += force.dx;
    pendingForce_.dy += force.dy;
}

// Bodies do not turn under an off-centre force: the game only pushes at the centre.
void SKPhysicsBody::applyForce(CGVector force, CGPoint) { applyForce(force); }

void SKPhysicsBody::applyImpulse(CGVector impulse) {
    const CGFloat m = mass();
    if (!isDynamic || !(m > 0)) return;
    velocity.dx += impulse.dx / m * kPointsPerMeter;
    velocity.dy += impulse.dy / m * kPointsPerMeter;
}

void SKPhysicsBody::step(CGPoint& position, CGFloat& rotation, CGVector gravity, double dt) {
    // Taken and cleared before the early return, so a force never carries over into a second step.
    const CGVector force = pendingForce_;
    pendingForce_ = CGVector();
    if (!isDynamic || !(dt > 0)) return;
    const CGFloat m = mass();
    CGVector a;
    if (affectedByGravity) a = CGVector(gravity.dx * kPointsPerMeter, gravity.dy * kPointsPerMeter);
    if (m > 0) {
        a.dx += force.dx / m * kPointsPerMeter;
        a.dy += force.dy / m * kPointsPerMeter;
    }
    // Semi-implicit Euler: the new velocity moves the body in the same step.
    velocity.dx += a.dx * dt;
    velocity.dy += a.dy * dt;
    position.x += velocity.dx * dt;
    position.y += velocity.dy * dt;
    rotation += angularVelocity * dt;
}

namespace {

// Bodies move in scene coordinates (gravity points down the screen whatever the parents'
// scale or rotation); the result goes back into the node's parent.
void stepTree(SKNode& node, SKScene& scene, CGVector gravity, double dt) {
    // Returning here skips the whole subtree; forces on its bodies stay pending until it is
    // stepped again.
    if (node.isPaused()) return;
    if (const auto& body = node.physicsBody(); body && body->isDynamic && node.parent()) {
        SKNode* parent = node.parent();
        const CGPoint before = parent->convertPointTo(node.position(), &scene);
        CGPoint after = before;
        CGFloat rotation = node.zRotation();
        body->step(after, rotation, gravity, dt);
        const CGPoint delta(after.x - before.x, after.y - before.y);
        // Converting a point also applies the parent's offset, so the converted origin is
        // subtracted to leave only rotation and scale. With the parent at (100, 0) and scale 2, a
        // delta of (10, 0) gives -45 - (-50) = 5.
        const CGPoint origin = parent->convertPointFrom(CGPoint(), &scene);
        const CGPoint moved = parent->convertPointFrom(delta, &scene);
        node.setPosition(CGPoint(node.position().x + moved.x - origin.x,
                                 node.position().y + moved.y - origin.y));
        node.setZRotation(rotation);
    }
    for (const auto& child : node.children()) stepTree(*child, scene, gravity, dt);
}

}  // namespace

void SKScene::simulatePhysics(double dt) {
    const double scaled = dt * physicsWorld().speed;
    if (!(scaled > 0)) return;
    stepTree(*this, *this, physicsWorld().gravity, scaled);
}
