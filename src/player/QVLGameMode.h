// The four game modes. The raw value is what saves store; the mode word is what every per-mode
// key and file name ends in ("<prefix>_<word>"), so writers and readers form it from this one table.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class QVLGameMode : int { classic = 0, relax = 1, tetris = 2, match3 = 3 };

inline constexpr std::array<QVLGameMode, 4> kAllGameModes = {
    QVLGameMode::classic, QVLGameMode::relax, QVLGameMode::tetris, QVLGameMode::match3};

// The mode for raw values 0 to 3; none for anything else.
constexpr std::optional<QVLGameMode> gameModeFromRaw(long long raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<QVLGameMode>(raw);
}

constexpr int rawValue(QVLGameMode mode) { return static_cast<int>(mode); }

constexpr std::string_view modeWord(QVLGameMode mode) {
    switch (mode) {
        case QVLGameMode::classic: return "classic";
        case QVLGameMode::relax: return "relax";
        case QVLGameMode::tetris: return "tetris";
        case QVLGameMode::match3: return "match3";
    }
    return "classic";
}

// "<prefix>_<mode word>", the form of every per-mode key and file name.
inline std::string modeKey(std::string_view prefix, QVLGameMode mode) {
    std::string key(prefix);
    key += '_';
    key += modeWord(mode);
    return key;
}
