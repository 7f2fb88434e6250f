// The player's progress: per mode the best stamp count, the best points and the games played, all
// in the user-defaults store (no cache: every read goes to the store, every write is synchronised
// at once). It keeps the classic and relax best stamp counts in step with the cloud profile on
// login and account switch (as the account manager's delegate), pushes them up after a game, and
// logs the play-count milestones and the game-end events.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/QVLGameMode.h"
#include "social/FacebookAccountManager.h"

class UserDefaults;

inline constexpr const char* kQVLBestStampPrefix = "kQVLUserDefaultBestStamp10";
inline constexpr const char* kQVLBestScorePrefix = "kQVLUserDefaultBestScore";
inline constexpr const char* kQVLLegacyBestScoreKey = "kQVLUserDefaultRotateBestScoreString";
inline constexpr const char* kQVLPlayCountPrefix = "QVLPlayCount";

class QVLUserData : public FacebookAccountManagerDelegate {
public:
    // Over the standard store; made on first use, when it becomes the account manager's delegate.
    static QVLUserData& shared();
    // Over any store (tests; null: the standard store, looked up at each use since it follows
    // the data folder). Not a delegate until someone installs it as one.
    explicit QVLUserData(UserDefaults* store = nullptr);

    // Play counts that log "PLAY_<mode>_<n>": 2 to 30, 40 to 100 by 10, 200 to 1000 by 100, then
    // 2000, 3000, 4000, 5000, 10000, 20000, 30000, 40000, 50000, 100000, 200000.
    static const std::array<int, 56>& playCountMilestones();
    // The game-end events of a game, in logging order (without the upload).
    static std::vector<std::string> gameEndEventNames(QVLGameMode mode, int stampCount, double playTime);

    int bestStamp(QVLGameMode mode) const;
    void setBestStamp(int value, QVLGameMode mode);
    // Writes <prefix>_<mode word> and synchronises: the shared writer of the per-mode integers.
    void storeModeInteger(long long value, std::string_view prefix, QVLGameMode mode);
    // Classic with 0 stored falls back to the earlier version's best points (and stores them).
    int bestScore(QVLGameMode mode);
    int modePlayCount(QVLGameMode mode) const;
    void setModePlayCount(int value, QVLGameMode mode);

    // A new game of the mode (not a resumed one): counts it and logs a milestone.
    void increaseModePlayCount(QVLGameMode mode);
    // Raises the signed-in profile's cloud copies of the classic and relax bests to the local ones.
    void uploadBestStamps();
    // Once per finished game: the upload, then the play-time and stamp events.
    void logGameEndEvents(QVLGameMode mode, int stampCount, double playTime);

    // The main scene installs how to refresh its best label after a merge (none until it exists).
    static void setBestLabelRefresher(std::function<void()> refresh);

    void FacebookAccountManagerLogInAccount(const UserProfilePtr& myProfile) override;
    void FacebookAccountManagerSwitchToOtherAccount(const UserProfilePtr& myProfile) override;
    void FacebookAccountManagerCurrentProfileChanged(const UserProfilePtr& myProfile) override {}
    void FacebookAccountManagerLogOut(const UserProfilePtr& oldProfile) override {}

private:
    long long readInteger(const std::string& key) const;
    void refreshBestLabel();
    UserDefaults& store() const;

    UserDefaults* store_;
};
