// AudioEngine: sound effects and one background-music track over SDL2_mixer.
//
// There is at most one engine, made by start() and reached through shared(); before start() (and
// after shutdown()) shared() is null and callers skip sound altogether. When no audio device can
// be opened the engine still exists but plays nothing: the game runs muted and the console says so
// in one line (the sound system's own messages on standard error are silenced). The recording
// output opens no device and keeps a log of the calls, for tests.
//
// Files are named as the game names them ("Ding 1.mp3") and looked up under "sounds/" in the
// resource folders: the exact name first, then the same stem with each extension the build ships
// (".ogg", ".wav", ".flac"), so the shipped file's extension always tells its real format.
//
// Main thread only. The engine owns every loaded chunk and track and frees them on shutdown.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;
struct MixerLibrary;
typedef struct _Mix_Music Mix_Music;

class AudioEngine {
public:
    enum class Output {
        Device,     // the system's audio device (SDL_AUDIODRIVER chooses the driver)
        Recording,  // no device: every call is logged (see calls()) and nothing is heard
    };

    // One logged call. op: "preloadEffect", "preloadMusic", "playEffect", "stopEffect",
    // "stopAllEffects", "playMusic", "stopMusic", "musicVolume", "muteMusic", "muteAll",
    // "pauseAll", "resumeAll", "suspend", "session".
    struct Call {
        std::string op;
        std::string file;   // as the caller named it (empty for calls without a file)
        float gain = 1;     // gain or volume; for the mute and suspend calls 1 (on) or 0
        bool loop = false;
        float pitch = 1;
        float pan = 0;
    };

    using EffectId = std::int64_t;  // 0 means nothing started

    // Makes the shared engine, replacing (and shutting down) an earlier one.
    static AudioEngine* start(Output output = Output::Device);
    static AudioEngine* shared();
    static void shutdown();

    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    Output output() const { return output_; }
    // True when sound reaches an audio device (false for the recording output and when no
    // device could be opened).
    bool deviceOpen() const { return deviceOpen_; }

    // The resource path a name resolves to, or none.
    static std::optional<std::string> resolve(std::string_view file);

    // Loads a file ahead of its first use; false when it cannot be found or decoded.
    bool preloadEffect(std::string_view file);
    bool preloadBackgroundMusic(std::string_view file);

    // Starts an effect: pitch is accepted for the callers' sake but the mixer plays at the file's
    // own pitch; pan from -1 (left) to 1 (right); gain from 0 to 1. Gives 0 when nothing starts
    // (missing file, no free channel, everything muted or no device).
    EffectId playEffect(std::string_view file, float pitch = 1, float pan = 0, float gain = 1,
                        bool loop = false);
    void stopEffect(EffectId id);
    void stopAllEffects();
    // Effects still sounding. With the recording output an effect counts until it is stopped.
    int playingEffectCount() const;

    // Starts the track (replacing the current one) at the current music volume.
    void playBackgroundMusic(std::string_view file, bool loop = true);
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    const std::string& backgroundMusicFile() const { return musicFile_; }
    void setBackgroundMusicVolume(float volume);  // 0 to 1
    float backgroundMusicVolume() const { return musicVolume_; }
    // Muted music keeps running at volume 0 and is heard again where it has got to.
    void setBackgroundMusicMuted(bool muted);
    bool backgroundMusicMuted() const { return musicMuted_; }
    // Silences effects and music together, without stopping them.
    void setMuted(bool muted);
    bool muted() const { return mutedAll_; }

    void pauseAll();
    void resumeAll();
    bool paused() const { return paused_; }

    // The application in the background (the host calls this on entering and leaving it): all
    // sound holds where it is, whatever the game's own pause says meanwhile, and goes on when the
    // application comes back unless the game has paused it. Effects and music started while
    // suspended wait paused.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    // How the game's audio shares the system with other applications. The desktop mixer always
    // plays alongside them and decodes in software, and has no silent switch: the settings are
    // kept (and logged as a "session" call) for whoever asks.
    struct SessionSettings {
        bool mixWithOthers = true;
        bool useHardwareDecoder = false;
        bool honourSilentSwitch = true;
    };
    void configureSession(SessionSettings settings);
    const SessionSettings& sessionSettings() const { return session_; }

    // An interruption (the device went away, the system took the audio): playback pauses and the
    // observer hears about it; when the interruption ends playback resumes unless it was paused
    // before, and the observer hears again.
    using InterruptionObserver = std::function<void(bool began)>;
    void setInterruptionObserver(InterruptionObserver observer) { interruption_ = std::move(observer); }
    void interruptionBegan();
    void interruptionEnded();

    // The call log (kept for the recording output, or after setRecording(true)).
    void setRecording(bool on) { recording_ = on; }
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

private:
    explicit AudioEngine(Output output);
    void openDevice();
    void record(Call call);
    Mix_Chunk* chunkFor(std::string_view file);
    Mix_Music* musicFor(std::string_view file);
    void applyMusicVolume();
    void reportMissing(std::string_view file);

    Output output_;
    SessionSettings session_;
    bool deviceOpen_ = false;
    bool recording_ = false;
    std::vector<Call> calls_;

    const MixerLibrary* mix_ = nullptr;  // once the device opens
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    std::map<std::string, Mix_Music*, std::less<>> tracks_;
    std::vector<std::string> reportedMissing_;

    EffectId nextId_ = 1;
    std::vector<EffectId> channelIds_;      // device: the effect each channel plays
    std::vector<EffectId> recordedPlaying_;  // recording: effects not yet stopped

    std::string musicFile_;
    bool musicPlaying_ = false;  // recording output; the device asks the mixer
    float musicVolume_ = 1;
    bool musicMuted_ = false;
    bool mutedAll_ = false;
    bool paused_ = false;
    bool suspended_ = false;
    bool pausedBeforeInterruption_ = false;
    bool interrupted_ = false;
    InterruptionObserver interruption_;
};
