/*
 * Takes an interstitial from load to dismissal. A gate (showAtMoment or showSplashIfNeeded) draws
 * against a percentage, showInterstitial tests the interval and the loaded ad and queues
 * presentQueued, and the gate then stores its continuation in didDidmissInterstitialBlock. Events
 * of the ad objects come in through the listener overrides, are sorted by network and end in
 * shared handlers for load failure, dismissal, failed presentation and clicks. The stored
 * continuation is also a lock: while it is set loadInterstitial does nothing, so both ending
 * handlers clear it before they load again.
 */
#include "zpsdk/ZPAds/ZPInterstitial.h"

#include <cmath>
#include <limits>
#include <utility>

#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLHomeObject.h"
#include "ScenesAndNodes/QVLMainNodeController.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "libs_oxmira/GameCenter/GameCenterClient.h"
#include "platform/app/UIViewController.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Random.h"
#include "platform/services/Analytics.h"
#include "platform/services/CrashLog.h"
#include "platform/services/StoreKit.h"
#include "zpsdk/RatingPrompter.h"
#include "zpsdk/TopMostViewController.h"
#include "zpsdk/ZPAdKeysDelegate.h"
#include "zpsdk/ZPAds/HVClickAdAnalytics.h"
#include "zpsdk/ZPAds/ZPAdNetworksStart.h"
#include "zpsdk/ZPAds/ZPAdPanel.h"
#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPAppDelegate.h"

namespace {

// Holds the single manager behind a function-local static, so it is built on first use whatever
// the start-up order, and resetShared can empty it.
std::shared_ptr<ZPInterstitial>& instance() {
    static std::shared_ptr<ZPInterstitial> manager;
    return manager;
}

void post(const char* name) { NotificationCenter::defaultCenter().post(name); }

void adsTracker(const std::string& detail) { Analytics::logEvent("Ads_Tracker", {{"detail", Value(detail)}}); }

// A remote percentage as a whole number; no number: the default.
long long percentage(HVAppConfig::Key key) {
    // The fraction is dropped: 29.9 becomes 29, and 0.9 becomes 0, which turns the moment off.
    // Values beyond a billion either way are clamped first, because casting a double that does not
    // fit in a long long is undefined.
    const auto value = HVAppConfig::number(key);
    if (!value || !std::isfinite(*value)) return ZPInterstitial::kDefaultPercent;
    if (*value >= 1e9) return 1'000'000'000;
    if (*value <= -1e9) return -1'000'000'000;
    return static_cast<long long>(*value);
}

// A percentage p passes when p is positive and a uniform draw from 0 to 99 is below it.
bool percentDrawPasses(long long p) {
    // With p = 30 the draws 0 to 29 pass, 30 chances in 100. A p of 100 or more passes on any draw
    // and a negative one on none. Zero returns before the draw, so it uses up no random number.
    if (p == 0) return false;
    const long long r = Random::uniformBelow(100);
    return r < p;
}

const char* networkSuffix(ZPAdNetwork n) {
    switch (n.value()) {
        case ZPAdNetwork::fan: return "Facebook";
        case ZPAdNetwork::ironSource: return "IronSource";
        default: return "Google";
    }
}

const char* cannotShowDetail(ZPAdNetwork n) {
    switch (n.value()) {
        case ZPAdNetwork::fan: return "CannotShowInters_Fan";
        case ZPAdNetwork::ironSource: return "CannotShowInters_IronSource";
        default: return "CannotShowInters_Admob";
    }
}

std::shared_ptr<StandInAd> ironSourceInterstitial() {
    return IronSourceClient::shared().interstitial().shared_from_this();
}

}  // namespace

ZPInterstitial& ZPInterstitial::shared() {
    auto& manager = instance();
    // setUp runs after make_shared and not in the constructor, because weak_from_this yields an
    // empty pointer until a shared_ptr owns the object; the IronSource listener would then be
    // lost.
    if (!manager) {
        manager = std::make_shared<ZPInterstitial>();
        manager->setUp();
    }
    return *manager;
}

