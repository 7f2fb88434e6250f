/*
 * Keeps one rewarded video at hand for the network whose turn it is, shows it on request and
 * answers the caller once it closes. Network events enter through the listener methods at the end,
 * which sort them by network into callbacks that share the load, failure and closing steps. A
 * reward only sets a mark; closing reads it, runs the success or fail closure and loads the next
 * video. The request and presenting flags tie the steps together: they hold back loads, so each
 * must be cleared before the next load is attempted.
 */
#include "zpsdk/ZPAds/ZPRewarded.h"

#include <string>
#include <utility>

#include "libs_oxmira/GameCenter/GameCenterClient.h"
#include "platform/app/UIViewController.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/CrashLog.h"
#include "zpsdk/ZPAdKeysDelegate.h"
#include "zpsdk/ZPAds/HVClickAdAnalytics.h"
#include "zpsdk/ZPAds/ZPAdNetworksStart.h"
#include "zpsdk/ZPAds/ZPAdPanel.h"

namespace {

// The function-local static starts empty, which lets hasShared test for the manager without
// creating it.
std::shared_ptr<ZPRewarded>& instance() {
    static std::shared_ptr<ZPRewarded> manager;
    return manager;
}

std::shared_ptr<StandInAd> ironSourceVideo() { return IronSourceClient::shared().rewardedVideo().shared_from_this(); }

AdRequest admobRequest(const ZPAdKeysDelegate& keys) {
    AdRequest request;
    if (auto extras = keys.admobNetworkExtras()) request.networkExtras = *extras;
    request.testDevices = keys.admobTestDevices();
    return request;
}

}  // namespace

ZPRewarded& ZPRewarded::shared() {
    auto& manager = instance();
    if (!manager) {
        manager = std::make_shared<ZPRewarded>();
        // setUp runs after make_shared because weak_from_this is still empty inside a constructor;
        // listeners registered there would point to nothing.
        manager->setUp();
    }
    return *manager;
}

bool ZPRewarded::hasShared() { return instance() != nullptr; }
void ZPRewarded::resetShared() { instance().reset(); }

ZPRewarded::ZPRewarded() = default;
ZPRewarded::~ZPRewarded() = default;

// The AdMob and IronSource videos belong to their clients and are reused, so their listeners are
// set once here. The Audience Network video is made anew by each load and gets its listener there.
void ZPRewarded::setUp() {
    googleBasedVideo = AdMobClient::shared().rewardedVideo().shared_from_this();
    googleBasedVideo->listener = weak_from_this();
    IronSourceClient::shared().rewardedVideo().listener = weak_from_this();
}

// Looks at all three networks, not just the one in turn, because the rotation may have moved on
// while a video is still on screen.
std::shared_ptr<StandInAd> ZPRewarded::adOnShow() const {
    for (const auto& ad : {googleBasedVideo, fbBasedVideo, ironSourceVideo()})
        if (ad && ad->isPresenting()) return ad;
    return nullptr;
}

// ---- Readiness and loading

bool ZPRewarded::isVideoReady() {
    // Only the network in turn counts: a loaded video of another network does not make this true.
    // The AdMob branch also refuses while a video is on show.
    switch (rotation.currentAdNetwork.value()) {
        case ZPAdNetwork::fan: return fbBasedVideo && fbBasedVideo->isReady();
        case ZPAdNetwork::ironSource: return IronSourceClient::shared().hasRewardedVideo();
        default: return googleBasedVideo && googleBasedVideo->isReady() && !rewardVideoIsPresenting;
    }
}

void ZPRewarded::handleLoadFailure() {
    // The rotation decides whether a failure is followed by another attempt; loadVideo then reads
    // the current network afresh.
    if (rotation.afterFailedLoad()) loadVideo();
}

