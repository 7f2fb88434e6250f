/*
 * Checks how a priority text becomes an ordered list of networks and how a rotation walks that
 * list while loads fail. The rules are tested from the bottom up: raw numbers, parsing, the key
 * for each kind of ad, the first network, the step to the next, then whole rotations. A rotation
 * counts its wraps in networkTurn; once that reaches maximumResetNetwork, a failure logs an event
 * and allows no further load until didLoad() sets the count back. The priority is read from the
 * remote settings, so setRemote comes before a rotation is made.
 */
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "zpsdk/ZPAds/ZPAdNetwork.h"

namespace {

using Networks = std::vector<ZPAdNetwork>;
constexpr auto A = ZPAdNetwork::admob;
constexpr auto F = ZPAdNetwork::fan;
constexpr auto I = ZPAdNetwork::ironSource;

// Writes a list as its raw numbers run together, so {F, A} becomes "21". This stays unambiguous
// because the three raw values have one digit each.
std::string names(const Networks& list) {
    std::string out;
    for (ZPAdNetwork n : list) out += std::to_string(n.rawValue());
    return out;
}

// Plays a manager whose every load fails: the networks it loads, in order, until it gives up.
Networks loadsUntilGiveUp(ZPAdNetworkRotation rotation) {
    // The starting network counts as a load before anything has failed. The rotation came in by
    // value, so the caller's own does not move.
    Networks loads{rotation.currentAdNetwork};
    // The guard ends the loop for a rotation that would never give up; its list would then hold 51
    // entries and match no expected text.
    for (int guard = 0; guard < 50 && rotation.afterFailedLoad(); ++guard) loads.push_back(rotation.currentAdNetwork);
    return loads;
}

}  // namespace

TEST_F(AdsTest, RawValuesMakeOnlyTheThreeNetworks) {
    EXPECT_EQ(ZPAdNetwork::fromRawValue(1), ZPAdNetwork(A));
    EXPECT_EQ(ZPAdNetwork::fromRawValue(2), ZPAdNetwork(F));
    EXPECT_EQ(ZPAdNetwork::fromRawValue(3), ZPAdNetwork(I));
    for (long long raw : {0LL, 4LL, -1LL, 1LL << 40}) EXPECT_FALSE(ZPAdNetwork::fromRawValue(raw)) << raw;
}

TEST_F(AdsTest, PriorityTextsParseToTheirLists) {
    struct Case {
        std::optional<std::string> text;
        Networks list;
    };
    // The text is split at commas, and an entry that is not exactly a number from 1 to 3 is
    // dropped while the rest still count: "1,4,x,3" gives admob and ironSource. Spaces and "2.0"
    // are refused, a leading plus is accepted, and duplicates stay in the list. A number with too
    // many digits is dropped like any other bad entry.
    const std::vector<Case> cases{
        {"2,1", {F, A}},       {"1,4,x,3", {A, I}}, {"1,1,2", {A, A, F}}, {"1, 2", {A}},
        {"0,2", {F}},          {"", {}},            {std::nullopt, {}},   {"-2", {}},
        {"2.0", {}},           {" 2", {}},          {"2 ", {}},           {"+2,3", {F, I}},
        {",,3,", {I}},         {"99999999999999999999999,1", {A}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(ZPAdNetwork::priorityListFromText(c.text)), names(c.list)) << c.text.value_or("<none>");
    }
}

TEST_F(AdsTest, EachKindReadsItsOwnKeyAnewAtEveryCall) {
    setRemote({{"Quorvel_BannerNetworkPriority", "2"},
               {"Quorvel_NativeNetworkPriority", "3"},
               {"Quorvel_InterstitialNetworkPriority", "2,3"},
               {"Quorvel_RewardedNetworkPriority", "3,1"}});
    EXPECT_EQ(names(ZPAdNetwork::priorityList(ZPAdNetwork::kBanner)), "2");
    EXPECT_EQ(names(ZPAdNetwork::priorityList(ZPAdNetwork::kNative)), "3");
    EXPECT_EQ(names(ZPAdNetwork::priorityList(ZPAdNetwork::kInterstitial)), "23");
    EXPECT_EQ(names(ZPAdNetwork::priorityList(ZPAdNetwork::kRewarded)), "31");
    EXPECT_EQ(names(ZPAdNetwork::priorityList(7)), "2");  // unknown kinds read the banner key

    // Replaces the whole set of remote values, so the banner key is gone and its list is now
    // empty, although it gave "2" just before.
    setRemote({{"Quorvel_InterstitialNetworkPriority", "1"}});
    EXPECT_EQ(names(ZPAdNetwork::priorityList(ZPAdNetwork::kInterstitial)), "1");
    EXPECT_EQ(names(ZPAdNetwork::priorityList(ZPAdNetwork::kBanner)), "");
}

