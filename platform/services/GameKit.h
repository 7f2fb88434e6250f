// GameKit: the local stand-in for the platform's game service. Nothing here reaches a server: the
// "service" is a small store on this computer, one JSON file ("<data dir>/gamekit.json", read on
// first use and again after the data folder moves, written by the background writer as the
// user defaults are), which keeps the leaderboards with their
// scores, the achievement descriptions and the local player's achievement progress:
//
//   { "leaderboards": [ { "identifier": "...", "title": "..." } ],
//     "scores": { "<leaderboard>": [ { "playerID": "...", "alias": "...", "value": 12 } ] },
//     "achievementDescriptions": [ { "identifier", "title", "achievedDescription",
//                                    "unachievedDescription" } ],
//     "achievements": { "<playerID>": { "<achievement>": 50.0 } } }
//
// A store file that cannot be read is set aside (one console line) and the service starts empty.
//
// Sign-in succeeds or fails by GameKit::settings().signIn, and always fails while the
// development switch (DevSettings) "kGameKitDebugSignInFails" is on. The service answers on its own
// thread, which here means: every answer (sign-in outcome, loads, report and reset completions,
// banner completions) is handed to the main queue and runs at its next drain.
//
// The views the service hands to the app (sign-in, the Game Center view, matchmaking) are plain
// objects that describe themselves. The Game Center view also has a screen of its own for the app
// to present: a plain panel with what the service holds for its page (the leaderboards with their
// scores, best first, the local player marked; the achievements with the player's progress) and a
// Close button, which is the player closing the view. The others have none; whoever presents them
// decides how they look. A notification banner goes to a replaceable presenter, one console line
// by default.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/ServicePanelView.h"

class UIViewController;

struct GKError {
    std::string localizedDescription;
};

// Posted through the default notification centre, with the local player as sender, whenever the
// local player's authentication changes.
inline constexpr const char* GKPlayerAuthenticationDidChangeNotificationName =
    "GKPlayerAuthenticationDidChangeNotificationName";

struct GKPlayer {
    std::string playerID;
    std::string alias;

    friend bool operator==(const GKPlayer& a, const GKPlayer& b) { return a.playerID == b.playerID; }
    friend bool operator<(const GKPlayer& a, const GKPlayer& b) { return a.playerID < b.playerID; }

    using LoadCompletion =
        std::function<void(std::optional<std::vector<GKPlayer>> players, std::optional<GKError> error)>;
    // The players known to the service (the local player, those registered with
    // GameKit::registerPlayer and the players of local matches) among the identifiers, in their
    // order. None found: no list and no error.
    static void loadPlayersForIdentifiers(std::vector<std::string> identifiers, LoadCompletion completion);
};

// A screen the service hands to the app to present.
class GKViewController {
public:
    virtual ~GKViewController() = default;
    // One line for logs and the default presenters, e.g. "Game Center view (leaderboards)".
    virtual std::string describe() const = 0;
    // The service's own screen for the view, made on first use and the same while it is up; none
    // for a view the app shows its own way.
    virtual std::shared_ptr<UIViewController> screen() { return nullptr; }
};

// The sign-in screen: the player finishes it with finish(true) (signed in) or finish(false).
class GKSignInViewController : public GKViewController {
public:
    std::string describe() const override { return "Game Center sign-in view"; }
    void finish(bool signedIn);
};

class GKLocalPlayer {
public:
    // signInView: a screen to present before the player can be signed in; error: sign-in failed.
    // Called with neither once the player is signed in (the notification says so too).
    using AuthenticateHandler =
        std::function<void(std::shared_ptr<GKViewController> signInView, std::optional<GKError> error)>;

    static GKLocalPlayer& local();

    bool isAuthenticated() const { return authenticated_; }
    const std::string& alias() const { return player_.alias; }
    const std::string& playerID() const { return player_.playerID; }
    GKPlayer player() const { return player_; }

    // Keeps the handler and, unless the player is signed in, starts a sign-in whose outcome
    // arrives on the main queue.
    void setAuthenticateHandler(AuthenticateHandler handler);
    bool hasAuthenticateHandler() const { return static_cast<bool>(handler_); }
    int authenticationAttempts() const { return attempts_; }

    // A sign-out made outside the game (the system's settings): posts the notification.
    void signOut();

private:
    friend class GKSignInViewController;
    void completeSignIn(bool signedIn);

    bool authenticated_ = false;
    GKPlayer player_;
    AuthenticateHandler handler_;
    int attempts_ = 0;
};

struct GKScore {
    std::string leaderboardIdentifier;
    std::int64_t value = 0;
    bool shouldSetDefaultLeaderboard = false;
    // Filled by loads.
    std::int64_t rank = 0;
    GKPlayer player;

    using ReportCompletion = std::function<void(std::optional<GKError> error)>;
    // Keeps each player's best value per leaderboard; an unknown leaderboard is added to the list.
    static void reportScores(std::vector<GKScore> scores, ReportCompletion completion = nullptr);
};

class GKLeaderboard {
public:
    std::string identifier;
    std::string title;
    // Filled by loadScores: the local player's entry, with its rank.
    std::optional<GKScore> localPlayerScore;

