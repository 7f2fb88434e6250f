/*
 * Runs the same checks on two emitter factories that share one signature. Each has to set position
 * and depth as asked, hand the emitter over without a parent and take it off the tree when its
 * duration ends. Time passes only through runSeconds on the root, so the emitters are added there
 * first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>

#include "OtherScripts/ProgressBarParticleSystem.h"
#include "OtherScripts/QVLParticleSystem.h"
#include "ProgressTestSupport.h"

namespace {

using Factory = std::function<std::shared_ptr<SKEmitterNode>(std::string_view, CGPoint, float, double)>;

struct FactoryCase {
    const char* name;
    Factory make;
};

const FactoryCase kFactories[] = {
    {"QVLParticleSystem", QVLParticleSystem::createEmitter},
    {"ProgressBarParticleSystem", ProgressBarParticleSystem::createEmitter},
};

class ParticleFactory : public EffectsTest {};

}  // namespace

TEST_F(ParticleFactory, PlacesTheEmitterAndTakesItAwayAfterItsDuration) {
    for (const auto& f : kFactories) {
        SCOPED_TRACE(f.name);
        auto root = SKNode::make();
        // This call names the file with its .sks ending and the next one without; both have to
        // load.
        auto timed = f.make("QVLProgressBarEffect.sks", {12, -7}, 3.5f, 1.5);
        // A duration of 0 means no removal, so this emitter must outlast the whole 6.55 s.
        auto forever = f.make("QVLProgressBarEffect", {0, 0}, 1, 0);
        ASSERT_TRUE(timed && forever);
        EXPECT_EQ(timed->parent(), nullptr);
        EXPECT_EQ(timed->position(), CGPoint(12, -7));
        EXPECT_FLOAT_EQ(timed->zPosition(), 3.5f);
        EXPECT_FLOAT_EQ(timed->particleZPosition, 3.5f);
        EXPECT_FALSE(timed->isUserInteractionEnabled());
        EXPECT_FALSE(timed->isPaused());
        root->addChild(timed);
        root->addChild(forever);

        // The checks at 1.45 s and 1.55 s lie on either side of the 1.5 s duration.
        runSeconds(*root, 1.45);
        EXPECT_EQ(timed->parent(), root.get());
        EXPECT_GT(timed->emittedCount(), 0);
        runSeconds(*root, 0.1);
        EXPECT_EQ(timed->parent(), nullptr);
        runSeconds(*root, 5);
        EXPECT_EQ(forever->parent(), root.get());

        // Cleared so that the single line counted below can only come from the failed load.
        Console::clear();
        EXPECT_FALSE(f.make("NoSuchEffect", {0, 0}, 0, 1));
        EXPECT_EQ(Console::lines().size(), 1u);
    }
}
