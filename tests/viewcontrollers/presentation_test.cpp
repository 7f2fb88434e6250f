// The presentation chain over the host's window: appearance order, the stack that top-most
// lookups follow, refusals, dismissal of everything above, animated transitions on the frame clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app/SKView.h"
#include "platform/app/UIAlertController.h"
#include "viewcontrollers/ViewControllerSupport.h"
#include "zpsdk/AlertPresenter.h"
#include "zpsdk/TopMostViewController.h"

namespace {

using Log = std::vector<std::string>;

// True when the controller's view lies anywhere below the given view. It climbs from the
// controller's view until a parent is that view, so containers placed in between by a presentation
// do not matter. Running out of parents gives false.
bool hostHolds(SKView& view, const std::shared_ptr<UIViewController>& c) {
    // Asking for view() here could load the view and so change what is being tested. A controller
    // whose view was never loaded counts as not held.
    const auto v = c->viewIfLoaded();
    if (!v) return false;
    for (const UIView* s = v.get(); s; s = s->superview())
        if (s->superview() == &view) return true;
    return false;
}

class Presentation : public HostTest {};

TEST_F(Presentation, TheHostWindowIsKeyAndItsRootShowsTheSceneView) {
    EXPECT_EQ(Application::keyWindow(), &window());
    ASSERT_TRUE(root());
    // The cast brings both pointers to the same base type, so that the comparison is one of
    // identity.
    EXPECT_EQ(root()->view().get(), static_cast<UIView*>(&view()));
    EXPECT_EQ(findTopMostViewController(), root());
}

// Follows root, page and over through one shared log, which is cleared before each step so that
// each comparison covers that step alone.
TEST_F(Presentation, ChainAppearsInOrderAndDismissalTakesDownEverythingAbove) {
    Log log;
    auto page = std::make_shared<ProbeController>("page", &log);
    auto over = std::make_shared<ProbeController>("over", &log);
    // This style leaves the presenter visible. With the default style the page would also log its
    // disappearance, as the next test shows.
    over->setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
    int done = 0;

    root()->present(page, false, [&] { log.push_back("presented page"); });
    // All of this is logged before present returns, since nothing is animated. The completion
    // block runs after didAppear.
    EXPECT_EQ(log, (Log{"page load", "page willAppear", "page didAppear", "presented page"}));
    EXPECT_EQ(page->presentingViewController(), root());
    EXPECT_GE(page->layouts, 1);
    EXPECT_EQ(page->view()->frame(), window().bounds());  // full screen

    log.clear();
    page->present(over, false);  // over full screen: the page stays on screen and hears nothing
    EXPECT_EQ(log, (Log{"over load", "over willAppear", "over didAppear"}));
    EXPECT_EQ(findTopMostViewController(), over);
    EXPECT_TRUE(hostHolds(view(), over));
    // The newest presentation lies on top of the host's subviews.
    EXPECT_TRUE(over->view()->superview() == view().subviews().back().get());

    // A second presentation from a presenter is refused; the stack stays.
    Console::clear();
    // The refused call must not run its completion. The same counter is used for the dismissal
    // below, where a total of 1 also rules out a late call from here.
    root()->present(std::make_shared<UIViewController>(), false, [&] { ++done; });
    EXPECT_TRUE(Console::contains("already presenting"));
    EXPECT_EQ(done, 0);
    EXPECT_EQ(root()->presentedViewController(), page);

    log.clear();
    root()->dismiss(false, [&] { ++done; });
    EXPECT_EQ(done, 1);
    // The will calls go from the lowest controller up and the did calls from the top down,
    // although the dismissal was asked of the root just once.
    EXPECT_EQ(log, (Log{"page willDisappear", "over willDisappear", "over didDisappear", "page didDisappear"}));
    EXPECT_FALSE(root()->presentedViewController());
    EXPECT_FALSE(page->presentingViewController());
    EXPECT_FALSE(hostHolds(view(), page));
    EXPECT_FALSE(hostHolds(view(), over));
    // Checks that the containers are gone too, which looking for the two controllers' views would
    // not show.
    EXPECT_TRUE(view().subviews().empty());
    EXPECT_EQ(findTopMostViewController(), root());
}

// The presenter's appearance calls are interleaved with those of the presented controller: both
// will calls come first, then both did calls, in either direction.
TEST_F(Presentation, AFullScreenPresentationHidesThePresenterUntilDismissed) {
    Log log;
    auto base = std::make_shared<ProbeController>("base", &log);
    auto top = std::make_shared<ProbeController>("top", &log);
    root()->present(base, false);
    log.clear();
    base->present(top, false);
    EXPECT_EQ(log, (Log{"top load", "top willAppear", "base willDisappear", "top didAppear", "base didDisappear"}));
    log.clear();
    top->dismiss(false);  // asked of the presented one: its presenter dismisses it
    EXPECT_EQ(log, (Log{"top willDisappear", "base willAppear", "top didDisappear", "base didAppear"}));
    EXPECT_EQ(findTopMostViewController(), base);
}

TEST_F(Presentation, RefusesControllersOnScreenOrOutsideAWindow) {
    auto page = std::make_shared<UIViewController>();
    root()->present(page, false);
    auto stray = std::make_shared<UIViewController>();
    Console::clear();
    // The stray controller was not presented by anyone, so there is no window to present into.
    stray->present(std::make_shared<UIViewController>(), false);
    EXPECT_TRUE(Console::contains("not in a window"));
    EXPECT_FALSE(stray->presentedViewController());

    Console::clear();
    // Covers a controller presenting itself, and below that one presenting the root underneath it.
    // Both are already on screen, and the page must end up presenting nothing.
    page->present(page, false);
    EXPECT_TRUE(Console::contains("already on screen"));
    page->present(root(), false);
    EXPECT_FALSE(page->presentedViewController());
}

// An animated present returns with just the load and willAppear done. didAppear and the completion
// wait for the frames: not yet after 10, done after 20, which is 20/60 or about 0.33 s.
TEST_F(Presentation, AnimatedTransitionsFinishOnTheFrameClock) {
    Log log;
    auto page = std::make_shared<ProbeController>("page", &log);
    bool presented = false, dismissed = false;
    root()->present(page, true, [&] { presented = true; });
    EXPECT_TRUE(page->isBeingPresented());
    EXPECT_EQ(log, (Log{"page load", "page willAppear"}));
    // Sliding in from below: the container starts a screen's height down.
    const UIView* container = page->view()->superview();
    ASSERT_TRUE(container);
    // Measured in root coordinates, because the offset sits on the container and would not show in
    // the view's own frame.
    EXPECT_GT(page->view()->convertToRoot({0, 0}).y, 0);
    frames(10);
    EXPECT_FALSE(presented);
    frames(10);  // 0.33 s in all
    EXPECT_TRUE(presented);
    // The slide has to end exactly at the top, with no fraction of a point left over.
    EXPECT_EQ(page->view()->convertToRoot({0, 0}).y, 0);
    EXPECT_EQ(log.back(), "page didAppear");

    // Asked of the page itself, which passes the request to its presenter. The page stays in the
    // chain until the slide has finished.
    page->dismiss(true, [&] { dismissed = true; });
    EXPECT_TRUE(page->isBeingDismissed());
    EXPECT_EQ(findTopMostViewController(), page);  // still on screen while it slides away
    frames(20);
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(root()->presentedViewController());
}

TEST_F(Presentation, DismissingDuringThePresentationEndsItFirst) {
    auto page = std::make_shared<UIViewController>();
    std::vector<std::string> order;
    root()->present(page, true, [&] { order.push_back("presented"); });
    // Two frames leave the slide far from its end, so the dismissal below cuts into a running
    // animation.
    frames(2);
    root()->dismiss(false, [&] { order.push_back("dismissed"); });
    // Both blocks have run by the time dismiss returns: the presentation is completed first, then
    // the dismissal. Code waiting for the first completion is therefore not left hanging.
    EXPECT_EQ(order, (std::vector<std::string>{"presented", "dismissed"}));
    EXPECT_TRUE(view().subviews().empty());
    frames(30);  // the cut animation does not come back
    // Each completion has run once; a count of 3 would mean the cut animation had finished a
    // second time.
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(Presentation, ARootFactoryGivesTheHostItsRootController) {
    Log log;
    // The fixture's application has to go first, so that the new one is built with the factory
    // already set.
    app_.reset();
    Application::setRootViewControllerFactory([&] { return std::make_shared<ProbeController>("root", &log); });
    app_ = std::make_unique<Application>();
    // The factory is shared by the whole process and refers to this test's log, so it is cleared
    // as soon as the application has been built.
    Application::setRootViewControllerFactory(nullptr);
    EXPECT_EQ(log, (Log{"root load", "root willAppear", "root didAppear"}));
    EXPECT_EQ(root()->view().get(), static_cast<UIView*>(&view()));
    EXPECT_TRUE(dynamic_cast<ProbeController*>(root().get()));
}

// Without a key window (or without a root in it) nothing is top-most; the alert presenter says
// so on the console and hands back its alert unshown.
TEST(TopMost, NoneWithoutAKeyWindowOrRoot) {
    Console::setEchoToStdout(false);
    Console::clear();
    ASSERT_EQ(Application::current(), nullptr);
    ASSERT_EQ(UIWindow::keyWindow(), nullptr);
    EXPECT_EQ(findTopMostViewController(), nullptr);
    EXPECT_EQ(AlertPresenter::shared().topViewController(), nullptr);
    EXPECT_TRUE(Console::contains("AlertPresenter: no view is set yet"));

    // A key window without a root controller is the second way to have nothing top-most. It is a
    // local, so it is gone again when the test ends.
    UIWindow empty({0, 0, 375, 667});
    empty.makeKeyAndVisible();
    Console::clear();
    auto alert = AlertPresenter::alert("Nobody sees this");
    // The caller gets a usable alert even when it could not be shown, so a null result is not the
    // sign of failure; the absent presenter is.
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Nobody sees this");
    EXPECT_FALSE(alert->presentingViewController());
    EXPECT_TRUE(Console::contains("after the view has appeared"));
    // The echo setting outlives the test, so it is put back for the tests that follow.
    Console::setEchoToStdout(true);
}

}  // namespace
