// The play counter's rating rule: which starts count, which prompt, and what becomes of the game
// start the player asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "rating/RatingTestSupport.h"

namespace {

// What a start put on screen, read back from the views and not from the rule's return value, so
// that the two can be compared.
enum class Prompt { none, alert, stars };

// Runs starts through HVAppClient and looks at three results together: the return value, the
// prompt on screen and how often the continuation ran. A start either prompts or runs its
// continuation at once.
class RatingRule : public RatingTest {
protected:
    // One start through the rule with a continuation that counts its runs.
    bool start() {
        return HVAppClient::increasePlayCountAndAskRating([this] { ++started; });
    }
    Prompt shown() {
        // The star overlay is looked for first, because it is a view held by the dialog and not a
        // presented controller that presentedAlert() could find.
        if (ZPRatingDialog::shared().overlay()) return Prompt::stars;
        return presentedAlert() ? Prompt::alert : Prompt::none;
    }
    // Random values that make uniformBelow(100) give r.
    static std::uint32_t draw(std::uint32_t r) { return 100 + r; }

    // Stays 0 while a prompt holds the start back. Tests that make several starts let it add up,
    // while the table tests set it to 0 for each row.
    int started = 0;
};

struct RuleCase {
    const char* name;
    std::int64_t countBefore;
    Value percent;  // null: no remote number
    // Empty means that the rule must settle the matter without asking for a random number.
    // draw(29) supplies 129, which uniformBelow(100) turns into 29.
    std::optional<std::uint32_t> r;  // the draw, when one is made
    bool rated;
    Value native;
    Prompt prompt;
};

TEST_F(RatingRule, EachStepCanLetTheGameStartAtOnce) {
    // The count is raised before it is compared: 4 becomes 5 and passes, 5 becomes 6 and may
    // prompt. A draw must lie below the percentage, so 29 against 30 prompts and 30 against 30
    // does not. 30.9 counts as 30, or the draw of 30 would have prompted. A percentage of 0 makes
    // no draw, but -5 does. The rated row also uses its draw, so the percentage is settled before
    // the rated flag.
    const RuleCase cases[] = {
        {"fifth start", 4, Value(100), {}, false, Value(), Prompt::none},
        {"sixth start", 5, Value(100), draw(99), false, Value(), Prompt::alert},
        {"no percentage", 9, Value(), {}, false, Value(), Prompt::none},
        {"percentage text that is no number", 9, Value("often"), {}, false, Value(), Prompt::none},
        {"percentage 0", 9, Value(0), {}, false, Value(), Prompt::none},
        {"draw below the percentage", 9, Value(30), draw(29), false, Value(), Prompt::alert},
        {"draw at the percentage", 9, Value(30), draw(30), false, Value(), Prompt::none},
        {"negative percentage", 9, Value(-5), draw(0), false, Value(), Prompt::none},
        {"percentage over 100", 9, Value(250), draw(99), false, Value(), Prompt::alert},
        {"fractional percentage", 9, Value(30.9), draw(30), false, Value(), Prompt::none},
        {"rated this version", 9, Value(100), draw(0), true, Value(1), Prompt::none},
        {"native popup on", 9, Value(100), draw(0), false, Value(1), Prompt::stars},
        {"native popup off", 9, Value(100), draw(0), false, Value(0), Prompt::alert},
        {"a count at the largest integer", INT64_MAX, Value(100), draw(99), false, Value(), Prompt::alert},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().set(HVAppClient::kPlayCountKey, Value(c.countBefore));
        store().set(RatingPrompter::kRatedCurrentVersionKey, Value(c.rated));
        // Starts from the SDK defaults and changes two entries, so the other remote settings keep
        // their usual values.
        Dictionary remote = HVAppConfig::sdkDefaults();
        remote.set("Quorvel_ForceRatePercent", c.percent);
        remote.set("Quorvel_NativeRatePopupEnable", c.native);
        config_.setDefaults(remote);
        // The list holds just the draws the row expects, and the counter compared below shows
        // whether the rule asked for more or fewer.
        auto source = std::make_shared<ListedRandom>(c.r ? std::deque<std::uint32_t>{*c.r} : std::deque<std::uint32_t>{});
        Random::setSource(source);
        started = 0;

        const bool prompted = start();
        // 4 gives 5, while INT64_MAX gives INT64_MAX - 1 + 1, so the expectation itself cannot
        // overflow.
        const std::int64_t after = std::min(c.countBefore, INT64_MAX - 1) + 1;  // stops at the largest
        EXPECT_EQ(HVAppClient::playCount(), after);
        // A second UserDefaults on the same path reads the file, which shows that the count was
        // saved and not just held in memory.
        EXPECT_EQ(UserDefaults(store().path()).integer(HVAppClient::kPlayCountKey), after) << "the count is on disk";
        EXPECT_EQ(source->draws, c.r ? 1 : 0);
        EXPECT_EQ(shown(), c.prompt);
        EXPECT_EQ(prompted, c.prompt != Prompt::none);
        EXPECT_EQ(started, c.prompt == Prompt::none ? 1 : 0);

        // Takes down whichever prompt is up without answering it. The dialog is shared between
        // rows, so its star list has to be emptied by hand along with the overlay.
        if (presentedAlert()) root()->dismiss(false);
        if (auto overlay = ZPRatingDialog::shared().overlay()) overlay->removeFromSuperview();
        ZPRatingDialog::shared().starButtons.clear();
    }
}

TEST_F(RatingRule, AlertLaterStartsTheGameAndOkRatesInstead) {
    setRemote("ForceRatePercent", Value(100));
    // One draw for each of the three starts. The last is needed too, since a rated player is
    // recognised only after the draw.
    Random::setSource(std::make_shared<ListedRandom>(std::deque<std::uint32_t>{draw(0), draw(0), draw(0)}));
    store().set(HVAppClient::kPlayCountKey, Value(10));

    ASSERT_TRUE(start());
    auto alert = presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "We Need Your Support");
    EXPECT_EQ(alert->message(), "If you enjoy playing, please rate us 5-Stars to encourage us. Thank you!");
    EXPECT_EQ(titles(*alert), (std::vector<std::string>{"Ok", "Later"}));
    // Later runs the kept start within the tap itself, so no frame has to pass before the check.
    alert->tapAction(1);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(Console::contains("Later"));
    EXPECT_FALSE(RatingPrompter::ratedThisVersion());

