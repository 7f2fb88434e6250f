// QVLScreenServices: what the screens ask of the app shell, the ad layer, the social layer and
// cross-promotion: the play counter with its rating prompt, interstitials, leaderboards, the
// Facebook login, the rating, the privacy page and the share sheet. The screens call only this,
// so that a test can install its own implementation (install) and watch or steer the calls.
//
// The built-in one hands each call to the real service: the play counter and the rating to the
// app client and the rating prompter; the three interstitial moments to the interstitial
// manager's gates (ZPInterstitial: percentage and interval, the continuation when the ad is
// dismissed or at once when none shows); leaderboards and score reports to the game-service
// features (QVLGlobalFeature); the privacy page and the background cover to the game view
// controller (the page is one console line without it); Facebook to the account manager (logged
// in while the platform client holds a token and a profile); the share sheet to the system's
// sheet on the top-most view controller (its "Post" keeps the picture as kShareFileName below the
// player's data folder), and with no controller on screen the picture is written there at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "player/QVLGameMode.h"

class UIImage;

class QVLScreenServices {
public:
    using Continuation = std::function<void()>;
    // Empty on success, else the error's description.
    using LoginCompletion = std::function<void(const std::optional<std::string>& error)>;

    static constexpr const char* kPlayCountKey = "userKeyPlayCount";
    static constexpr const char* kShareFolder = "Shared";
    static constexpr const char* kShareFileName = "QVLShareScore.png";

    virtual ~QVLScreenServices() = default;

    // The installed services, or the built-in ones.
    static QVLScreenServices& shared();
    // Null: back to the built-in ones.
    static void install(std::shared_ptr<QVLScreenServices> services);

    // ---- App client: counts a play, may prompt for a rating, then runs the continuation.
    virtual void increasePlayCountAndAskRating(Continuation continuation);
    // "button_selected" with "buttonName".
    virtual void logButtonSelected(const std::string& buttonName);
    // The rating prompter's rating (the system review request, then the store's review page).
    virtual void rateApp();
    // The in-app web page "<name>.html" on the root view controller.
    virtual void presentWebPage(const std::string& pageName);
    // The shell's "Please wait..." cover laid over the view in the background, if it is there.
    virtual void removeBackgroundOverlay();
    // The share sheet of the Facebook service with the text and either the picture or the link.
    virtual void presentShareSheet(const std::string& initialText, const UIImage* image,
                                   const std::optional<std::string>& link);

    // ---- Ads: the continuation runs when the interstitial is dismissed, or at once.
    virtual void showHomeInterstitial(Continuation bringHome);
    // The replay gate: true when an interstitial came up (the continuation then runs when it is
    // dismissed); false when none did, after the continuation has already run.
    virtual bool showReplayInterstitial(Continuation restart);
    // The end-of-game gate: the continuation runs when the interstitial is dismissed, or at once.
    virtual void showEndGameInterstitial(Continuation presentGameOver);

    // ---- Social.
    // The leaderboard page of a game type (0 classic, 1 relax, 2 and 3 unused, none or 4: the
    // list of leaderboards).
    virtual void openLeaderboard(std::optional<int> gameType);
    // A positive stamp count goes to the mode's leaderboard.
    virtual void reportScore(int stampCount, QVLGameMode mode);
    virtual bool isFacebookLoggedIn();
    virtual void logInFacebook(LoginCompletion completion);
    // The score picture drawn from the share layout (the best stamp count over the screenshot);
    // none when there is no layout or nothing to draw with (no running host), and the
    // screenshot itself is shared.
    virtual std::optional<UIImage> renderSharePicture(int score, const UIImage& screenshot);

    // The file the built-in share sheet writes.
    static std::string shareFilePath();
};
