// The player's three switches (sound effects, background music, vibration), each on until turned
// off and kept in the user-defaults store. Setting music also applies it to the audio engine:
// off stops the playing effects (the ambient sounds are effects) and mutes the track, which
// keeps running and is heard again when music comes back on.
//
// A provider of the switches can be installed; while one is, every read and write goes to it and
// the store is left alone. The game installs none.
#pragma once

#include <memory>

class UserDefaults;

inline constexpr const char* kQVLSoundStateKey = "kQVLXUserDefaultSoundStateString";  // X: the stored name
inline constexpr const char* kQVLMusicStateKey = "kQVLUserDefaultMusicStateString";
inline constexpr const char* kQVLVibrateStateKey = "kQVLUserDefaultVibrateStateString";

class QVLUserSettingProtocol {
public:
    virtual ~QVLUserSettingProtocol() = default;
    virtual bool sound() const = 0;
    virtual void setSound(bool on) = 0;
    virtual bool music() const = 0;
    virtual void setMusic(bool on) = 0;
    virtual bool vibrate() const = 0;
    virtual void setVibrate(bool on) = 0;
};

class QVLUserSetting {
public:
    // Over the standard store; made on first use, which re-applies the stored switches (so a
    // stored music-off mutes the music as soon as the switches are first used).
    static QVLUserSetting& shared();
    // Over any store (tests: a second store reading the same file is a relaunch); null: the
    // standard store, looked up at each use since it follows the data folder.
    explicit QVLUserSetting(UserDefaults* store = nullptr);

    static void setProvider(std::shared_ptr<QVLUserSettingProtocol> provider);
    static std::shared_ptr<QVLUserSettingProtocol> provider();

    // The stored Boolean; on when absent or not a Boolean.
    bool soundEnabled() const;
    bool musicEnabled() const;
    bool vibrateEnabled() const;

    // Stored and synchronised at once.
    void setSoundEnabled(bool on);
    void setMusicEnabled(bool on);
    void setVibrateEnabled(bool on);

private:
    bool read(const char* key) const;
    void write(const char* key, bool on);
    UserDefaults& store() const;

    UserDefaults* store_;
};
