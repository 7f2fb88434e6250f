/*
 * Binds the SDL_mixer functions at run time instead of at link time. The first get() opens the
 * library and fills the table, later calls return the same pointer, and missing() returns the text
 * held in the string that the loader was given.
 */
#include "platform/app/MixerLibrary.h"

#include <string>

#include "platform/foundation/SharedLibrary.h"

namespace {

// The run-time name of the library the build was made against.
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

std::string g_missing;

}  // namespace

const MixerLibrary* MixerLibrary::get() {
    static const MixerLibrary* api = SharedLibrary::load<MixerLibrary>(kLibrary, g_missing, [](SharedLibrary& lib,
                                                                                                MixerLibrary& a) {
// The name serves twice: Mix_Volume is looked up and stored in a.Volume. The && chain stops at the
// first failed lookup.
#define QV_MIX(name) lib.find("Mix_" #name, a.name)
        return QV_MIX(OpenAudio) && QV_MIX(CloseAudio) && QV_MIX(Init) && QV_MIX(Quit) && QV_MIX(AllocateChannels) &&
               QV_MIX(LoadWAV) && QV_MIX(LoadMUS) && QV_MIX(FreeChunk) && QV_MIX(FreeMusic) && QV_MIX(PlayChannel) &&
               QV_MIX(PlayMusic) && QV_MIX(HaltChannel) && QV_MIX(HaltMusic) && QV_MIX(Volume) && QV_MIX(VolumeMusic) &&
               QV_MIX(MasterVolume) && QV_MIX(SetPanning) && QV_MIX(Pause) && QV_MIX(Resume) && QV_MIX(PauseMusic) &&
               QV_MIX(ResumeMusic) && QV_MIX(Playing) && QV_MIX(PlayingMusic);
#undef QV_MIX
    });
    return api;
}

const char* MixerLibrary::missing() { return g_missing.c_str(); }