void ZPRewarded::loadVideo() {
    ++loadVideoCalls_;
    // Counts calls that found no ready video, even when the guards below stop them from starting a
    // load.
    if (!isVideoReady()) ++loadRequests_;
    const ZPAdKeysDelegate* keys = adKeysDelegate;
    switch (rotation.currentAdNetwork.value()) {
        case ZPAdNetwork::fan: {
            // A second load would replace the object that is loading, ready or on screen, and its
            // callbacks and content would be lost with it.
            if (adRequestInProgress || rewardVideoIsPresenting || (fbBasedVideo && fbBasedVideo->isReady())) return;
            if (!keys) return;
            CrashLog::log("Load Facebook Rewarded video");
            Console::line("Load Facebook Rewarded video");
            fbBasedVideo = StandInAd::make(AdNetworkId::AudienceNetwork, AdFormat::RewardedVideo,
                                           keys->facebookRewardVideoId());
            fbBasedVideo->listener = weak_from_this();
            // Raised before load, so that an answer arriving during the call clears the flag
            // instead of having it set again afterwards, which would block later loads.
            adRequestInProgress = true;
            fbBasedVideo->load();
            return;
        }
        case ZPAdNetwork::ironSource: return;  // IronSource loads by itself and reports availability
        default: {
            // AdMob loads wait until adsStarted is set. A call that comes too early simply returns
            // and is not remembered, so someone must call loadVideo again.
            if (!adsStarted || !googleBasedVideo || adRequestInProgress || googleBasedVideo->isReady() ||
                rewardVideoIsPresenting || !keys)
                return;
            CrashLog::log("Load Google Rewarded video");
            Console::line("Load Google Rewarded video");
            // The video object is reused, so the unit id is read from the keys again for each
            // request.
            googleBasedVideo->setUnitId(keys->admobRewardVideoId());
            adRequestInProgress = true;
            googleBasedVideo->load(admobRequest(*keys));
            return;
        }
    }
}

// ---- Showing

void ZPRewarded::showVideo(std::shared_ptr<UIViewController> presenter, std::function<void()> success,
                           FailClosure fail) {
    SuccessClosure wrapped;
    // An empty success stays empty in the wrapped form. Wrapping it regardless would pass the
    // later null test and then throw std::bad_function_call when called.
    if (success) wrapped = [success = std::move(success)](const std::optional<AdReward>&) { success(); };
    showVideo(std::move(presenter), std::move(wrapped), std::move(fail));
}

void ZPRewarded::showVideo(std::shared_ptr<UIViewController> presenter, SuccessClosure success, FailClosure fail) {
    if (presentationPending_) {
        // The presentation already queued answers the newest request.
        rewardVideoSuccess = std::move(success);
        rewardVideoFail = std::move(fail);
        return;
    }
    if (!isVideoReady()) {
        // A video still on show keeps its own closures: each request gets exactly one answer.
        Console::line("Can't show rewarded video");
        if (fail) fail();
        return;
    }
    rewardVideoSuccess = std::move(success);
    rewardVideoFail = std::move(fail);
    CrashLog::log("Show Rewarded video");
    // Set before the task is queued, so that further requests made before it runs join this
    // presentation instead of queueing another.
    presentationPending_ = true;
    // The queued task holds both objects weakly and so extends neither's life. If the manager is
    // gone the task does nothing; a presenter that is gone reaches presentVideo as null.
    std::weak_ptr<ZPRewarded> weakSelf = weak_from_this();
    std::weak_ptr<UIViewController> weakPresenter = presenter;
    MainQueue::main().async([weakSelf, weakPresenter] {
        if (auto self = weakSelf.lock()) self->presentVideo(weakPresenter);
    });
}

void ZPRewarded::presentVideo(std::weak_ptr<UIViewController> weakPresenter) {
    // Cleared first, so that a fail closure run from below can ask for another video and have it
    // queued.
    presentationPending_ = false;
    // A mark still set belongs to an earlier video (a late reward callback, or a video whose
    // close never came): it must not pay for this one.
    googleVideoResult.reset();
    fbVideoWatched = false;
    ironSourceVideoWatched = false;
    auto presenter = weakPresenter.lock();
    // The network is read again here, since the rotation may have changed after showVideo checked
    // readiness; hence the null tests on the videos below. When present succeeds nothing more
    // happens here, and the closures wait for the close callback.
    switch (rotation.currentAdNetwork.value()) {
        case ZPAdNetwork::fan:
            if (!fbBasedVideo) {
                // The replacement load is started before the caller is told of the failure.
                handleLoadFailure();
                presentationFailed();
                return;
            }
            Console::line("Show Rewarded video Facebook");
            if (!ZPAdPanel::present(fbBasedVideo, presenter, kVideoSeconds, ZPRewardedVideoView::rewardedTexts(), panel_)) presentationFailed();
            return;
        case ZPAdNetwork::ironSource:
            Console::line("Show Rewarded video IronSource");
            if (!ZPAdPanel::present(ironSourceVideo(), presenter, kVideoSeconds, ZPRewardedVideoView::rewardedTexts(), panel_)) {
                // A failed IronSource show takes the load-failure path, which tells the delegate
                // and may advance the rotation; only then does the caller's fail closure run.
                ironSourceDidFailToShow(AdError{0, "No rewarded video to show"});
                presentationFailed();
            }
            return;
        default:
            if (!googleBasedVideo) {
                handleLoadFailure();
                presentationFailed();
                return;
            }
            Console::line("Show Rewarded video Admob");
            if (!ZPAdPanel::present(googleBasedVideo, presenter, kVideoSeconds, ZPRewardedVideoView::rewardedTexts(), panel_)) presentationFailed();
            return;
    }
}

