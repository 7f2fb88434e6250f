// The rewarded-video stand-in: the full-screen panel with its countdown and close button, the
// settings that decide readiness, reward and a failed presentation, and one answer per request.
#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "platform/app/SKView.h"
#include "platform/app/UIViewController.h"
#include "zpsdk/ZPAds/ZPRewardedVideoView.h"

namespace {

class RewardedTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        view = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
        controller = std::make_shared<UIViewController>();
        controller->setView(view);
    }
    std::shared_ptr<ZPRewardedVideoView> panel() const {
        for (const auto& v : view->subviews())
            if (auto p = std::dynamic_pointer_cast<ZPRewardedVideoView>(v)) return p;
        return nullptr;
    }
    void tapAt(CGPoint p) {
        view->touchDown(p);
        view->touchUp(p);
    }
    // Shows a video over the view; the log gets "success" or "fail" as they run.
    void show(std::vector<std::string>& log) {
        rewarded().showVideo(controller, [&log] { log.push_back("success"); }, [&log] { log.push_back("fail"); });
    }
    std::shared_ptr<SKView> view;
    std::shared_ptr<UIViewController> controller;
};

// Closed before the countdown has run out the video pays nothing; after it, the setting (absent:
// yes) decides. The panel takes every touch while it is up and leaves with the close.
struct CloseCase {
    const char* name;
    double watchedSeconds;
    std::optional<bool> paysSetting;
    const char* expected;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class RewardedCloseTest : public RewardedTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(RewardedCloseTest, TheCloseButtonEndsTheVideoWithItsOutcome) {
    const CloseCase& c = GetParam();
    AdClientSettings::setRewardedFill(true);
    if (c.paysSetting) DevSettings::set(AdClientSettings::kDebugRewardedPaysKey, *c.paysSetting);
    std::vector<std::string> log;
    show(log);
    EXPECT_FALSE(panel());  // it comes up at the next turn of the main queue
    MainQueue::main().drain(0);
    auto p = panel();
    ASSERT_TRUE(p);
    EXPECT_TRUE(rewarded().isPresenting());
    EXPECT_EQ(p->frame().size.width, 375);
    tapAt({100, 300});  // not the close button: nothing happens
    p->advanceFrame(0, c.watchedSeconds);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(p->drawingNode());
    tapAt(p->closeButtonCenter());
    EXPECT_EQ(log, std::vector<std::string>{c.expected});
    EXPECT_FALSE(panel());
    EXPECT_FALSE(rewarded().isPresenting());
    rewarded().closeVideo(true);  // nothing on show: no second answer
    EXPECT_EQ(log.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RewardedCloseTest,
                         ::testing::Values(CloseCase{"closedEarly", 4.5, std::nullopt, "fail"},
                                           CloseCase{"watched", 5.0, std::nullopt, "success"},
                                           CloseCase{"watchedButSetToPayNothing", 6.0, false, "fail"},
                                           CloseCase{"watchedAndSetToPay", 6.0, true, "success"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedTest, NotReadyOrAFailedPresentationRunsTheFailActionOnce) {
    std::vector<std::string> log;
    show(log);  // not ready: at once
    EXPECT_EQ(log, std::vector<std::string>{"fail"});
    EXPECT_EQ(consoleLinesContaining("Can't show rewarded video"), 1);

    log.clear();
    AdClientSettings::setRewardedFill(true);
    DevSettings::set(AdClientSettings::kDebugRewardedPresentFailsKey, true);
    show(log);
    EXPECT_TRUE(log.empty());
    MainQueue::main().drain(0);
    EXPECT_EQ(log, std::vector<std::string>{"fail"});
    EXPECT_FALSE(panel());
    EXPECT_FALSE(rewarded().isPresenting());
    MainQueue::main().drain(0);
    EXPECT_EQ(log.size(), 1u);
}

// A new request while a video is under way takes over its answer: the earlier actions never run.
TEST_F(RewardedTest, ALaterRequestReplacesTheActionsOfTheVideoUnderWay) {
    AdClientSettings::setRewardedFill(true);
    std::vector<std::string> first, second;
    show(first);
    show(second);
    MainQueue::main().drain(0);
    ASSERT_TRUE(panel());
    EXPECT_EQ(view->subviews().size(), 1u);
    rewarded().closeVideo(true);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"success"});
}

}  // namespace
