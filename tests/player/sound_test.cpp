/*
 * Plays sounds through QVLSoundManager and flips the switches of QVLUserSetting, then checks what
 * reached a recording audio engine. takePlayed() returns the effects since its last call and
 * clears the engine's log, so each check sees only the sounds requested just before it. The
 * shuffle bags, the ambient list, the switches and the main queue are shared by the whole process,
 * so tests depend on the fixture's reset or restore what they changed. Delays run on the frame
 * clock, and the last test uses a child process to see the first use of the switches.
 */
#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "PlayerTestSupport.h"

using Played = std::vector<std::string>;

class SoundTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        setting = &QVLUserSetting::shared();  // after the data folder is set
    }
    QVLUserSetting* setting = nullptr;
};

TEST_F(SoundTest, FixedCodesPlayTheirFilesAtTheirVolumes) {
    struct Case {
        QVLSoundType code;
        // The gain is printed with default stream formatting, so a full gain reads "@1" and not
        // "@1.0".
        const char* played;
    };
    const Case cases[] = {
        {QVLSoundType::button, "Button1.mp3@1"},
        {QVLSoundType::ding, "Ding 1.mp3@0.15"},
        {QVLSoundType::multiLine, "MultiLine.mp3@0.6"},
        {QVLSoundType::woodDrop, "WoodDrop1.mp3@1"},
        {QVLSoundType::woodDropAlt, "WoodDrop1.mp3@1"},
        {QVLSoundType::outOfLine, "OutOfLine.mp3@0.15"},
        {QVLSoundType::iconDrop, "icon_drop_1.mp3@0.4"},
        {QVLSoundType::dragPushWood, "11752727_drag-push-wood_by_mellowpine_preview.mp3@1"},
        {QVLSoundType::appear, "sound_appear_2.wav@0.6"},
        {QVLSoundType::winGame, "Happy Win Game.mp3@1"},
        {static_cast<QVLSoundType>(21), "Button1.mp3@1"},  // out of range: the button's file
    };
    for (const auto& c : cases) {
        QVLSoundManager::playSound(c.code);
        EXPECT_EQ(takePlayed(), Played{c.played}) << int(c.code);
    }
    // The silent code is valid but plays nothing, unlike the out-of-range 21 above, which falls
    // back to the button's file.
    QVLSoundManager::playSound(QVLSoundType::silent);
    EXPECT_TRUE(takePlayed().empty());
    for (const auto& call : engine_->calls()) EXPECT_EQ(call.pitch, 1.0f);
}

TEST_F(SoundTest, ComboStepPicksTheEntryAndAbsentParameterPlaysEntryOne) {
    struct Case {
        Value parameter;
        const char* played;
    };
    // Whole numbers index the entries from 0, so 4 plays match_5 at 0.85. Values past the end use
    // the last entry (12 sounds like 7) and negative ones the first. 3.0 counts as 3, while 2.5,
    // the string "3" and an absent value all play entry 1, match_2.
    const Case cases[] = {
        {Value(0), "match_1.mp3@0.6"},   {Value(4), "match_5.mp3@0.85"},
        {Value(7), "match_5.mp3@1"},     {Value(12), "match_5.mp3@1"},
        {Value(), "match_2.mp3@0.65"},   {Value("3"), "match_2.mp3@0.65"},
        {Value(2.5), "match_2.mp3@0.65"}, {Value(3.0), "match_4.mp3@0.75"},
        {Value(-2), "match_1.mp3@0.6"},
    };
    for (const auto& c : cases) {
        QVLSoundManager::playSound(QVLSoundType::combo, c.parameter);
        EXPECT_EQ(takePlayed(), Played{c.played}) << c.parameter.toJson().dump();
    }
}

