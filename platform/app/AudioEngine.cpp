/*
 * Turns the game's sound requests into mixer calls, or into log entries alone when the recording
 * output is chosen. Requests are logged before they are carried out, then go on to the mixer only
 * if deviceOpen_ is set, which happens once the whole device set-up has succeeded. File names pass
 * through resolve() into chunkFor() or musicFor(), whose caches keep what they load until the
 * destructor. The game's pause and the application's suspension are separate flags, and sound runs
 * only while both are clear.
 */
#include "platform/app/AudioEngine.h"

#include <SDL2/SDL.h>
#include <alsa/error.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/app/MixerLibrary.h"
#include "platform/foundation/Console.h"
#include "platform/scene/Resources.h"

namespace {

constexpr int kChannels = 32;
constexpr int kFrequency = 44100;
// At 44100 frames a second, 1024 frames are about 23 ms of sound per buffer: fewer shorten the
// delay before an effect is heard but leave less time to refill.
constexpr int kChunkFrames = 1024;
constexpr const char* kFolder = "sounds/";
const std::vector<std::string> kShippedExtensions = {".ogg", ".wav", ".flac"};

// The slot is built on first use, and an engine still in it at normal process exit is destroyed
// along with it.
std::unique_ptr<AudioEngine>& sharedSlot() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

// The braces fill Call by position, so the order here must stay that of the struct's fields.
AudioEngine::Call call(std::string op, std::string file = {}, float gain = 1, bool loop = false,
                      float pitch = 1, float pan = 0) {
    return {std::move(op), std::move(file), gain, loop, pitch, pan};
}

// ALSA's own messages (a machine without a sound card gets eight lines of them at every start)
// go nowhere; when no device opens, the engine says so in one line of its own.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Maps 0..1 onto the mixer's 0..128 and clamps first: 0.5 gives 64, 1.5 gives 128.
int mixVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// The old engine has to go first: a lone reset(new ...) would construct the new one while the old
// still held the device, and the old destructor would then halt and close the mixer under it.
// Pointers from an earlier start() dangle afterwards.
AudioEngine* AudioEngine::start(Output output) {
    sharedSlot().reset();
    sharedSlot().reset(new AudioEngine(output));
    return sharedSlot().get();
}

AudioEngine* AudioEngine::shared() { return sharedSlot().get(); }

void AudioEngine::shutdown() { sharedSlot().reset(); }

AudioEngine::AudioEngine(Output output) : output_(output) {
    if (output_ == Output::Recording) {
        recording_ = true;
        return;
    }
    openDevice();
}

void AudioEngine::openDevice() {
    // SDL loads the same libasound this binary links, so the handler holds for its driver too.
    snd_lib_error_set_handler(quietAlsa);
    // mix_ can be set while a later step fails, so the other methods test deviceOpen_, not mix_.
    mix_ = MixerLibrary::get();
    if (!mix_) {
        Console::line(std::string("Audio: no sound library (") + MixerLibrary::missing() + "); the game runs muted");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Console::line(std::string("Audio: no audio device (") + SDL_GetError() + "); the game runs muted");
        return;
    }
    if (mix_->OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        Console::line(std::string("Audio: no audio device (") + SDL_GetError() + "); the game runs muted");
        // Balances the SDL_InitSubSystem above, since the destructor does nothing for an engine
        // whose device never opened.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    mix_->Init(MIX_INIT_OGG | MIX_INIT_FLAC);  // WAV needs no decoder; the others are optional
    mix_->AllocateChannels(kChannels);
    // One slot per mixer channel, indexed by channel number; 0 marks a channel that has been given
    // no effect.
    channelIds_.assign(kChannels, 0);
    deviceOpen_ = true;
}

// Playback halts before the chunks and tracks it reads are freed, and they are freed while the
// mixer is still open; the audio subsystem goes last because the mixer runs on it.
AudioEngine::~AudioEngine() {
    if (!deviceOpen_) return;
    mix_->HaltChannel(-1);
    mix_->HaltMusic();
    for (auto& [name, chunk] : chunks_) mix_->FreeChunk(chunk);
    for (auto& [name, track] : tracks_) mix_->FreeMusic(track);
    mix_->CloseAudio();
    mix_->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::optional<std::string> AudioEngine::resolve(std::string_view file) {
    const std::string name = kFolder + std::string(file);
    if (auto exact = Resources::find(name)) return exact;
    std::string stem = name;
    // The dot must come after the last slash to count as an extension: "Ding 1.mp3" is cut to
    // "sounds/Ding 1", while "v1.2/ding" keeps its folder name whole.
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot > stem.find_last_of('/')) stem.erase(dot);
    return Resources::findWithExtensions(stem, kShippedExtensions);
}

void AudioEngine::record(Call call) {
    if (recording_) calls_.push_back(std::move(call));
}

// Failed loads are not cached, so a missing file is tried again at each request; this list keeps
// the console to one line per name.
void AudioEngine::reportMissing(std::string_view file) {
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), file) != reportedMissing_.end())
        return;
    reportedMissing_.emplace_back(file);
    Console::line("Audio: cannot load \"" + std::string(file) + "\"");
}

