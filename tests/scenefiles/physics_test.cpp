#include <gtest/gtest.h>

#include "platform/scene/SKPhysicsBody.h"
#include "platform/scene/SKScene.h"
#include "platform/scene/SKSpriteNode.h"

namespace {

constexpr double kStep = 1.0 / 60;
constexpr double k = SKPhysicsBody::kPointsPerMeter;

struct World {
    std::shared_ptr<SKScene> scene = SKNode::make<SKScene>(CGSize(768, 1024));
    World() { scene->physicsWorld().gravity = CGVector(0, -19); }

    std::shared_ptr<SKSpriteNode> cell(SKNode& parent) {
        auto s = SKNode::make<SKSpriteNode>();
        s->setSize(CGSize(84, 84));
        s->setPhysicsBody(SKPhysicsBody::rectangleOf(s->size()));
        parent.addChild(s);
        return s;
    }
};

}  // namespace

TEST(PhysicsBody, AOneStepForceThenABallisticFall) {
    World w;
    auto cell = w.cell(*w.scene);
    auto& body = *cell->physicsBody();
    EXPECT_NEAR(body.mass(), (84 / k) * (84 / k), 1e-12);
    body.applyForce(CGVector(1750, 3500), CGPoint(42, 42));

    w.scene->simulatePhysics(kStep);
    const double g = -19 * k;
    const CGVector v1((1750 / body.mass() * k) * kStep, (g + 3500 / body.mass() * k) * kStep);
    EXPECT_NEAR(body.velocity.dx, v1.dx, 1e-9);
    EXPECT_NEAR(body.velocity.dy, v1.dy, 1e-9);
    EXPECT_NEAR(cell->y(), v1.dy * kStep, 1e-9);  // semi-implicit: the new velocity moves it

    // The force is spent: from now on only gravity acts.
    w.scene->simulatePhysics(kStep);
    EXPECT_NEAR(body.velocity.dx, v1.dx, 1e-9);
    EXPECT_NEAR(body.velocity.dy, v1.dy + g * kStep, 1e-9);

    // The look the game relies on: a visible hop, then off the bottom of the screen in < 2 s.
    double apex = cell->y(), t = 2 * kStep;
    while (cell->y() > -512 - 42 && t < 5) {
        w.scene->simulatePhysics(kStep);
        apex = std::max(apex, cell->y());
        t += kStep;
    }
    EXPECT_GE(apex, 100);
    EXPECT_LE(apex, 300);
    EXPECT_LT(t, 2.0);
}

TEST(PhysicsBody, OnlyUnpausedDynamicBodiesMove) {
    World w;
    auto board = SKNode::make();
    w.scene->addChild(board);
    auto falling = w.cell(*w.scene);
    auto frozen = w.cell(*board);
    auto fixed = w.cell(*w.scene);
    fixed->physicsBody()->isDynamic = false;
    auto floating = w.cell(*w.scene);
    floating->physicsBody()->affectedByGravity = false;
    floating->physicsBody()->velocity = CGVector(30, 0);

    board->setPaused(true);
    for (int i = 0; i < 30; ++i) w.scene->simulatePhysics(kStep);
    EXPECT_LT(falling->y(), -10);
    EXPECT_EQ(frozen->position(), CGPoint());
    EXPECT_EQ(fixed->position(), CGPoint());
    EXPECT_NEAR(floating->x(), 15, 1e-9);
    EXPECT_NEAR(floating->y(), 0, 1e-9);

    // The paused board resumes where it stopped; a world at speed 0 stands still.
    board->setPaused(false);
    w.scene->physicsWorld().speed = 0;
    w.scene->simulatePhysics(kStep);
    EXPECT_EQ(frozen->position(), CGPoint());
    w.scene->physicsWorld().speed = 1;
    w.scene->simulatePhysics(kStep);
    EXPECT_LT(frozen->y(), 0);
}

TEST(PhysicsBody, FallsInSceneCoordinatesInsideAScaledParent) {
    World w;
    auto board = SKNode::make();
    board->setScale(0.5);
    board->setZRotation(M_PI / 2);  // the board's x axis points up the screen
    w.scene->addChild(board);
    auto inBoard = w.cell(*board);
    auto inScene = w.cell(*w.scene);
    for (int i = 0; i < 30; ++i) w.scene->simulatePhysics(kStep);
    const CGPoint seen = board->convertPointTo(inBoard->position(), w.scene.get());
    EXPECT_NEAR(seen.x, inScene->x(), 1e-9);
    EXPECT_NEAR(seen.y, inScene->y(), 1e-9);
    EXPECT_NEAR(inBoard->x(), 2 * inScene->y(), 1e-9);  // down the screen is -x of the board, doubled
}