TEST_F(AdsTest, InitialNetworkIsTheFirstSupportedEntryElseTheFirstSupported) {
    struct Case {
        Networks priority, supported;
        ZPAdNetwork initial;
    };
    // The first priority entry that is supported wins: {I, F} over {A, F} starts on fan. If none
    // is supported, the first supported network is used, so {I} over {F} also gives fan. With
    // nothing supported the answer is admob.
    const std::vector<Case> cases{
        {{I, A}, {A, F, I}, I}, {{I, F}, {A, F}, F}, {{I}, {A, F}, A},
        {{}, {A, F, I}, A},     {{I}, {F}, F},       {{F}, {}, A},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZPAdNetwork::initialNetwork(c.priority, c.supported), c.initial)
            << names(c.priority) << " over " << names(c.supported);
    }
    setRemote({{"Quorvel_InterstitialNetworkPriority", "3,1"}, {"Quorvel_BannerNetworkPriority", "3"}});
    EXPECT_EQ(ZPAdNetworkRotation::forInterstitial().currentAdNetwork, ZPAdNetwork(I));
    // The banner's priority names only ironSource, which a banner does not support, so it starts
    // on the first network that it does.
    EXPECT_EQ(ZPAdNetworkRotation::forBanner().currentAdNetwork, ZPAdNetwork(A));
    EXPECT_EQ(ZPAdNetworkRotation::forRewarded().currentAdNetwork, ZPAdNetwork(A));  // key missing
}

TEST_F(AdsTest, NextNetworkFollowsTheFilteredListAndWraps) {
    struct Case {
        Networks priority, available;
        ZPAdNetwork current, next;
        bool wrapped;
    };
    // The current network is looked up among the available priority entries and the one after it
    // is taken; going past the last returns to the first and reports a wrap. {A, A, F} from admob
    // finds the first A each time, so it stays on admob without a wrap. If the current network is
    // not found, the first entry of the unfiltered list is taken as a wrap, even one that is not
    // available.
    const std::vector<Case> cases{
        {{A, F, I}, {A, F, I}, A, F, false},
        {{A, F, I}, {A, F, I}, I, A, true},
        {{I, A}, {A, F, I}, I, A, false},
        {{I, A}, {A, F, I}, A, I, true},
        {{A, A, F}, {A, F, I}, A, A, false},  // the first occurrence is the one found
        {{A, I, F}, {A, F}, A, F, false},     // unsupported entries are skipped
        {{I}, {A, F}, A, I, true},            // not found: the unfiltered first entry
        {{I, F}, {A, F}, F, F, true},
        {{}, {A, F, I}, F, A, true},          // empty list: admob
        {{F, I}, {A, F, I}, A, F, true},
    };
    for (const auto& c : cases) {
        const auto [next, wrapped] = ZPAdNetwork::nextNetwork(c.priority, c.available, c.current);
        EXPECT_EQ(next, c.next) << names(c.priority) << " from " << c.current.rawValue();
        EXPECT_EQ(wrapped, c.wrapped) << names(c.priority) << " from " << c.current.rawValue();
    }
}

