// The process random source. Every random draw of the game goes through here, so a seeded run is
// deterministic; tests install a scripted source to force particular draws.
#pragma once

#include <cstdint>
#include <memory>

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint32_t next32() = 0;  // uniform over all 32-bit values
};

namespace Random {

// Replaces the source (none: back to the default seeded generator).
void setSource(std::shared_ptr<RandomSource> source);
// Reseeds the default generator and makes it the source.
void reseed(std::uint64_t startValue);

std::uint32_t uniform32();
// Uniform in 0 ... bound - 1 without modulo bias (rejection); a bound of 0 gives 0.
std::uint32_t uniformBelow(std::uint32_t bound);
// k / 2^24 with k uniform in 0 ... 2^24 inclusive (2^24 + 1 outcomes, so 1.0 can come out).
float unitClosed();
// Uniform in [0, 1) with 53 bits, for effects that need no particular distribution.
double unitOpen();

}  // namespace Random
