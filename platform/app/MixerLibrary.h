// SDL_mixer, opened when a sound device is first opened rather than with the program: the
// library and the seventeen it brings (its decoders, a synthesiser with its sound servers) cost
// every run start-up time, and runs without a device (headless ones, which record the sound
// calls instead) never play anything. Private to AudioEngine.cpp, the only user of SDL_mixer.
#pragma once

#include <SDL2/SDL_mixer.h>

struct MixerLibrary {
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_LoadWAV) LoadWAV;
    decltype(&::Mix_LoadMUS) LoadMUS;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_FreeMusic) FreeMusic;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_PlayMusic) PlayMusic;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_HaltMusic) HaltMusic;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_VolumeMusic) VolumeMusic;
    decltype(&::Mix_MasterVolume) MasterVolume;
    decltype(&::Mix_SetPanning) SetPanning;
    decltype(&::Mix_Pause) Pause;
    decltype(&::Mix_Resume) Resume;
    decltype(&::Mix_PauseMusic) PauseMusic;
    decltype(&::Mix_ResumeMusic) ResumeMusic;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_PlayingMusic) PlayingMusic;

    // The library, opened once; none when it cannot be opened (missing() says why).
    static const MixerLibrary* get();
    static const char* missing();
};