// Asks without creating the manager, which shared() would do.
bool ZPInterstitial::hasShared() { return instance() != nullptr; }
void ZPInterstitial::resetShared() { instance().reset(); }

ZPInterstitial::ZPInterstitial() = default;

void ZPInterstitial::setUp() { IronSourceClient::shared().interstitial().listener = weak_from_this(); }

// ---- Loading

void ZPInterstitial::loadInterstitial() {
    // Any AdMob or Audience Network ad held so far is dropped before the new request, even one
    // that is ready, so a call here costs the loaded ad. IronSource keeps its ad in the client and
    // is asked first whether it has one.
    if (!adsStarted) return;
    if (didDidmissInterstitialBlock) return;  // an interstitial is on screen or about to be
    const ZPAdNetwork network = rotation.currentAdNetwork;
    // These two networks get a new ad object below, so a flag left by the previous one is cleared.
    // For IronSource the flag stays, since its branch tests it to avoid loading during a show.
    if (network == ZPAdNetwork::admob || network == ZPAdNetwork::fan) isPresenting = false;
    clearInterstitialDelegates();
    const ZPAdKeysDelegate* keys = adKeysDelegate;
    switch (network.value()) {
        case ZPAdNetwork::fan: {
            // Without the keys no request goes out, so no failure arrives and the rotation stays
            // on this network. The old ads are already gone by then.
            if (!keys) return;
            CrashLog::log("Load_Interstitial_Facebook");
            facebookInterstitial = StandInAd::make(AdNetworkId::AudienceNetwork, AdFormat::Interstitial,
                                                   keys->facebookInterstitialId());
            // The listener is attached before load() so that the outcome has somewhere to go
            // however soon it comes.
            facebookInterstitial->listener = weak_from_this();
            facebookInterstitial->load();
            break;
        }
        case ZPAdNetwork::ironSource: {
            IronSourceClient& iron = IronSourceClient::shared();
            // An ad already waiting in the client, or one on show, makes a new request needless.
            if (iron.hasInterstitial() || isPresenting) return;
            iron.interstitial().listener = weak_from_this();
            CrashLog::log("Load_Interstitial_IronSource");
            iron.loadInterstitial();
            break;
        }
        case ZPAdNetwork::admob: {
            if (!keys) return;
            CrashLog::log("Load_Interstitial_Google");
            Console::line("Load_Interstitial_Google");
            admobInterstitial = StandInAd::make(AdNetworkId::AdMob, AdFormat::Interstitial, keys->admobInterstitialId());
            admobInterstitial->listener = weak_from_this();
            AdRequest request;
            if (auto extras = keys->admobNetworkExtras()) request.networkExtras = *extras;
            request.testDevices = keys->admobTestDevices();
            admobInterstitial->load(std::move(request));
            break;
        }
    }
}

void ZPInterstitial::clearInterstitialDelegates() {
    for (auto* field : {&admobInterstitial, &facebookInterstitial}) {
        // The listener is cut before the pointer is dropped because someone else, such as a
        // running presentation, may still own the ad object; a late event from it must not be
        // taken for one of the new ad.
        if (*field) (*field)->listener.reset();
        field->reset();
    }
}

void ZPInterstitial::loadNextNetwork() {
    // The rotation picks the next network and says whether to try again. A false answer ends the
    // chain until something else calls loadInterstitial.
    if (rotation.afterFailedLoad()) loadInterstitial();
}

void ZPInterstitial::afterLoadFailure(bool rotate) {
    if (rotate) {
        loadNextNetwork();
    } else {
        // No new attempt is made and the current network stays; the turn counter goes back to
        // zero, so the next failure chain starts counting afresh.
        rotation.networkTurn = 0;
    }
}

// ---- Tests before a show