TEST_F(SoundTest, BagsPlayEveryFileOncePerCycle) {
    // A multiset keeps duplicates, so a file played twice within the cycle would show up in the
    // comparison.
    std::multiset<std::string> firstCycle;
    for (int i = 0; i < 5; ++i) {
        QVLSoundManager::playSound(QVLSoundType::whoosh);
        for (const auto& p : takePlayed()) firstCycle.insert(p);
    }
    EXPECT_EQ(firstCycle, (std::multiset<std::string>{"Short_Whoosh_1.mp3@0.6", "Short_Whoosh_3.mp3@0.3",
                                                       "Short_Whoosh_7.mp3@0.3", "Short_Whoosh_10.mp3@0.3",
                                                       "Short_Whoosh_11.mp3@0.3"}));
    QVLSoundManager::playSound(QVLSoundType::whoosh);  // a new cycle starts
    EXPECT_EQ(takePlayed().size(), 1u);

    std::set<std::string> place;
    for (int i = 0; i < 3; ++i) {
        // The same parameter is passed three times and three different files come out, so it does
        // not pick an entry here as it does for the combo sound.
        QVLSoundManager::playSound(QVLSoundType::place, Value(3));
        for (const auto& p : takePlayed()) place.insert(p);
    }
    EXPECT_EQ(place, (std::set<std::string>{"WoodPlace1.mp3@1", "WoodPlace2.mp3@1", "WoodPlace3.mp3@1"}));

    // The order within a cycle comes from the process random source.
    auto order = [&](std::uint64_t start) {
        // The bags are emptied as well as the source reseeded: files left over from an unfinished
        // cycle would change the order even with the same seed.
        QVLSoundManager::resetBags();
        Random::reseed(start);
        Played all;
        for (int i = 0; i < 5; ++i) {
            QVLSoundManager::playSound(QVLSoundType::whoosh);
            for (const auto& p : takePlayed()) all.push_back(p);
        }
        return all;
    };
    EXPECT_EQ(order(11), order(11));
}

TEST_F(SoundTest, SoundOffSilencesEveryCodeWithoutAdvancingTheBagsAndPersists) {
    setting->setSoundEnabled(false);
    QVLSoundManager::playSound(QVLSoundType::whoosh);
    QVLSoundManager::playSound(QVLSoundType::button);
    QVLSoundManager::playSound(QVLSoundType::combo, Value(3));
    EXPECT_TRUE(takePlayed().empty());

    // A relaunch: a new store reading the same file, and switches over it.
    const std::string file = UserDefaults::standard().path();
    {
        // The second store reads the file as it stands, with no flush in this test, so
        // setSoundEnabled must already have written the switch out. The untouched switches read as
        // on.
        UserDefaults relaunched(file);
        QVLUserSetting again(&relaunched);
        EXPECT_FALSE(again.soundEnabled());
        EXPECT_TRUE(again.musicEnabled());
        EXPECT_TRUE(again.vibrateEnabled());
    }

    // The bag did not move while sound was off: five requests now play all five files.
    setting->setSoundEnabled(true);
    std::set<std::string> whooshes;
    for (int i = 0; i < 5; ++i) {
        QVLSoundManager::playSound(QVLSoundType::whoosh);
        for (const auto& p : takePlayed()) whooshes.insert(p);
    }
    // Had the silent request drawn from the bag, only four files would have been left in the
    // cycle, and the fifth request could have repeated one of them.
    EXPECT_EQ(whooshes.size(), 5u);
}

