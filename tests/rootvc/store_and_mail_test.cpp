// The rating view's few-stars feedback mail comes up over the root view controller, which takes
// the composer down again.
#include "RootVcTestSupport.h"

#include "platform/app/Application.h"
#include "platform/app/UIWindow.h"
#include "platform/services/MessageUI.h"
#include "zpsdk/ZPRatingView.h"

namespace {

// Builds a whole Application around a ZPViewController root and steps it by hand through frames().
// The factory is a static setting, so it goes in before the Application is constructed and is
// cleared after the Application is gone.
class StoreAndMailTest : public RootVcTest {
protected:
    void SetUp() override {
        RootVcTest::SetUp();
        Application::setRootViewControllerFactory([] { return std::make_shared<ZPViewController>(); });
        app_ = std::make_unique<Application>();
        MFMailComposeViewController::setCanSendMail(true);
    }
    void TearDown() override {
        app_.reset();
        Application::setRootViewControllerFactory(nullptr);
        RootVcTest::TearDown();
    }
    std::shared_ptr<ZPViewController> root() {
        // Null when the root is of another type, which the test's first assertion catches.
        return std::dynamic_pointer_cast<ZPViewController>(app_->mainWindow().rootViewController());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame(1.0 / 60);
    }
    std::unique_ptr<Application> app_;
};

TEST_F(StoreAndMailTest, FewStarsBringTheFeedbackMailOverTheRoot) {
    auto controller = root();
    ASSERT_TRUE(controller);
    controller->loadViewIfNeeded();
    currentRootViewController = controller;
    ZPRatingDialog::setFeedbackMailComposer(nullptr);
    HVAppConfig::setRemoteConfigDefaults({});
    ZPRatingDialog::shared().didRateStars(2);  // below the default minimum of 5
    // 30 steps of 1/60 s are half a second of application time, run before the presented
    // controller is looked up.
    frames(30);
    auto mail = std::dynamic_pointer_cast<MFMailComposeViewController>(controller->presentedViewController());
    ASSERT_TRUE(mail);
    // Sending has two effects to wait for, the dismissal and the entry in the outbox folder; both
    // are checked after another half second.
    mail->send();
    frames(30);
    EXPECT_EQ(controller->presentedViewController(), nullptr) << "the root dismisses the composer";
    EXPECT_FALSE(std::filesystem::is_empty(MFMailComposeViewController::outboxFolder()));
}

}  // namespace
