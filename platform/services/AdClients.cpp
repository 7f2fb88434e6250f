/*
 * Plays the part of the ad clients inside the process: loads and shows are state changes on ad
 * objects, answered through a listener. A load takes a generation number and queues a delayed
 * answer, which looks up its outcome when it runs and is dropped if the generation has moved on. A
 * loaded ad is used up by presenting and stays on show until it is closed. Overrides, the call log
 * and a weak list of ad objects are function-local statics without locks, shared by the clients
 * and the settings functions.
 */
#include "platform/services/AdClients.h"

#include <string>
#include <utility>

#include "platform/foundation/MainQueue.h"
#include "platform/services/DevSettings.h"

namespace {

struct CallLog {
    std::vector<std::string> calls;
};

CallLog& callLog() {
    static CallLog log;
    return log;
}

void record(std::string call) { callLog().calls.push_back(std::move(call)); }

// Joins with commas for one log entry: {"a", "b"} gives "a,b", and an empty list gives an empty
// text.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ',';
        out += item;
    }
    return out;
}

// An empty optional or a missing map entry means no override, so the lookup falls through to
// DevSettings; loadDelay has no such fallback.
struct Settings {
    std::map<std::pair<AdNetworkId, AdFormat>, AdClientSettings::LoadOutcome> overrides;
    double loadDelay = 0;
    std::optional<bool> rewardedPays;
    std::optional<bool> rewardedPresentFails;
};

Settings& settings() {
    static Settings s;
    return s;
}

// Every ad object made, so the stand-in controls can reach the ones that exist. Never cleared:
// an ad manager may outlive a reset of the clients and still hold its objects.
std::vector<std::weak_ptr<StandInAd>>& madeAds() {
    static std::vector<std::weak_ptr<StandInAd>> ads;
    return ads;
}

// Prunes expired entries, then returns owning pointers, so the ads stay alive and the list stays
// fixed while the caller notifies listeners.
std::vector<std::shared_ptr<StandInAd>> liveAds(AdFormat format) {
    auto& made = madeAds();
    std::erase_if(made, [](const std::weak_ptr<StandInAd>& w) { return w.expired(); });
    std::vector<std::shared_ptr<StandInAd>> live;
    for (const auto& w : made)
        if (auto ad = w.lock(); ad && ad->format() == format) live.push_back(std::move(ad));
    return live;
}

bool cloudConfigured = false;

}  // namespace

std::string_view adNetworkName(AdNetworkId network) {
    switch (network) {
        case AdNetworkId::AdMob: return "AdMob";
        case AdNetworkId::AudienceNetwork: return "AudienceNetwork";
        case AdNetworkId::IronSource: return "IronSource";
    }
    return "AdMob";
}

std::string_view adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::RewardedVideo: return "Rewarded";
        case AdFormat::Banner: return "Banner";
    }
    return "Interstitial";
}

// ---- Settings

std::string AdClientSettings::debugLoadsKey(AdNetworkId network, AdFormat format) {
    // The format's display name goes into the key, so AdMob with RewardedVideo gives
    // "kAdMobDebugRewardedLoads", without "Video".
    return "k" + std::string(adNetworkName(network)) + "Debug" + std::string(adFormatName(format)) + "Loads";
}

void AdClientSettings::setLoadOverride(AdNetworkId network, AdFormat format, std::optional<LoadOutcome> outcome) {
    auto& overrides = settings().overrides;
    if (outcome) {
        overrides[{network, format}] = std::move(*outcome);
    } else {
        overrides.erase({network, format});
    }
}

AdClientSettings::LoadOutcome AdClientSettings::loadOutcome(AdNetworkId network, AdFormat format) {
    const auto& overrides = settings().overrides;
    if (auto it = overrides.find({network, format}); it != overrides.end()) return it->second;
    return DevSettings::boolean(debugLoadsKey(network, format)) ? LoadOutcome::fill() : LoadOutcome::fail();
}

// The overrides change before any ad is touched, so a listener that starts another load from its
// callback already gets the new outcome.
void AdClientSettings::setRewardedFill(std::optional<bool> fills) {
    for (auto network : {AdNetworkId::AdMob, AdNetworkId::AudienceNetwork, AdNetworkId::IronSource})
        setLoadOverride(network, AdFormat::RewardedVideo,
                        fills ? std::optional(*fills ? LoadOutcome::fill() : LoadOutcome::fail()) : std::nullopt);
    // Asking for the shared ad creates it if needed, which puts it in the list before the loop
    // below takes its snapshot.
    if (fills.value_or(false)) AdMobClient::shared().rewardedVideo();  // there before any manager asks
    // A snapshot: a listener told of a load may make new ad objects.
    for (const auto& ad : liveAds(AdFormat::RewardedVideo)) {
        // False and none both unload here; they differ just in the override, stored as a failure
        // or erased.
        if (fills.value_or(false))
            ad->fillNow();
        else
            ad->setReadyNow(false);
    }
}

