// The one place that turns game events into sound: a code names an effect, the manager picks the
// file and volume (drawing from small bags without repeats, or by the combo step), plays the
// background music and ambient sounds, preloads at launch, and runs closures after a delay.
// Nothing plays while the sound switch is off; the music-side sounds follow the music switch.
// Static operations only, main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

enum class QVLSoundType : std::uint8_t {
    button = 0,
    ding = 1,
    blasterBonus = 2,
    multiLine = 3,
    areaBlaster = 4,
    createBlaster = 5,
    whooshSingle = 6,
    woodDrop = 7,
    woodDropAlt = 8,
    outOfLine = 9,
    mystery = 10,
    iconDrop = 11,
    dragPushWood = 12,
    whoosh = 13,     // the next file of the whoosh bag
    silent = 14,     // plays nothing
    place = 15,      // the next file of the place bag
    newBonus = 16,
    combo = 17,      // chosen by the parameter
    appear = 18,
    createBonus = 19,
    winGame = 20,
};

inline constexpr const char* kQVLBackgroundMusic = "Magical Garden.mp3";
inline constexpr float kQVLBackgroundMusicVolume = 0.5f;

// One file with the volume it plays at.
struct QVLSoundFile {
    const char* file;
    float volume;
};

class QVLSoundManager {
public:
    // The board plays code 7 when 100 x (a uniform draw in [0, 1]) is below this, else code 8.
    static inline double woodDropSplitPercent = 50.0;

    // Plays the code's effect. Only the combo reads the parameter: a whole number (a negative one
    // counts as 0); anything else plays combo entry 1.
    static void playSound(QVLSoundType code, const Value& parameter = Value());
    // asEffect: the file once as an effect, only while music is on. Otherwise the file becomes the
    // looping background music at that volume whatever the switch (the switch mutes it instead).
    static void playBackgroundSound(bool asEffect, std::string_view file, float volume);
    static void preloadSounds();
    // One step of the ambient chain: a random ambient sound, then the next step later.
    static void playBirdSound();
    // Runs the closure on the main queue after the delay truncated to whole seconds (under one
    // second, and negative delays: at the next turn of the queue).
    static void runAfterDelay(std::function<void()> closure, double seconds);

    // The tables, for callers that list them (and tests).
    static QVLSoundFile fileFor(QVLSoundType code);  // the fixed file of a code without a bag
    static const std::vector<QVLSoundFile>& whooshFiles();
    static const std::vector<QVLSoundFile>& placeFiles();
    static const std::vector<QVLSoundFile>& comboFiles();

    // The ambient sounds (none ship, so the chain ends at its first step).
    struct Ambient {
        std::string file;
        float volume;
        double extraDelay;  // seconds added to the random 5 to 20 s gap after this sound
    };
    static void setAmbientSounds(std::vector<Ambient> sounds);

    // Empties both bags, as at launch.
    static void resetBags();
};