void ZPRewarded::presentationFailed() {
    Console::line("Rewarded video failed to present");
    // The closure is moved out and both members are cleared before it runs. It may call showVideo,
    // and clearing afterwards would wipe the closures of that new request. The explicit null is
    // needed because a moved-from std::function has no specified content.
    FailClosure fail = std::move(rewardVideoFail);
    rewardVideoFail = nullptr;
    rewardVideoSuccess = nullptr;
    if (fail) fail();
}

// ---- Shared steps of the callbacks

void ZPRewarded::loadSuccess(const char* consoleLine, bool tellAvailability) {
    // Cleared before the delegate is told, so that a loadVideo call from the delegate is not
    // turned away by a finished request.
    adRequestInProgress = false;
    auto delegate = rewardVideoAdDelegate.lock();
    if (delegate) delegate->rewardVideoLoadSuccess();
    // IronSource passes false here because its availability callback sends the status itself;
    // otherwise the delegate would hear it twice.
    if (delegate && tellAvailability) delegate->rewardVideoStatusDidChanged(true);
    rotation.didLoad();
    Console::line(consoleLine);
}

void ZPRewarded::loadFailure(const char* crashLine, const std::string& consoleLine) {
    CrashLog::log(crashLine);
    // Must come before handleLoadFailure: with the flag still set, the follow-up load would return
    // at once for AdMob and Audience Network.
    adRequestInProgress = false;
    if (auto delegate = rewardVideoAdDelegate.lock()) delegate->rewardVideoLoadFailed();
    // Without a connection the chain stops here, as another attempt would fail too; the next load
    // then has to come from elsewhere.
    if (GameCenterClient::isConnectedToNetwork()) handleLoadFailure();
    Console::line(consoleLine);
}

// The common end of a video for all networks. It takes the network from the callback and not from
// the rotation, so the right mark is read even if the rotation has moved on.
void ZPRewarded::closing(ZPAdNetwork network) {
    bool rewarded = false;
    std::optional<AdReward> reward;
    switch (network.value()) {
        case ZPAdNetwork::fan:
            rewarded = fbVideoWatched;
            fbVideoWatched = false;
            break;
        case ZPAdNetwork::ironSource:
            rewarded = ironSourceVideoWatched;
            ironSourceVideoWatched = false;
            break;
        default:
            rewarded = googleVideoResult.has_value();
            reward = std::move(googleVideoResult);
            // Moving from an optional leaves it engaged, so without this reset the next AdMob
            // close would count as rewarded.
            googleVideoResult.reset();
            break;
    }
    // Off screen before the closure runs, so that it finds the next video's true state; the
    // closures are used up, so a later close cannot answer the same request twice.
    rewardVideoIsPresenting = false;
    ZPAdPanel::remove(panel_);
    SuccessClosure success = std::move(rewardVideoSuccess);
    FailClosure fail = std::move(rewardVideoFail);
    rewardVideoSuccess = nullptr;
    rewardVideoFail = nullptr;
    // Exactly one side is answered. An AdMob video closed before its reward callback has no stored
    // result, so fail runs; for the other networks success receives an empty reward.
    if (rewarded) {
        if (success) success(reward);
    } else if (fail) {
        fail();
    }
    // An Audience Network video serves one showing. Dropping it makes isVideoReady false for that
    // network until a new one has loaded.
    if (network == ZPAdNetwork::fan) fbBasedVideo.reset();
    // Posted after the closure has run, with the rewarded result attached, for observers that did
    // not make the request.
    NotificationCenter::defaultCenter().post(Notification{kDidCloseNotification, nullptr, rewarded, nullptr});
    // Comes last: the load guards refuse while a video is presenting or the old one still counts
    // as ready, and both states have been cleared above.
    loadVideo();
}

void ZPRewarded::click() { HVClickAdAnalytics::shared().didClickAd(HVClickAdAnalytics::HVAdType::rewardVideo); }
void ZPRewarded::watched() { HVClickAdAnalytics::shared().didWatchRewarded(); }

// ---- AdMob

void ZPRewarded::admobDidReceiveAd(const std::optional<std::string>& adapterName) {
    CrashLog::log("Load Google Rewarded video (success)");
    Console::line("Admob rewarded loaded: adapter name: " + adapterName.value_or("nil"));
    loadSuccess("Google Reward based video ad is received.", true);
}

