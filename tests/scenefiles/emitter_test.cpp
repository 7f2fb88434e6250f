/*
 * Steps SKEmitterNodes by hand and checks the births, movement, ageing and look of their
 * particles, and how their settings are loaded. Time reaches an emitter either through run(),
 * which evaluates the root of a tree in 1/60 s frames and so applies speed and pause, or directly
 * through advance() and advanceSimulationTime(). Births are rate times time, with the fraction
 * kept for the next step. The random source is shared state, which the fixture resets after each
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "SceneTestSupport.h"
#include "platform/foundation/Random.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKScene.h"

namespace {

class EmitterTest : public SceneDataTest {
protected:
    void TearDown() override {
        Random::setSource(nullptr);
        SceneDataTest::TearDown();
    }

    // A steady emitter without spread, so every particle is predictable.
    static std::shared_ptr<SKEmitterNode> plain(double birthRate, double lifetime) {
        auto e = SKNode::make<SKEmitterNode>();
        e->particleBirthRate = birthRate;
        e->particleLifetime = lifetime;
        return e;
    }

    static void run(SKNode& root, double seconds) {
        // Rounded to whole frames: 0.45 s are 27 steps.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) root.evaluateActions(1.0 / 60);
    }
};

}  // namespace

TEST_F(EmitterTest, ParticleFilesLoadByEitherNameInRadians) {
    for (const char* name : {"Burst", "Burst.sks", "Burst.json"}) {
        auto e = SKEmitterNode::fileNamed(name);
        ASSERT_TRUE(e) << name;
        EXPECT_DOUBLE_EQ(e->particleBirthRate, 30);
        EXPECT_EQ(e->numParticlesToEmit, 12);
        EXPECT_NEAR(e->emissionAngle, M_PI / 2, 1e-12);
        EXPECT_NEAR(e->emissionAngleRange, M_PI / 6, 1e-12);
        EXPECT_NEAR(e->particleRotationSpeed, M_PI, 1e-12);
        EXPECT_EQ(e->particleSize, CGSize(8, 8));
        ASSERT_EQ(e->particleColorSequence.size(), 2u);
        EXPECT_EQ(e->particleColorSequence.front().color, UIColor(1, 0, 0, 1));  // sorted by time
    }
    for (const char* name : {"NoSuchEffect.sks", "Damaged", "../Burst"}) {
        // Emptied for each name, so that the count below belongs to this failed load alone: null
        // is returned and exactly one line is written.
        Console::clear();
        EXPECT_FALSE(SKEmitterNode::fileNamed(name)) << name;
        EXPECT_EQ(Console::lines().size(), 1u) << name << "\n" << allLines();
    }
}

TEST_F(EmitterTest, EmitsTheGivenNumberThenStopsAndParticlesAgeOut) {
    auto root = SKNode::make();
    auto e = plain(10, 0.5);
    e->numParticlesToEmit = 3;
    root->addChild(e);
    run(*root, 0.45);  // births near 0.1, 0.2, 0.3 s
    EXPECT_EQ(e->emittedCount(), 3);
    EXPECT_EQ(e->particles().size(), 3u);
    run(*root, 0.55);  // the last one, born near 0.3 s, is gone by 0.8 s
    EXPECT_TRUE(e->particles().empty());
    run(*root, 2);
    EXPECT_EQ(e->emittedCount(), 3);
    EXPECT_TRUE(e->particles().empty());

    // Endless: fractional births carry over between steps.
    auto f = plain(2.5, 100);
    // 2.5 * 1.9 = 4.75 gives 4 births and leaves 0.75; the next step adds 2.5 * 0.2 = 0.5, which
    // makes 1.25 and so one more. Without the carried fraction the short step would give none.
    f->advanceSimulationTime(1.9);
    EXPECT_EQ(f->emittedCount(), 4);
    f->advanceSimulationTime(0.2);
    EXPECT_EQ(f->emittedCount(), 5);
    f->resetSimulation();
    EXPECT_EQ(f->emittedCount(), 0);
    EXPECT_TRUE(f->particles().empty());
}

TEST_F(EmitterTest, RunawayBirthRatesAndStepsAreBounded) {
    auto e = plain(30, 1e9);
    // A value over the limit is not clamped but refused, so the 30 set before stays; the limit of
    // 10000 itself is accepted below.
    e->applySettings(nlohmann::json{{"birthRate", 3e16}}, "Runaway.json");
    EXPECT_DOUBLE_EQ(e->particleBirthRate, 30);
    EXPECT_EQ(linesWith("Runaway.json"), 1u) << allLines();
    EXPECT_EQ(linesWith("\"birthRate\" is above 10000 particles per second; default kept"), 1u) << allLines();
    e->applySettings(nlohmann::json{{"birthRate", 10000}}, "Runaway.json");
    EXPECT_DOUBLE_EQ(e->particleBirthRate, 10000);

    // Rates set in code and steps of any length: never more than one step's most, never a NaN.
    struct Case {
        const char* what;
        double rate, step;
        // births is the total after the first step, afterNextFrame the total after one more frame.
        // At rate 50 that frame is worth 0.83 of a birth, so the total stays 10000 unless the
        // excess was carried over.
        int births, afterNextFrame;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"a huge rate", 1e300, 1.0 / 60, 10000, 20000},
        {"an infinite rate", inf, 1.0 / 60, 10000, 20000},
        {"an endless step", 50, inf, 10000, 10000},  // the excess is dropped, not owed
        {"a NaN rate", std::numeric_limits<double>::quiet_NaN(), 1, 0, 0},
        {"no rate, endless step", 0, inf, 0, 0},
    };
    // 0 * infinity is NaN too, so the last case must come out at 0 births just like the NaN rate.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = plain(c.rate, 1e9);
        f->advance(c.step);
        EXPECT_EQ(f->emittedCount(), c.births);
        f->advance(1.0 / 60);
        EXPECT_EQ(f->emittedCount(), c.afterNextFrame);
    }
}

TEST_F(EmitterTest, SpeedScalesAndPauseOrZeroSpeedFreezes) {
    auto root = SKNode::make();
    auto e = plain(60, 100);
    e->particleSpeed = 60;
    root->addChild(e);

    root->setSpeed(0);
    run(*root, 1);
    EXPECT_EQ(e->emittedCount(), 0);
    root->setSpeed(1);
    root->setPaused(true);
    run(*root, 1);
    EXPECT_EQ(e->emittedCount(), 0);

    root->setPaused(false);
    root->setSpeed(2);
    run(*root, 0.5);  // one second of emitter time
    EXPECT_NEAR(e->emittedCount(), 60, 1);
    ASSERT_FALSE(e->particles().empty());
    // 29 steps * 2/60 s * 60 points per second = 58; speed 2 on the root doubles the time each
    // frame is worth.
    const CGPoint first = e->particles().front().position;
    EXPECT_NEAR(first.x, 58, 1e-6);  // born at the end of the first step, then 29 steps of 2/60 s

    root->setPaused(true);
    run(*root, 1);
    EXPECT_EQ(e->particles().front().position, first);
}

TEST_F(EmitterTest, ParticlesLiveInTheTargetsCoordinates) {
    auto scene = SKNode::make<SKScene>(CGSize(768, 1024));
    auto holder = SKNode::make();
    holder->setPosition(CGPoint(10, 20));
    holder->setScale(2);
    scene->addChild(holder);
    // 61/60 of a birth per step is slightly more than one, so rounding cannot push a birth into
    // the following step.
    auto e = plain(61, 100);  // one birth a 1/60 s step
    e->particleSpeed = 100;
    e->emissionAngle = M_PI / 2;  // straight up
    e->setPosition(CGPoint(100, 50));
    e->targetNode = scene;
    holder->addChild(e);

    e->advance(1.0 / 60);
    ASSERT_EQ(e->particles().size(), 1u);
    // The birth place in the scene is 10 + 2 * 100 = 210 and 20 + 2 * 50 = 120. The holder's scale
    // shifts the birth place but does not touch the speed, which stays 100.
    EXPECT_NEAR(e->particles()[0].position.x, 210, 1e-9);
    EXPECT_NEAR(e->particles()[0].position.y, 120, 1e-9);
    EXPECT_NEAR(e->particles()[0].velocity.dx, 0, 1e-9);
    EXPECT_NEAR(e->particles()[0].velocity.dy, 100, 1e-9);

    // Moving the emitter leaves the born particle where it is; new ones start at the new place.
    e->setPosition(CGPoint(-100, 50));
    e->advance(1.0 / 60);
    ASSERT_EQ(e->particles().size(), 2u);
    EXPECT_NEAR(e->particles()[0].position.x, 210, 1e-9);
    EXPECT_NEAR(e->particles()[1].position.x, -190, 1e-9);

    // Without a target the emitter's own origin is the birth place.
    auto own = plain(61, 100);
    own->setPosition(CGPoint(100, 50));
    holder->addChild(own);
    own->advance(1.0 / 60);
    ASSERT_EQ(own->particles().size(), 1u);
    EXPECT_EQ(own->particles()[0].position, CGPoint());
}

TEST_F(EmitterTest, LookChangesOverTheParticlesLife) {
    auto e = plain(1000, 1);
    // 1000 a second over 0.01 s would be ten births; the limit leaves a single one, still of age 0
    // at the end of the step.
    e->numParticlesToEmit = 1;
    e->particleAlphaSpeed = -1.5;
    e->particleScaleSpeed = 0.5;
    e->particleColorSequence = {{0, UIColor(1, 0, 0, 1)}, {1, UIColor(0, 0, 1, 1)}};
    e->advance(0.01);
    ASSERT_EQ(e->particles().size(), 1u);
    EXPECT_EQ(e->particles()[0].color, UIColor(1, 0, 0, 1));
    e->advance(0.5);
    const auto& p = e->particles()[0];
    // At age 0.5: alpha 1 - 1.5 * 0.5, scale 1 + 0.5 * 0.5, and the colour half way between red
    // and blue.
    EXPECT_NEAR(p.alpha, 0.25, 1e-9);
    EXPECT_NEAR(p.scale, 1.25, 1e-9);
    EXPECT_NEAR(p.color.red, 0.5, 1e-6);
    EXPECT_NEAR(p.color.blue, 0.5, 1e-6);
    e->advance(0.3);
    // At age 0.8 the alpha would be -0.2. A particle that has faded out still counts until its
    // lifetime is over.
    ASSERT_EQ(e->particles().size(), 1u);
    EXPECT_EQ(e->particles()[0].alpha, 0);  // clamped, not negative
    e->advance(0.2);  // age 1.0: its lifetime is over
    EXPECT_TRUE(e->particles().empty());
}

TEST_F(EmitterTest, SeededRunsRepeatAndCopiesKeepTheSettings) {
    auto e = SKEmitterNode::fileNamed("Burst");
    ASSERT_TRUE(e);
    e->particlePositionRange = CGVector(50, 10);
    e->particleSpeedRange = 20;
    Random::reseed(7);
    e->advanceSimulationTime(0.5);
    ASSERT_FALSE(e->particles().empty());

    auto c = e->copy();
    EXPECT_TRUE(c->particles().empty());
    EXPECT_EQ(c->emittedCount(), 0);
    // With the same seed the copy must make the same draws in the same order. It took over the
    // settings changed in code, but neither the particles nor the count.
    Random::reseed(7);
    c->advanceSimulationTime(0.5);
    ASSERT_EQ(c->particles().size(), e->particles().size());
    for (size_t i = 0; i < e->particles().size(); ++i) {
        EXPECT_EQ(c->particles()[i].position, e->particles()[i].position) << i;
        EXPECT_EQ(c->particles()[i].lifetime, e->particles()[i].lifetime) << i;
    }
    // The spread really is drawn: not every particle starts at the same x.
    bool differ = false;
    for (const auto& p : e->particles()) differ = differ || p.position.x != e->particles()[0].position.x;
    EXPECT_TRUE(differ);
}
