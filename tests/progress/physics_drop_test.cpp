/*
 * Drops a sprite with scripted random draws, so that the otherwise random push has an exact
 * expected value. One physics step is compared with the push and gravity worked out by hand, then
 * frames are run until the sprite leaves the scene. The scene has to hold the sprite before the
 * drop, since both the physics step and the frames are driven from the scene.
 */
#include <gtest/gtest.h>

#include <memory>

#include "OtherScripts/PhysicsDrop.h"
#include "ProgressTestSupport.h"
#include "platform/scene/SKPhysicsBody.h"
#include "platform/scene/SKScene.h"

namespace {

class PhysicsDrop : public EffectsTest {};

// Raw values that the unit draw turns into exactly 0, 0.5 and 1 (the draw is uniform over
// 2^24 + 1 steps, rejecting the lowest raw values).
constexpr std::uint32_t kStep = (1u << 24) + 1;
// One whole kStep lifts the raw value above the rejected ones without changing its remainder:
// kStep + 2^23 leaves 2^23, and 2^23 / 2^24 = 0.5.
constexpr std::uint32_t kZero = kStep;
constexpr std::uint32_t kHalf = kStep + (1u << 23);
constexpr std::uint32_t kOne = kStep + (1u << 24);

}  // namespace

TEST_F(PhysicsDrop, PushesBySizeAndForceThenRemovesTheSpriteAfterTwoSeconds) {
    struct Case {
        std::uint32_t r1, r2;
        double sideways, upwards;  // in units of the force
    };
    // The first draw gives the sideways share r1 - 0.5, the second the upward share 0.9 + 0.2 *
    // r2, so r2 = 1 gives 1.1.
    const Case cases[] = {{kZero, kOne, -0.5, 1.1}, {kOne, kZero, 0.5, 0.9}, {kHalf, kHalf, 0, 1.0}};
    for (const auto& c : cases) {
        auto scene = SKNode::make<SKScene>(CGSize{768, 1024});
        scene->physicsWorld().gravity = {0, -19};
        auto cell = SKSpriteNode::withColor(UIColor::white(), {84, 84});
        scene->addChild(cell);
        {
            ScriptedRandomScope draws({c.r1, c.r2});
            dropWithPhysics(*cell, 3500);
            // Exactly two draws are used; a third would shift every later draw in the game's
            // sequence.
            EXPECT_EQ(draws.source->left(), 0u);
        }
        const auto& body = cell->physicsBody();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->size(), CGSize(84, 84));
        EXPECT_TRUE(body->affectedByGravity);
        EXPECT_EQ(body->categoryBitMask, 8u);
        EXPECT_EQ(body->collisionBitMask, 8u);

        // One physics step: the push (once) plus gravity.
        const double dt = 1.0 / 60;
        scene->simulatePhysics(dt);
        // Turns a force into the speed gained in one step: force * points per metre / mass * dt.
        const double k = SKPhysicsBody::kPointsPerMeter / body->mass() * dt;
        EXPECT_NEAR(body->velocity.dx, 3500 * c.sideways * k, 1e-6);
        EXPECT_NEAR(body->velocity.dy, 3500 * c.upwards * k - 19 * SKPhysicsBody::kPointsPerMeter * dt, 1e-6);

        // 118 frames end at 1.97 s and three more at 2.02 s, on either side of the two seconds.
        runFrames(*scene, 118);
        EXPECT_EQ(cell->parent(), scene.get());
        runFrames(*scene, 3);
        EXPECT_EQ(cell->parent(), nullptr);
    }
}