void ZPRewarded::admobDidFailToLoad(const AdError& error) {
    loadFailure("Load Google Rewarded video (failed)", "Google rewardBasedVideoAd: didFailToLoadWithError " + error.description);
}

void ZPRewarded::admobDidOpen() {
    CrashLog::log("Google Rewarded video DidOpen");
    Console::line("Opened Google reward based video ad.");
    // Set before the delegate is called, so that anything it asks about the manager already sees a
    // video on show.
    rewardVideoIsPresenting = true;
    if (auto delegate = rewardVideoAdDelegate.lock()) delegate->rewardVideoDidOpen();
}

void ZPRewarded::admobDidStartPlaying() {
    CrashLog::log("Google Rewarded video DidStartPlaying");
    Console::line("Google Reward based video ad started playing.");
    if (auto delegate = rewardVideoAdDelegate.lock()) {
        delegate->rewardVideoStartPlaying();
        // An AdMob video on show makes isVideoReady false, so the delegate is told that none is
        // available.
        delegate->rewardVideoStatusDidChanged(false);
    }
}

void ZPRewarded::admobDidRewardUser(const AdReward& reward) {
    CrashLog::log("Google Rewarded video DidRewardUser");
    std::string amount = std::to_string(reward.amount);
    // Trims the decimals std::to_string adds, for the console line only: 10.000000 becomes "10."
    // and then "10", while 1.500000 becomes "1.5".
    amount.erase(amount.find_last_not_of('0') + 1);
    if (!amount.empty() && amount.back() == '.') amount.pop_back();
    Console::line("Google Reward received with currency: " + reward.type + ", amount " + amount + ".");
    // The reward is only stored here. The success closure gets it in closing, once the video is
    // off screen.
    googleVideoResult = reward;
    watched();
}

void ZPRewarded::admobDidClose() {
    CrashLog::log("Google Rewarded video DidClose");
    Console::line("Google Reward based video ad is closed.");
    closing(ZPAdNetwork::admob);
}

void ZPRewarded::admobWillLeaveApplication() {
    CrashLog::log("Google Rewarded video WillLeaveApplication");
    Console::line("Google Reward based video ad will leave application.");
    // AdMob clicks are counted when the ad leaves the application, since this class handles no
    // separate click event for it.
    click();
}

// ---- Audience Network

void ZPRewarded::fanDidLoad() {
    CrashLog::log("Load Facebook Rewarded video (success)");
    loadSuccess("Facebook Reward based video ad is received.", true);
}

void ZPRewarded::fanDidFail(const AdError& error) {
    loadFailure("Load Facebook Rewarded video (failed)", "Facebook rewardBasedVideoAd: didFailToLoadWithError " + error.description);
}

void ZPRewarded::fanWillLogImpression() {
    // The impression is what marks an Audience Network video as on show; unlike the other two
    // networks, it sends the delegate no opening message.
    rewardVideoIsPresenting = true;
    Console::line("Facebook rewardedVideoAdWillLogImpression");
}

void ZPRewarded::fanVideoComplete() {
    CrashLog::log("Facebook Rewarded video DidRewardUser");
    Console::line("Facebook Reward video completed.");
    // Completion counts as the reward on this network. It carries no amount, so only a flag is
    // kept for closing.
    fbVideoWatched = true;
    watched();
}

void ZPRewarded::fanDidClick() {
    CrashLog::log("Facebook Rewarded video DidClick");
    Console::line("Facebook Reward based video ad clicked.");
    click();
}

void ZPRewarded::fanWillClose() { Console::line("Facebook rewardedVideoAdWillClose"); }

void ZPRewarded::fanDidClose() {
    CrashLog::log("Facebook Rewarded video DidClose");
    Console::line("Facebook Reward based video ad is closed.");
    closing(ZPAdNetwork::fan);
}

// ---- IronSource

void ZPRewarded::ironSourceAvailabilityChanged(bool available) {
    // Availability stands in for a load result. Becoming unavailable only changes the status: it
    // is not treated as a failed load, so it neither advances the rotation nor starts another
    // attempt.
    if (available) {
        CrashLog::log("Load IronSource Rewarded video (success)");
        loadSuccess("IronSource Reward based video ad is received.", false);
    }
    if (auto delegate = rewardVideoAdDelegate.lock()) delegate->rewardVideoStatusDidChanged(available);
}

void ZPRewarded::ironSourceDidReceiveReward() {
    // Read and cleared by closing; presentVideo also clears it, so a reward that arrives after the
    // close is not carried into the next video.
    ironSourceVideoWatched = true;
    watched();
}

void ZPRewarded::ironSourceDidFailToShow(const AdError&) {
    loadFailure("Load IronSource Rewarded video (failed)", "IronSource rewardBasedVideoAd: didFailToLoad");
}

