// QVLGlobalFeature: the game's own uses of the game service: the leaderboard screen behind the
// leaderboard buttons (or the offline message), and stamp counts reported to a mode's
// leaderboard. The service work itself is GameCenterClient's.
#pragma once

#include <optional>
#include <string>

#include "player/QVLGameMode.h"

class QVLGlobalFeature {
public:
    // Settings of the application, with the endings the service is set up with.
    static constexpr const char* kClassicLeaderboard = "com.quorvel.puzzle.totalstamp";
    static constexpr const char* kRelaxLeaderboard = "com.quorvel.puzzle.relaxmode";
    static constexpr const char* kUnusedLeaderboard = "unused";
    static constexpr const char* kConnectingText = "Connecting....";
    static constexpr const char* kOfflineText = "No internet connection";
    static constexpr double kOfflineMessageDelaySeconds = 1.0;

    // The leaderboard of a mode: classic and relax have their own, the others "unused"; no mode,
    // none (the screen opens on the list of leaderboards).
    static std::optional<std::string> leaderboardIdentifier(std::optional<QVLGameMode> mode);

    // "button_selected" with "Button_LeaderBoard", then the leaderboard screen when the network
    // is reachable (through the service's own page first for a player who is not signed in), or
    // the offline message over the game view.
    static void leaderBoard(std::optional<QVLGameMode> gameType);
    // A positive stamp count goes to the mode's leaderboard, with a console line.
    static void reportScore(int stampCount, QVLGameMode gameType);
    // "button_selected" with "Button_Rate", then the rating prompter's store review.
    static void rateApp();
};