bool ZPInterstitial::intervalAllows() {
    // A missing limit counts as 0, which switches the test off, and the first show has no earlier
    // time to compare with. With a limit of 60 and a last time of 1000, a request at 1045 is
    // refused and one at 1060 goes through. The time is stamped at the request and again at the
    // dismissal, so a completed show counts from its end.
    const double limit = HVAppConfig::number(HVAppConfig::Key::LimitTimeToNextInters).value_or(0);
    if (showInterstitialLastTime && limit > 0 && (Date::now() - *showInterstitialLastTime) < limit) {
        adsTracker("limitTimeToNextInter");
        return false;
    }
    return true;
}

// Looks at the current network alone: a ready ad of another network does not count.
bool ZPInterstitial::currentIsReady() const {
    switch (rotation.currentAdNetwork.value()) {
        case ZPAdNetwork::fan: return facebookInterstitial && facebookInterstitial->isReady();
        case ZPAdNetwork::ironSource: return IronSourceClient::shared().hasInterstitial();
        default: return admobInterstitial && admobInterstitial->isReady();
    }
}

// The interval comes first, so inside the limit the ad is not examined, and the refusal is logged
// by intervalAllows.
bool ZPInterstitial::canShowInterstitial() { return intervalAllows() && currentIsReady(); }

bool ZPInterstitial::canShowSplash() {
    if (!shouldShowSplash) {
        Console::line("=== shouldShowSplash == false ");
        return false;
    }
    // A splash must not cover a rewarded video or, in the next test, a store page that is the
    // top-most controller. Neither refusal clears shouldShowSplash, so a later call can still show
    // the splash.
    if (ZPRewarded::shared().rewardVideoIsPresenting) {
        Console::line("=== shouldShowSplash rewardVideoIsPresenting ");
        return false;
    }
    if (std::dynamic_pointer_cast<SKStoreProductViewController>(findTopMostViewController())) {
        Console::line("=== shouldShowSplash topMostController ");
        return false;
    }
    return true;
}

// ---- Showing

bool ZPInterstitial::showInterstitial(std::shared_ptr<UIViewController> presenter) {
    if (!intervalAllows()) return false;
    const ZPAdNetwork network = rotation.currentAdNetwork;
    if (!currentIsReady()) {
        // A request that finds no ready ad starts a load for the next moment and reports false;
        // the caller goes on without waiting for it.
        adsTracker(cannotShowDetail(network));
        loadInterstitial();
        return false;
    }
    CrashLog::log(std::string("Show_Interstitial_") + networkSuffix(network));
    // Stamped when the show is queued, not when it appears, so with a limit set a second request
    // made in between is refused.
    showInterstitialLastTime = Date::now();
    // Remembered apart from the weak pointer, since an expired presenter and one that was not
    // given both lock to null later.
    const bool hadPresenter = presenter != nullptr;
    std::weak_ptr<UIViewController> weakPresenter = presenter;
    std::weak_ptr<ZPInterstitial> weakSelf = weak_from_this();
    // Presentation waits for a later turn of the main queue because the gates store their
    // continuation after this method returns true. If it failed right here, handlePresentFailure
    // would find nothing to run, and the continuation stored afterwards would hold back further
    // loads.
    MainQueue::main().async([weakSelf, network, weakPresenter, hadPresenter] {
        if (auto self = weakSelf.lock()) self->presentQueued(network, weakPresenter, hadPresenter);
    });
    return true;
}

