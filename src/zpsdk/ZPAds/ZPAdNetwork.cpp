/*
 * Turns the remote priority text of an ad kind into a list of networks and walks that list as
 * loads fail. The text goes through splitFields, decimalInteger and fromRawValue, which drop
 * whatever names no network; initialNetwork then picks the starting network and nextNetwork each
 * successor. ZPAdNetworkRotation keeps the present network and the number of wraps between calls,
 * and its owner loads again for as long as afterFailedLoad answers true.
 */
#include "zpsdk/ZPAds/ZPAdNetwork.h"

#include <algorithm>
#include <charconv>

#include "platform/foundation/TextFields.h"
#include "platform/services/Analytics.h"
#include "zpsdk/HVAppConfig.h"

namespace {

HVAppConfig::Key priorityKey(int kind) {
    switch (kind) {
        case ZPAdNetwork::kNative: return HVAppConfig::Key::NativeNetworkPriority;
        case ZPAdNetwork::kInterstitial: return HVAppConfig::Key::InterstitialNetworkPriority;
        case ZPAdNetwork::kRewarded: return HVAppConfig::Key::RewardedNetworkPriority;
        default: return HVAppConfig::Key::BannerNetworkPriority;
    }
}

// An optional sign, then digits and nothing else.
std::optional<long long> decimalInteger(std::string_view piece) {
    std::string_view digits = piece;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    // This also turns away an empty piece and a lone sign, so piece.front() below has a character
    // to read.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    // from_chars takes no '+'; a number too long for the type does not parse.
    const char* first = piece.data() + (piece.front() == '+' ? 1 : 0);
    // The digits are already checked, so what can still fail here is a number too large for long
    // long. "+2" gives 2 and "-2" gives -2, which fromRawValue then rejects.
    const auto [end, ec] = std::from_chars(first, piece.data() + piece.size(), value);
    if (ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

bool holds(const std::vector<ZPAdNetwork>& list, ZPAdNetwork network) {
    return std::find(list.begin(), list.end(), network) != list.end();
}

}  // namespace

// Takes the wide type so that a large number is compared whole: 4294967297 cut down to 32 bits
// would pass for 1.
std::optional<ZPAdNetwork> ZPAdNetwork::fromRawValue(long long raw) {
    switch (raw) {
        case admob: return ZPAdNetwork(admob);
        case fan: return ZPAdNetwork(fan);
        case ironSource: return ZPAdNetwork(ironSource);
        default: return std::nullopt;
    }
}

std::vector<ZPAdNetwork> ZPAdNetwork::priorityList(int kind) {
    return priorityListFromText(HVAppConfig::text(priorityKey(kind)));
}

// Bad pieces are skipped without ending the list: "3,x,9,1" gives ironSource, then admob.
std::vector<ZPAdNetwork> ZPAdNetwork::priorityListFromText(const std::optional<std::string>& text) {
    std::vector<ZPAdNetwork> list;
    if (!text) return list;
    for (std::string_view piece : splitFields(*text, ','))
        if (auto raw = decimalInteger(piece))
            if (auto network = fromRawValue(*raw)) list.push_back(*network);
    return list;
}

// The remote list is read again for each step, so a changed configuration takes effect in the
// middle of a rotation.
std::pair<ZPAdNetwork, bool> ZPAdNetwork::nextNetwork(int kind, const std::vector<ZPAdNetwork>& available,
                                                      ZPAdNetwork current) {
    return nextNetwork(priorityList(kind), available, current);
}

std::pair<ZPAdNetwork, bool> ZPAdNetwork::nextNetwork(const std::vector<ZPAdNetwork>& priority,
                                                      const std::vector<ZPAdNetwork>& available,
                                                      ZPAdNetwork current) {
    // Filtering keeps the priority order. With priority ironSource, admob, fan and only admob and
    // fan available, a failed admob leads to fan without a wrap, and a failed fan leads back to
    // admob with one.
    std::vector<ZPAdNetwork> usable;
    for (ZPAdNetwork n : priority) {
        if (holds(available, n)) usable.push_back(n);
    }
    const auto at = std::find(usable.begin(), usable.end(), current);
    if (at != usable.end()) {
        if (at + 1 != usable.end()) return {*(at + 1), false};
        return {usable.front(), true};
    }
    // Not in the usable list: back to the start of the unfiltered list.
    if (priority.empty()) return {admob, true};
    return {priority.front(), true};
}

ZPAdNetwork ZPAdNetwork::initialNetwork(int kind, const std::vector<ZPAdNetwork>& supported) {
    return initialNetwork(priorityList(kind), supported);
}

// The priority order decides, not the order of supported: priority fan, admob with all three
// supported starts at fan. The order of supported counts only when no priority entry is supported.
ZPAdNetwork ZPAdNetwork::initialNetwork(const std::vector<ZPAdNetwork>& priority,
                                        const std::vector<ZPAdNetwork>& supported) {
    for (ZPAdNetwork n : priority) {
        if (holds(supported, n)) return n;
    }
    return supported.empty() ? ZPAdNetwork(admob) : supported.front();
}

// ---- Rotation

ZPAdNetworkRotation::ZPAdNetworkRotation(int kind_, std::vector<ZPAdNetwork> supported_, std::string giveUpEvent_)
    : currentAdNetwork(ZPAdNetwork::initialNetwork(kind_, supported_)),
      kind(kind_),
      supported(std::move(supported_)),
      giveUpEvent(std::move(giveUpEvent_)) {}

ZPAdNetworkRotation ZPAdNetworkRotation::forInterstitial() {
    return {ZPAdNetwork::kInterstitial, {ZPAdNetwork::admob, ZPAdNetwork::fan, ZPAdNetwork::ironSource},
            "interstitial_load_failed"};
}

ZPAdNetworkRotation ZPAdNetworkRotation::forRewarded() {
    return {ZPAdNetwork::kRewarded, {ZPAdNetwork::admob, ZPAdNetwork::fan, ZPAdNetwork::ironSource},
            "rewarded_load_failed"};
}

// ironSource is not supported here, so its entries in the banner's priority text are filtered out
// when the list is walked.
ZPAdNetworkRotation ZPAdNetworkRotation::forBanner() {
    return {ZPAdNetwork::kBanner, {ZPAdNetwork::admob, ZPAdNetwork::fan}, "banner_load_failed"};
}

bool ZPAdNetworkRotation::afterFailedLoad() {
    // With admob and fan usable and admob current, the second, fourth and sixth failures in a row
    // wrap, and the sixth gives up. With a single usable network or an empty priority list each
    // failure wraps, so the third gives up.
    const auto [next, wrapped] = ZPAdNetwork::nextNetwork(kind, supported, currentAdNetwork);
    currentAdNetwork = next;
    if (wrapped) ++networkTurn;
    if (networkTurn < maximumResetNetwork) return true;
    Analytics::logEvent(giveUpEvent);
    return false;
}