TEST_F(AdsTest, ManagersWhoseEveryLoadFailsGiveUpAfterThreeWraps) {
    struct Case {
        const char* name;
        ZPAdNetworkRotation (*make)();
        const char* key;
        const char* value;
        const char* loads;
        const char* event;
    };
    // "1,2,3" gives nine loads, three turns through three networks, and the third wrap ends it.
    // "x,0" parses to an empty list, so each failure falls back to admob as a wrap, giving "111".
    // The banner's "3" starts on admob, then moves to ironSource as the unfiltered first entry and
    // stays there, each step a wrap, giving "133".
    const std::vector<Case> cases{
        {"interstitial 1,2,3", &ZPAdNetworkRotation::forInterstitial, "Quorvel_InterstitialNetworkPriority", "1,2,3",
         "123123123", "interstitial_load_failed"},
        {"rewarded 2,3", &ZPAdNetworkRotation::forRewarded, "Quorvel_RewardedNetworkPriority", "2,3", "232323",
         "rewarded_load_failed"},
        {"interstitial unusable", &ZPAdNetworkRotation::forInterstitial, "Quorvel_InterstitialNetworkPriority", "x,0",
         "111", "interstitial_load_failed"},
        {"banner 3", &ZPAdNetworkRotation::forBanner, "Quorvel_BannerNetworkPriority", "3", "133",
         "banner_load_failed"},
        {"banner 3,2", &ZPAdNetworkRotation::forBanner, "Quorvel_BannerNetworkPriority", "3,2", "222",
         "banner_load_failed"},
    };
    for (const auto& c : cases) {
        // Must come before make(), which picks the starting network from the priority current at
        // that moment.
        setRemote({{c.key, c.value}});
        Analytics::clearRecorded();
        ZPAdNetworkRotation rotation = c.make();
        EXPECT_EQ(names(loadsUntilGiveUp(rotation)), c.loads) << c.name;
        EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{c.event}) << c.name;
    }
}

TEST_F(AdsTest, RotationWrapsCountTurnsAndASuccessStartsThemAgain) {
    setRemote({{"Quorvel_InterstitialNetworkPriority", "3,1"}});
    ZPAdNetworkRotation rotation = ZPAdNetworkRotation::forInterstitial();
    EXPECT_EQ(rotation.maximumResetNetwork, 3);
    EXPECT_EQ(rotation.currentAdNetwork, ZPAdNetwork(I));

    EXPECT_TRUE(rotation.afterFailedLoad());
    EXPECT_EQ(rotation.currentAdNetwork, ZPAdNetwork(A));
    // Going from the first entry to the second is no wrap, so the count stays 0; the return from
    // admob to ironSource below makes it 1.
    EXPECT_EQ(rotation.networkTurn, 0);
    EXPECT_TRUE(rotation.afterFailedLoad());
    EXPECT_EQ(rotation.currentAdNetwork, ZPAdNetwork(I));
    EXPECT_EQ(rotation.networkTurn, 1);

    // Give up, then each further failure moves on and logs again without a load.
    while (rotation.afterFailedLoad()) {
    }
    // The loop stopped on ironSource with the third wrap. This failure moves on to admob without a
    // wrap, but the count is still at the limit, so the load is refused and a second event is
    // logged.
    EXPECT_FALSE(rotation.afterFailedLoad());
    EXPECT_GE(rotation.networkTurn, 3);
    EXPECT_EQ(Analytics::recordedNames(),
              (std::vector<std::string>{"interstitial_load_failed", "interstitial_load_failed"}));

    // With the count back at 0, the next failure is below the limit and may load again.
    rotation.didLoad();
    EXPECT_EQ(rotation.networkTurn, 0);
    EXPECT_TRUE(rotation.afterFailedLoad());
}

TEST_F(AdsTest, TheRotationReadsThePriorityValueCurrentAtEachFailure) {
    setRemote({{"Quorvel_RewardedNetworkPriority", "1,2"}});
    ZPAdNetworkRotation rotation = ZPAdNetworkRotation::forRewarded();
    // Changed after the rotation was made: the step from admob must lead to the 3 in "1,3", not to
    // the 2 that was in force at the start.
    setRemote({{"Quorvel_RewardedNetworkPriority", "1,3"}});
    EXPECT_TRUE(rotation.afterFailedLoad());
    EXPECT_EQ(rotation.currentAdNetwork, ZPAdNetwork(I));
}
