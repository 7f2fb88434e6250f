// ZPAdNetwork: the three ad networks, the remote priority list of each ad kind and the rule that
// picks the next network after a failed load. ZPAdNetworkRotation is the rotation state that the
// interstitial, rewarded-video and banner managers each keep, with the step they take after a
// failed load and the give-up after three wraps.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ZPAdNetwork {
public:
    // The raw values are the numbers of the remote priority texts.
    enum Case : int { admob = 1, fan = 2, ironSource = 3 };

    constexpr ZPAdNetwork(Case c) : case_(c) {}
    // 1, 2 and 3 make a network; any other number none.
    static std::optional<ZPAdNetwork> fromRawValue(long long raw);
    constexpr int rawValue() const { return case_; }
    constexpr Case value() const { return case_; }
    friend constexpr bool operator==(ZPAdNetwork a, ZPAdNetwork b) { return a.case_ == b.case_; }

    // Ad kinds, the argument of the priority operations (any other number reads the banner key).
    static constexpr int kBanner = 0;
    static constexpr int kNative = 1;
    static constexpr int kInterstitial = 2;
    static constexpr int kRewarded = 3;

    // The kind's remote priority list, read anew at every call.
    static std::vector<ZPAdNetwork> priorityList(int kind);
    // A priority text as a list: the comma-separated pieces that read wholly as a decimal integer
    // (optional sign, digits, nothing else) between 1 and 3, in order, repetitions kept. None or
    // an empty text: an empty list.
    static std::vector<ZPAdNetwork> priorityListFromText(const std::optional<std::string>& text);

    // The network to load after `current` failed, and whether the rotation wrapped to the start.
    static std::pair<ZPAdNetwork, bool> nextNetwork(int kind, const std::vector<ZPAdNetwork>& available,
                                                    ZPAdNetwork current);
    // nextNetwork over a given priority list (what nextNetwork applies to the remote one).
    static std::pair<ZPAdNetwork, bool> nextNetwork(const std::vector<ZPAdNetwork>& priority,
                                                    const std::vector<ZPAdNetwork>& available,
                                                    ZPAdNetwork current);

    // The first entry of the kind's priority list that `supported` holds, else supported's first
    // (admob when supported is empty).
    static ZPAdNetwork initialNetwork(int kind, const std::vector<ZPAdNetwork>& supported);
    static ZPAdNetwork initialNetwork(const std::vector<ZPAdNetwork>& priority,
                                      const std::vector<ZPAdNetwork>& supported);

private:
    Case case_;
};

template <>
struct std::hash<ZPAdNetwork> {
    std::size_t operator()(ZPAdNetwork n) const noexcept { return std::hash<int>()(n.rawValue()); }
};

// The rotation state of one ad manager. The initial network is picked from the kind's priority
// list once, when the rotation is made; afterwards only afterFailedLoad and didLoad change it.
struct ZPAdNetworkRotation {
    ZPAdNetwork currentAdNetwork = ZPAdNetwork::admob;
    int maximumResetNetwork = 3;
    int networkTurn = 0;  // wraps from the end of the list back to its start since the last success

    int kind = ZPAdNetwork::kBanner;
    std::vector<ZPAdNetwork> supported;
    std::string giveUpEvent;  // analytics event logged when the rotation gives up

    ZPAdNetworkRotation(int kind, std::vector<ZPAdNetwork> supported, std::string giveUpEvent);

    // The three rotating managers: interstitials (kind 2), rewarded videos (3) and the banner (0).
    static ZPAdNetworkRotation forInterstitial();
    static ZPAdNetworkRotation forRewarded();
    static ZPAdNetworkRotation forBanner();

    // After a failed load: moves currentAdNetwork on and answers true when the manager should load
    // again (on currentAdNetwork); false after the third wrap, having logged giveUpEvent.
    bool afterFailedLoad();
    // After a successful load.
    void didLoad() { networkTurn = 0; }
};
