// The game's own remote-configuration values, read afresh at every call (a fetch that arrives
// later changes what the next board gets, never a board already built), with built-in fallbacks
// for anything missing or unusable.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RemoteConfig;

// One speed level: from this stamp count on, a piece takes `interval` seconds per row.
struct QVLSpeedLevel {
    int threshold = 0;
    double interval = 0;
    friend bool operator==(const QVLSpeedLevel&, const QVLSpeedLevel&) = default;
};
using QVLSpeedTable = std::vector<QVLSpeedLevel>;  // ascending by threshold, first at 0

inline constexpr const char* kQVLSpeedLevelsDetailKey = "Quorvel_SpeedLevelsDetail";
inline constexpr const char* kQVLNumberOfStampsForEachRainbowKey = "Quorvel_NumberOfStampsForEachRainbow";
inline constexpr const char* kQVLShareFBPathKey = "Quorvel_ShareFBPath";
inline constexpr const char* kQVLBuiltInSpeedLevels = "2.4|0.2|16|15";
// The share link when remote configuration gives none.
inline constexpr const char* kQVLDefaultShareFBPath = "https://quorvel.example/play";

class QVLFirebaseConfig {
public:
    // "start|end|levels|step" from remote configuration (the built-in text when absent or
    // empty). May be empty: a level count below 1 gives no levels.
    static QVLSpeedTable speedLevels();
    // What a board uses: speedLevels(), or the built-in table with one console line when that is
    // empty, so a board never indexes an empty table.
    static QVLSpeedTable boardSpeedLevels();
    static int numberOfStampsForEachRainbow();
    static std::string shareFBPath();

    // The parsing and sampling behind speedLevels().
    static QVLSpeedTable speedLevelsFromText(std::string_view text);
    // Samples the parabola falling from start at x = 0 to end at x = total - 1, every step from 0
    // while x <= total; empty when total is below 0. Single precision throughout: the shipped
    // tables were tuned with these very values.
    static std::vector<std::pair<float, float>> speedCurvePoints(float start, float end, float total,
                                                                 float step);

    // The client the readers ask (the shared one unless a test sets another; null: shared).
    static void setConfig(RemoteConfig* config);

private:
    static RemoteConfig& config();
};
