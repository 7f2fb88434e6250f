/*
 * Hands a sprite to the physics simulation with one random push, then lets an action on the sprite
 * end its life.
 */
#include "OtherScripts/PhysicsDrop.h"

#include "OtherScripts/GeometryUtils.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKPhysicsBody.h"

namespace {
constexpr std::uint32_t kDroppedCellMask = 8;
constexpr double kDropLifetimeSeconds = 2;
}  // namespace

void dropWithPhysics(SKSpriteNode& sprite, CGFloat force) {
    auto body = SKPhysicsBody::rectangleOf(sprite.size());
    body->affectedByGravity = true;
    // Category and collision share the bit, so dropped sprites also bounce off each other.
    body->collisionBitMask = kDroppedCellMask;
    body->categoryBitMask = kDroppedCellMask;
    sprite.setPhysicsBody(body);

    // Two draws in this order, so a seeded run throws the same way.
    const CGFloat r1 = CGFloatExt::random();
    const CGFloat r2 = CGFloatExt::random();
    // With force 100, r1 = 0.25 and r2 = 0.5 the push is (-25, 100).
    body->applyForce(CGVector{force * (r1 - 0.5), force * (0.9 + 0.2 * r2)},
                     CGPoint{sprite.width() / 2, sprite.height() / 2});

    sprite.run(SKAction::sequence({SKAction::wait(kDropLifetimeSeconds), SKAction::removeFromParent()}));
}