TEST_F(SoundTest, MusicOffStopsEffectsAndMutesTheRunningTrack) {
    // The first argument chooses the kind of playback: false starts the background music, true
    // plays the file as an effect that follows the music switch.
    QVLSoundManager::playBackgroundSound(false, kQVLBackgroundMusic, kQVLBackgroundMusicVolume);
    engine_->playEffect("ambient.mp3", 1, 0, 0.4f, true);
    // The music track is not counted here, so the one playing effect is the ambient sound, which
    // the switch must stop.
    ASSERT_EQ(engine_->playingEffectCount(), 1);

    setting->setMusicEnabled(false);
    EXPECT_EQ(engine_->playingEffectCount(), 0);
    EXPECT_TRUE(engine_->backgroundMusicMuted());
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying()) << "the track keeps running, silently";
    EXPECT_EQ(engine_->backgroundMusicFile(), kQVLBackgroundMusic);
    // Muting leaves the stored volume alone, so unmuting can bring the track back at 0.5.
    EXPECT_FLOAT_EQ(engine_->backgroundMusicVolume(), 0.5f);

    // Music-side effects are skipped while music is off; the music itself still starts (muted).
    engine_->clearCalls();
    QVLSoundManager::playBackgroundSound(true, "bird.mp3", 0.4f);
    EXPECT_TRUE(takePlayed().empty());
    // The track is started even while music is off, because switching music on later only unmutes;
    // it does not start anything.
    QVLSoundManager::playBackgroundSound(false, kQVLBackgroundMusic, 0.5f);
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    EXPECT_TRUE(engine_->backgroundMusicMuted());
    QVLSoundManager::playSound(QVLSoundType::button);
    EXPECT_EQ(takePlayed().size(), 1u) << "effects follow the sound switch, not music";

    setting->setMusicEnabled(true);
    EXPECT_FALSE(engine_->backgroundMusicMuted());
    EXPECT_EQ(engine_->playingEffectCount(), 1) << "the button only: stopped effects stay stopped";
    QVLSoundManager::playBackgroundSound(true, "bird.mp3", 0.4f);
    EXPECT_EQ(takePlayed(), Played{"bird.mp3@0.4"});

    // Without an engine the switch is still stored.
    AudioEngine::shutdown();
    setting->setMusicEnabled(false);
    EXPECT_FALSE(setting->musicEnabled());
    QVLSoundManager::playSound(QVLSoundType::button);  // nothing to play on, nothing breaks
    engine_ = AudioEngine::start(AudioEngine::Output::Recording);
}

TEST_F(SoundTest, SwitchesReadOnlyStoredBooleans) {
    auto& store = UserDefaults::standard();
    store.set("kQVLUserDefaultSoundStateString", false);  // without the X: not the sound switch
    // The stored 0 is ignored instead of being read as false, so music stays at its default of on,
    // while the real false under the vibrate key takes effect.
    store.set(kQVLMusicStateKey, 0);                       // a number is not a Boolean
    store.set(kQVLVibrateStateKey, false);
    EXPECT_TRUE(setting->soundEnabled());
    EXPECT_TRUE(setting->musicEnabled());
    EXPECT_FALSE(setting->vibrateEnabled());

    // Once a provider is installed, the switches are read from and written to it and the store is
    // bypassed. Its starting values differ from the store's, so each answer shows where it came
    // from.
    struct Provider : QVLUserSettingProtocol {
        bool s = false, m = false, v = true;
        bool sound() const override { return s; }
        void setSound(bool on) override { s = on; }
        bool music() const override { return m; }
        void setMusic(bool on) override { m = on; }
        bool vibrate() const override { return v; }
        void setVibrate(bool on) override { v = on; }
    };
    auto provider = std::make_shared<Provider>();
    QVLUserSetting::setProvider(provider);
    EXPECT_FALSE(setting->soundEnabled());
    setting->setMusicEnabled(true);
    EXPECT_TRUE(provider->m);
    EXPECT_EQ(store.integer(kQVLMusicStateKey), 0) << "the store is left alone";
    EXPECT_FALSE(engine_->backgroundMusicMuted());
    // The provider is static, so it is removed to hand the switches back to the store.
    QVLUserSetting::setProvider(nullptr);
}

TEST_F(SoundTest, PreloadOrder) {
    QVLSoundManager::preloadSounds();
    std::vector<std::string> got;
    // The whole call log is compared, operation and file together, so an extra, missing or
    // reordered preload fails. The music comes after all the effects.
    for (const auto& c : engine_->calls()) got.push_back(c.op + " " + c.file);
    const std::vector<std::string> want = {
        "preloadEffect Button1.mp3",         "preloadEffect WoodPlace1.mp3",
        "preloadEffect WoodPlace2.mp3",      "preloadEffect WoodPlace3.mp3",
        "preloadEffect Short_Whoosh_1.mp3",  "preloadEffect Short_Whoosh_3.mp3",
        "preloadEffect Short_Whoosh_7.mp3",  "preloadEffect Short_Whoosh_10.mp3",
        "preloadEffect Short_Whoosh_11.mp3", "preloadEffect MultiLine.mp3",
        "preloadEffect areablaster.mp3",     "preloadEffect create_blaster.mp3",
        "preloadMusic Magical Garden.mp3",
    };
    EXPECT_EQ(got, want);
}

