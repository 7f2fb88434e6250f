// AdClients: local stand-ins for the cloud application set-up and the clients of the three ad
// networks (AdMob, the Audience Network, IronSource). Nothing here reaches the network and no
// real ad is ever shown: an ad object's load answers, on the main queue, with a fill or an error
// that a setting decides, and its presentation is a state that the caller (a test, a debug
// panel) ends with close().
//
// What a load answers, per network and format:
//   - a test's AdClientSettings::setLoadOverride (setRewardedFill for every network's rewarded
//     videos at once), else
//   - the development switch (DevSettings) AdClientSettings::debugLoadsKey(network, format), for
//     example "kAdMobDebugInterstitialLoads" (off: the load fails with kNoFillCode, so an
//     ordinary run sees no fill, the way a network without a configured account answers).
// Answers arrive after AdClientSettings::loadDelay() seconds on the main queue (0: the next
// drain). The AdMob start completes after AdMobClient::startDelay() seconds the same way.
//
// A rewarded video watched to its end pays unless "kAdsDebugRewardedPays" is false, and a rewarded
// video does not go on show while "kAdsDebugRewardedPresentFails" is on (or the tests' overrides
// say so). These are the only stand-in controls: the ad managers above see nothing but the
// networks' answers.
//
// Every call that reaches a client is also written to a call log (AdClients::calls) so that tests
// can check which services were started, in which order, and which units were loaded.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class AdNetworkId { AdMob, AudienceNetwork, IronSource };
enum class AdFormat { Interstitial, RewardedVideo, Banner };

std::string_view adNetworkName(AdNetworkId network);  // "AdMob", "AudienceNetwork", "IronSource"
std::string_view adFormatName(AdFormat format);       // "Interstitial", "Rewarded", "Banner"

struct AdError {
    int code = 0;
    std::string description;
};

// An ad network's extra settings attached to an AdMob request (a mediation adapter's options).
struct AdNetworkExtras {
    std::string adapterName;
    std::map<std::string, std::string> parameters;
};

struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<AdNetworkExtras> networkExtras;  // registered in order
};

struct AdReward {
    std::string type;
    double amount = 0;
};

class StandInAd;

// What an ad object tells its listener. Every answer comes on the main thread.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void adDidLoad(StandInAd&) {}
    virtual void adDidFailToLoad(StandInAd&, const AdError&) {}
    virtual void adWillPresent(StandInAd&) {}
    virtual void adWasClicked(StandInAd&) {}
    virtual void adDidReward(StandInAd&, const AdReward&) {}
    virtual void adWillDismiss(StandInAd&) {}
    virtual void adDidDismiss(StandInAd&) {}
};

// One ad object: an interstitial, a rewarded video or a banner of one network and unit. The
// listener is held weakly; an answer for an ad object that is gone, or for a load that a newer
// load replaced, is dropped.
class StandInAd : public std::enable_shared_from_this<StandInAd> {
public:
    static std::shared_ptr<StandInAd> make(AdNetworkId network, AdFormat format, std::string unitId);

    AdNetworkId network() const { return network_; }
    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    // The unit of the next load (AdMob's shared rewarded video takes its unit per load).
    void setUnitId(std::string unitId) { unitId_ = std::move(unitId); }

    std::weak_ptr<AdListener> listener;

    // Starts a load; the answer comes on the main queue (adDidLoad or adDidFailToLoad).
    void load(AdRequest request = {});
    const AdRequest& lastRequest() const { return request_; }
    bool isLoading() const { return loading_; }
    bool isReady() const { return ready_; }
    bool isPresenting() const { return presenting_; }
    // Tests and debug panels: a loaded ad (or none) at once, without any load answer; a running
    // load is dropped. Nothing while on show.
    void setReadyNow(bool ready);
    // Tests and debug panels: a load that fills, answered now (adDidLoad before this returns); a
    // running load is dropped. Nothing while on show or when already loaded.
    void fillNow();

    // Puts the ready ad on show: false (nothing happens) when none is ready, or for a rewarded
    // video while its presentation is set to fail; otherwise the ad is used up and
    // adWillPresent comes at the next drain.
    bool present();
    // While on show: the player clicked it.
    void click();
    // Ends the show: a rewarded video that was watched to its end pays its reward first (unless
    // the stand-in is set to pay nothing), then adWillDismiss and adDidDismiss. Nothing when not
    // on show.
    void close(bool watchedToEnd);

    // What a rewarded video pays (default: 1 "coins").
    AdReward reward{"coins", 1};
    // Loads again by itself after each close (IronSource's rewarded video).
    bool reloadsAfterClose = false;

    StandInAd(AdNetworkId network, AdFormat format, std::string unitId);

private:
    template <class F>
    void notify(F&& f);

