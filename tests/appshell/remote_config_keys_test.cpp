// The SDK's remote-configuration keys: names before and after launch, the defaults in force with
// no remote values, the readers' parsing, and what a fetch does to the values in force.
#include <optional>
#include <string>
#include <vector>

#include "appshell/AppShellTestSupport.h"

namespace {

using Key = HVAppConfig::Key;

// Checks HVAppConfig's readers against config_, the configuration that the fixture installs. The
// names get their prefix first, then createShared puts the defaults in force and starts a fetch,
// and drain() runs the completion waiting on the main queue. The tests of text parsing leave the
// client out and hand defaults straight to config_. Key names and the shared client outlive a
// test, so the fixture resets both around each one.
TEST_F(AppShellTest, KeyNamesFollowThePrefixOnceBuilt) {
    EXPECT_EQ(HVAppConfig::keyName(Key::ForceRatePercent), "QV_ForceRatePercent");
    EXPECT_EQ(HVAppConfig::prefix(), "QV");
    HVAppConfig::buildRemoteConfigKeys("Quorvel");
    EXPECT_EQ(HVAppConfig::keyName(Key::ForceRatePercent), "Quorvel_ForceRatePercent");
    EXPECT_EQ(HVAppConfig::keyName(Key::iPhoneXBannerHeight), "Quorvel_iPhoneXBannerHeight");
    EXPECT_EQ(HVAppConfig::prefix(), "Quorvel");
    // Counted after the rename: entries left under the old prefix would push the size above
    // kKeyCount, and two keys sharing one name would bring it below.
    EXPECT_EQ(HVAppConfig::sdkDefaults().entries().size(), std::size_t(HVAppConfig::kKeyCount));
}

TEST_F(AppShellTest, WithoutRemoteValuesEveryKeyReadsItsDefault) {
    HVAppConfig::buildRemoteConfigKeys("Quorvel");
    Dictionary app;
    // The override is written under the full name, so its prefix has to match the one just built;
    // with another prefix it would be a separate entry and the SDK's own default would be read.
    app.set("Quorvel_InterstitialSplashAdPercent", Value(0));
    app.set("Quorvel_OnlyTheApplicationHasThis", Value(7));
    // The fetch started here is never drained in this test. TearDown clears the queue, so the
    // checks below see defaults alone.
    HVAppClient::createShared(app);

    // One row for each key checked. An empty number or text means that reader is not tried for the
    // key, not that it is expected to return nothing.
    struct Case {
        Key key;
        std::optional<double> number;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases{
        {Key::InterstitialSplashAdPercent, 0, std::nullopt},  // the application's override
        {Key::ForceRatePercent, 0, std::nullopt},
        {Key::InterstitialEndPercent, 100, std::nullopt},
        {Key::InterstitialHomePercent, 100, std::nullopt},
        {Key::InterstitialReplayPercent, 100, std::nullopt},
        {Key::LimitTimeToNextInters, 0, std::nullopt},
        {Key::SplashAdDelayTime, 0, std::nullopt},
        {Key::MinRateStar, 5, std::nullopt},
        {Key::IsEnableNativeAd, 0, std::nullopt},
        {Key::IsEnableAdaptiveBanner, 0, std::nullopt},
        {Key::NativeAdRefreshTime, 90, std::nullopt},
        {Key::FbBannerRefreshTime, 60, std::nullopt},
        {Key::CheckNativeUgly, 0, std::nullopt},
        {Key::iPhoneXBannerHeight, 50, std::nullopt},
        {Key::BannerNetworkPriority, std::nullopt, "1,2,3"},
        {Key::NativeNetworkPriority, std::nullopt, "1,2,3"},
        {Key::InterstitialNetworkPriority, std::nullopt, "1,2,3"},
        {Key::RewardedNetworkPriority, std::nullopt, "1,2,3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(HVAppConfig::baseName(c.key));
        if (c.number) { EXPECT_EQ(HVAppConfig::number(c.key), c.number); }
        if (c.text) { EXPECT_EQ(HVAppConfig::text(c.key), c.text); }
    }
    EXPECT_EQ(config_.number("Quorvel_OnlyTheApplicationHasThis"), 7);
    EXPECT_EQ(HVAppConfig::boolean(Key::IsEnableNativeAd), false);
    // The three cross-promotion defaults have their forms.
    EXPECT_TRUE(HVAppConfig::newGameInfo());
    EXPECT_TRUE(HVAppConfig::newGameGifInfo());
    // Fatal on failure, because the next line dereferences the list.
    ASSERT_TRUE(HVAppConfig::moreGamesList());
    EXPECT_EQ(HVAppConfig::moreGamesList()->size(), 4u);
    EXPECT_FALSE(HVAppConfig::isNativeRatePopupEnabled()) << "no default";
}

TEST_F(AppShellTest, ReadersParseTheCrossPromotionTexts) {
    HVAppConfig::buildRemoteConfigKeys("Quorvel");
    using NewGame = HVAppConfig::NewGameInfo;
    // The first field is the identifier and the second may be missing. A third field switches the
    // entry off when it is "false" or reads as zero: "000" and "-0" do, while "3", "true" and
    // "False" leave it on. In "com.a,Alpha,-0,extra" the third field decides and the fourth
    // changes nothing.
    const std::vector<std::pair<std::optional<std::string>, std::optional<NewGame>>> newGames{
        {std::nullopt, std::nullopt},
        {"com.a", NewGame{"com.a", std::nullopt}},
        {"com.a,Alpha", NewGame{"com.a", "Alpha"}},
        {"com.a,Alpha,true", NewGame{"com.a", "Alpha"}},
        {"com.a,Alpha,3", NewGame{"com.a", "Alpha"}},
        {"com.a,Alpha,false", std::nullopt},
        {"com.a,Alpha,000", std::nullopt},
        {"com.a,Alpha,-0,extra", std::nullopt},
        {"com.a,Alpha,False", NewGame{"com.a", "Alpha"}},  // only "false" itself switches off
        {"", NewGame{"", std::nullopt}},
    };
    for (const auto& [value, expected] : newGames) {
        // createShared is not called in this test, so the SDK's defaults are not in force. A row
        // without a value leaves the dictionary empty, and the reader must then report nothing.
        Dictionary d;
        if (value) d.set("Quorvel_NewGame", *value);
        config_.setDefaults(d);
        EXPECT_EQ(HVAppConfig::newGameInfo(), expected) << value.value_or("(none)");
    }

    using Gif = HVAppConfig::NewGameGifInfo;
    // Three fields are required, so "com.a,Alpha" gives nothing. Further fields are dropped, and
    // an empty field keeps its place: "a,,c,d" gives "a", an empty second field and "c" as the
    // link, not "d".
    const std::vector<std::pair<std::optional<std::string>, std::optional<Gif>>> gifs{
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"com.a,Alpha", std::nullopt},
        {"com.a,Alpha,https://x/a.gif", Gif{"com.a", "Alpha", "https://x/a.gif"}},
        {"a,,c,d", Gif{"a", "", "c"}},
    };
    for (const auto& [value, expected] : gifs) {
        Dictionary d;
        if (value) d.set("Quorvel_NewGameGif", *value);
        config_.setDefaults(d);
        EXPECT_EQ(HVAppConfig::newGameGifInfo(), expected) << value.value_or("(none)");
    }

    using List = std::vector<std::string>;
    // No number of fields is required here, so every text in the table gives a list and only a
    // missing value gives none.
    const std::vector<std::pair<std::optional<std::string>, std::optional<List>>> lists{
        {std::nullopt, std::nullopt},
        {"", List{""}},
        {"a,b", List{"a", "b"}},
        {"a, b", List{"a", " b"}},  // no trimming
    };
    for (const auto& [value, expected] : lists) {
        Dictionary d;
        if (value) d.set("Quorvel_MoreGames", *value);
        config_.setDefaults(d);
        EXPECT_EQ(HVAppConfig::moreGamesList(), expected) << value.value_or("(none)");
    }

    // The result has three states: a text that is not a number reads as no answer, which callers
    // can tell apart from a stored 0.
    const std::vector<std::pair<std::optional<Value>, std::optional<bool>>> rates{
        {std::nullopt, std::nullopt}, {Value(1), true}, {Value(0), false}, {Value(std::string("x")), std::nullopt}};
    for (const auto& [value, expected] : rates) {
        Dictionary d;
        if (value) d.set("Quorvel_NativeRatePopupEnable", *value);
        config_.setDefaults(d);
        EXPECT_EQ(HVAppConfig::isNativeRatePopupEnabled(), expected);
    }
}

TEST_F(AppShellTest, AFailedFetchKeepsTheValuesInForce) {
    HVAppConfig::buildRemoteConfigKeys("Quorvel");
    // The source has to be set before createShared, which starts the first fetch itself.
    config_.setSource(writeSource(R"({"Quorvel_ForceRatePercent": 40})"));
    HVAppClient::createShared({});
    EXPECT_EQ(HVAppConfig::number(Key::ForceRatePercent), 0) << "nothing before the completion";
    drain();
    EXPECT_EQ(consoleLinesContaining("Hooray. Retrieved values from the cloud!"), 1);
    EXPECT_EQ(HVAppConfig::number(Key::ForceRatePercent), 40);

    config_.setSource((dir_ / "missing.json").string());
    // Fetches again with the client that already exists, this time from a file that was never
    // written.
    HVAppClient::fetchRemoteConfig();
    drain();
    EXPECT_EQ(consoleLinesContaining("Uh-oh. Got an error fetching remote values: "), 1);
    // Still 40, not the default 0: a failed fetch neither clears the earlier values nor falls back
    // to the defaults.
    EXPECT_EQ(HVAppConfig::number(Key::ForceRatePercent), 40);
}

TEST_F(AppShellTest, CrashReporterTakesAStoredTextIdentifierOnly) {
    // Recording is switched on before the first call so that an empty record shows nothing was
    // sent, not that nothing was being recorded.
    CrashLog::setRecording(true);
    CrashLog::clearRecorded();
    UserDefaults::standard().set(HVAppClient::kFirebaseUserIDKey, Value(42));
    HVAppClient::setCrashlyticsUserId();
    EXPECT_TRUE(CrashLog::recorded().empty()) << "a number is no identifier";
    UserDefaults::standard().set(HVAppClient::kFirebaseUserIDKey, Value(std::string("player-7")));
    HVAppClient::setCrashlyticsUserId();
    EXPECT_EQ(CrashLog::userIdentifier(), "player-7");
    // AppShellTest looks after the recording of Analytics but not of CrashLog, so the test
    // restores this itself. The checks above are EXPECTs, which do not return early, so these
    // lines run even when one fails.
    CrashLog::setRecording(false);
    CrashLog::clearRecorded();
}

}  // namespace