void ZPInterstitial::presentQueued(ZPAdNetwork network, std::weak_ptr<UIViewController> weakPresenter,
                                   bool hadPresenter) {
    // The network is the one captured with the request, as the rotation may have moved on since. A
    // presenter that has gone away in the meantime is replaced by the top-most controller.
    auto presenter = weakPresenter.lock();
    if (hadPresenter && !presenter) presenter = findTopMostViewController();
    std::shared_ptr<StandInAd> ad;
    switch (network.value()) {
        case ZPAdNetwork::fan: ad = facebookInterstitial; break;
        case ZPAdNetwork::ironSource: ad = ironSourceInterstitial(); break;
        default: ad = admobInterstitial; break;
    }
    if (!ad) return;               // dropped by a newer load meanwhile
    if (ad->isPresenting()) return;  // an earlier request put it on show: that show answers
    const bool shown = ZPAdPanel::present(ad, presenter, ZPAdPanel::kInterstitialSeconds,
                                          ZPRewardedVideoView::interstitialTexts(), panel_);
    if (shown) return;
    const AdError error{0, "The interstitial could not be presented"};
    // A refusal by the panel is passed to the network's own failure callback, so that it ends like
    // a failure the network reports: a notification, then handlePresentFailure.
    if (network == ZPAdNetwork::ironSource) {
        ironSourceDidFailToShow(error);
    } else if (network == ZPAdNetwork::admob) {
        admobDidFailToPresentScreen(error);
    } else {
        // The Audience Network has no presentation failure of its own: the flow must still end.
        post(kDidFailToPresentNotification);
        handlePresentFailure();
    }
}

bool ZPInterstitial::showAtMoment(HVAppConfig::Key percentKey, std::string_view shownEvent, Continuation continuation) {
    // The draw comes first, so a moment that loses it neither logs a missing ad nor starts a load.
    // With 30 percent and a draw of 42 the continuation runs at once and the answer is false.
    if (percentDrawPasses(percentage(percentKey)) && showInterstitial(nullptr)) {
        // Stored before the queued presentation can run. From here until the dismissal or failure
        // it also blocks loadInterstitial, which would otherwise replace the ad about to be shown.
        didDidmissInterstitialBlock = std::move(continuation);
        Analytics::logEvent(shownEvent);
        return true;
    }
    if (continuation) continuation();
    return false;
}

bool ZPInterstitial::showHomeInterstitial() {
    return showAtMoment(HVAppConfig::Key::InterstitialHomePercent, "ads_interstitial_home", [] {
        // The scene is looked up when the continuation runs, after the ad, so nothing is kept
        // alive or left stale meanwhile.
        auto scene = QVLMainScene::shared();
        if (scene && scene->mainNode && scene->homeNode) scene->mainNode->presentObject(scene->homeNode, [] {});
    });
}

bool ZPInterstitial::showEndGameInterstitial(std::weak_ptr<QVLGameObject> game) {
    // The game is held weakly: if its screen is gone by the time the ad closes, nothing happens.
    return showAtMoment(HVAppConfig::Key::InterstitialEndPercent, "ads_interstitial_endgame", [game] {
        if (auto screen = game.lock()) screen->presentGameOver();
    });
}

bool ZPInterstitial::showReplayInterstitial(std::weak_ptr<QVLGameObject> game, std::shared_ptr<bool> shownCell) {
    return showAtMoment(HVAppConfig::Key::InterstitialReplayPercent, "ads_interstitial_replay", [game, shownCell] {
        auto screen = game.lock();
        if (!screen) return;
        // The cell is shared and read when the continuation runs, so a value the caller writes
        // after this call returns still counts when an ad was shown. True restarts the game
        // directly; otherwise the play count step comes first and restarts the game from its own
        // callback.
        if (shownCell && *shownCell) {
            screen->restartGame();
            return;
        }
        QVLScreenServices::shared().increasePlayCountAndAskRating([game] {
            if (auto again = game.lock()) again->restartGame();
        });
    });
}

bool ZPInterstitial::showSplashIfNeeded() {
    if (canShowSplash()) {
        // Used up here, before the draw, so a lost draw or a missing ad does not leave the splash
        // pending for the next call.
        shouldShowSplash = false;
        const long long p = percentage(HVAppConfig::Key::InterstitialSplashAdPercent);
        if (!percentDrawPasses(p)) {
            Console::line("=== shouldShowSplash shouldDo == false ");
        } else if (canShowInterstitial()) {
            isSplashInterstitial = false;
            if (showInterstitial(nullptr)) {
                // While an ad is up the rating event waits for the end of the show, be it a
                // dismissal or a failure. The paths without an ad fall through to the same call at
                // the bottom, so it happens once either way.
                didDidmissInterstitialBlock = [] { RatingPrompter::userDidSignificantEvent(true); };
                return true;
            }
        } else {
            Console::line("=== shouldShowSplash isReady == false");
            loadInterstitial();
        }
    }
    RatingPrompter::userDidSignificantEvent(true);
    return false;
}