    AdNetworkId network_;
    AdFormat format_;
    std::string unitId_;
    AdRequest request_;
    unsigned generation_ = 0;  // a newer load drops the answer of an older one
    bool loading_ = false;
    bool ready_ = false;
    bool presenting_ = false;
};

namespace AdClientSettings {

constexpr int kNoFillCode = 1;

struct LoadOutcome {
    bool fills = true;
    AdError error;  // used when fills is false
    static LoadOutcome fill() { return {}; }
    static LoadOutcome fail(int code = kNoFillCode, std::string description = "No ad to show") {
        return {false, {code, std::move(description)}};
    }
};

// "k" + network name + "Debug" + format name + "Loads".
std::string debugLoadsKey(AdNetworkId network, AdFormat format);
// Tests decide here; none goes back to the development switch.
void setLoadOverride(AdNetworkId network, AdFormat format, std::optional<LoadOutcome> outcome);
LoadOutcome loadOutcome(AdNetworkId network, AdFormat format);

// Tests, the soak and the development scenes: every network's rewarded-video loads fill (true)
// or find no fill (false), and the rewarded videos that exist follow at once: one not loaded
// answers a filled load now (fillNow), a loaded one is dropped. None: back to the switches, with
// no rewarded video left loaded.
void setRewardedFill(std::optional<bool> fills);

inline constexpr const char* kDebugRewardedPaysKey = "kAdsDebugRewardedPays";
inline constexpr const char* kDebugRewardedPresentFailsKey = "kAdsDebugRewardedPresentFails";
// Whether a rewarded video watched to its end pays: the override, else the switch (unset: yes).
bool rewardedPays();
void setRewardedPaysOverride(std::optional<bool> pays);
// Whether a rewarded video refuses to go on show: the override, else the switch (unset: no).
bool rewardedPresentFails();
void setRewardedPresentFailsOverride(std::optional<bool> fails);

void setLoadDelay(double seconds);
double loadDelay();

}  // namespace AdClientSettings

// The cloud application set-up: one configure call.
namespace CloudApp {
void configure();
bool isConfigured();
}  // namespace CloudApp

// The Audience Network client: its test-device list, and ad objects made with make().
class AudienceNetworkClient {
public:
    static AudienceNetworkClient& shared();
    void addTestDevices(const std::vector<std::string>& devices);
    const std::vector<std::string>& testDevices() const { return testDevices_; }
    void reset() { testDevices_.clear(); }

private:
    std::vector<std::string> testDevices_;
};

// The IronSource client: initialised once with an application key and its ad units; it owns one
// interstitial and one rewarded video. The rewarded video loads by itself after initialisation
// (when "rewardedvideo" is among the units) and again after each close.
class IronSourceClient {
public:
    static IronSourceClient& shared();

    void initWithAppKey(std::string appKey, std::vector<std::string> adUnits);
    bool isInitialized() const { return initialized_; }
    const std::string& appKey() const { return appKey_; }
    const std::vector<std::string>& adUnits() const { return adUnits_; }

    StandInAd& interstitial() { return *interstitial_; }
    StandInAd& rewardedVideo() { return *rewarded_; }
    void loadInterstitial() { interstitial_->load(); }
    bool hasInterstitial() const { return interstitial_->isReady(); }
    bool hasRewardedVideo() const { return rewarded_->isReady(); }

    void reset();

private:
    IronSourceClient();

    bool initialized_ = false;
    std::string appKey_;
    std::vector<std::string> adUnits_;
    std::shared_ptr<StandInAd> interstitial_;
    std::shared_ptr<StandInAd> rewarded_;
};

// The AdMob client: start with a completion, and the shared rewarded-video object.
class AdMobClient {
public:
    struct Status {
        bool ready = true;
    };
    using StartCompletion = std::function<void(const Status&)>;

    static AdMobClient& shared();

    // The completion runs once, on the main queue, after startDelay() seconds.
    void start(StartCompletion completion);
    int startCalls() const { return startCalls_; }
    void setStartDelay(double seconds) { startDelay_ = seconds; }
    double startDelay() const { return startDelay_; }

    StandInAd& rewardedVideo();

    void reset();

private:
    int startCalls_ = 0;
    double startDelay_ = 0;
    std::shared_ptr<StandInAd> rewarded_;
};

namespace AdClients {
// The calls that reached the clients, in order, e.g. "CloudApp.configure",
// "AudienceNetwork.addTestDevices a,b", "IronSource.init key rewardedvideo,interstitial",
// "AdMob.start", "AdMob.Interstitial.load <unit>".
const std::vector<std::string>& calls();
void clearCalls();
// Back to the state of a fresh process: calls, overrides, delays and every client (tests).
void resetAll();
}  // namespace AdClients
