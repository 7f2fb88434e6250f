/*
 * Turns each failure kind into the text the client prints. Only the plain error kind reads the
 * text given at construction; a text passed along with another kind is ignored. The return after
 * the switch answers for a value that matches none of the cases.
 */
#include "libs_oxmira/GameCenter/GameCenterClientError.h"

std::string GameCenterClientError::message() const {
    switch (kind_) {
        case Kind::error: return text_ ? *text_ : "nil";
        case Kind::cantCachingGKAchievementDescription:
            return "Can't caching GKAchievementDescription\n( Have you create achievements in ItuneConnect ? )";
        case Kind::cantCachingGKAchievement:
            return "Can' t caching GKAchievement\n( Have you create achievements in ItuneConnect ? )";
        case Kind::noAchievement:
            return "No GKAchievement and GKAchievementDescription\n\n( Have you create achievements in ItuneConnect ? )";
        case Kind::empty: return "\nThe parameter is empty";
        case Kind::noConnection: return "No internet connection";
        case Kind::notLogin: return "User is not identified to game center";
        case Kind::noDelegate: return "\nDelegate UIViewController not added";
    }
    return "nil";
}
