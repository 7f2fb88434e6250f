// The rating prompter: when a launch or a significant event puts its alert up, what the alert's
// buttons remember, and where rateApp sends the player on each system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/app/ServicePanel.h"
#include "rating/RatingTestSupport.h"

namespace {

using P = RatingPrompter;

// Adds launch helpers to RatingTest. They write a past straight into the store and then launch, so
// the prompter meets a returning player and not a clean start. Tests step the queued work by hand
// with frames(), which lets them look at the state both before and after an answer is handled.
class Prompter : public RatingTest {
protected:
    // A stored history: the version and first use recorded, `uses` uses so far.
    void history(double firstUseDaysAgo, std::int64_t uses) {
        store().set(P::kCurrentVersionKey, Value("1.0"));
        store().set(P::kFirstUseDateKey, Value(kStart - firstUseDaysAgo * kDay));
        // The count before the launch: the launch adds its own use, so 9 stored here becomes the
        // tenth use.
        store().set(P::kUseCountKey, Value(uses));
    }
    // One launch, with the queued work run.
    void launch(bool mayPrompt = true) {
        P::appLaunched(mayPrompt);
        // Two passes, so that work queued during the first one also gets its turn.
        frames(2);
    }
    // Puts the three-button alert up through a launch that meets every condition.
    std::shared_ptr<UIAlertController> promptNow() {
        // Only the version, first use and count are written. A declined flag, reminder date or
        // rated flag left in the store still holds the alert back, so a caller that loops has to
        // clear those first.
        history(11, 9);
        launch();
        return presentedAlert();
    }
};

// One row of stored state and surroundings. usesBefore is the count ahead of the launch, and an
// empty reminderHoursAgo means that no reminder date is stored.
struct ConditionCase {
    const char* name;
    double firstUseDaysAgo;
    std::int64_t usesBefore;
    std::optional<double> reminderHoursAgo;
    bool declined, rated, online, mayPrompt;
    bool prompts;
};

TEST_F(Prompter, LaunchPromptsOnlyWhenEveryConditionHolds) {
    // The first rows sit on both sides of each limit: 9 stored uses become 10 and prompt, 8 become
    // 9 and do not, even after twenty days. The blocking rows use 30 days and 20 uses, so only the
    // named condition can stop them. In the last row the expected count is min(INT64_MAX,
    // INT64_MAX - 1) + 1, which stays at INT64_MAX without overflowing.
    const ConditionCase cases[] = {
        {"tenth use after eleven days", 11, 9, {}, false, false, true, true, true},
        {"ninth use after twenty days", 20, 8, {}, false, false, true, true, false},
        {"tenth use after nine days", 9, 9, {}, false, false, true, true, false},
        {"reminded 23 hours ago", 30, 20, 23, false, false, true, true, false},
        {"reminded 24 hours ago", 30, 20, 24, false, false, true, true, true},
        {"declined", 30, 20, {}, true, false, true, true, false},
        {"rated this version", 30, 20, {}, false, true, true, true, false},
        {"offline", 30, 20, {}, false, false, false, true, false},
        {"may not prompt", 30, 20, {}, false, false, true, false, false},
        {"uses at the largest integer", 30, INT64_MAX, {}, false, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // history() leaves this key alone, so the date of the 23 hour row would otherwise carry
        // over into later rows. The two flags need no removal because each row overwrites them.
        store().remove(P::kReminderRequestDateKey);
        history(c.firstUseDaysAgo, c.usesBefore);
        // Hours become seconds: 23 gives kStart - 82800, still too recent, and 24 gives kStart -
        // 86400, which is just long enough.
        if (c.reminderHoursAgo) store().set(P::kReminderRequestDateKey, Value(kStart - *c.reminderHoursAgo * 3600));
        store().set(P::kDeclinedKey, Value(c.declined));
        store().set(P::kRatedCurrentVersionKey, Value(c.rated));
        NetworkReachability::setReachable(c.online);

        launch(c.mayPrompt);
        // Counted either way, up to the largest integer.
        EXPECT_EQ(store().integer(P::kUseCountKey), std::min(c.usesBefore, INT64_MAX - 1) + 1);
        const auto alert = presentedAlert();
        ASSERT_EQ(alert != nullptr, c.prompts);
        if (alert) {
            EXPECT_EQ(alert->title(), "Rate Quorvel");
            EXPECT_NE(alert->message().find("If you enjoy using Quorvel, would you mind"), std::string::npos);
            EXPECT_EQ(titles(*alert), (std::vector<std::string>{"Rate Quorvel", "Remind me later", "No, Thanks"}));
            // Closes the alert without tapping a button, so no answer is stored, and without
            // animation, so the next row starts with nothing presented.
            root()->dismiss(false);
        }
    }
}

// The history meets the age and use conditions, and the second launch only raises the count
// further, so the override alone decides. The reachable flag does not count as online while a
// connection is still required.
TEST_F(Prompter, ReachabilityNeedsTheReachableFlagWithoutConnectionRequired) {
    history(30, 20);
    NetworkReachability::setOverride(NetworkReachability::Override{
        true, true, NetworkReachability::kReachable | NetworkReachability::kConnectionRequired});
    launch();
    EXPECT_EQ(presentedAlert(), nullptr);
    // The flags alone would pass here; the false in the second field is enough to count as
    // offline.
    NetworkReachability::setOverride(NetworkReachability::Override{true, false, NetworkReachability::kReachable});
    launch();
    EXPECT_EQ(presentedAlert(), nullptr);
}

TEST_F(Prompter, ACleanStartRecordsTheVersionAndFirstUseAndAnUpdateKeepsThem) {
    // The first call on an empty store is what writes the version and the date.
    RatingPrompter::shared();
    EXPECT_EQ(store().string(P::kCurrentVersionKey), "1.0");
    EXPECT_DOUBLE_EQ(store().doubleValue(P::kFirstUseDateKey), kStart);

    // Declined under 1.0, then an update to 2.0 twenty days later with plenty of uses.
    store().set(P::kDeclinedKey, Value(true));
    // With 40 uses and twenty days gone by, the declined flag is the only thing left that can hold
    // the alert back.
    store().set(P::kUseCountKey, Value(40));
    // Drops the shared prompter, so the launch below builds a new one against a store that is
    // already filled, as a restart after an update does.
    RatingPrompter::resetShared();
    writeInfo("2.0");
    Date::setNow(kStart + 20 * kDay);
    launch();
    EXPECT_EQ(store().string(P::kCurrentVersionKey), "1.0");
    EXPECT_DOUBLE_EQ(store().doubleValue(P::kFirstUseDateKey), kStart);
    EXPECT_TRUE(store().boolean(P::kDeclinedKey));
    EXPECT_EQ(presentedAlert(), nullptr);
}

TEST_F(Prompter, AlertButtonsRememberTheAnswerAfterTheCurrentWork) {
    // The button indexes follow the three-button alert: 0 rates, 1 asks to be reminded, 2
    // declines. Each answer leaves exactly one of the three marks.
    struct Case {
        size_t button;
        bool declined, reminded, rated;
    } const cases[] = {{0, false, false, true}, {1, false, true, false}, {2, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Without this the answer of the row before would keep promptNow() from bringing up an
        // alert.
        for (const char* k : {P::kDeclinedKey, P::kReminderRequestDateKey, P::kRatedCurrentVersionKey,
                              P::kRatedWithSystemReviewKey})
            store().remove(k);
        SKStoreReviewController::resetRequests();
        const auto alert = promptNow();
        ASSERT_NE(alert, nullptr);
        // The tap only queues the answer. All three marks must still be unset until the next frame
        // runs the main queue.
        alert->tapAction(c.button);
        EXPECT_FALSE(store().boolean(P::kDeclinedKey) || store().object(P::kReminderRequestDateKey) ||
                     store().boolean(P::kRatedCurrentVersionKey))
            << "the answer waits for the main queue";
        frames(1);
        EXPECT_EQ(store().boolean(P::kDeclinedKey), c.declined);
        EXPECT_EQ(store().object(P::kReminderRequestDateKey).has_value(), c.reminded);
        // The clock has not moved since the fixture set it, so the reminder date is exactly
        // kStart.
        if (c.reminded) { EXPECT_DOUBLE_EQ(store().doubleValue(P::kReminderRequestDateKey), kStart); }
        EXPECT_EQ(store().boolean(P::kRatedCurrentVersionKey), c.rated);
        EXPECT_EQ(SKStoreReviewController::requestCount(), c.rated ? 1 : 0);
        // The review request's own panel is up over the game until the player closes it.
        EXPECT_EQ(std::dynamic_pointer_cast<ServicePanel>(root()->presentedViewController()) != nullptr, c.rated);
        // The panel has to go before the next row can present its alert on the same root
        // controller.
        if (c.rated) root()->dismiss(false);
    }
}

TEST_F(Prompter, TwoButtonAlertTakesItsSecondButtonAsDeclining) {
    // Called directly, so no launch condition applies and no history is needed; false leaves out
    // the reminder button.
    RatingPrompter::shared().showRatingAlert(false);
    const auto alert = presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(titles(*alert), (std::vector<std::string>{"Rate Quorvel", "No, Thanks"}));
    // Index 1 means a reminder in the three-button alert but declining here, so the answer depends
    // on which alert was shown.
    alert->tapAction(1);
    frames(1);
    EXPECT_TRUE(store().boolean(P::kDeclinedKey));
    EXPECT_FALSE(store().object(P::kReminderRequestDateKey).has_value());
}

TEST_F(Prompter, NoViewControllerMeansNoAlertButTheUseCounts) {
    history(30, 20);
    app_.reset();  // no key window
    P::appLaunched(true);
    // With the application gone, the main queue is drained directly, twice as in launch().
    MainQueue::main().drain(FrameClock::now());
    MainQueue::main().drain(FrameClock::now());
    EXPECT_EQ(store().integer(P::kUseCountKey), 21);
}

// addresses lists what both calls opened together, so a single entry means that one of the two
// calls opened nothing.
struct RateCase {
    int system;
    std::vector<std::string> addresses;  // after the first and the second rateApp
    int reviewRequests, notifications;
};

TEST_F(Prompter, RateAppAsksTheSystemReviewOnceThenOpensTheStoreReviewPage) {
    const std::string web = std::string(P::kStoreWebHost) + "/app/id" + kStoreId + "?action=write-review";
    const std::string list8 = std::string("itms-apps://") + P::kStoreAppHost +
                              "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" + kStoreId +
                              "&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type=Purple+Software";
    const std::string app7 = std::string("itms-apps://") + P::kStoreAppHost + "/app/id" + kStoreId;
    // From 11 on, the first call makes the system request and the second opens the web page.
    // Earlier systems open the store app both times. In each row the notification count equals the
    // number of addresses opened.
    const RateCase cases[] = {
        {12, {web}, 1, 1},
        {11, {web}, 1, 1},
        {10, {list8, list8}, 0, 2},  // 10.0 comes before the system review request
        {9, {list8, list8}, 0, 2},
        {7, {app7, app7}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        DeviceProfile::current().systemMajorVersion = c.system;
        RatingPrompter::resetShared();
        // Set after the reset, so that the new prompter has the ID its addresses are built from.
        RatingPrompter::setAppStoreID(kStoreId);
        // This key remembers that the system request was already made. Left over from the row for
        // 12, it would send the first call of the row for 11 straight to the web page.
        store().remove(P::kRatedWithSystemReviewKey);
        SKStoreReviewController::resetRequests();
        URLOpener::clearOpened();
        rateNotifications = 0;

        P::rateApp();
        P::rateApp();
        EXPECT_TRUE(P::ratedThisVersion());
        EXPECT_EQ(URLOpener::opened(), c.addresses);
        EXPECT_EQ(SKStoreReviewController::requestCount(), c.reviewRequests);
        EXPECT_EQ(rateNotifications, c.notifications);
    }
}

TEST_F(Prompter, BeforeSystemSevenTheStorePageOpensInsideTheGameAndClosesThroughItsDelegate) {
    DeviceProfile::current().systemMajorVersion = 6;
    P::rateApp();
    // No address is opened, yet the notification is still posted once, as when a store page opens
    // outside the game.
    EXPECT_TRUE(URLOpener::opened().empty());
    EXPECT_EQ(rateNotifications, 1);
    frames(30);  // the presentation runs to its end
    const auto page = std::dynamic_pointer_cast<SKStoreProductViewController>(root()->presentedViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->productIdentifier(), 1460000007);
    EXPECT_TRUE(P::storePageOpen());

    // The close button, by touch.
    const CGRect close = page->closeButtonFrame();
    // The button's frame is in the page's own coordinates while touches arrive in root
    // coordinates, so its centre is converted first.
    const CGPoint p = page->view()->convertToRoot({close.midX(), close.midY()});
    app_->view().touchDown(p);
    frames(1);
    app_->view().touchUp(p);
    // Lets the dismissal run to its end; until then the page would still be the presented
    // controller.
    frames(30);
    EXPECT_FALSE(P::storePageOpen());
    EXPECT_EQ(root()->presentedViewController(), nullptr);
}

}  // namespace
