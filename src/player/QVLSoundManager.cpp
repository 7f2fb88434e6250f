/*
 * Turns sound codes into files and volumes and hands them to the shared audio engine. A code leads
 * to a fixed table entry, to a random draw from a set, or to a combo step picked by the caller's
 * parameter. The draw bags and the ambient list are shared by the whole process, so they outlive
 * any one board. Ambient sounds run as a chain in which each one schedules the next through the
 * main queue. Without an engine nothing is played or preloaded.
 */
#include "player/QVLSoundManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "platform/app/AudioEngine.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Random.h"
#include "player/QVLUserSetting.h"

namespace {

// Codes 0 to 20; the bag and combo codes (13, 15, 17) and the silent code have no fixed file.
const QVLSoundFile kFixed[21] = {
    {"Button1.mp3", 1.0f},
    {"Ding 1.mp3", 0.15f},
    {"blaster_bonus.mp3", 1.0f},
    {"MultiLine.mp3", 0.6f},
    {"areablaster.mp3", 0.8f},
    {"create_blaster.mp3", 1.0f},
    {"Short_Whoosh_1.mp3", 1.0f},
    {"WoodDrop1.mp3", 1.0f},
    {"WoodDrop1.mp3", 1.0f},
    {"OutOfLine.mp3", 0.15f},
    {"Mystery.mp3", 1.0f},
    {"icon_drop_1.mp3", 0.4f},
    {"11752727_drag-push-wood_by_mellowpine_preview.mp3", 1.0f},
    {nullptr, 0},
    {nullptr, 0},
    {nullptr, 0},
    {"New Bonus.mp3", 0.6f},
    {nullptr, 0},
    {"sound_appear_2.wav", 0.6f},
    {"create_bonus.mp3", 1.0f},
    {"Happy Win Game.mp3", 1.0f},
};

const std::vector<QVLSoundFile> kWhoosh = {
    {"Short_Whoosh_1.mp3", 0.6f},  {"Short_Whoosh_3.mp3", 0.3f},  {"Short_Whoosh_7.mp3", 0.3f},
    {"Short_Whoosh_10.mp3", 0.3f}, {"Short_Whoosh_11.mp3", 0.3f},
};

const std::vector<QVLSoundFile> kPlace = {
    {"WoodPlace1.mp3", 1.0f}, {"WoodPlace2.mp3", 1.0f}, {"WoodPlace3.mp3", 1.0f}};

// Indexed by combo step. From step 4 on the file stays the same and only the volume rises, from
// 0.85 to 1.0.
const std::vector<QVLSoundFile> kCombo = {
    {"match_1.mp3", 0.6f},  {"match_2.mp3", 0.65f}, {"match_3.mp3", 0.7f}, {"match_4.mp3", 0.75f},
    {"match_5.mp3", 0.85f}, {"match_5.mp3", 0.9f},  {"match_5.mp3", 0.95f}, {"match_5.mp3", 1.0f},
};

// Draw bags: the indices not yet played in this cycle of each set.
std::vector<size_t> whooshBag;
std::vector<size_t> placeBag;

std::vector<QVLSoundManager::Ambient> ambientSounds;

// Draws without repeats until the set is used up: with three files, the bag 0, 1, 2 may give 1,
// then pick from 0, 2. An empty bag is refilled first, so the last sound of one cycle can also
// open the next. The set must not be empty.
size_t drawFrom(std::vector<size_t>& bag, size_t setSize) {
    if (bag.empty()) {
        bag.resize(setSize);
        std::iota(bag.begin(), bag.end(), size_t{0});
    }
    const size_t position = Random::uniformBelow(static_cast<std::uint32_t>(bag.size()));
    const size_t index = bag[position];
    bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(position));
    return index;
}

// The combo step the board passes: a whole number, else entry 1.
size_t comboIndex(const Value& parameter) {
    long long k = 1;
    if (parameter.isInteger()) {
        k = *parameter.asInteger();
    } else if (parameter.isReal()) {
        const double d = *parameter.asNumber();
        // The range is cut before the cast because converting a double that does not fit is
        // undefined. Fractions, NaN and infinities keep step 1.
        if (std::isfinite(d) && d == std::trunc(d)) k = d > 1e9 ? 1000000000LL : d < -1e9 ? -1 : (long long)d;
    }
    // Steps past the table use its last entry: 3.0 gives 3, 12 gives 7, -4 gives 0 and 2.5 gives
    // 1.
    return static_cast<size_t>(std::clamp(k, 0LL, 7LL));
}

