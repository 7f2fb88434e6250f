// The stand-ins' own screens over the game: the panel (touches, Close with and without an owner,
// rows that do not fit), the review request and the store page, and the notice for an address
// meant for another application.
#include <gtest/gtest.h>

#include "platform/app/ServiceNotice.h"
#include "platform/app/ServicePanel.h"
#include "platform/app/SKView.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/services/FacebookPlatform.h"
#include "platform/services/StoreKit.h"
#include "viewcontrollers/ViewControllerSupport.h"

namespace {

// A view that counts the touches that reach it.
class TouchProbe : public UIView {
public:
    using UIView::UIView;
    // Counts just the start of a touch, so a whole tap adds one.
    bool touchesBegan(const TouchSet&) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class PageDelegate : public SKStoreProductViewControllerDelegate {
public:
    void productViewControllerDidFinish(SKStoreProductViewController&) override { ++finished; }
    int finished = 0;
};

// Searches the node and everything below it, depth first. A label matches on its whole text, so a
// sentence broken over several labels is not found. A null node counts as drawing nothing.
bool drawsText(const SKNodePtr& node, const std::string& text) {
    if (!node) return false;
    if (auto label = std::dynamic_pointer_cast<SKLabelNode>(node); label && label->text() == text) return true;
    for (const auto& child : node->children())
        if (drawsText(child, text)) return true;
    return false;
}

// Joins the title and the lines with line breaks, so that a test can search them in one go. A
// title "A" with lines "b" and "c" gives "A\nb\nc". The rows are left out.
std::string allText(const ServicePanelView::Content& c) {
    std::string all = c.title;
    for (const auto& l : c.lines) all += "\n" + l;
    return all;
}

class ServicePanels : public HostTest {
protected:
    // The opened addresses and the request count are kept outside the fixture, so they are cleared
    // after each test. The exact count of 1 expected further down relies on this.
    void TearDown() override {
        URLOpener::clearOpened();
        SKStoreReviewController::resetRequests();
        HostTest::TearDown();
    }
    // Null both when nothing is presented and when the presented controller is not a ServicePanel.
    std::shared_ptr<ServicePanel> presentedPanel() {
        return std::dynamic_pointer_cast<ServicePanel>(root()->presentedViewController());
    }
};

}  // namespace

TEST_F(ServicePanels, APanelTakesEveryTouchAndOnlyItsCloseButtonClosesIt) {
    // Covers the whole scene view underneath the panel, so any touch that gets past the panel is
    // counted.
    auto probe = std::make_shared<TouchProbe>(view().bounds());
    view().addSubview(probe);
    // Runs the same taps for a panel with a close callback and one without. The callback here just
    // counts, which leaves the panel standing and shows that the panel does not also close itself.
    for (bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "closed by its owner" : "closes itself");
        int closes = 0;
        auto panel = std::make_shared<ServicePanel>(ServicePanel::Content{"Title", {"What would happen."}, {}},
                                                    owned ? std::function<void()>([&] { ++closes; }) : nullptr);
        ASSERT_TRUE(ServicePanel::show(panel));
        // Half a second, enough for the animated transition to finish before the frames are read.
        frames(30);
        ASSERT_EQ(presentedPanel(), panel);
        auto card = panel->panelView();
        ASSERT_TRUE(card);
        const CGRect c = card->cardFrame(), b = card->closeButtonFrame();
        // With two opposite corners inside the bounds, the whole card is inside.
        EXPECT_TRUE(view().bounds().contains({c.minX(), c.minY()}) && view().bounds().contains({c.maxX(), c.maxY()}));

        tap(*card, {c.midX(), c.minY() + 10});  // on the card, off the button
        tap(*card, {4, 4});                     // on the dimmed game
        frames(30);
        EXPECT_EQ(presentedPanel(), panel);
        EXPECT_EQ(probe->touches, 0) << "nothing under the panel is touched";

        tapCentre(*card, b);
        frames(30);
        EXPECT_EQ(closes, owned ? 1 : 0);
        // Compares two conditions: without an owner the panel must be gone after the tap, with an
        // owner it must still be there.
        EXPECT_EQ(presentedPanel() == nullptr, !owned) << "an owner takes its panel down itself";
        if (owned) root()->dismiss(false);
    }
}

// Three rows fit and 40 do not. If 10 of the 40 were shown, the card would have to draw "and 30
// more" and still draw "row 9", the last row shown.
TEST_F(ServicePanels, RowsThatDoNotFitTheScreenAreSummedUpInOneRow) {
    struct Case {
        size_t rows;
        bool summed;
    };
    for (const Case& c : {Case{3, false}, Case{40, true}}) {
        SCOPED_TRACE(c.rows);
        ServicePanelView::Content content{"Leaderboards", {"The scores."}, {}};
        for (size_t i = 0; i < c.rows; ++i) content.rows.push_back({"row " + std::to_string(i), "1", false, false});
        ServicePanelView panel(content, nullptr);
        // The view is used on its own, without being presented, so it takes its size from this
        // frame. Row count and card are read after it is set.
        panel.setFrame({0, 0, 375, 667});
        const size_t shown = panel.shownRowCount();
        const CGRect card = panel.cardFrame();
        // The hundredth of a point allows for rounding in the layout.
        EXPECT_GE(card.minY(), ServicePanelView::kScreenMargin - 0.01);
        EXPECT_LE(card.maxY(), 667 - ServicePanelView::kScreenMargin + 0.01);
        EXPECT_EQ(shown < c.rows, c.summed);
        // Checked in both directions: when everything fits, there must be no "and 0 more" row
        // either.
        EXPECT_EQ(drawsText(panel.drawingNode(), "and " + std::to_string(c.rows - shown) + " more"), c.summed);
        // At least one row has to be shown, as the count is unsigned and 0 - 1 would wrap round.
        EXPECT_TRUE(drawsText(panel.drawingNode(), "row " + std::to_string(shown - 1)));
    }
}

