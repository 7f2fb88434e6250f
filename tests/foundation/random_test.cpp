/*
 * Tests Random with a scripted source, so that results and the number of draws are known exactly.
 * script() installs the source and TearDown takes it out again; the seeding test runs without one.
 */
#include <deque>
#include <memory>

#include <gtest/gtest.h>

#include "platform/foundation/Random.h"

namespace {

class ScriptedSource : public RandomSource {
public:
    explicit ScriptedSource(std::deque<std::uint32_t> values) : values_(std::move(values)) {}
    std::uint32_t next32() override {
        // Drawing more than expected is a failure in itself; the 0 only lets the call return.
        if (values_.empty()) {
            ADD_FAILURE() << "the script ran out";
            return 0;
        }
        const auto v = values_.front();
        values_.pop_front();
        ++drawn;
        return v;
    }
    int drawn = 0;

private:
    std::deque<std::uint32_t> values_;
};

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::setSource(nullptr); }
    std::shared_ptr<ScriptedSource> script(std::deque<std::uint32_t> values) {
        auto s = std::make_shared<ScriptedSource>(std::move(values));
        Random::setSource(s);
        return s;
    }
};

TEST_F(RandomTest, UniformBelowRejectsTheBiasedLowValues) {
    constexpr std::uint32_t kMax = 0xFFFFFFFFu;
    struct Row {
        std::uint32_t bound;
        std::deque<std::uint32_t> script;
        std::uint32_t result;
        int draws;
    };
    // Values below 2^32 mod bound are rejected and the rest reduced by the remainder: for 10, kMax
    // = 4294967295 gives 5. Bound 0 draws nothing, while bound 1 still uses up one value.
    const Row rows[] = {
        {0, {}, 0, 0},
        {1, {kMax}, 0, 1},
        {10, {5, 6}, 6, 2},         // 2^32 mod 10 = 6: 0 to 5 are rejected
        {10, {kMax}, 5, 1},
        {3, {0, 2}, 2, 2},          // 2^32 mod 3 = 1
        {1u << 31, {kMax}, (1u << 31) - 1, 1},
        {kMax, {0, kMax - 1}, kMax - 1, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bound);
        auto s = script(r.script);
        EXPECT_EQ(Random::uniformBelow(r.bound), r.result);
        EXPECT_EQ(s->drawn, r.draws);
    }
}

TEST_F(RandomTest, UnitClosedReachesBothEnds) {
    // unitClosed draws k uniformly in 0 ... 2^24 inclusive; 2^32 mod (2^24 + 1) = 2^24 + 1 - 256.
    constexpr std::uint32_t kTop = 1u << 24;
    constexpr std::uint32_t kThreshold = kTop + 1 - 256;
    // The remainders by 2^24 + 1 are 2^24, 0 and, after the rejected third value, 2^23, which
    // divided by 2^24 give 1, 0 and 0.5.
    auto s = script({kTop, kTop + 1, kThreshold - 1, kTop + 1 + kTop / 2});
    EXPECT_EQ(Random::unitClosed(), 1.0f);
    EXPECT_EQ(Random::unitClosed(), 0.0f);
    EXPECT_EQ(Random::unitClosed(), 0.5f);  // the value below the threshold was rejected
    EXPECT_EQ(s->drawn, 4);
}

TEST_F(RandomTest, SeedingRepeatsTheSequence) {
    Random::reseed(1234);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 8; ++i) first.push_back(Random::uniform32());
    Random::reseed(1234);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::uniform32(), first[i]);
    Random::reseed(1235);
    EXPECT_NE(Random::uniform32(), first[0]);
    for (int i = 0; i < 1000; ++i) {
        const double u = Random::unitOpen();
        ASSERT_GE(u, 0.0);
        // Unlike unitClosed, this range leaves out 1.
        ASSERT_LT(u, 1.0);
    }
}

}  // namespace
