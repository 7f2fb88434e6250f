// The kinds of popup the guided first game and the boosters raise over the board. The raw text is
// what the did-show flags in the user-defaults store are keyed by.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class QVLGameSupporterType : int {
    gameplay_1 = 0,
    gameplay_2,
    gameplay_congra,
    rainbow,
    rainbow_video,
    speedup,
    speedup_congra,
    askforcontinue,
};

// Where a kind is stored as an index, this one stands for "no popup".
inline constexpr int kQVLNoGameSupporterIndex = 8;

constexpr std::string_view rawValue(QVLGameSupporterType type) {
    switch (type) {
        case QVLGameSupporterType::gameplay_1: return "play1";
        case QVLGameSupporterType::gameplay_2: return "play2";
        case QVLGameSupporterType::gameplay_congra: return "gameplay_congra";
        case QVLGameSupporterType::rainbow: return "rainbow";
        case QVLGameSupporterType::rainbow_video: return "rainbow_video";
        case QVLGameSupporterType::speedup: return "speedup";
        case QVLGameSupporterType::speedup_congra: return "speedup_congra";
        case QVLGameSupporterType::askforcontinue: return "askforcontinue";
    }
    return "play1";
}

constexpr std::optional<QVLGameSupporterType> gameSupporterTypeFromRaw(std::string_view raw) {
    for (int i = 0; i < kQVLNoGameSupporterIndex; ++i) {
        const auto type = static_cast<QVLGameSupporterType>(i);
        if (rawValue(type) == raw) return type;
    }
    return std::nullopt;
}

// The user-defaults key of the kind's did-show flag: "kQVLUserDefaultGSDidShow_" + raw value.
inline std::string gameSupporterDidShowKey(QVLGameSupporterType type) {
    return "kQVLUserDefaultGSDidShow_" + std::string(rawValue(type));
}
