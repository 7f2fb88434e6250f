// Fixtures of the store pages, the share sheet, the feedback mail and the new-game nodes: a
// scratch world with a constructed (not started) host whose root controller takes the store-sheet
// and mail roles the way the game's root controller does, analytics recorded in memory, and the
// cross-promotion fixture's loopback store for the nodes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crosspromo/CrossPromoTestSupport.h"
#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/UIViewController.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Console.h"
#include "platform/services/Analytics.h"
#include "platform/services/MessageUI.h"
#include "platform/services/Social.h"
#include "platform/services/StoreKit.h"
#include "zpsdk/ZPShareAndMail.h"
#include "zpsdk/ZPStorePage.h"

// Forwards the two delegate roles in one line each, as the root view controller does.
class RolesController : public UIViewController,
                        public SKStoreProductViewControllerDelegate,
                        public MFMailComposeViewControllerDelegate {
public:
    void productViewControllerDidFinish(SKStoreProductViewController&) override { ZPStorePage::finishStoreSheet(*this); }
    void mailComposeControllerDidFinish(MFMailComposeViewController&, MFMailComposeResult result,
                                        const std::optional<std::string>&) override {
        results.push_back(result);
        ZPShareAndMail::finishMail(*this);
    }
    std::vector<MFMailComposeResult> results;
};

class HostedTest : public CrossPromoTest {
protected:
    void SetUp() override {
        CrossPromoTest::SetUp();
        savedDevice_ = DeviceProfile::current();
        Application::setRootViewControllerFactory([] { return std::make_shared<RolesController>(); });
        app_ = std::make_unique<Application>();
        Analytics::setRecording(true);
        Analytics::clearRecorded();
        URLOpener::clearOpened();
        SLComposeViewController::resetAvailability();
        SLComposeViewController::setFileName("");
        MFMailComposeViewController::setCanSendMail(true);
    }
    void TearDown() override {
        app_.reset();
        Application::setRootViewControllerFactory(nullptr);
        Analytics::setRecording(false);
        Analytics::clearRecorded();
        DeviceProfile::current() = savedDevice_;
        CrossPromoTest::TearDown();
    }

    std::shared_ptr<RolesController> root() {
        return std::dynamic_pointer_cast<RolesController>(app_->mainWindow().rootViewController());
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) app_->frame(dt);
    }
    void setDevice(UIUserInterfaceIdiom idiom, UIInterfaceOrientation orientation) {
        DeviceProfile::current().idiom = idiom;
        DeviceProfile::current().orientation = orientation;
    }
    template <class T>
    std::shared_ptr<T> presentedOn(const std::shared_ptr<UIViewController>& c) {
        return std::dynamic_pointer_cast<T>(c->presentedViewController());
    }

    std::unique_ptr<Application> app_;

private:
    DeviceProfile savedDevice_;
};
