// GameCenterClientError: the Game Center client's failures, each with the message it prints.
#pragma once

#include <optional>
#include <string>

class GameCenterClientError {
public:
    enum class Kind {
        error,  // with an optional text
        cantCachingGKAchievementDescription,
        cantCachingGKAchievement,
        noAchievement,
        empty,
        noConnection,
        notLogin,
        noDelegate,
    };

    GameCenterClientError(Kind kind, std::optional<std::string> text = std::nullopt)
        : kind_(kind), text_(std::move(text)) {}

    Kind kind() const { return kind_; }
    // The message; for error, its text ("nil" when there is none).
    std::string message() const;
    static std::string message(Kind kind) { return GameCenterClientError(kind).message(); }

private:
    Kind kind_;
    std::optional<std::string> text_;
};
