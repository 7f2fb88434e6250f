// A host that is constructed but not started (no window, no GL): its window, root controller and
// scene view work, frames run without drawing, touches go in by hand in view points.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/UIView.h"
#include "platform/app/UIViewController.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"

// Writes what happens to it into a shared log as "<name> <event>".
class ProbeController : public UIViewController {
public:
    ProbeController(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void viewDidLayoutSubviews() override { ++layouts; }
    int layouts = 0;

private:
    void note(const char* what) {
        if (log_) log_->push_back(name_ + " " + what);
    }
    std::string name_;
    std::vector<std::string>* log_;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDevice_ = DeviceProfile::current();
        Console::setEchoToStdout(false);
        Console::clear();
        FrameClock::reset();
        MainQueue::main().clear();
        app_ = std::make_unique<Application>();
    }
    void TearDown() override {
        app_.reset();
        MainQueue::main().clear();
        DeviceProfile::current() = savedDevice_;
        Console::setEchoToStdout(true);
    }

    UIWindow& window() { return app_->mainWindow(); }
    std::shared_ptr<UIViewController> root() { return window().rootViewController(); }
    SKView& view() { return app_->view(); }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) app_->frame(dt);
    }
    // Down and up at a point of a view (its own points), one frame apart.
    void tap(UIView& v, CGPoint local) {
        const CGPoint p = v.convertToRoot(local);
        view().touchDown(p);
        frames(1);
        view().touchUp(p);
    }
    void tapCentre(UIView& v, CGRect localRect) { tap(v, {localRect.midX(), localRect.midY()}); }

    std::unique_ptr<Application> app_;

private:
    DeviceProfile savedDevice_;
};
