/*
 * Owns the shared client, starts the remote-configuration fetch and decides at each counted game
 * start whether to ask for a rating. The start paths wrap the start they want in a continuation
 * and hand it to one rule, which counts the play and then goes through its conditions; the first
 * that fails runs the continuation at once. Past them all, the star dialog or an alert takes the
 * continuation over until the player answers. The play count lives in the user defaults, so it
 * outlasts the client.
 */
#include "zpsdk/HVAppClient.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "OtherScripts/SaturatingMath.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"
#include "platform/services/Analytics.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/CrashLog.h"
#include "platform/services/RemoteConfig.h"
#include "zpsdk/AlertPresenter.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/RatingPrompter.h"
#include "zpsdk/TopMostViewController.h"
#include "zpsdk/ZPRatingView.h"

namespace {
std::unique_ptr<HVAppClient>& sharedSlot() {
    static std::unique_ptr<HVAppClient> client;
    return client;
}
}  // namespace

HVAppClient& HVAppClient::createShared(const Dictionary& applicationRemoteDefaults) {
    auto& slot = sharedSlot();
    // An existing client is kept and the defaults passed with a later call are ignored. The
    // constructor is private, which rules out std::make_unique here.
    if (!slot) slot.reset(new HVAppClient(applicationRemoteDefaults));
    return *slot;
}

HVAppClient* HVAppClient::shared() { return sharedSlot().get(); }

void HVAppClient::resetShared() { sharedSlot().reset(); }

HVAppClient::HVAppClient(const Dictionary& applicationRemoteDefaults) {
    // The defaults go in before the fetch starts, so a value read while it is under way, or after
    // it failed, has something to fall back on.
    HVAppConfig::setRemoteConfigDefaults(applicationRemoteDefaults);
    fetchRemoteConfig();
}

void HVAppClient::fetchRemoteConfig() { HVAppConfig::config().fetch(0, &HVAppClient::onRemoteConfigFetched); }

void HVAppClient::onRemoteConfigFetched(bool ok, const std::string& error) {
    if (!ok) {
        Console::line("Uh-oh. Got an error fetching remote values: " + error);
        return;
    }
    Console::line("Hooray. Retrieved values from the cloud!");
    HVAppConfig::config().activate();
}

void HVAppClient::setCrashlyticsUserId() {
    const auto stored = UserDefaults::standard().object(kFirebaseUserIDKey);
    if (const std::string* id = stored ? stored->asText() : nullptr) CrashLog::setUserIdentifier(*id);
}

// ---- Play counter and rating prompt -------------------------------------------------------------

long long HVAppClient::playCount() {
    const auto stored = UserDefaults::standard().object(kPlayCountKey);
    return stored && stored->isInteger() ? *stored->asInteger() : 0;
}

bool HVAppClient::increasePlayCountAndAskRating(Continuation continuation) {
    // Holds the continuation by reference, so it may be used only before the continuation is moved
    // away further down.
    auto proceed = [&continuation] {
        if (continuation) continuation();
        return false;
    };
    UserDefaults& store = UserDefaults::standard();
    store.set(kPlayCountKey, Value(saturatingIncrement(playCount())));
    store.synchronize();
    // The count already includes this start: the fifth start reads 5 and goes straight on, the
    // sixth is the first that can ask.
    if (playCount() <= 5) return proceed();

    const auto percent = HVAppConfig::number(HVAppConfig::Key::ForceRatePercent);
    // NaN has to be turned away here, because clamp lets it through and converting it to an
    // integer is undefined.
    if (!percent || !std::isfinite(*percent)) return proceed();
    // The whole part, held in range: 100 or more always passes, anything negative never does.
    const long long p = static_cast<long long>(std::clamp(std::trunc(*percent), -1.0, 100.0));
    if (p == 0) return proceed();
    // With 30.7 configured p is 30, so draws 0 to 29 go on towards the prompt and 30 to 99 start
    // the game.
    if (static_cast<long long>(Random::uniformBelow(100)) >= p) return proceed();

    RatingPrompter::shared();
    if (RatingPrompter::ratedThisVersion()) return proceed();

    if (HVAppConfig::isNativeRatePopupEnabled().value_or(false)) {
        ZPRatingDialog& dialog = ZPRatingDialog::shared();
        if (!dialog.showRatingView()) return proceed();
        // Handed over only once the dialog has agreed to show; on a refusal the continuation must
        // still be here for proceed to run.
        dialog.completedRatingBlock = std::move(continuation);
        return true;
    }

    // Each button holds its own copy of the tap block, so the continuation sits behind a shared
    // pointer: clearing it once clears it for both buttons and for the code below.
    auto kept = std::make_shared<Continuation>(std::move(continuation));
    const auto alert = AlertPresenter::alert(kRatingAlertTitle, kRatingAlertMessage, {"Ok", "Later"},
                                             [kept](UIAlertAction&, size_t index) { onRatingAlertButton(index, *kept); });
    // Nothing could present it (no window yet, or the top controller refused): the game the
    // player asked for starts, as it does when the star view has no host.
    if (!alert->presentingViewController()) {
        // Taken out and cleared before it runs, so a button of the unshown alert could not start
        // the game a second time.
        const Continuation start = std::move(*kept);
        *kept = nullptr;
        if (start) start();
        return false;
    }
    return true;
}

// The weak reference keeps a waiting prompt from holding the game screen alive; if the screen is
// gone by the answer, nothing restarts.
bool HVAppClient::increasePlayCountAndAskRating(const std::weak_ptr<QVLGameObject>& gameScreen) {
    return increasePlayCountAndAskRating([gameScreen] {
        if (auto game = gameScreen.lock()) game->restartGame();
    });
}

// The mode is captured by value, so the choice made at the tap is still there when the player
// answers.
bool HVAppClient::increasePlayCountAndAskRatingFromHome(const std::weak_ptr<QVLMainScene>& scene, QVLGameMode mode) {
    return increasePlayCountAndAskRating([scene, mode] {
        if (auto s = scene.lock()) s->startGameFromHome(mode);
    });
}

bool HVAppClient::increasePlayCountAndAskRatingForTutorial(const std::weak_ptr<QVLMainScene>& scene) {
    return increasePlayCountAndAskRating([scene] {
        if (auto s = scene.lock()) s->startTutorialGame();
    });
}

bool HVAppClient::increasePlayCountAndAskRatingFromGameOver(const std::weak_ptr<QVLMainScene>& scene,
                                                            QVLGameMode mode) {
    return increasePlayCountAndAskRating([scene, mode] {
        if (auto s = scene.lock()) s->startGameWithoutTutorial(mode);
    });
}

// The indexes follow the order of the titles given to the alert, "Ok" then "Later"; reordering
// those means changing the tests here as well.
void HVAppClient::onRatingAlertButton(size_t index, const Continuation& continuation) {
    if (index == 1) {
        Console::line("Later");
        logButtonSelected("Button_Play_Rate_Later");
        if (continuation) continuation();
    } else if (index == 0) {
        // The player stays on the screen that asked: the game does not start.
        logButtonSelected("Button_Play_Rate");
        RatingPrompter::rateApp();
    }
}

void HVAppClient::logButtonSelected(const std::string& buttonName) {
    Analytics::logEvent("button_selected", {{"buttonName", Value(buttonName)}});
}

// Without the leading :: the name would find this member and the call would recurse without end.
std::shared_ptr<UIViewController> HVAppClient::findTopMostViewController() { return ::findTopMostViewController(); }
