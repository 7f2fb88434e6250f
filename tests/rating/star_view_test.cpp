// The star rating dialog: taps on the stars (below and at the remote minimum), the later button
// with the kept start, and a layout that cannot be loaded.
#include <gtest/gtest.h>

#include "rating/RatingTestSupport.h"

namespace {

// Drives the shared dialog by touch and reads the results from the star images, the recorded
// events and the mailed stars. The rating step runs on a delay, so tests choose their frame counts
// to land before or after it.
class StarView : public RatingTest {
protected:
    ZPRatingDialog& dialog() { return ZPRatingDialog::shared(); }
    std::shared_ptr<ZPRatingView> show() {
        // A failure is noted here but does not stop the test, so callers assert on the returned
        // panel before they use it.
        EXPECT_TRUE(dialog().showRatingView());
        return dialog().panel();
    }
    // The stars that show the selected image.
    static int filled(const ZPRatingView& panel) {
        int n = 0;
        // Each comparison adds 1 or 0, so the sum is the number of filled stars.
        for (const auto& star : panel.starButtons()) n += star->imageName() == ZPRatingDialog::kSelectedStarImage;
        return n;
    }
    std::vector<std::string> rateEvents() const {
        std::vector<std::string> names;
        // Other events are skipped, and the order of recording is kept, so tests can compare the
        // sequence of ratings.
        for (const auto& e : Analytics::recorded())
            if (e.name.starts_with("RATE_")) names.push_back(e.name);
        return names;
    }
};

TEST_F(StarView, TheDialogCoversTheRootViewWithFiveTaggedStars) {
    const auto panel = show();
    ASSERT_NE(panel, nullptr);
    const auto overlay = dialog().overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->tag(), 129);
    EXPECT_EQ(overlay->frame().size, root()->view()->frame().size);
    EXPECT_EQ(overlay->superview(), root()->view().get());
    // The overlay starts transparent and fades in over the following frames.
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0);
    frames(10);
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
    EXPECT_EQ(panel->center().x, overlay->bounds().midX());
    ASSERT_EQ(dialog().starButtons.size(), 5u);
    // The tag is the number of stars the button stands for, one more than its index.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog().starButtons[i]->tag(), i + 1);
    EXPECT_NE(panel->icon.lock()->image(), std::nullopt) << "the layout's icon stays without an app icon";
    EXPECT_EQ(filled(*panel), 0);
}