    using ListCompletion =
        std::function<void(std::optional<std::vector<GKLeaderboard>> leaderboards, std::optional<GKError> error)>;
    static void loadLeaderboards(ListCompletion completion);

    using ScoresCompletion =
        std::function<void(std::optional<std::vector<GKScore>> scores, std::optional<GKError> error)>;
    // Every score of the leaderboard, best first, ranked from 1. The query object must live until
    // the answer (hold it in a shared pointer).
    void loadScores(ScoresCompletion completion);
};

struct GKAchievementDescription {
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;

    using LoadCompletion = std::function<void(std::optional<std::vector<GKAchievementDescription>> descriptions,
                                              std::optional<GKError> error)>;
    static void loadAchievementDescriptions(LoadCompletion completion);
};

// The local player's progress on one achievement. Shared objects: the app keeps them and changes
// them before it reports them.
class GKAchievement {
public:
    // None for an empty identifier.
    static std::shared_ptr<GKAchievement> make(const std::string& identifier);

    const std::string& identifier() const { return identifier_; }
    double percentComplete = 0;
    bool showsCompletionBanner = false;
    bool completed() const { return percentComplete >= 100.0; }

    using List = std::vector<std::shared_ptr<GKAchievement>>;
    using LoadCompletion = std::function<void(std::optional<List> achievements, std::optional<GKError> error)>;
    using Completion = std::function<void(std::optional<GKError> error)>;
    static void loadAchievements(LoadCompletion completion);
    // The service keeps the best progress (at most 100) and shows its own banner for an
    // achievement that this report completes when its showsCompletionBanner is set.
    static void reportAchievements(List achievements, Completion completion = nullptr);
    static void resetAchievements(Completion completion);

private:
    explicit GKAchievement(std::string identifier) : identifier_(std::move(identifier)) {}
    std::string identifier_;
};

namespace GKNotificationBanner {
// Shows the banner through the banner presenter; the completion runs on the main queue after it.
void show(const std::string& title, const std::string& message, std::function<void()> completion);
}  // namespace GKNotificationBanner

// The Game Center view, on one of its pages.
class GKGameCenterViewController;
class GKGameCenterControllerDelegate {
public:
    virtual ~GKGameCenterControllerDelegate() = default;
    virtual void gameCenterViewControllerDidFinish(const std::shared_ptr<GKGameCenterViewController>& view) = 0;
};

class GKGameCenterViewController : public GKViewController,
                                   public std::enable_shared_from_this<GKGameCenterViewController> {
public:
    enum class ViewState { Default = -1, Leaderboards = 0, Achievements = 1, Challenges = 2 };

    std::weak_ptr<GKGameCenterControllerDelegate> gameCenterDelegate;
    ViewState viewState = ViewState::Default;
    std::optional<std::string> leaderboardIdentifier;

    std::string describe() const override;
    // The player closes the view: the delegate hears of it.
    void finish();

    // What the page shows of the service's store at this moment.
    ServicePanelView::Content panelContent() const;
    // A panel of panelContent; it keeps the view alive while it is up, and its Close is finish().
    std::shared_ptr<UIViewController> screen() override;

private:
    std::weak_ptr<UIViewController> screen_;
};

namespace GameKit {

inline constexpr const char* kDebugSignInFailsKey = "kGameKitDebugSignInFails";
inline constexpr const char* kStoreFileName = "gamekit.json";

enum class SignIn { Succeed, Fail, NeedsSignInView };

struct Settings {
    SignIn signIn = SignIn::Succeed;
    std::string alias = "Player";
    std::string playerID = "G:local";
    // An error text makes that kind of request fail with it.
    std::optional<std::string> leaderboardLoadError;
    std::optional<std::string> scoreLoadError;
    std::optional<std::string> descriptionLoadError;
    std::optional<std::string> achievementLoadError;
    std::optional<std::string> resetError;
    std::optional<std::string> playerLoadError;
    // Answer "no list" instead of an empty list (what the real service tends to do).
    bool noListWhenEmpty = false;
};
Settings& settings();

std::string storePath();
// Adds leaderboards and achievement descriptions to the store (the app's configuration, tests,
// tools). A known leaderboard keeps its title unless a report made it (its title is then its
// identifier); the file is written only when something changed.
void addLeaderboard(const std::string& identifier, const std::string& title);
void addAchievementDescription(GKAchievementDescription description);
// The best stored value of a player on a leaderboard.
std::optional<std::int64_t> storedScore(const std::string& leaderboard, const std::string& playerID);
std::optional<double> storedAchievementPercent(const std::string& identifier);
// Makes a player known to player loads.
void registerPlayer(GKPlayer player);

using BannerPresenter = std::function<void(const std::string& title, const std::string& message)>;
// Null: the default console line "Game Center banner: <title> - <message>".
void setBannerPresenter(BannerPresenter presenter);

// The service's own page, which the app opens through the address "gamecenter:". True when the
// address is one of the service's (one console line); false for anything else.
bool openGameCenterURL(const std::string& url);

// Back to a service that was never used (tests): signed out, no handler, default settings,
// the store read again from its file.
void reset();

}  // namespace GameKit