// The cache key is the name as the caller gave it, not the resolved path, so two names that
// resolve to one file load it twice. Chunks are not evicted, so one that is still sounding can't
// be freed under the mixer.
Mix_Chunk* AudioEngine::chunkFor(std::string_view file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (auto path = resolve(file)) chunk = mix_->LoadWAV(path->c_str());
    if (!chunk) {
        reportMissing(file);
        return nullptr;
    }
    chunks_.emplace(std::string(file), chunk);
    return chunk;
}

Mix_Music* AudioEngine::musicFor(std::string_view file) {
    if (auto it = tracks_.find(file); it != tracks_.end()) return it->second;
    Mix_Music* track = nullptr;
    if (auto path = resolve(file)) track = mix_->LoadMUS(path->c_str());
    if (!track) {
        reportMissing(file);
        return nullptr;
    }
    tracks_.emplace(std::string(file), track);
    return track;
}

bool AudioEngine::preloadEffect(std::string_view file) {
    record(call("preloadEffect", std::string(file)));
    // Without a device nothing is decoded, so true here means only that the file was found.
    if (!deviceOpen_) return resolve(file).has_value();
    return chunkFor(file) != nullptr;
}

bool AudioEngine::preloadBackgroundMusic(std::string_view file) {
    record(call("preloadMusic", std::string(file)));
    if (!deviceOpen_) return resolve(file).has_value();
    return musicFor(file) != nullptr;
}

AudioEngine::EffectId AudioEngine::playEffect(std::string_view file, float pitch, float pan,
                                              float gain, bool loop) {
    record(call("playEffect", std::string(file), gain, loop, pitch, pan));
    // The recording output hands out an id without looking for the file, so a missing sound still
    // counts as playing in a test. This depends on output_, not recording_: switching the log off
    // doesn't change it.
    if (output_ == Output::Recording) {
        const EffectId id = nextId_++;
        recordedPlaying_.push_back(id);
        return id;
    }
    if (!deviceOpen_) return 0;
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return 0;
    // Channel -1 asks for the first free one, and the last argument counts repeats: 0 plays once,
    // -1 loops without end. With all channels busy the result is -1 and the caller gets 0.
    const int channel = mix_->PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= int(channelIds_.size())) return 0;
    mix_->Volume(channel, mixVolume(gain));
    // Clamping keeps both sides within 0..255 for the Uint8 casts. A pan of 0.5 gives left 128 and
    // right 255; -1 gives left 255 and right 0.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Constant-sum panning: centre leaves both sides at full level.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    mix_->SetPanning(channel, left, right);
    // The earlier pause reached only channels playing at that time, so a new one must be paused by
    // itself.
    if (paused_ || suspended_) mix_->Pause(channel);
    const EffectId id = nextId_++;
    channelIds_[channel] = id;
    return id;
}

void AudioEngine::stopEffect(EffectId id) {
    record(call("stopEffect"));
    if (id == 0) return;
    if (output_ == Output::Recording) {
        std::erase(recordedPlaying_, id);
        return;
    }
    // An effect that ended by itself leaves its id in the slot until the channel is used again,
    // when playEffect() overwrites it. A late stop therefore halts an idle channel or matches
    // nothing, and can't cut off a newer sound.
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (channelIds_[ch] == id) {
            mix_->HaltChannel(int(ch));
            channelIds_[ch] = 0;
        }
    }
}

