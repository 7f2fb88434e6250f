// The achievement caches: loading, reports, deferred banners and the reset.
#include "gamecenter/GameCenterTestSupport.h"

namespace {

class AchievementsTest : public GameCenterTest {
protected:
    // Two achievements; the player has made 60 % of "sixty" before.
    std::shared_ptr<ListeningPresenter> withAchievements() {
        // The store must be written before signing in, because the client fills its caches during
        // signedIn(). "fresh" has no progress entry, which gives the placeholder case.
        writeFile(GameKit::storePath(), R"({
            "achievementDescriptions": [
                {"identifier": "sixty", "title": "Sixty", "achievedDescription": "Sixty done"},
                {"identifier": "fresh", "title": "Fresh", "achievedDescription": "Fresh done"}],
            "achievements": {"G:local": {"sixty": 60.0}}})");
        // Banners shown by the service and by the client both end up in this list as
        // "title|message". The callback holds the fixture, so it must not run after the test is
        // gone.
        GameKit::setBannerPresenter([this](const std::string& t, const std::string& m) { banners.push_back(t + "|" + m); });
        return signedIn();
    }
    std::vector<std::string> banners;
};

TEST_F(AchievementsTest, CachesHoldThePlayersProgressOrAFreshPlaceholder) {
    auto presenter = withAchievements();
    auto client = GameCenterClient::existingInstance();

    ASSERT_EQ(client->achievementsCache.size(), 2u);
    EXPECT_EQ(client->achievementsCache.at("sixty")->percentComplete, 60.0);
    EXPECT_EQ(client->achievementsCache.at("fresh")->percentComplete, 0.0);
    EXPECT_EQ(client->achievementsDescriptionCache.at("fresh").title, "Fresh");
    // Two caches are filled, but the delegate hears of it once.
    EXPECT_EQ(presenter->count("in cache"), 1);

    std::optional<GameCenterClient::AchievementPair> pair;
    // No settle() is needed before the check: with the caches loaded, the answer comes before the
    // call returns.
    GameCenterClient::getTupleGKAchievementAndDescription("sixty", [&](auto p) { pair = p; });
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->second.achievedDescription, "Sixty done");

    std::optional<std::vector<GKAchievementDescription>> all;
    GameCenterClient::getGKAllAchievementDescription([&](auto d) { all = d; });
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 2u);
}

TEST_F(AchievementsTest, DescriptionLoadFailuresOnlyPrintAnEmptyListStartsTheTimer) {
    struct Case {
        // An empty value means the service answers without an error but has no descriptions to
        // give.
        std::optional<std::string> error;
        const char* message;
    } cases[] = {
        {"descriptions unavailable", "descriptions unavailable"},
        {{}, "Can't caching GKAchievementDescription\n( Have you create achievements in ItuneConnect ? )"},
    };
    for (const Case& c : cases) {
        GameCenterClient::resetSharedInstance();
        GameKit::reset();
        // Work queued for the client of the previous case must not run against the new one, so the
        // queue is emptied along with the client and the service.
        MainQueue::main().clear();
        GameKit::settings().descriptionLoadError = c.error;
        auto presenter = std::make_shared<ListeningPresenter>();
        auto client = GameCenterClient::sharedInstance(presenter);
        // Switched on before settle(), because the answer arrives there and its message is printed
        // only in debug mode.
        client->debugModeGetSet = true;
        settle();
        EXPECT_TRUE(client->achievementsCache.empty());
        EXPECT_EQ(presenter->count("in cache"), 0);
        // The empty list runs the connection timer, which with the network up stops at its first run.
        EXPECT_FALSE(client->timerNetAndPlayer.has_value());
        EXPECT_TRUE(debugPrinted(c.message)) << c.message;

        int calls = 0;
        GameCenterClient::getGKAllAchievementDescription([&](auto) { ++calls; });
        settle();
        EXPECT_EQ(calls, 0);  // an empty description cache never answers
    }
}

