// HVAppClient: the app client. Its one shared instance is made by launch, after the
// remote-configuration key names are final: making it installs the remote-configuration defaults
// (the SDK's, with the application's laid over them) and starts the first fetch.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "player/QVLGameMode.h"

class QVLGameObject;
class QVLMainScene;
class UIViewController;

class HVAppClient {
public:
    // The shared client, made now with the application's remote defaults when there is none.
    static HVAppClient& createShared(const Dictionary& applicationRemoteDefaults);
    // The shared client; null before launch made it.
    static HVAppClient* shared();
    // Forgets the shared client (tests).
    static void resetShared();

    // The completion of every remote-configuration fetch: activates what arrived, or keeps the
    // values in force when the fetch failed.
    static void onRemoteConfigFetched(bool ok, const std::string& error);
    // A fetch that always goes to the service (expiration 0), completed by onRemoteConfigFetched.
    static void fetchRemoteConfig();

    // The crash reporter's user identifier := the text stored under "kUserkeyFirebaseUserID",
    // when there is one.
    static void setCrashlyticsUserId();
    static constexpr const char* kFirebaseUserIDKey = "kUserkeyFirebaseUserID";

    // ---- Play counter and rating prompt. Every entry point counts a game start and then either
    // runs its continuation at once (false) or puts a rating prompt up and keeps the continuation
    // until the player answers (true).
    using Continuation = std::function<void()>;
    static constexpr const char* kPlayCountKey = "userKeyPlayCount";
    static constexpr const char* kRatingAlertTitle = "We Need Your Support";
    static constexpr const char* kRatingAlertMessage =
        "If you enjoy playing, please rate us 5-Stars to encourage us. Thank you!";

    // The value under "userKeyPlayCount"; 0 when absent or not an integer.
    static long long playCount();
    // The rule itself, with any continuation (the screens' start paths come through here).
    static bool increasePlayCountAndAskRating(Continuation continuation);
    // Continuation: that game screen's restartGame.
    static bool increasePlayCountAndAskRating(const std::weak_ptr<QVLGameObject>& gameScreen);
    // Continuations on the main scene, held weakly: when it is gone, the play still counts and
    // nothing starts.
    static bool increasePlayCountAndAskRatingFromHome(const std::weak_ptr<QVLMainScene>& scene, QVLGameMode mode);
    static bool increasePlayCountAndAskRatingForTutorial(const std::weak_ptr<QVLMainScene>& scene);
    static bool increasePlayCountAndAskRatingFromGameOver(const std::weak_ptr<QVLMainScene>& scene, QVLGameMode mode);
    // The rating alert's buttons: 0 "Ok" rates, 1 "Later" runs the continuation.
    static void onRatingAlertButton(size_t index, const Continuation& continuation);

    // "button_selected" with "buttonName".
    static void logButtonSelected(const std::string& buttonName);
    static std::shared_ptr<UIViewController> findTopMostViewController();

    HVAppClient(const HVAppClient&) = delete;
    HVAppClient& operator=(const HVAppClient&) = delete;

private:
    explicit HVAppClient(const Dictionary& applicationRemoteDefaults);
};