// ---- What happens on screen

void ZPInterstitial::handleDismissal() {
    ZPAdPanel::remove(panel_);
    isPresenting = false;
    // Restarted before the continuation runs: with a limit set, a gate opened inside it is refused
    // instead of showing a second ad straight after the first.
    showInterstitialLastTime = Date::now();
    // Cleared before it runs: a continuation may start the next gate, which stores its own.
    Continuation continuation = std::move(didDidmissInterstitialBlock);
    // A moved-from std::function is left in an unspecified state, and loadInterstitial tests this
    // one, so it is emptied explicitly.
    didDidmissInterstitialBlock = nullptr;
    if (continuation) continuation();
    post(kDidDismissNotification);
    // Comes last, so that a continuation which has queued another show and stored its own block
    // makes this load return early and leave that ad alone.
    loadInterstitial();
}

void ZPInterstitial::handlePresentFailure() {
    // The caller's flow (home, game over, replay) goes on rather than waiting for a dismissal
    // that will never come; with nothing stored, loads may start again.
    ZPAdPanel::remove(panel_);
    // The last-show time is left as the request stamped it, so a failed show still counts towards
    // the interval. Notifications are posted by the callers, before they come here.
    isPresenting = false;
    Continuation continuation = std::move(didDidmissInterstitialBlock);
    didDidmissInterstitialBlock = nullptr;
    if (continuation) continuation();
    loadInterstitial();
}

// Shared by the three networks. An interstitial click also stamps lastBannerClickDate, so code
// reading that date sees clicks of both kinds.
void ZPInterstitial::handleClick() {
    HVClickAdAnalytics::shared().didClickAd(HVClickAdAnalytics::HVAdType::interstitial);
    ZPAppDelegate::lastBannerClickDate = Date::now();
}

// ---- Network callbacks

void ZPInterstitial::admobDidReceiveAd(const std::optional<std::string>& adapterName) {
    Console::line("Admob Interstitial loaded: adapter name: " + adapterName.value_or("nil"));
    rotation.didLoad();
}

void ZPInterstitial::admobDidFailToReceiveAd(const AdError& error) {
    Console::line("Interstitial Admob didFailToReceiveAdWithError: " + error.description);
    CrashLog::log("Interstitial_Google_Load_Failed");
    // These three codes, like a missing connection, stop the chain on the current network. For
    // example, code 1 while online moves to the next network, while code 3 resets the turn and
    // makes no new request.
    const bool noRetryCode = error.code == 2 || error.code == 3 || error.code == 6;
    afterLoadFailure(GameCenterClient::isConnectedToNetwork() && !noRetryCode);
}

void ZPInterstitial::admobWillPresentScreen() {
    isPresenting = true;
    post(kWillPresentNotification);
}

void ZPInterstitial::admobDidFailToPresentScreen(const AdError&) {
    post(kDidFailToPresentNotification);
    handlePresentFailure();
}

void ZPInterstitial::admobWillDismissScreen() { post(kWillDismissNotification); }
void ZPInterstitial::admobDidDismissScreen() { handleDismissal(); }

// For AdMob, leaving the application is what counts as the click; adWasClicked is mapped here.
void ZPInterstitial::admobWillLeaveApplication() {
    Console::line("interstitialWillLeaveApplication");
    handleClick();
}

void ZPInterstitial::fanDidLoad() {
    Console::line("Facebook Interstitial loaded");
    rotation.didLoad();
}

void ZPInterstitial::fanDidFail(const AdError& error) {
    post(kDidFailToPresentNotification);
    Console::line("Interstitial Facebook didFailToReceiveAdWithError: " + error.description);
    CrashLog::log("Interstitial_Facebook_Load_Failed");
    afterLoadFailure(GameCenterClient::isConnectedToNetwork());
}