TEST_F(AchievementsTest, ReportAchievementRules) {
    // One row per rule of a report. The columns after "online" are the expected results, in the
    // client's caches, in the banners and in the service's store.
    struct Case {
        const char* name;
        const char* identifier;
        double progress;
        bool addToExisting;
        bool showBanner;
        bool online;
        // A value of -1 says that no cache entry is expected, and the checks on the entry are
        // skipped. Otherwise at() would throw for the unknown identifiers.
        double cachedAfter;
        // Set when a report completes an achievement without showing a banner: 60 + 50 = 110 is
        // complete, so "sixty" waits for a later banner.
        bool queuedForLater;
        // Online the service is told to show the banner; offline the flag stays off and the client
        // shows it itself. Either way exactly one banner appears.
        bool serviceBannerFlag;
        int bannersShown;  // by the client itself, or by the service on its report
        // The service's own record, which can differ from the cache: a cached 110 is stored as
        // 100, and a report of 30 leaves the stored 60 as it was. An empty value means nothing is
        // stored.
        std::optional<double> stored;
        const char* message;
    } cases[] = {
        {"adds without clamping", "sixty", 50, true, false, true, 110, true, false, 0, 100.0, nullptr},
        {"replaces below completion", "sixty", 30, false, true, true, 30, false, false, 0, 60.0, nullptr},
        {"online banner by the service", "fresh", 100, false, true, true, 100, false, true, 1, 100.0,
         "Achievement fresh completed"},
        {"offline banner by the client", "fresh", 100, false, true, false, 100, false, false, 1, 100.0,
         "Achievement fresh completed"},
        {"unknown identifier", "nope", 10, false, true, true, -1, false, false, 0, std::nullopt,
         "No Achievement for identifier"},
        {"empty identifier", "", 10, false, true, true, -1, false, false, 0, std::nullopt, "\nThe parameter is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A completed achievement is not reported again, so each case needs a new client and a
        // rewritten store. Without that, "sixty" would enter the second case at 110 and the report
        // of 30 would be refused.
        GameCenterClient::resetSharedInstance();
        GameKit::reset();
        MainQueue::main().clear();
        Console::clear();
        banners.clear();
        // The network must be up while the client signs in and loads its caches. The state the
        // case asks for is set only after that, just before the report.
        NetworkReachability::setReachable(true);
        withAchievements();
        auto client = GameCenterClient::existingInstance();
        NetworkReachability::setReachable(c.online);

        GameCenterClient::reportAchievement(c.progress, c.identifier, c.showBanner, c.addToExisting);
        settle();

        if (c.cachedAfter >= 0) {
            auto a = client->achievementsCache.at(c.identifier);
            EXPECT_EQ(a->percentComplete, c.cachedAfter);
            EXPECT_EQ(a->showsCompletionBanner, c.serviceBannerFlag);
        }
        EXPECT_EQ(client->achievementsCacheShowAfter.count(c.identifier), c.queuedForLater ? 1u : 0u);
        EXPECT_EQ(static_cast<int>(banners.size()), c.bannersShown);
        // Being offline changes who shows the banner but not the record: the offline case also
        // ends with 100 in the store.
        EXPECT_EQ(GameKit::storedAchievementPercent(c.identifier), c.stored);
        if (c.message) { EXPECT_TRUE(debugPrinted(c.message)); }
    }
}

TEST_F(AchievementsTest, CompletedAchievementIsNotReportedAgain) {
    withAchievements();
    GameCenterClient::reportAchievement(100, "sixty", false, false);
    settle();
    ASSERT_TRUE(GameCenterClient::isAchievementCompleted("sixty"));
    std::filesystem::remove(GameKit::storePath());  // a second report would write it again

    // Adding 10 to 100 would change the cache if it were let through; the refusal leaves the
    // progress at 100.
    GameCenterClient::reportAchievement(10, "sixty", true, true);
    settle();
    EXPECT_TRUE(debugPrinted("Achievement is already completed"));
    // settle() also flushes the background writer, so a missing file means that nothing was
    // written, not that a write is still on its way.
    EXPECT_FALSE(std::filesystem::exists(GameKit::storePath()));
    EXPECT_EQ(GameCenterClient::getProgressForAchievement("sixty"), 100.0);
}

TEST_F(AchievementsTest, DeferredBannerIsShownOnceLater) {
    withAchievements();
    // Completed with the banner turned off, which puts "fresh" among those waiting for one.
    GameCenterClient::reportAchievement(100, "fresh", false, false);
    settle();
    EXPECT_TRUE(banners.empty());
    auto waiting = GameCenterClient::getAchievementCompleteAndBannerNotShowing();
    ASSERT_TRUE(waiting);
    ASSERT_EQ(waiting->size(), 1u);

    std::vector<std::shared_ptr<GKAchievement>> shown;
    // The callback gets each achievement whose banner is shown, and the achievement then leaves
    // the waiting cache.
    GameCenterClient::showAllBannerAchievementCompleteForBannerNotShowing([&](auto a) { shown.push_back(a); });
    settle();
    EXPECT_EQ(banners, std::vector<std::string>{"Fresh|Fresh done"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->identifier(), "fresh");
    EXPECT_TRUE(GameCenterClient::existingInstance()->achievementsCacheShowAfter.empty());

    shown.clear();
    GameCenterClient::showAllBannerAchievementCompleteForBannerNotShowing([&](auto a) { shown.push_back(a); });
    settle();
    EXPECT_EQ(banners.size(), 1u);
    // With nothing waiting the callback still runs once, with a null pointer, so a caller must
    // check what it receives.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], nullptr);  // nothing waits any more
}

TEST_F(AchievementsTest, ReadsRefuseWithoutASignedInPlayerOrAClient) {
    withAchievements();
    EXPECT_EQ(GameCenterClient::getProgressForAchievement("sixty"), 60.0);
    // An unknown identifier gives no value at all. A known achievement without progress would give
    // 0.0, which counts as a value here.
    EXPECT_FALSE(GameCenterClient::getProgressForAchievement("nope"));
    EXPECT_FALSE(GameCenterClient::isAchievementCompleted(""));
    settle();
    EXPECT_TRUE(debugPrinted("No Achievement for achievementIdentifier : nope"));

    // The caches were filled before the sign-out, so the refusals below come from the missing
    // player and not from missing data.
    GKLocalPlayer::local().signOut();
    EXPECT_FALSE(GameCenterClient::getAchievementForIndentifier("sixty"));
    EXPECT_FALSE(GameCenterClient::getAchievementCompleteAndBannerNotShowing());
    int calls = 0;
    // Without a player the reset answers at once with null, before any drain. This differs from a
    // reset that the service refuses, where the callback is not called.
    GameCenterClient::resetAllAchievements([&](auto a) {
        ++calls;
        EXPECT_FALSE(a);
    });
    EXPECT_EQ(calls, 1);

    GameCenterClient::resetSharedInstance();
    GKLocalPlayer::local().setAuthenticateHandler([](auto, auto) {});
    settle();
    // Starts with a value in it, so the check below passes only if the callback really ran and
    // passed an empty one.
    std::optional<GameCenterClient::AchievementPair> pair{GameCenterClient::AchievementPair{}};
    GameCenterClient::getTupleGKAchievementAndDescription("sixty", [&](auto p) { pair = p; });
    EXPECT_FALSE(pair);
}

TEST_F(AchievementsTest, ResetPassesEachCachedAchievementOrLeavesThemOnError) {
    withAchievements();
    auto client = GameCenterClient::existingInstance();
    // The service refuses the reset: the callback stays silent, the cached 60 is kept and only a
    // message tells of it.
    GameKit::settings().resetError = "could not reset";
    int calls = 0;
    GameCenterClient::resetAllAchievements([&](auto) { ++calls; });
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(client->achievementsCache.at("sixty")->percentComplete, 60.0);
    EXPECT_TRUE(debugPrinted("Couldn't Reset achievement (Send data error)"));

    GameKit::settings().resetError.reset();
    std::vector<std::string> reset;
    GameCenterClient::resetAllAchievements([&](auto a) { reset.push_back(a->identifier()); });
    settle();
    // The order is not that of the store, which lists "sixty" first.
    EXPECT_EQ(reset, (std::vector<std::string>{"fresh", "sixty"}));
    // The cache keeps an entry at zero, while the service's store has none left.
    EXPECT_EQ(client->achievementsCache.at("sixty")->percentComplete, 0.0);
    EXPECT_FALSE(GameKit::storedAchievementPercent("sixty"));
    EXPECT_TRUE(debugPrinted("Reset achievement (sixty)"));
}

// The store is written off the calling thread: a write that fails (here a folder stands where the
// file goes) is said once, at the next save, and the store in memory is kept.
TEST_F(AchievementsTest, AStoreThatCannotBeWrittenIsSaidAtTheNextSave) {
    withAchievements();
    // The file has to go first, as a folder cannot be made where a file of that name stands.
    std::filesystem::remove(GameKit::storePath());
    std::filesystem::create_directories(GameKit::storePath());
    GameKit::addLeaderboard("first", "First");
    // Flushes the writer, so the failed write has happened by now. The message is still missing
    // because only a later save gives it.
    settle();
    EXPECT_FALSE(Console::contains("could not be written")) << "nothing is known of the write yet";
    // This save finds that the write for "First" failed and says so. A further save follows, yet
    // only one line is expected.
    GameKit::addLeaderboard("second", "Second");
    GameKit::addLeaderboard("third", "Third");
    settle();
    const auto lines = Console::lines();
    // A result of 0 from find() means that the line begins with the message.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("GameKit: the store could not be written") == 0; }),
              1);
    // Still 60 with no readable file behind it, so the value comes from the store in memory.
    EXPECT_EQ(GameKit::storedAchievementPercent("sixty"), 60.0);
    // The path is a folder now, and it is cleared so that it cannot block later writes.
    std::filesystem::remove_all(GameKit::storePath());
}

}  // namespace
