#include "platform/scene/Premultiply.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// c * a / 255 rounded to the nearest, without a division: t = c * a + 128, (t + t / 256) / 256.
inline std::uint32_t scaled(std::uint32_t c, std::uint32_t a) {
    const std::uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

void premultiplyPixels(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel in a 16-bit lane: c * a + 128 + its high byte stays
    // under 65536, so the lanes compute exactly what the scalar form does.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const auto times = [&](__m128i v) {
        __m128i a = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, a), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
        const __m128i out = _mm_packus_epi16(times(_mm_unpacklo_epi8(px, zero)), times(_mm_unpackhi_epi8(px, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4),
                         _mm_or_si128(_mm_andnot_si128(alphaBytes, out), _mm_and_si128(alphaBytes, px)));
    }
#endif
    for (; i < count; ++i) {
        const std::uint8_t* s = src + i * 4;
        std::uint8_t* d = dst + i * 4;
        const std::uint32_t a = s[3];
        d[0] = static_cast<std::uint8_t>(scaled(s[0], a));
        d[1] = static_cast<std::uint8_t>(scaled(s[1], a));
        d[2] = static_cast<std::uint8_t>(scaled(s[2], a));
        d[3] = static_cast<std::uint8_t>(a);
    }
}