void play(const QVLSoundFile& sound) {
    if (auto* engine = AudioEngine::shared()) engine->playEffect(sound.file, 1.0f, 0.0f, sound.volume, false);
}

// Shortest decimal text that reads back as the same double; empty if the conversion fails.
std::string shortest(double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? end : buf);
}

}  // namespace

QVLSoundFile QVLSoundManager::fileFor(QVLSoundType code) {
    // A negative code becomes a huge unsigned number, so the one upper check catches it too.
    // Entries with a null file also fall back to the first one.
    const auto raw = static_cast<size_t>(code);
    // A code outside 1 to 20 plays the button's file.
    if (raw > 20 || !kFixed[raw].file) return kFixed[0];
    return kFixed[raw];
}

const std::vector<QVLSoundFile>& QVLSoundManager::whooshFiles() { return kWhoosh; }
const std::vector<QVLSoundFile>& QVLSoundManager::placeFiles() { return kPlace; }
const std::vector<QVLSoundFile>& QVLSoundManager::comboFiles() { return kCombo; }

void QVLSoundManager::playSound(QVLSoundType code, const Value& parameter) {
    if (!AudioEngine::shared()) return;
    // Returning before the switch leaves the bags as they are, so muted sounds use up no draws.
    if (!QVLUserSetting::shared().soundEnabled()) return;
    switch (code) {
        case QVLSoundType::silent: return;
        case QVLSoundType::whoosh: play(kWhoosh[drawFrom(whooshBag, kWhoosh.size())]); return;
        case QVLSoundType::place: play(kPlace[drawFrom(placeBag, kPlace.size())]); return;
        case QVLSoundType::combo: play(kCombo[comboIndex(parameter)]); return;
        default: play(fileFor(code)); return;
    }
}

void QVLSoundManager::playBackgroundSound(bool asEffect, std::string_view file, float volume) {
    auto* engine = AudioEngine::shared();
    if (!engine) return;
    // Effects play once and only with the music setting on; the other branch sets the music volume
    // before starting a looping track.
    if (asEffect) {
        if (QVLUserSetting::shared().musicEnabled()) engine->playEffect(file, 1.0f, 0.0f, volume, false);
        return;
    }
    engine->setBackgroundMusicVolume(volume);
    engine->playBackgroundMusic(file, true);
}

void QVLSoundManager::preloadSounds() {
    auto* engine = AudioEngine::shared();
    if (!engine) return;
    engine->preloadEffect("Button1.mp3");
    for (const auto& s : kPlace) engine->preloadEffect(s.file);
    for (const auto& s : kWhoosh) engine->preloadEffect(s.file);
    engine->preloadEffect("MultiLine.mp3");
    engine->preloadEffect("areablaster.mp3");
    engine->preloadEffect("create_blaster.mp3");
    engine->preloadBackgroundMusic(kQVLBackgroundMusic);
    // Covers the ambient sounds set by now; a list set later is not preloaded by this call.
    for (const auto& a : ambientSounds) engine->preloadEffect(a.file);
}

// Each call starts its own endless chain, which ends only when a turn finds the list empty. With
// music off the turn is silent but still schedules the next one.
void QVLSoundManager::playBirdSound() {
    if (ambientSounds.empty()) return;
    const auto i = Random::uniformBelow(static_cast<std::uint32_t>(ambientSounds.size()));
    const Ambient sound = ambientSounds[i];
    playBackgroundSound(true, sound.file, sound.volume);
    // Gives 5 to 20 seconds. The wait then loses its fraction: 12.7 plus an extra 0.5 makes 13.2,
    // so the next turn comes after 13.
    const double delay = 5.0 + 15.0 * double(Random::unitClosed());
    Console::line("===== BirdSound: " + sound.file + " _ delay Time: " + shortest(delay) + " =====");
    runAfterDelay([] { playBirdSound(); }, delay + sound.extraDelay);
}

void QVLSoundManager::runAfterDelay(std::function<void()> closure, double seconds) {
    // Negative, NaN and infinite delays become 0, as does anything under one second.
    const double whole = std::isfinite(seconds) && seconds > 0 ? std::trunc(seconds) : 0.0;
    MainQueue::main().asyncAfter(whole, std::move(closure));
}

// A running chain picks from the new list at its next turn.
void QVLSoundManager::setAmbientSounds(std::vector<Ambient> sounds) { ambientSounds = std::move(sounds); }

// Empty bags make the next draw of each set start a full cycle.
void QVLSoundManager::resetBags() {
    whooshBag.clear();
    placeBag.clear();
}