TEST_F(SoundTest, RunAfterDelayTruncatesToWholeSeconds) {
    std::vector<std::string> ran;
    // The delay is cut, not rounded: 20.9 becomes 20 and 0.5 becomes 0. The negative delay is due
    // at once as well, and the two due jobs run in the order they were queued.
    QVLSoundManager::runAfterDelay([&] { ran.push_back("20.9"); }, 20.9);
    QVLSoundManager::runAfterDelay([&] { ran.push_back("0.5"); }, 0.5);
    QVLSoundManager::runAfterDelay([&] { ran.push_back("-3"); }, -3);
    // The argument is an absolute time on the frame clock, not a further delay, so the later calls
    // move to 19.99 s and then to 20 s.
    runMainQueueUntil(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"0.5", "-3"}));
    runMainQueueUntil(19.99);
    EXPECT_EQ(ran.size(), 2u);
    runMainQueueUntil(20.0);
    EXPECT_EQ(ran.back(), "20.9");
}

TEST_F(SoundTest, AmbientChainEndsAtOnceWithoutSoundsAndOtherwiseReschedules) {
    // The fixture sets no ambient sounds, so the list is empty: nothing is played and no further
    // call is queued.
    QVLSoundManager::playBirdSound();
    EXPECT_TRUE(takePlayed().empty());
    EXPECT_EQ(MainQueue::main().pendingCount(), 0u);

    QVLSoundManager::setAmbientSounds({{"bird.mp3", 0.4f, 20.5}});
    QVLSoundManager::playBirdSound();
    // The list is emptied after the first sound has played. It is shared state, so this also keeps
    // the bird from reaching later tests.
    QVLSoundManager::setAmbientSounds({});
    EXPECT_EQ(takePlayed(), Played{"bird.mp3@0.4"});
    EXPECT_TRUE(Console::contains("===== BirdSound: bird.mp3 _ delay Time: "));
    EXPECT_EQ(MainQueue::main().pendingCount(), 1u);
    // The earliest repeat is 5 + 20.5 = 25.5 s, cut to 25. Had the queued call run by 24.99 s, the
    // empty list would have ended the chain and the count would be 0.
    runMainQueueUntil(24.99);  // at least 5 + 20.5 s away, truncated
    EXPECT_EQ(MainQueue::main().pendingCount(), 1u);
}

// A new process with music stored off: the first use of the switches mutes the music. Run in a
// re-executed child so the shared instances are created afresh.
TEST_F(PlayerTest, RelaunchWithMusicOffMutesOnFirstUse) {
    // This style runs the test binary again for the child instead of only forking, so shared
    // objects created by earlier tests are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UserDefaults::standard().set(kQVLMusicStateKey, false);
    UserDefaults::standard().set(kQVLSoundStateKey, false);
    UserDefaults::standard().flush();  // on disk for the child
    const std::string root = dir_.string();
    // The child reports through its exit code, which is 0 only if both switches read as off and
    // the track is muted. The music is started before the first call to shared(), because that
    // first use has to mute a track that is already playing.
    EXPECT_EXIT(
        {
            Paths::setDataRoot(root);
            AudioEngine* engine = AudioEngine::start(AudioEngine::Output::Recording);
            engine->playBackgroundMusic(kQVLBackgroundMusic, true);
            const bool musicOff = !QVLUserSetting::shared().musicEnabled();
            const bool soundOff = !QVLUserSetting::shared().soundEnabled();
            std::exit(musicOff && soundOff && engine->backgroundMusicMuted() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
