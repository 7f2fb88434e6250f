// SDL_image, opened the first time a picture is decoded or encoded through it rather than with
// the program: a returning player's launch reads its pictures from the raster cache and never
// needs it, nor the libraries it brings (TIFF, WebP, JBIG...). Private to the platform's picture
// code (textures, UIImage, the headless screenshots).
#pragma once

#include <SDL2/SDL_image.h>

struct ImageLibrary {
    decltype(&::IMG_Init) Init;
    decltype(&::IMG_Load) Load;
    decltype(&::IMG_LoadSVG_RW) LoadSVG_RW;
    decltype(&::IMG_LoadSizedSVG_RW) LoadSizedSVG_RW;
    decltype(&::IMG_LoadTyped_RW) LoadTyped_RW;
    decltype(&::IMG_SavePNG) SavePNG;
    decltype(&::IMG_SavePNG_RW) SavePNG_RW;
    decltype(&::IMG_isPNG) isPNG;
    decltype(&::IMG_isJPG) isJPG;
    decltype(&::IMG_isGIF) isGIF;

    // The library, opened once, from any thread; none when it cannot be opened, with the reason
    // set as SDL's error (so a failed decode says it where it says why it failed).
    static const ImageLibrary* get();
};
