// Reading screenshots back in tests: a PNG as 32-bit RGBA, and the colour of one pixel.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <memory>

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// None when the file is missing or unreadable.
inline Surface loadRGBA(const std::filesystem::path& p) {
    SDL_Surface* raw = IMG_Load(p.c_str());
    if (!raw) return {nullptr, SDL_FreeSurface};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return {rgba, SDL_FreeSurface};
}

// The pixel at (x, y) of an RGBA surface (rows top to bottom), as 0xRRGGBB.
inline std::uint32_t rgbAt(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}