    // Later stored no answer, so the next start prompts again.
    ASSERT_TRUE(start());
    alert = presentedAlert();
    ASSERT_NE(alert, nullptr);
    alert->tapAction(0);
    EXPECT_EQ(started, 1) << "Ok leaves the player where they were";
    EXPECT_TRUE(RatingPrompter::ratedThisVersion());
    EXPECT_EQ(SKStoreReviewController::requestCount(), 1);
    // The two events stand in the order of the taps, Later first.
    EXPECT_EQ(buttonsSelected(), (std::vector<std::string>{"Button_Play_Rate_Later", "Button_Play_Rate"}));

    // Rated: no further prompt, the game starts at once.
    EXPECT_FALSE(start());
    // One run from Later and one from this start; the start behind Ok never ran.
    EXPECT_EQ(started, 2);
}

TEST_F(RatingRule, ANewStarPromptReplacesTheKeptStartAndLaterRunsItOnce) {
    Dictionary remote = HVAppConfig::sdkDefaults();
    remote.set("Quorvel_ForceRatePercent", Value(100));
    remote.set("Quorvel_NativeRatePopupEnable", Value(1));
    config_.setDefaults(remote);
    Random::setSource(std::make_shared<ListedRandom>(std::deque<std::uint32_t>{draw(0), draw(0)}));
    store().set(HVAppClient::kPlayCountKey, Value(10));
    ZPRatingDialog& dialog = ZPRatingDialog::shared();

    // The first prompt is answered with stars: its start stays kept, unrun.
    std::vector<std::string> runs;
    ASSERT_TRUE(HVAppClient::increasePlayCountAndAskRating([&] { runs.push_back("first"); }));
    // A star answers the prompt without running its start. The 60 frames cover the delay before
    // the rating step and the fade of the overlay.
    tap(*dialog.panel()->btn5Star.lock());
    frames(60);
    ASSERT_EQ(dialog.overlay(), nullptr);
    // Rated now, so the rule would not ask again: clear the flag to reach the second prompt.
    RatingPrompter::setRatedThisVersion(false);

    // The dialog keeps one continuation, so this one takes the place of the unrun first. Had the
    // first survived, Later would have added "first" to runs.
    ASSERT_TRUE(HVAppClient::increasePlayCountAndAskRating([&] { runs.push_back("second"); }));
    const auto panel = dialog.panel();
    ASSERT_NE(panel, nullptr);
    tap(*panel->btnLater.lock());
    frames(10);
    EXPECT_EQ(runs, std::vector<std::string>{"second"});
    EXPECT_EQ(dialog.overlay(), nullptr);
}

