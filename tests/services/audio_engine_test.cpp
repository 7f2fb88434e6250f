#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "ServicesTestSupport.h"
#include "platform/app/AudioEngine.h"
#include "player/QVLSoundManager.h"
#include "player/QVLUserSetting.h"

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class AudioEngineTest : public ServicesTest {
protected:
    void TearDown() override {
        AudioEngine::shutdown();
        ServicesTest::TearDown();
    }
};

}  // namespace

TEST_F(AudioEngineTest, NamesResolveToTheShippedFileWithTheSameStem) {
    const auto ding = AudioEngine::resolve("Ding 1.mp3");
    ASSERT_TRUE(ding);
    EXPECT_EQ(std::filesystem::path(*ding).filename(), "Ding 1.wav");
    ASSERT_TRUE(AudioEngine::resolve("sound_appear_2.wav"));
    EXPECT_FALSE(AudioEngine::resolve("no such sound.mp3"));
    EXPECT_FALSE(AudioEngine::resolve("../sounds/Ding 1.mp3"));

    // Every file the sound table names ships.
    std::vector<std::string> names = {"Magical Garden.mp3"};
    for (int code = 0; code <= 20; ++code)
        names.push_back(QVLSoundManager::fileFor(static_cast<QVLSoundType>(code)).file);
    for (const auto* set : {&QVLSoundManager::whooshFiles(), &QVLSoundManager::placeFiles(),
                            &QVLSoundManager::comboFiles()})
        for (const auto& s : *set) names.push_back(s.file);
    for (const auto& name : names) EXPECT_TRUE(AudioEngine::resolve(name)) << name;
}

// Tests run with SDL_AUDIODRIVER=dummy (set by CTest): a device that opens and mixes silently.
TEST_F(AudioEngineTest, OnADeviceMutedMusicKeepsRunning) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioEngine* engine = AudioEngine::start();
    ASSERT_TRUE(engine->deviceOpen());
    EXPECT_EQ(AudioEngine::shared(), engine);

    EXPECT_TRUE(engine->preloadEffect("WoodPlace1.mp3"));
    EXPECT_FALSE(engine->preloadEffect("missing.mp3"));
    EXPECT_EQ(consoleLinesContaining("cannot load \"missing.mp3\""), 1);
    const auto id = engine->playEffect("WoodPlace1.mp3", 1, 0.5f, 0.8f, true);
    EXPECT_NE(id, 0);
    EXPECT_EQ(engine->playEffect("missing.mp3"), 0);
    EXPECT_EQ(consoleLinesContaining("missing.mp3"), 1) << "a missing file is reported once";
    EXPECT_EQ(engine->playingEffectCount(), 1);

    engine->setBackgroundMusicVolume(0.5f);
    engine->playBackgroundMusic("Magical Garden.mp3", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    engine->setBackgroundMusicMuted(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->setBackgroundMusicMuted(false);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    engine->setMuted(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    engine->setMuted(false);

    std::vector<bool> heard;
    engine->setInterruptionObserver([&](bool began) { heard.push_back(began); });
    engine->interruptionBegan();
    EXPECT_TRUE(engine->paused());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    engine->interruptionEnded();
    EXPECT_FALSE(engine->paused());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    engine->stopAllEffects();
    EXPECT_EQ(engine->playingEffectCount(), 0);
}

// The background holds every sound over the game's own pause and resume; coming back leaves
// the game's pause as the game set it.
TEST_F(AudioEngineTest, SuspendedSoundHoldsWhateverTheGameDoes) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioEngine* engine = AudioEngine::start();
    ASSERT_TRUE(engine->deviceOpen());
    // The mixer stamps a paused channel with SDL's tick count: in the very first millisecond
    // that is 0, which it reads as not paused.
    SDL_Delay(2);
    engine->playBackgroundMusic("Magical Garden.mp3", true);
    ASSERT_NE(engine->playEffect("WoodPlace1.mp3", 1, 0, 1, true), 0);
    auto held = [] { return Mix_PausedMusic() == 1 && Mix_Paused(-1) == Mix_Playing(-1); };
    ASSERT_FALSE(held());

    engine->setSuspended(true);
    EXPECT_TRUE(held());
    engine->interruptionBegan();
    engine->interruptionEnded();  // the game resumes while in the background: still silent
    EXPECT_FALSE(engine->paused());
    EXPECT_TRUE(held());
    ASSERT_NE(engine->playEffect("WoodPlace1.mp3", 1, 0, 1, true), 0);
    engine->playBackgroundMusic("Magical Garden.mp3", true);  // started again: waits too
    EXPECT_TRUE(held());
    EXPECT_EQ(Mix_Playing(-1), 2);
    engine->setSuspended(false);
    EXPECT_FALSE(held());
    EXPECT_EQ(Mix_Paused(-1), 0);

    // Paused by the game before the background: coming back keeps it paused.
    engine->pauseAll();
    engine->setSuspended(true);
    engine->setSuspended(false);
    EXPECT_TRUE(engine->paused());
    EXPECT_TRUE(held());
    engine->resumeAll();
    EXPECT_FALSE(held());
}

TEST_F(AudioEngineTest, WithoutAnyAudioDeviceTheGameRunsMutedWithOneLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    AudioEngine* engine = AudioEngine::start();
    ASSERT_NE(engine, nullptr) << "the engine exists, silent";
    EXPECT_FALSE(engine->deviceOpen());
    EXPECT_EQ(Console::lines().size(), 1u);
    EXPECT_EQ(consoleLinesContaining("no audio device"), 1);

    // The game's sound paths run on and stay quiet.
    QVLSoundManager::preloadSounds();
    QVLSoundManager::playSound(QVLSoundType::place);
    QVLSoundManager::playBackgroundSound(false, kQVLBackgroundMusic, 0.5f);
    QVLUserSetting::shared().setMusicEnabled(QVLUserSetting::shared().musicEnabled());
    EXPECT_EQ(engine->playEffect("Ding 1.mp3"), 0);
    EXPECT_EQ(engine->playingEffectCount(), 0);
    EXPECT_EQ(Console::lines().size(), 1u) << "nothing more is said";
}

// ALSA without the card it is asked for: its own complaints on standard error are silenced and
// the console has the engine's one line. (Where SDL has no ALSA driver the line says that.)
TEST_F(AudioEngineTest, TheSoundSystemsOwnErrorsStayOffStandardError) {
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    ScopedEnv device("AUDIODEV", "hw:99,0");
    const std::filesystem::path caught = std::filesystem::temp_directory_path() /
                                         ("qv-stderr-" + std::to_string(::getpid()) + ".txt");
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    ::close(file);
    AudioEngine* engine = AudioEngine::start();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(caught);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(caught);

    EXPECT_FALSE(engine->deviceOpen());
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    EXPECT_EQ(Console::lines().size(), 1u);
    EXPECT_EQ(consoleLinesContaining("no audio device"), 1);
}
