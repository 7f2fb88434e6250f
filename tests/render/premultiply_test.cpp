#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/scene/Premultiply.h"

namespace {

// Every colour at every alpha, in each of the three colour channels, with the other two and the
// alpha as controls.
std::vector<std::uint8_t> everyPair() {
    std::vector<std::uint8_t> px;
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            px.insert(px.end(), {std::uint8_t(c), std::uint8_t(255 - c), std::uint8_t((c * 7) & 255), std::uint8_t(a)});
        }
    }
    return px;
}

}  // namespace

TEST(PremultiplyTest, EveryColourAtEveryAlphaRoundsToTheNearest) {
    const std::vector<std::uint8_t> src = everyPair();
    const size_t n = src.size() / 4;
    // Whole blocks of four and every tail, from every start, into another buffer and in place.
    for (const size_t skip : {0, 1, 2, 3}) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(std::to_string(skip) + (inPlace ? " in place" : " copied"));
            std::vector<std::uint8_t> out = src;
            premultiplyPixels((inPlace ? out.data() : src.data()) + skip * 4, out.data() + skip * 4, n - skip);
            int wrong = 0;
            for (size_t i = skip; i < n && wrong < 5; ++i) {
                const std::uint8_t* s = &src[i * 4];
                const std::uint8_t* d = &out[i * 4];
                for (int k = 0; k < 3; ++k) {
                    const int want = (s[k] * s[3] + 127) / 255;
                    if (d[k] != want) {
                        ++wrong;
                        ADD_FAILURE() << "pixel " << i << " channel " << k << ": " << int(s[k]) << " at alpha "
                                      << int(s[3]) << " gave " << int(d[k]) << ", not " << want;
                    }
                }
                if (d[3] != s[3]) ++wrong, ADD_FAILURE() << "pixel " << i << ": the alpha changed";
            }
            for (size_t i = 0; i < skip * 4; ++i) EXPECT_EQ(out[i], src[i]) << "a byte before the start was written";
        }
    }
}