bool AdClientSettings::rewardedPays() {
    if (const auto& o = settings().rewardedPays) return *o;
    // The default needs flag(), which can report an unset switch: unset pays, and an explicit
    // false does not.
    return DevSettings::flag(kDebugRewardedPaysKey).value_or(true);
}

void AdClientSettings::setRewardedPaysOverride(std::optional<bool> pays) { settings().rewardedPays = pays; }

bool AdClientSettings::rewardedPresentFails() {
    if (const auto& o = settings().rewardedPresentFails) return *o;
    return DevSettings::boolean(kDebugRewardedPresentFailsKey);
}

void AdClientSettings::setRewardedPresentFailsOverride(std::optional<bool> fails) {
    settings().rewardedPresentFails = fails;
}

void AdClientSettings::setLoadDelay(double seconds) { settings().loadDelay = seconds; }
double AdClientSettings::loadDelay() { return settings().loadDelay; }

// ---- Ad objects

std::shared_ptr<StandInAd> StandInAd::make(AdNetworkId network, AdFormat format, std::string unitId) {
    // Ads must come from here: shared ownership is what weak_from_this() and shared_from_this()
    // rely on, and the registration lets setRewardedFill reach them.
    auto ad = std::make_shared<StandInAd>(network, format, std::move(unitId));
    madeAds().push_back(ad);
    return ad;
}

StandInAd::StandInAd(AdNetworkId network, AdFormat format, std::string unitId)
    : network_(network), format_(format), unitId_(std::move(unitId)) {}

template <class F>
void StandInAd::notify(F&& f) {
    // The locked pointer keeps the listener alive for the whole callback; with no listener left,
    // the event is lost.
    if (auto l = listener.lock()) f(*l);
}

void StandInAd::load(AdRequest request) {
    request_ = std::move(request);
    record(std::string(adNetworkName(network_)) + "." + std::string(adFormatName(format_)) + ".load " + unitId_);
    loading_ = true;
    ready_ = false;
    // Two loads in a row take generations 1 and 2; the first answer then finds 2 in the object and
    // returns, so the listener hears one answer.
    const unsigned generation = ++generation_;
    std::weak_ptr<StandInAd> weak = weak_from_this();
    MainQueue::main().asyncAfter(AdClientSettings::loadDelay(), [weak, generation] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation || !self->loading_) return;
        // Cleared before the listener is told, so a callback may call load() again without its new
        // loading state being overwritten.
        self->loading_ = false;
        // Read on delivery, not when the load began: an override set during the delay still
        // decides this answer.
        const auto outcome = AdClientSettings::loadOutcome(self->network_, self->format_);
        if (outcome.fills) {
            self->ready_ = true;
            self->notify([&](AdListener& l) { l.adDidLoad(*self); });
        } else {
            self->notify([&](AdListener& l) { l.adDidFailToLoad(*self, outcome.error); });
        }
    });
}

void StandInAd::setReadyNow(bool ready) {
    if (presenting_) return;
    // Raising the generation invalidates an answer already queued. The listener is not told of the
    // change.
    ++generation_;
    loading_ = false;
    ready_ = ready;
}

void StandInAd::fillNow() {
    if (presenting_ || ready_) return;
    ++generation_;
    loading_ = false;
    ready_ = true;
    auto keep = shared_from_this();  // the listener may drop its ad object while it is told
    notify([&](AdListener& l) { l.adDidLoad(*this); });
}

bool StandInAd::present() {
    if (!ready_ || presenting_) return false;
    if (format_ == AdFormat::RewardedVideo && AdClientSettings::rewardedPresentFails()) return false;
    ready_ = false;
    presenting_ = true;
    std::weak_ptr<StandInAd> weak = weak_from_this();
    // The show state is set at once but adWillPresent waits for the queue; if close() comes first,
    // that event is dropped.
    MainQueue::main().async([weak] {
        auto self = weak.lock();
        if (!self || !self->presenting_) return;
        self->notify([&](AdListener& l) { l.adWillPresent(*self); });
    });
    return true;
}

