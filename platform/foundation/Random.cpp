/*
 * Holds one process-wide generator and turns its raw 32-bit draws into bounded integers and unit
 * fractions. The bounded and fractional draws go through uniform32, so a replaced source serves
 * them from the next draw on. The default generator starts from a fixed value, so without a reseed
 * it repeats the same sequence from run to run.
 */
#include "platform/foundation/Random.h"

namespace {

// splitmix64-seeded xoshiro128**: small, fast and good enough for a game.
class DefaultSource final : public RandomSource {
public:
    explicit DefaultSource(std::uint64_t start) { reseed(start); }
    void reseed(std::uint64_t start) {
        for (auto& w : s_) {
            start += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = start;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            w = static_cast<std::uint32_t>(z ^ (z >> 31));
        }
        // An all-zero state would stay zero for good, because a step only combines the words by
        // xor, shift and rotation.
        if (!(s_[0] | s_[1] | s_[2] | s_[3])) s_[0] = 1;
    }
    std::uint32_t next32() override {
        const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint32_t t = s_[1] << 9;
        s_[2] ^= s_[0]; s_[3] ^= s_[1]; s_[1] ^= s_[2]; s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 11);
        return result;
    }

private:
    static std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    std::uint32_t s_[4]{};
};

std::shared_ptr<RandomSource>& current() {
    static std::shared_ptr<RandomSource> source = std::make_shared<DefaultSource>(0x51A7C0DEull);
    return source;
}

}  // namespace

namespace Random {

void setSource(std::shared_ptr<RandomSource> source) {
    current() = source ? std::move(source) : std::make_shared<DefaultSource>(0x51A7C0DEull);
}

void reseed(std::uint64_t s) { current() = std::make_shared<DefaultSource>(s); }

std::uint32_t uniform32() { return current()->next32(); }

std::uint32_t uniformBelow(std::uint32_t bound) {
    if (bound == 0) return 0;
    // Reject the low values that would make the remainder biased.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
    // With bound 6 the threshold is 2^32 mod 6 = 4: draws 0 to 3 are redrawn, and the 4294967292
    // values left divide evenly by 6.
    for (;;) {
        const std::uint32_t r = uniform32();
        if (r >= threshold) return r % bound;
    }
}

float unitClosed() {
    constexpr std::uint32_t kSpan = (1u << 24) + 1;
    return static_cast<float>(uniformBelow(kSpan)) / static_cast<float>(1u << 24);
}

double unitOpen() {
    // The first draw gives the upper 27 bits and the second the lower 26; their 53-bit sum over
    // 2^53 stays below 1.
    const std::uint64_t hi = uniform32() >> 5, lo = uniform32() >> 6;
    return (static_cast<double>(hi) * 67108864.0 + static_cast<double>(lo)) / 9007199254740992.0;
}

}  // namespace Random
