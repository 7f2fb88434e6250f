#include "player/QVLUserSetting.h"

#include "platform/app/AudioEngine.h"
#include "platform/foundation/UserDefaults.h"

namespace {

std::shared_ptr<QVLUserSettingProtocol>& providerSlot() {
    static std::shared_ptr<QVLUserSettingProtocol> provider;
    return provider;
}

}  // namespace

QVLUserSetting& QVLUserSetting::shared() {
    static QVLUserSetting* instance = [] {
        auto* setting = new QVLUserSetting();  // lives as long as the process
        // Re-apply what is stored, so a stored music-off mutes the music from the first use on.
        UserDefaults& store = setting->store();
        if (store.holdsBoolean(kQVLSoundStateKey)) setting->setSoundEnabled(store.boolean(kQVLSoundStateKey));
        if (store.holdsBoolean(kQVLMusicStateKey)) setting->setMusicEnabled(store.boolean(kQVLMusicStateKey));
        if (store.holdsBoolean(kQVLVibrateStateKey))
            setting->setVibrateEnabled(store.boolean(kQVLVibrateStateKey));
        return setting;
    }();
    return *instance;
}

QVLUserSetting::QVLUserSetting(UserDefaults* store) : store_(store) {}

UserDefaults& QVLUserSetting::store() const { return store_ ? *store_ : UserDefaults::standard(); }

void QVLUserSetting::setProvider(std::shared_ptr<QVLUserSettingProtocol> provider) {
    providerSlot() = std::move(provider);
}

std::shared_ptr<QVLUserSettingProtocol> QVLUserSetting::provider() { return providerSlot(); }

bool QVLUserSetting::read(const char* key) const {
    // Only a stored Boolean counts; anything else reads as on and stays until the player sets it.
    return store().holdsBoolean(key) ? store().boolean(key) : true;
}

void QVLUserSetting::write(const char* key, bool on) {
    store().set(key, Value(on));
    store().synchronize();
}

bool QVLUserSetting::soundEnabled() const {
    if (auto p = providerSlot()) return p->sound();
    return read(kQVLSoundStateKey);
}

bool QVLUserSetting::musicEnabled() const {
    if (auto p = providerSlot()) return p->music();
    return read(kQVLMusicStateKey);
}

bool QVLUserSetting::vibrateEnabled() const {
    if (auto p = providerSlot()) return p->vibrate();
    return read(kQVLVibrateStateKey);
}

void QVLUserSetting::setSoundEnabled(bool on) {
    if (auto p = providerSlot()) return p->setSound(on);
    write(kQVLSoundStateKey, on);
}

void QVLUserSetting::setMusicEnabled(bool on) {
    if (auto p = providerSlot()) return p->setMusic(on);
    write(kQVLMusicStateKey, on);
    AudioEngine* engine = AudioEngine::shared();
    if (!engine) return;
    const bool music = musicEnabled();
    // The ambient sounds play as effects, so they go with the music.
    if (!music) engine->stopAllEffects();
    engine->setBackgroundMusicMuted(!music);
}

void QVLUserSetting::setVibrateEnabled(bool on) {
    if (auto p = providerSlot()) return p->setVibrate(on);
    write(kQVLVibrateStateKey, on);
}