void StandInAd::click() {
    if (!presenting_) return;
    notify([&](AdListener& l) { l.adWasClicked(*this); });
}

void StandInAd::close(bool watchedToEnd) {
    if (!presenting_) return;
    // Cleared before the callbacks, so a nested close() returns at once and cannot pay the reward
    // twice.
    presenting_ = false;
    auto keep = shared_from_this();  // a listener may drop its ad object while it is told
    if (watchedToEnd && format_ == AdFormat::RewardedVideo && AdClientSettings::rewardedPays()) {
        // The listener gets a copy, so changing the ad's reward during the callback leaves the
        // value being reported intact.
        const AdReward paid = reward;
        notify([&](AdListener& l) { l.adDidReward(*this, paid); });
    }
    notify([&](AdListener& l) { l.adWillDismiss(*this); });
    notify([&](AdListener& l) { l.adDidDismiss(*this); });
    // Comes last, after the dismissal events, and repeats the latest request; load() takes it by
    // value, so passing the member it overwrites is fine.
    if (reloadsAfterClose) load(request_);
}

// ---- Cloud application set-up

void CloudApp::configure() {
    record("CloudApp.configure");
    cloudConfigured = true;
}

bool CloudApp::isConfigured() { return cloudConfigured; }

// ---- Audience Network

AudienceNetworkClient& AudienceNetworkClient::shared() {
    static AudienceNetworkClient client;
    return client;
}

void AudienceNetworkClient::addTestDevices(const std::vector<std::string>& devices) {
    record("AudienceNetwork.addTestDevices " + joined(devices));
    // Appends to the list: repeated calls accumulate, duplicates included, until reset().
    testDevices_.insert(testDevices_.end(), devices.begin(), devices.end());
}

// ---- IronSource

IronSourceClient& IronSourceClient::shared() {
    static IronSourceClient client;
    return client;
}

IronSourceClient::IronSourceClient() { reset(); }

// Also run by the constructor, so both ad pointers are set before anyone can use them. Replaced
// ads live on only if someone else holds them; references taken earlier must not outlast them.
void IronSourceClient::reset() {
    initialized_ = false;
    appKey_.clear();
    adUnits_.clear();
    interstitial_ = StandInAd::make(AdNetworkId::IronSource, AdFormat::Interstitial, "interstitial");
    rewarded_ = StandInAd::make(AdNetworkId::IronSource, AdFormat::RewardedVideo, "rewardedvideo");
    rewarded_->reloadsAfterClose = true;
}

void IronSourceClient::initWithAppKey(std::string appKey, std::vector<std::string> adUnits) {
    record("IronSource.init " + appKey + " " + joined(adUnits));
    appKey_ = std::move(appKey);
    adUnits_ = std::move(adUnits);
    initialized_ = true;
    for (const auto& unit : adUnits_) {
        // Only the rewarded video loads here; the interstitial waits for loadInterstitial().
        if (unit == "rewardedvideo") rewarded_->load();
    }
}

// ---- AdMob

AdMobClient& AdMobClient::shared() {
    static AdMobClient client;
    return client;
}

void AdMobClient::start(StartCompletion completion) {
    record("AdMob.start");
    ++startCalls_;
    // The delay is read at the call, so a later setStartDelay() does not move a start already
    // queued. An empty completion is allowed.
    MainQueue::main().asyncAfter(startDelay_, [completion = std::move(completion)] {
        if (completion) completion(Status{});
    });
}

StandInAd& AdMobClient::rewardedVideo() {
    // Made on first use with an empty unit, and again after a reset; the caller names the unit
    // with setUnitId().
    if (!rewarded_) rewarded_ = StandInAd::make(AdNetworkId::AdMob, AdFormat::RewardedVideo, "");
    return *rewarded_;
}

void AdMobClient::reset() {
    startCalls_ = 0;
    startDelay_ = 0;
    rewarded_.reset();
}

// ---- Call log

const std::vector<std::string>& AdClients::calls() { return callLog().calls; }
void AdClients::clearCalls() { callLog().calls.clear(); }

// The client resets record no calls, so the log stays empty. Queued answers are not cancelled: an
// ad still held elsewhere gets its answer under the cleared settings.
void AdClients::resetAll() {
    clearCalls();
    settings() = Settings{};
    cloudConfigured = false;
    AudienceNetworkClient::shared().reset();
    IronSourceClient::shared().reset();
    AdMobClient::shared().reset();
}