void ZPRewarded::ironSourceDidOpen() {
    CrashLog::log("IronSource Rewarded video DidOpen");
    Console::line("Opened IronSource reward based video ad.");
    rewardVideoIsPresenting = true;
    if (auto delegate = rewardVideoAdDelegate.lock()) delegate->rewardVideoDidOpen();
}

void ZPRewarded::ironSourceDidStart() {
    CrashLog::log("IronSource Rewarded video DidStartPlaying");
    Console::line("IronSource Reward based video ad started playing.");
    if (auto delegate = rewardVideoAdDelegate.lock()) delegate->rewardVideoStartPlaying();
}

// The end of playback is only logged; the caller is answered at the close, which follows
// separately.
void ZPRewarded::ironSourceDidEnd() { CrashLog::log("IronSource Rewarded video DidRewardEnd"); }

void ZPRewarded::ironSourceDidClose() {
    CrashLog::log("IronSource Rewarded video DidClose");
    Console::line("IronSource Reward based video ad is closed.");
    closing(ZPAdNetwork::ironSource);
}

void ZPRewarded::ironSourceDidClick() { click(); }

// ---- Stand-in listener

void ZPRewarded::adDidLoad(StandInAd& ad) {
    // Sorts by the network of the ad that reports, not by the rotation's current one, so a late
    // event still reaches its own network's handler.
    switch (ad.network()) {
        case AdNetworkId::AdMob: admobDidReceiveAd(std::string("StandInAdMobAdapter")); break;
        case AdNetworkId::AudienceNetwork: fanDidLoad(); break;
        case AdNetworkId::IronSource: ironSourceAvailabilityChanged(true); break;
    }
}

void ZPRewarded::adDidFailToLoad(StandInAd& ad, const AdError& error) {
    switch (ad.network()) {
        case AdNetworkId::AdMob: admobDidFailToLoad(error); break;
        case AdNetworkId::AudienceNetwork: fanDidFail(error); break;
        // A failed IronSource load arrives as lost availability and therefore skips the shared
        // failure step.
        case AdNetworkId::IronSource: ironSourceAvailabilityChanged(false); break;
    }
}

void ZPRewarded::adWillPresent(StandInAd& ad) {
    switch (ad.network()) {
        case AdNetworkId::AdMob:
            // Opening goes before starting, so the presenting flag is set and the delegate hears
            // of the opening before playback is announced.
            admobDidOpen();
            admobDidStartPlaying();
            break;
        case AdNetworkId::AudienceNetwork: fanWillLogImpression(); break;
        case AdNetworkId::IronSource:
            ironSourceDidOpen();
            ironSourceDidStart();
            break;
    }
}

void ZPRewarded::adWasClicked(StandInAd& ad) {
    switch (ad.network()) {
        case AdNetworkId::AdMob: admobWillLeaveApplication(); break;
        case AdNetworkId::AudienceNetwork: fanDidClick(); break;
        case AdNetworkId::IronSource: ironSourceDidClick(); break;
    }
}

void ZPRewarded::adDidReward(StandInAd& ad, const AdReward& reward) {
    switch (ad.network()) {
        // Only AdMob passes the reward's type and amount on; the other two handlers record just
        // that one was earned.
        case AdNetworkId::AdMob: admobDidRewardUser(reward); break;
        case AdNetworkId::AudienceNetwork: fanVideoComplete(); break;
        case AdNetworkId::IronSource: ironSourceDidReceiveReward(); break;
    }
}

void ZPRewarded::adWillDismiss(StandInAd& ad) {
    switch (ad.network()) {
        case AdNetworkId::AdMob: break;
        case AdNetworkId::AudienceNetwork: fanWillClose(); break;
        case AdNetworkId::IronSource: ironSourceDidEnd(); break;
    }
}

void ZPRewarded::adDidDismiss(StandInAd& ad) {
    // Each branch ends in closing, where the request is answered and the next load begins.
    switch (ad.network()) {
        case AdNetworkId::AdMob: admobDidClose(); break;
        case AdNetworkId::AudienceNetwork: fanDidClose(); break;
        case AdNetworkId::IronSource: ironSourceDidClose(); break;
    }
}

// ---- What tests and the soak watch

bool ZPRewarded::isPresenting() const { return rewardVideoIsPresenting || adOnShow() != nullptr; }

void ZPRewarded::closeVideo(bool watchedToEnd) {
    // Asks the ad itself to close instead of calling closing directly; with no video on show it
    // does nothing.
    if (auto ad = adOnShow()) ad->close(watchedToEnd);
}
