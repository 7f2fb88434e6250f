// QVLScreenServices: what the screens ask of the app shell, the ad layer, the social layer and
// cross-promotion: the play counter with its rating prompt, interstitials, leaderboards, the
// Facebook login, the rating, the privacy page and the share sheet. The screens call only this;
// those layers install their own implementation (install) as they arrive.
//
// The built-in one is the least each service can be: the play counter ("userKeyPlayCount")
// counts and the continuation runs at once (no rating prompt); interstitials are never shown, so
// their continuations run at once; score reports, leaderboards and the privacy page are one
// console line each; nobody is logged in to Facebook and a login fails; the share sheet writes
// the picture as a PNG below the player's data folder and says where.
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
    // The store's review page; posts "notificationUserRateApp".
    virtual void rateApp();
    // The in-app web page "<name>.html" on the root view controller.
    virtual void presentWebPage(const std::string& pageName);
    // The shell's "Please wait..." cover laid over the view in the background, if it is there.
    virtual void removeBackgroundOverlay() {}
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
    // none when there is no layout, and the screenshot itself is shared.
    virtual std::optional<UIImage> renderSharePicture(int score, const UIImage& screenshot);

    // The file the built-in share sheet writes.
    static std::string shareFilePath();
};
