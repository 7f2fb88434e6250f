// Alerts: what the presenters build, taps by touch reaching the alert before the scene, the index
// handed to the tap block, and where the game's alert controller puts itself after layout.
#include <gtest/gtest.h>

#include <optional>

#include "platform/app/SKView.h"
#include "platform/scene/SKScene.h"
#include "viewcontrollers/ViewControllerSupport.h"
#include "zpsdk/AlertPresenter.h"
#include "zpsdk/TopMostViewController.h"

namespace {

using Style = UIAlertActionStyle;

// Counts the calls that reach the scene, one per touch set rather than one per finger. Both
// overrides leave the base class out, so a touch has no effect on the scene beyond the counters.
class TouchLogScene : public SKScene {
public:
    TouchLogScene() : SKScene(CGSize{768, 1024}) {}
    void touchesBegan(const TouchSet&) override { ++began; }
    void touchesEnded(const TouchSet&) override { ++ended; }
    int began = 0, ended = 0;
};

class Alerts : public HostTest {
protected:
    // Taps action `index` of a presented alert by touch.
    void tapAction(UIAlertController& alert, size_t index) {
        // frameOfAction gives a rectangle in the alert view's own coordinates, so the tap has to
        // be aimed relative to that view and not to the window.
        tapCentre(*alert.view(), alert.frameOfAction(index));
    }
};

// One way of asking for an alert and what it should give. make hands back an alert that is already
// presented. callsTapBlock is false for the presenters that take no tap block, and there the block
// handed to make must stay silent.
struct PresenterCase {
    const char* name;
    std::function<std::shared_ptr<ZPUIAlertController>(AlertPresenter::TapBlock)> make;
    UIAlertControllerStyle style;
    std::string message;
    std::vector<std::pair<std::string, Style>> actions;
    bool callsTapBlock;
};

// Builds a new alert for each row of each case, because a tap closes the alert it lands on. The
// "styled" case, for example, is made three times and tapped on rows 0, 1 and 2.
TEST_F(Alerts, PresentersBuildTheirRowsAndPassTheTappedIndex) {
    // Captured by reference by the "accept block" case. That case has one row and so is tapped
    // once, which is why the total at the end must be exactly 1.
    int accepted = 0;
    const std::vector<PresenterCase> cases = {
        {"title only", [](auto) { return AlertPresenter::alert("Saved"); }, UIAlertControllerStyle::Alert, "",
         {{"OK", Style::Default}}, false},
        {"title and message", [](auto) { return AlertPresenter::alert("Saved", "All done"); },
         UIAlertControllerStyle::Alert, "All done", {{"OK", Style::Default}}, false},
        {"accept block",
         [&](auto) { return AlertPresenter::alert("Go?", "Sure", "Go", [&](UIAlertAction&) { ++accepted; }); },
         UIAlertControllerStyle::Alert, "Sure", {{"Go", Style::Default}}, false},
        {"titles", [](auto tap) { return AlertPresenter::alert("Rate", "Please", {"Ok", "Later"}, tap); },
         UIAlertControllerStyle::Alert, "Please", {{"Ok", Style::Default}, {"Later", Style::Default}}, true},
        {"styled",
         [](auto tap) {
             return AlertPresenter::alert("Rate", "", {{"Rate", Style::Default}, {"No", Style::Destructive},
                                                       {"Later", Style::Cancel}}, tap);
         },
         UIAlertControllerStyle::Alert, "", {{"Rate", Style::Default}, {"No", Style::Destructive}, {"Later", Style::Cancel}},
         true},
        {"sheet titles", [](auto tap) { return AlertPresenter::actionSheet("Share", "", nullptr, {"Mail", "Copy"}, tap); },
         UIAlertControllerStyle::ActionSheet, "", {{"Mail", Style::Default}, {"Copy", Style::Default}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t tapped = 0; tapped < c.actions.size(); ++tapped) {
            // Collects each reported index instead of keeping the last, so a block called twice
            // for one tap shows up as well as one not called.
            std::vector<size_t> indices;
            UIAlertAction* seen = nullptr;
            auto alert = c.make([&](UIAlertAction& a, size_t i) {
                indices.push_back(i);
                seen = &a;
            });
            // make must already have presented the alert: no frame runs between building it and
            // this lookup.
            ASSERT_EQ(findTopMostViewController(), alert);
            EXPECT_EQ(alert->preferredStyle(), c.style);
            EXPECT_EQ(alert->message(), c.message);
            // Must stop the test on a mismatch, since the loop below indexes actions() with the
            // expected count.
            ASSERT_EQ(alert->actions().size(), c.actions.size());
            for (size_t i = 0; i < c.actions.size(); ++i) {
                EXPECT_EQ(alert->actions()[i]->title(), c.actions[i].first);
                EXPECT_EQ(alert->actions()[i]->style(), c.actions[i].second);
            }
            // Fifteen frames are a quarter of a second on the 60 per second frame clock.
            frames(15);  // the pop-in animation
            tapAction(*alert, tapped);
            EXPECT_FALSE(alert->presentingViewController()) << "the alert closes after a tap";
            EXPECT_EQ(findTopMostViewController(), root());
            if (c.callsTapBlock) {
                // One call with the tapped index and no other: a tap on row 1 must leave exactly
                // {1}.
                EXPECT_EQ(indices, std::vector<size_t>{tapped});
                // Compares addresses, so the block must get the alert's own action and not a copy.
                // The alert is still held here, which keeps its actions alive after it has closed.
                EXPECT_EQ(seen, alert->actions()[tapped].get());
            } else {
                EXPECT_TRUE(indices.empty());
            }
        }
    }
    EXPECT_EQ(accepted, 1);
}

TEST_F(Alerts, AnEmptyButtonListGivesAnAlertWithoutActions) {
    // The vector's type is spelled out because both a list of titles and a list of title and style
    // pairs fit this place, and empty braces would not choose between them. The tap block may be
    // null.
    auto alert = AlertPresenter::alert("Nothing", "to do", std::vector<std::string>{}, nullptr);
    EXPECT_TRUE(alert->actions().empty());
    EXPECT_EQ(alert->presentingViewController(), root());
}

// The scene is presented first so that there is something under the alert that could receive the
// touches. Its counters stay at 0 until the alert has closed.
TEST_F(Alerts, TouchesReachAPresentedAlertBeforeTheScene) {
    auto scene = SKNode::make<TouchLogScene>();
    view().presentScene(scene);
    int taps = 0;
    auto alert = AlertPresenter::alert("Quit?", "", {"Yes", "No"}, [&](UIAlertAction&, size_t) { ++taps; });
    frames(15);
    // Outside the panel: swallowed by the dimmed backdrop, nothing happens.
    tap(view(), {5, 5});
    EXPECT_EQ(scene->began, 0);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(alert->presentingViewController(), root());
    // Down on one row, up on another: the row under the lifting finger counts.
    const CGRect yes = alert->frameOfAction(0), no = alert->frameOfAction(1);
    // The row frames are in the alert view's coordinates while touchDown, touchMove and touchUp
    // take root coordinates, hence the conversion of each point.
    view().touchDown(alert->view()->convertToRoot({yes.midX(), yes.midY()}));
    view().touchMove(alert->view()->convertToRoot({no.midX(), no.midY()}));
    view().touchUp(alert->view()->convertToRoot({no.midX(), no.midY()}));
    // The single call comes from the lift over "No". A count for "Yes" as well, where the finger
    // went down, would make this 2.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(scene->began, 0);
    // Once the alert has gone the scene has its touches back.
    tap(view(), {5, 5});
    // The counters were 0 up to here, so 1 and 1 come from this last tap alone. No dismiss is
    // called in between: the tap on the row closed the alert.
    EXPECT_EQ(scene->began, 1);
    EXPECT_EQ(scene->ended, 1);
}

TEST_F(Alerts, AnAlertAskedForOverAnAlertIsPresentedByIt) {
    // With the first alert up it is the top-most controller, so the second is presented from it.
    // The root could not take it, as a controller that is already presenting refuses another.
    auto first = AlertPresenter::alert("First");
    auto second = AlertPresenter::alert("Second");
    EXPECT_EQ(second->presentingViewController(), first);
    EXPECT_EQ(findTopMostViewController(), second);
}

// What a handler presents stays up: the alert has left before its handler runs.
TEST_F(Alerts, AHandlerMayPresentTheNextAlert) {
    // Declared outside the handler so that the new alert can still be examined after the handler
    // has returned.
    std::shared_ptr<ZPUIAlertController> next;
    auto alert = AlertPresenter::alert("Rate us", "", {"Ok"}, [&](UIAlertAction&, size_t) {
        next = AlertPresenter::alert("Thanks");
    });
    frames(15);
    tapAction(*alert, 0);
    ASSERT_TRUE(next);
    // The root as presenter shows that the first alert was gone when the handler ran. Had it still
    // been up, it would have presented "Thanks" itself and taken it down with its own dismissal.
    EXPECT_EQ(next->presentingViewController(), root());
    EXPECT_EQ(findTopMostViewController(), next);
}

TEST_F(Alerts, DisabledActionsIgnoreTaps) {
    int taps = 0;
    auto alert = AlertPresenter::alert("Wait", "", {"Go"}, [&](UIAlertAction&, size_t) { ++taps; });
    // Disabled once the alert is already presented, so the flag has to count at the time of the
    // tap and not just when the rows are built.
    alert->actions()[0]->setEnabled(false);
    frames(15);
    tapAction(*alert, 0);
    EXPECT_EQ(taps, 0);
    // A tap on a disabled row leaves the alert up as well as the block uncalled.
    EXPECT_EQ(alert->presentingViewController(), root());
}

struct CentreCase {
    const char* device;
    UIAlertControllerStyle style;
};

TEST_F(Alerts, TheGamesAlertRecentresAfterEveryLayoutPass) {
    const CentreCase cases[] = {
        {"375x667@2 phone", UIAlertControllerStyle::Alert},
        {"375x667@2 phone", UIAlertControllerStyle::ActionSheet},
        {"375x812@3 phone landscape", UIAlertControllerStyle::ActionSheet},
        {"768x1024@2 pad", UIAlertControllerStyle::Alert},
        {"768x1024@2 pad", UIAlertControllerStyle::ActionSheet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.style == UIAlertControllerStyle::Alert ? " alert" : " sheet"));
        // The profile is replaced before the application is told, because deviceDidChange has to
        // find the new values. The parse result is used unchecked, so every device string in the
        // table must be one that parse accepts.
        DeviceProfile::current() = *DeviceProfile::parse(c.device);
        app_->deviceDidChange();
        auto alert = ZPUIAlertController::make("Title", "A message long enough to wrap onto a second line here",
                                               c.style);
        alert->addAction(UIAlertAction::withTitle("One", Style::Default));
        alert->addAction(UIAlertAction::withTitle("Cancel", Style::Cancel));
        // Presented without animation, so the final position can be checked at once with no frames
        // run.
        root()->present(alert, false);

        // Reads the screen bounds on each call, so the same check holds before and after the turn.
        // For bounds of 375 by 667 an alert must be centred on (187.5, 333.5), while a sheet is
        // centred across and ends at 659, 8 above the bottom edge.
        auto expectInPlace = [&] {
            const CGSize screen = DeviceProfile::current().bounds();
            const CGRect f = alert->view()->frame();
            EXPECT_GT(f.height(), 0);
            EXPECT_DOUBLE_EQ(f.midX(), screen.width / 2);
            if (c.style == UIAlertControllerStyle::Alert)
                EXPECT_DOUBLE_EQ(f.midY(), screen.height / 2);
            else
                EXPECT_DOUBLE_EQ(f.maxY(), screen.height - 8);
        };
        expectInPlace();
        // Moved away, then a layout pass: back in place.
        alert->view()->setCenter({10, 10});
        alert->setNeedsLayout();
        // One frame is enough to run the layout pass asked for above.
        frames(1);
        expectInPlace();
        // The screen turns: the next pass follows the new bounds.
        DeviceProfile& d = DeviceProfile::current();
        // Changes the current profile in place through the reference. Bounds going from 375 by 667
        // to 667 by 375 move the alert's centre from (187.5, 333.5) to (333.5, 187.5).
        d.orientation = d.isLandscape() ? UIInterfaceOrientation::Portrait : UIInterfaceOrientation::LandscapeLeft;
        app_->deviceDidChange();
        frames(1);
        expectInPlace();
        // Frees the root for the next case, which presents from it again.
        root()->dismiss(false);
    }
}

// Tries a sheet on the phone, an alert on the pad and a sheet on the pad. The first two have no
// popover, so both the device and the style have to match.
TEST_F(Alerts, OnlyAPadSheetHasAPopoverPointingAtItsSource) {
    auto source = std::make_shared<UIView>(CGRect{20, 40, 100, 30});
    auto phoneSheet = AlertPresenter::actionSheet("Share", "", source, {"Mail"}, nullptr);
    EXPECT_EQ(phoneSheet->popoverPresentationController(), nullptr);
    // Without this the next alert would be presented by the sheet that is still up.
    root()->dismiss(false);

    DeviceProfile::current() = *DeviceProfile::parse("pad");
    app_->deviceDidChange();
    auto padAlert = AlertPresenter::alert("Hello");
    EXPECT_EQ(padAlert->popoverPresentationController(), nullptr);
    root()->dismiss(false);
    auto padSheet = AlertPresenter::actionSheet("Share", "", source, {"Mail"}, nullptr);
    auto* popover = padSheet->popoverPresentationController();
    ASSERT_NE(popover, nullptr);
    // The popover refers to its source weakly. The local shared pointer is what keeps the view
    // alive for this check.
    EXPECT_EQ(popover->sourceView.lock(), source);
    // The rectangle is in the source's own coordinates: for a frame of {20, 40, 100, 30} it is {0,
    // 0, 100, 30}, not the frame.
    EXPECT_EQ(popover->sourceRect, source->bounds());
}

}  // namespace
