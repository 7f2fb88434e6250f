#include "platform/scene/ImageLibrary.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/foundation/SharedLibrary.h"

namespace {

// The run-time name of the library the build was made against.
constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";

std::string g_missing;

const ImageLibrary* open() {
    const auto* api = SharedLibrary::load<ImageLibrary>(kLibrary, g_missing, [](SharedLibrary& lib, ImageLibrary& a) {
#define QV_IMG(name) lib.find("IMG_" #name, a.name)
        return QV_IMG(Init) && QV_IMG(Load) && QV_IMG(LoadSVG_RW) && QV_IMG(LoadSizedSVG_RW) && QV_IMG(LoadTyped_RW) &&
               QV_IMG(SavePNG) && QV_IMG(SavePNG_RW) && QV_IMG(isPNG) && QV_IMG(isJPG) && QV_IMG(isGIF);
#undef QV_IMG
    });
    if (!api) return nullptr;
    // Its PNG decoder set up once, before any thread decodes.
    api->Init(IMG_INIT_PNG);
    return api;
}

}  // namespace

const ImageLibrary* ImageLibrary::get() {
    static const ImageLibrary* api = open();
    if (!api) SDL_SetError("%s", g_missing.c_str());
    return api;
}
