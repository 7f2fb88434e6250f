// A world for the rating prompts: a scratch data root and resource folder (with an information
// dictionary of the test's own), a host whose window is the key window, a remote-configuration
// client of the test's own under the final key names, a fixed wall clock, a reachable network,
// analytics recorded and every prompt object forgotten between tests.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/UIAlertController.h"
#include "platform/app/UIView.h"
#include "platform/app/UIViewController.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/StoreKit.h"
#include "support/ScratchWorld.h"
#include "zpsdk/HVAppClient.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/RatingPrompter.h"
#include "zpsdk/ZPRatingView.h"

// Hands out the given values in order; running dry fails the test.
class ListedRandom final : public RandomSource {
public:
    explicit ListedRandom(std::deque<std::uint32_t> values) : values_(std::move(values)) {}
    std::uint32_t next32() override {
        ++draws;
        if (values_.empty()) {
            ADD_FAILURE() << "random source ran dry";
            return 100;  // accepted by every bounded draw, so a dry source cannot loop
        }
        const std::uint32_t v = values_.front();
        values_.pop_front();
        return v;
    }
    int draws = 0;

private:
    std::deque<std::uint32_t> values_;
};

class RatingTest : public ScratchWorldTest {
protected:
    static constexpr double kStart = 788918400.0 + 12 * 3600.0;  // 2026-01-01 12:00 UTC
    static constexpr double kDay = 86400.0;
    static constexpr const char* kStoreId = "1460000007";

    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("qv-rating"));
        savedDevice_ = DeviceProfile::current();
        writeInfo("1.0");
        FrameClock::reset(0);
        MainQueue::main().clear();
        Date::setNow(kStart);
        HVAppConfig::resetKeyNames();
        HVAppConfig::buildRemoteConfigKeys("Quorvel");
        HVAppConfig::setConfig(&config_);
        config_.setDefaults(HVAppConfig::sdkDefaults());
        NetworkReachability::setReachable(true);
        Analytics::setRecording(true);
        Analytics::clearRecorded();
        SKStoreReviewController::resetRequests();
        URLOpener::clearOpened();
        RatingPrompter::resetShared();
        RatingPrompter::setAppStoreID(kStoreId);
        ZPRatingDialog::resetShared();
        ZPRatingDialog::setFeedbackMailComposer([this](int stars) { mailedStars.push_back(stars); });
        rateObserver_ = NotificationCenter::defaultCenter().addObserver(
            RatingPrompter::kUserRateAppNotification, nullptr, [this](const Notification&) { ++rateNotifications; });
        app_ = std::make_unique<Application>();
    }

    void TearDown() override {
        app_.reset();
        NotificationCenter::defaultCenter().removeObserver(rateObserver_);
        ZPRatingDialog::setFeedbackMailComposer(nullptr);
        ZPRatingDialog::resetShared();
        RatingPrompter::resetShared();
        Random::setSource(nullptr);
        Analytics::clearRecorded();
        Analytics::setRecording(false);
        NetworkReachability::setOverride(std::nullopt);
        HVAppConfig::setConfig(nullptr);
        HVAppConfig::resetKeyNames();
        Date::setNow(std::nullopt);
        MainQueue::main().clear();
        DeviceProfile::current() = savedDevice_;
        closeScratchWorld();
        Bundle::main().reload();
    }

    // The information dictionary the game reads, with the given build version.
    void writeInfo(const std::string& version) {
        const auto folder = dir_ / ("res-" + version);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Info.json") << R"({"CFBundleDisplayName": "Quorvel", "CFBundleVersion": ")"
                                            << version << R"("})";
        searchResourcesFirst(folder);
        Bundle::main().reload();
    }

    // Remote values laid over the built-in defaults (a null value removes the key).
    void setRemote(const std::string& suffix, Value value) {
        Dictionary d = HVAppConfig::sdkDefaults();
        d.set("Quorvel_" + suffix, std::move(value));
        config_.setDefaults(d);
    }

    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) app_->frame(dt);
    }
    // Down and up at the centre of a view, one frame apart.
    void tap(UIView& v) {
        const CGPoint p = v.convertToRoot({v.bounds().midX(), v.bounds().midY()});
        app_->view().touchDown(p);
        frames(1);
        app_->view().touchUp(p);
    }
    void touchDown(UIView& v) { app_->view().touchDown(v.convertToRoot({v.bounds().midX(), v.bounds().midY()})); }
    void touchUp(UIView& v) { app_->view().touchUp(v.convertToRoot({v.bounds().midX(), v.bounds().midY()})); }

    std::shared_ptr<UIViewController> root() { return app_->mainWindow().rootViewController(); }
    // The alert presented on the root, if any.
    std::shared_ptr<UIAlertController> presentedAlert() {
        return std::dynamic_pointer_cast<UIAlertController>(root()->presentedViewController());
    }
    static std::vector<std::string> titles(const UIAlertController& alert) {
        std::vector<std::string> t;
        for (const auto& a : alert.actions()) t.push_back(a->title());
        return t;
    }

    UserDefaults& store() { return UserDefaults::standard(); }
    std::vector<std::string> buttonsSelected() const {
        std::vector<std::string> names;
        for (const auto& e : Analytics::recorded())
            if (e.name == "button_selected") names.push_back(*e.params.at("buttonName").asText());
        return names;
    }

    RemoteConfig config_;
    std::unique_ptr<Application> app_;
    std::vector<int> mailedStars;
    int rateNotifications = 0;

private:
    DeviceProfile savedDevice_;
    NotificationCenter::Token rateObserver_ = 0;
};