// A prompt that cannot come up lets the game start at once, whichever kind it is.
TEST_F(RatingRule, APromptWithoutAHostStartsTheGame) {
    struct Case {
        const char* name;
        Value native;
        bool window;  // false: no key window at all; true: one whose top controller is going away
    };
    const Case cases[] = {
        {"star view, no window", Value(1), false},
        {"alert, no window", Value(0), false},
        {"alert, top controller being dismissed", Value(0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary remote = HVAppConfig::sdkDefaults();
        remote.set("Quorvel_ForceRatePercent", Value(100));
        remote.set("Quorvel_NativeRatePopupEnable", c.native);
        config_.setDefaults(remote);
        Random::setSource(std::make_shared<ListedRandom>(std::deque<std::uint32_t>{draw(0)}));
        store().set(HVAppClient::kPlayCountKey, Value(10));
        app_ = c.window ? std::make_unique<Application>() : nullptr;
        if (c.window) {
            root()->present(std::make_shared<UIViewController>(), false);
            // The dismissal is animated and no frame follows, so the outgoing controller still
            // counts as presented and the alert cannot be put up over it.
            root()->dismiss(true);  // still on show while it slides away
            ASSERT_TRUE(root()->presentedViewController());
        }
        started = 0;
        // False together with one run: the player must not be left waiting behind a prompt that
        // never appeared.
        EXPECT_FALSE(start());
        EXPECT_EQ(started, 1);
        app_.reset();
    }
}

// These entry points hold the scene weakly, and an empty pointer stands for one that has been
// destroyed. Counting does not depend on the scene: four calls give a count of 4. That is still
// below the sixth start, so no prompt can come into it.
TEST_F(RatingRule, SceneEntryPointsCountButStartNothingOnceTheSceneIsGone) {
    const std::weak_ptr<QVLMainScene> gone;
    EXPECT_FALSE(HVAppClient::increasePlayCountAndAskRatingFromHome(gone, QVLGameMode::relax));
    EXPECT_FALSE(HVAppClient::increasePlayCountAndAskRatingForTutorial(gone));
    EXPECT_FALSE(HVAppClient::increasePlayCountAndAskRatingFromGameOver(gone, QVLGameMode::classic));
    EXPECT_FALSE(HVAppClient::increasePlayCountAndAskRating(std::weak_ptr<QVLGameObject>{}));
    EXPECT_EQ(HVAppClient::playCount(), 4);

    // The text is not converted, although it looks like a number.
    store().set(HVAppClient::kPlayCountKey, Value("7"));
    EXPECT_EQ(HVAppClient::playCount(), 0) << "a count that is not an integer reads as 0";
}

}  // namespace