// The impression serves as this network's sign that the ad is coming up, so it sets the flag and
// posts what the others post on presenting.
void ZPInterstitial::fanWillLogImpression() {
    isPresenting = true;
    post(kWillPresentNotification);
}

void ZPInterstitial::fanDidClick() { handleClick(); }
void ZPInterstitial::fanWillClose() { post(kWillDismissNotification); }
void ZPInterstitial::fanDidClose() { handleDismissal(); }

void ZPInterstitial::ironSourceDidLoad() {
    Console::line("IronSource Interstitial loaded");
    rotation.didLoad();
}

void ZPInterstitial::ironSourceDidFailToLoad(const std::optional<AdError>& error) {
    post(kDidFailToPresentNotification);
    Console::line("Interstitial IronSource didFailToReceiveAdWithError: " + (error ? error->description : std::string()));
    CrashLog::log("Interstitial_IronSource_Load_Failed");
    afterLoadFailure(GameCenterClient::isConnectedToNetwork());
}

void ZPInterstitial::ironSourceDidShow() {
    isPresenting = true;
    post(kWillPresentNotification);
}

// Both notifications are posted here in their usual order, which is why adWillDismiss does nothing
// for IronSource; forwarding that event too would post the first one twice.
void ZPInterstitial::ironSourceDidClose() {
    post(kWillDismissNotification);
    handleDismissal();
}

void ZPInterstitial::ironSourceDidFailToShow(const AdError&) {
    post(kDidFailToPresentNotification);
    handlePresentFailure();
}

void ZPInterstitial::ironSourceDidClick() { handleClick(); }

// ---- Stand-in listener

void ZPInterstitial::adDidLoad(StandInAd& ad) {
    // The network is read from the ad and not from the rotation, which may have moved on by the
    // time an event arrives. The other listener overrides sort their events the same way.
    switch (ad.network()) {
        case AdNetworkId::AdMob: admobDidReceiveAd(std::string("StandInAdMobAdapter")); break;
        case AdNetworkId::AudienceNetwork: fanDidLoad(); break;
        case AdNetworkId::IronSource: ironSourceDidLoad(); break;
    }
}

void ZPInterstitial::adDidFailToLoad(StandInAd& ad, const AdError& error) {
    switch (ad.network()) {
        case AdNetworkId::AdMob: admobDidFailToReceiveAd(error); break;
        case AdNetworkId::AudienceNetwork: fanDidFail(error); break;
        case AdNetworkId::IronSource: ironSourceDidFailToLoad(error); break;
    }
}

void ZPInterstitial::adWillPresent(StandInAd& ad) {
    switch (ad.network()) {
        case AdNetworkId::AdMob: admobWillPresentScreen(); break;
        case AdNetworkId::AudienceNetwork: fanWillLogImpression(); break;
        case AdNetworkId::IronSource:
            ironSourceDidOpen();
            ironSourceDidShow();
            break;
    }
}

void ZPInterstitial::adWasClicked(StandInAd& ad) {
    switch (ad.network()) {
        case AdNetworkId::AdMob: admobWillLeaveApplication(); break;
        case AdNetworkId::AudienceNetwork: fanDidClick(); break;
        case AdNetworkId::IronSource: ironSourceDidClick(); break;
    }
}

void ZPInterstitial::adWillDismiss(StandInAd& ad) {
    switch (ad.network()) {
        case AdNetworkId::AdMob: admobWillDismissScreen(); break;
        case AdNetworkId::AudienceNetwork: fanWillClose(); break;
        case AdNetworkId::IronSource: break;  // its close callback says both
    }
}

void ZPInterstitial::adDidDismiss(StandInAd& ad) {
    switch (ad.network()) {
        case AdNetworkId::AdMob: admobDidDismissScreen(); break;
        case AdNetworkId::AudienceNetwork: fanDidClose(); break;
        case AdNetworkId::IronSource: ironSourceDidClose(); break;
    }
}