TEST_F(ServicePanels, TheReviewRequestAndTheStorePageSayWhatWouldHappenAndClose) {
    SKStoreReviewController::requestReview();
    frames(30);
    auto review = presentedPanel();
    ASSERT_TRUE(review);
    EXPECT_NE(allText(review->content()).find("rate"), std::string::npos) << allText(review->content());
    // Exact because the fixture resets the count after each test.
    EXPECT_EQ(SKStoreReviewController::requestCount(), 1);
    tapCentre(*review->panelView(), review->panelView()->closeButtonFrame());
    frames(30);
    EXPECT_EQ(root()->presentedViewController(), nullptr);

    auto delegate = std::make_shared<PageDelegate>();
    auto page = std::make_shared<SKStoreProductViewController>();
    page->setDelegate(delegate);
    // The product is loaded before the page is presented, so its text is there when the view is
    // examined.
    page->loadProduct(1460000007);
    root()->present(page, false);
    auto card = std::dynamic_pointer_cast<ServicePanelView>(page->view());
    ASSERT_TRUE(card);
    EXPECT_NE(allText(card->content()).find("product 1460000007"), std::string::npos);
    tapCentre(*card, page->closeButtonFrame());
    // Close on the store page is reported to the delegate, once for the one tap.
    EXPECT_EQ(delegate->finished, 1);
}

// Opens two addresses in a row to show that the second notice replaces the first, then taps
// through the notice and waits for it to expire.
TEST_F(ServicePanels, AnAddressForAnotherAppShowsANoticeThatLetsTouchesThroughAndGoesAway) {
    auto probe = std::make_shared<TouchProbe>(view().bounds());
    view().addSubview(probe);
    EXPECT_TRUE(URLOpener::open("gamecenter:"));
    // Held on to after it has been replaced. As it stays alive, the second notice cannot end up at
    // the same address, which makes the comparison below meaningful.
    auto first = ServiceNotice::current();
    ASSERT_TRUE(first);
    EXPECT_NE(first->text().find("gamecenter:"), std::string::npos);

    const std::string address = "https://apps.store.example/app/id1460000007?action=write-review";
    EXPECT_TRUE(URLOpener::open(address));
    auto notice = ServiceNotice::current();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice, first) << "one notice at a time";
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_NE(notice->text().find(address), std::string::npos);
    EXPECT_TRUE(Console::contains("open URL: " + address));
    const CGRect f = notice->frame();
    EXPECT_TRUE(view().bounds().contains({f.minX(), f.minY()}) && view().bounds().contains({f.maxX(), f.maxY()}));

    // The point is in the notice's own coordinates, at its centre. The touch still has to arrive
    // at the probe that lies underneath.
    tap(*notice, {f.width() / 2, f.height() / 2});
    EXPECT_EQ(probe->touches, 1) << "the game goes on under the notice";

    // Stops 10 frames short of the notice's time and then goes 10 past it. For a time of 3 seconds
    // that would be 170 and 190 frames, either side of 180.
    frames(static_cast<int>(ServiceNotice::kSeconds * 60) - 10);
    EXPECT_TRUE(ServiceNotice::current());
    frames(20);
    EXPECT_FALSE(ServiceNotice::current());
}

TEST_F(ServicePanels, AFailedSignInSaysSoOverTheGameWhileTheAppHearsTheError) {
    using FacebookPlatform::LoginDialogAnswer;
    struct Case {
        LoginDialogAnswer::Kind kind;
        // Stands for two expectations at once: the handler gets an error, and a panel is shown. A
        // cancelled sign-in has neither.
        bool panel;
    };
    for (const Case& c : {Case{LoginDialogAnswer::Kind::fail, true}, Case{LoginDialogAnswer::Kind::cancel, false}}) {
        SCOPED_TRACE(c.panel ? "failed" : "cancelled");
        LoginDialogAnswer answer;
        answer.kind = c.kind;
        answer.error.localizedDescription = "There is no Facebook account on this device.";
        FacebookPlatform::setLoginDialogAnswer(answer);
        bool heard = false;
        // The check inside the handler would be skipped unnoticed if the handler did not run,
        // which is why heard is tested afterwards.
        FacebookPlatform::LoginManager().logIn({"public_profile"}, nullptr, [&](const auto&, const auto& error) {
            heard = true;
            EXPECT_EQ(error.has_value(), c.panel);
        });
        frames(30);
        EXPECT_TRUE(heard);
        auto panel = presentedPanel();
        ASSERT_EQ(panel != nullptr, c.panel);
        if (panel) {
            EXPECT_NE(allText(panel->content()).find(answer.error.localizedDescription), std::string::npos);
            // Otherwise the panel from the failed case would still be found in the cancelled one.
            root()->dismiss(false);
        }
    }
    // The answer is set for the whole process, so it is taken back for later tests.
    FacebookPlatform::reset();
}