void AudioEngine::stopAllEffects() {
    record(call("stopAllEffects"));
    recordedPlaying_.clear();
    if (!deviceOpen_) return;
    mix_->HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

int AudioEngine::playingEffectCount() const {
    if (output_ == Output::Recording) return int(recordedPlaying_.size());
    if (!deviceOpen_) return 0;
    // Paused channels count as playing here.
    return mix_->Playing(-1);
}

void AudioEngine::applyMusicVolume() {
    if (!deviceOpen_) return;
    // Either mute wins, and musicVolume_ is left untouched so that unmuting brings the old level
    // back.
    mix_->VolumeMusic(musicMuted_ || mutedAll_ ? 0 : mixVolume(musicVolume_));
}

void AudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    record(call("playMusic", std::string(file), musicVolume_, loop));
    musicFile_ = std::string(file);
    if (!deviceOpen_) {
        musicPlaying_ = output_ == Output::Recording;
        return;
    }
    Mix_Music* track = musicFor(file);
    if (!track) return;
    applyMusicVolume();
    // Music counts plays where channels count repeats, so a single run is 1 here and 0 in
    // playEffect().
    if (mix_->PlayMusic(track, loop ? -1 : 1) != 0) {
        reportMissing(file);
        return;
    }
    applyMusicVolume();  // some decoders reset the volume when a track starts
    if (paused_ || suspended_) mix_->PauseMusic();
}

void AudioEngine::stopBackgroundMusic() {
    record(call("stopMusic"));
    musicPlaying_ = false;
    musicFile_.clear();
    if (deviceOpen_) mix_->HaltMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (!deviceOpen_) return musicPlaying_;
    return mix_->PlayingMusic() != 0;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // The log gets the volume as passed, the engine the clamped one: 1.5 is logged as 1.5 and kept
    // as 1.
    record(call("musicVolume", "", volume));
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    applyMusicVolume();
}

void AudioEngine::setBackgroundMusicMuted(bool muted) {
    record(call("muteMusic", "", muted ? 1.0f : 0.0f));
    musicMuted_ = muted;
    applyMusicVolume();
}

void AudioEngine::setMuted(bool muted) {
    record(call("muteAll", "", muted ? 1.0f : 0.0f));
    mutedAll_ = muted;
    // The master volume covers the effect channels but not music, hence the separate call below.
    if (deviceOpen_) mix_->MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    applyMusicVolume();
}

void AudioEngine::configureSession(SessionSettings settings) {
    record(call("session"));
    session_ = settings;
}

void AudioEngine::pauseAll() {
    record(call("pauseAll"));
    paused_ = true;
    if (!deviceOpen_) return;
    mix_->Pause(-1);
    mix_->PauseMusic();
}

void AudioEngine::resumeAll() {
    record(call("resumeAll"));
    paused_ = false;
    // While suspended only the flag is cleared; setSuspended(false) then finds paused_ false and
    // does the resuming.
    if (!deviceOpen_ || suspended_) return;
    mix_->Resume(-1);
    mix_->ResumeMusic();
}

void AudioEngine::setSuspended(bool suspended) {
    // A repeated value returns before the log, so only real changes appear there.
    if (suspended == suspended_) return;
    record(call("suspend", "", suspended ? 1.0f : 0.0f));
    suspended_ = suspended;
    if (!deviceOpen_) return;
    if (suspended) {
        mix_->Pause(-1);
        mix_->PauseMusic();
    } else if (!paused_) {
        mix_->Resume(-1);
        mix_->ResumeMusic();
    }
}

void AudioEngine::interruptionBegan() {
    if (interrupted_) return;
    interrupted_ = true;
    // Must be read before pauseAll() sets paused_, or interruptionEnded() would take every
    // interruption for a pause by the game.
    pausedBeforeInterruption_ = paused_;
    pauseAll();
    if (interruption_) interruption_(true);
}

void AudioEngine::interruptionEnded() {
    if (!interrupted_) return;
    // Cleared before the observer runs, so a nested interruptionEnded() call from it returns at
    // once.
    interrupted_ = false;
    if (!pausedBeforeInterruption_) resumeAll();
    if (interruption_) interruption_(false);
}