TEST_F(StarView, AStarFillsAtOnceAndRatesHalfASecondLater) {
    // Fewer stars than the minimum are mailed, the minimum itself goes to the system review: with
    // 5, four stars are mailed and five are not. The text "3" counts as 3, so two stars are
    // mailed. The text "few" gives no number, and even one star goes to the review.
    struct Case {
        int stars;
        Value minimum;
        bool mailed;
    } const cases[] = {{1, Value(5), true}, {4, Value(5), true}, {5, Value(5), false},
                       {3, Value(3), false}, {2, Value("3"), true}, {1, Value("few"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        setRemote("MinRateStar", c.minimum);
        store().remove(RatingPrompter::kRatedCurrentVersionKey);
        // With this key left from an earlier row, the system request would not be made again and
        // the count below would stay at 0.
        store().remove(RatingPrompter::kRatedWithSystemReviewKey);
        SKStoreReviewController::resetRequests();
        mailedStars.clear();
        Analytics::clearRecorded();
        bool continued = false;
        const auto panel = show();
        ASSERT_NE(panel, nullptr);
        // Set only to show at the end that a star, unlike the later button, does not run the kept
        // start.
        dialog().completedRatingBlock = [&] { continued = true; };

        touchDown(*panel->starButtons()[c.stars - 1]);  // stars react as the finger lands
        EXPECT_EQ(filled(*panel), c.stars);
        touchUp(*panel->starButtons()[c.stars - 1]);
        frames(25);  // under 0.5 s
        EXPECT_NE(dialog().overlay(), nullptr);
        EXPECT_TRUE(rateEvents().empty());
        // 45 frames in all, which takes the clock past the half second.
        frames(20);
        EXPECT_EQ(rateEvents(), std::vector<std::string>{"RATE_" + std::to_string(c.stars) + "_STAR"});
        EXPECT_EQ(mailedStars, c.mailed ? std::vector<int>{c.stars} : std::vector<int>{});
        EXPECT_EQ(SKStoreReviewController::requestCount(), c.mailed ? 0 : 1);
        EXPECT_TRUE(RatingPrompter::ratedThisVersion());
        // Read through a fresh UserDefaults, so a mailed rating must have reached the disk too.
        if (c.mailed) { EXPECT_TRUE(UserDefaults(store().path()).boolean(RatingPrompter::kRatedCurrentVersionKey)); }
        frames(10);
        EXPECT_EQ(dialog().overlay(), nullptr);
        EXPECT_TRUE(dialog().starButtons.empty());
        EXPECT_FALSE(continued);
    }
}

TEST_F(StarView, EveryStarTapSchedulesItsOwnRatingStep) {
    const auto panel = show();
    ASSERT_NE(panel, nullptr);
    // Index 3 is the fourth star and index 1 the second. The second tap neither cancels the first
    // one's pending step nor replaces it, so both ratings arrive, in the order of the taps.
    tap(*panel->starButtons()[3]);
    tap(*panel->starButtons()[1]);
    EXPECT_EQ(filled(*panel), 4) << "a lower star leaves the higher ones filled";
    frames(60);
    EXPECT_EQ(rateEvents(), (std::vector<std::string>{"RATE_4_STAR", "RATE_2_STAR"}));
    EXPECT_EQ(mailedStars, (std::vector<int>{4, 2}));
}

TEST_F(StarView, LaterRunsTheKeptStartAndTheNextDialogStartsAfresh) {
    int runs = 0;
    auto panel = show();
    ASSERT_NE(panel, nullptr);
    dialog().completedRatingBlock = [&] { ++runs; };
    // Touches outside the panel are swallowed by the overlay.
    app_->view().touchDown({2, 2});
    app_->view().touchUp({2, 2});
    EXPECT_EQ(runs, 0);
    // The kept start runs within the tap, before the overlay has faded; the frames after it only
    // finish the removal.
    tap(*panel->btnLater.lock());
    EXPECT_EQ(runs, 1);
    frames(10);
    EXPECT_EQ(dialog().overlay(), nullptr);
    EXPECT_TRUE(dialog().starButtons.empty());
    EXPECT_TRUE(rateEvents().empty());

    panel = show();
    ASSERT_NE(panel, nullptr);
    // Five and not ten: the stars of the closed dialog must not stay in the shared list.
    EXPECT_EQ(dialog().starButtons.size(), 5u);
    EXPECT_EQ(filled(*panel), 0);
}

TEST_F(StarView, ALayoutThatCannotLoadLeavesNothingOnScreen) {
    const auto folder = dir_ / "broken";
    std::filesystem::create_directories(folder / "layouts");
    // The JSON is well formed but describes a plain UIView, so reading the file succeeds and it is
    // the missing rating panel that makes the load fail. The temporary stream closes at the end of
    // the statement, so the file is complete before it is looked up.
    std::ofstream(folder / "layouts" / "ZPRatingView.json") << R"({"views": [{"class": "UIView"}]})";
    // Puts this folder ahead of the usual ones, so its layout is found instead of the real one.
    searchResourcesFirst(folder);
    EXPECT_FALSE(dialog().showRatingView());
    EXPECT_EQ(dialog().overlay(), nullptr);
    // A null overlay() shows only that the dialog holds none. This looks through the root view
    // itself for a view with the overlay's tag.
    EXPECT_TRUE(root()->view()->subviews().empty() ||
                std::none_of(root()->view()->subviews().begin(), root()->view()->subviews().end(),
                             [](const auto& v) { return v->tag() == ZPRatingDialog::kRatingOverlayViewTag; }));
}

}  // namespace
