// GameCenterClient: the one object through which the game talks to Game Center. It signs the
// local player in at start-up, presents the Game Center views, reports and reads scores, keeps
// the achievement caches, runs real-time matches and answers whether the network is reachable.
//
// Callers use the class-level operations; they work on the one shared instance, made by the
// first sharedInstance(controller) and kept for the life of the process. The controller handed
// over there (held weakly, replaced by each later call) presents every view the client shows;
// when it also derives from GameCenterClientDelegate it hears about sign-in, filled caches and
// matches. The client prints its debug messages only while debugMode is on.
//
// Main thread only. The service's answers arrive through the main queue; completions run there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "libs_oxmira/GameCenter/GameCenterClientError.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/GameKit.h"
#include "platform/services/GameKitMatch.h"

class GameCenterPresenter;
class GameCenterClientDelegate;

class GameCenterClient : public GKGameCenterControllerDelegate,
                         public GKMatchmakerViewControllerDelegate,
                         public GKMatchDelegate,
                         public GKLocalPlayerListener,
                         public std::enable_shared_from_this<GameCenterClient> {
public:
    using BoolCompletion = std::function<void(bool)>;
    using AchievementCompletion = std::function<void(std::shared_ptr<GKAchievement>)>;
    using AchievementPair = std::pair<std::shared_ptr<GKAchievement>, GKAchievementDescription>;

    struct HighScore {
        std::string playerName;
        std::int64_t score = 0;
        std::int64_t rank = 0;
    };

    ~GameCenterClient() override;

    // ---- The shared instance
    static std::shared_ptr<GameCenterClient> sharedInstance(const std::shared_ptr<GameCenterPresenter>& controller);
    // The shared instance if it has been made (no side effects).
    static std::shared_ptr<GameCenterClient> existingInstance();
    static std::shared_ptr<GameCenterPresenter> delegateViewController();
    static bool debugMode();
    static void setDebugMode(bool on);

    // ---- Views, banners, scores
    static void showGameCenter(BoolCompletion completion = nullptr);
    static void showGameCenterAchievements(BoolCompletion completion = nullptr);
    static void showGameCenterLeaderboard(std::optional<std::string> leaderboardIdentifier,
                                          BoolCompletion completion = nullptr);
    static void showGameCenterChallenges(BoolCompletion completion = nullptr);
    static void showCustomBanner(const std::string& title, const std::string& description,
                                 std::function<void()> completion = nullptr);
    static void showGameCenterAuthentication(BoolCompletion completion = nullptr);
    static void getGKLeaderboard(std::function<void(std::optional<std::vector<GKLeaderboard>>)> completion);
    static void reportScoreLeaderboard(const std::string& leaderboardIdentifier, std::int64_t score);
    static void getHighScore(const std::string& leaderboardIdentifier,
                             std::function<void(std::optional<HighScore>)> completion);
    static void getGKScoreLeaderboard(const std::string& leaderboardIdentifier,
                                      std::function<void(std::optional<GKScore>)> completion);

    // ---- Achievements
    static void getTupleGKAchievementAndDescription(const std::string& achievementIdentifier,
                                                    std::function<void(std::optional<AchievementPair>)> completion);
    static std::shared_ptr<GKAchievement> getAchievementForIndentifier(const std::string& identifierAchievement);
    static void reportAchievement(double progress, const std::string& achievementIdentifier,
                                  bool showBannnerIfCompleted, bool addToExisting);
    static void getGKAllAchievementDescription(
        std::function<void(std::optional<std::vector<GKAchievementDescription>>)> completion);
    static bool isAchievementCompleted(const std::string& achievementIdentifier);
    static std::optional<GKAchievement::List> getAchievementCompleteAndBannerNotShowing();
    static void showAllBannerAchievementCompleteForBannerNotShowing(AchievementCompletion completion = nullptr);
    static std::optional<double> getProgressForAchievement(const std::string& achievementIdentifier);
    static void resetAllAchievements(AchievementCompletion completion = nullptr);

    // ---- Matches
    static void findMatchWithMinPlayers(int minPlayers, int maxPlayers, int playerGroup,
                                        std::uint32_t playerAttributes);
    static void findMatchWithRequest(const GKMatchRequest& request);
    static std::optional<std::set<GKPlayer>> getPlayerInMatch();
    static void disconnectMatch();
    static std::shared_ptr<GKMatch> getMatch();
    static void sendDataToAllPlayers(const std::optional<Data>& data, GKMatchSendDataMode modeSend);

    // ---- Checks and messages
    static bool isPlayerIdentified();
    static bool isConnectedToNetwork();
    static void printDebugMessage(const std::string& message);
    static void reportClientError(const GameCenterClientError& error);


    // Drops the shared instance, its timer and its observer (tests only).
    static void resetSharedInstance();

    // ---- Instance operations
    void authenticatePlayer();
    void authenticationChanged();
    void checkupNetAndPlayer();
    void lookupPlayers();
    void loadAchievementCaches();

    // ---- What GameKit calls on the client
    void gameCenterViewControllerDidFinish(const std::shared_ptr<GKGameCenterViewController>& view) override;
    void matchDidReceiveData(const std::shared_ptr<GKMatch>& match, const Data& data,
                             const std::string& fromPlayerID) override;
    void matchPlayerDidChangeState(const std::shared_ptr<GKMatch>& match, const GKPlayer& player,
                                   GKPlayerConnectionState state) override;
    void matchDidFail(const std::shared_ptr<GKMatch>& match, const std::optional<GKError>& error) override;
    void matchmakerViewControllerDidFindMatch(const std::shared_ptr<GKMatchmakerViewController>& view,
                                              const std::shared_ptr<GKMatch>& match) override;
    void playerDidAcceptInvite(const GKPlayer& player, const GKInvite& invite) override;
    void playerDidRequestMatchWithRecipients(const GKPlayer& player, const std::vector<GKPlayer>& recipients) override;
    void playerDidRequestMatchWithOtherPlayers(const GKPlayer& player, const std::vector<GKPlayer>& others) override;
    void playerDidRequestMatchWithPlayers(const GKPlayer& player, const std::vector<std::string>& playerIDs) override;
    void matchmakerViewControllerWasCancelled(const std::shared_ptr<GKMatchmakerViewController>& view) override;
    void matchmakerViewControllerDidFail(const std::shared_ptr<GKMatchmakerViewController>& view,
                                         const GKError& error) override;

    // ---- Fields
    std::map<std::string, std::shared_ptr<GKAchievement>> achievementsCache;
    std::map<std::string, GKAchievementDescription> achievementsDescriptionCache;
    std::map<std::string, std::string> achievementsCacheShowAfter;
    std::optional<MainQueue::TimerId> timerNetAndPlayer;
    bool debugModeGetSet = false;
    std::shared_ptr<GKMatch> match;
    std::set<GKPlayer> playersInMatch;
    std::optional<GKPlayer> invitedPlayer;  // kept for callers; the client does not use it
    std::optional<GKInvite> invite;         // kept for callers; the client does not use it

private:
    GameCenterClient();

    void checkupWork();
    void fillAchievementCaches(const std::vector<GKAchievementDescription>& descriptions);
    void fillAchievementCaches(const GKAchievement::List& achievements);
    void reportCachesReady();
    void showBannerForAchievement(const std::string& identifier, const AchievementCompletion& completion);
    static void presentGameCenterView(GKGameCenterViewController::ViewState state,
                                      std::optional<std::string> leaderboardIdentifier, bool showMessage,
                                      BoolCompletion completion);
    static void loadLocalPlayerScore(const std::string& leaderboardIdentifier,
                                     std::function<void(std::optional<GKScore>)> completion);
    // Presents on the controller's parent, or on the controller; remembers who presented.
    void present(const std::shared_ptr<GameCenterPresenter>& controller,
                 const std::shared_ptr<GKViewController>& view, std::function<void()> completion);
    void dismiss(const std::shared_ptr<GKViewController>& view);

    NotificationCenter::Token authObserver_ = 0;
    std::vector<std::pair<std::weak_ptr<GKViewController>, std::weak_ptr<GameCenterPresenter>>> presented_;
};
