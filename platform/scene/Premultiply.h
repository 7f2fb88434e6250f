// Premultiplying straight-alpha pixels for upload: the textures hold colours premultiplied by
// their alpha, each rounded to the nearest, (c * a + 127) / 255, alpha unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

// `count` RGBA pixels (R first in memory) from src to dst; src and dst may be the same.
void premultiplyPixels(const std::uint8_t* src, std::uint8_t* dst, std::size_t count);
