#include "zpsdk/ZPAds/ZPRewarded.h"

#include <utility>

#include "platform/app/Application.h"
#include "platform/app/SKView.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/CrashLog.h"
#include "zpsdk/ZPAds/ZPRewardedVideoView.h"

ZPRewarded& ZPRewarded::shared() {
    static ZPRewarded manager;
    return manager;
}

ZPRewarded::~ZPRewarded() = default;

bool ZPRewarded::isVideoReady() {
    if (readyOverride_) return *readyOverride_;
    return UserDefaults::standard().boolean(kDebugVideoReadyKey);
}

void ZPRewarded::setVideoReadyOverride(std::optional<bool> ready) {
    auto delegate = rewardVideoAdDelegate.lock();
    if (!delegate) {
        readyOverride_ = ready;
        return;
    }
    const bool before = isVideoReady();
    readyOverride_ = ready;
    const bool now = isVideoReady();
    if (now != before) delegate->rewardVideoStatusDidChanged(now);
}

void ZPRewarded::loadVideo() {
    ++loadVideoCalls_;
    if (isVideoReady()) return;
    ++loadRequests_;
}

bool ZPRewarded::paysReward() const {
    if (rewardedOverride_) return *rewardedOverride_;
    UserDefaults& store = UserDefaults::standard();
    return store.object(kDebugVideoRewardedKey) ? store.boolean(kDebugVideoRewardedKey) : true;
}

bool ZPRewarded::presentationFails() const {
    if (presentFailsOverride_) return *presentFailsOverride_;
    return UserDefaults::standard().boolean(kDebugPresentFailsKey);
}

void ZPRewarded::showVideo(std::shared_ptr<UIView> presentingView, Action success, Action fail) {
    success_ = std::move(success);
    fail_ = std::move(fail);
    if (presenting_ || presentationPending_) return;  // the video under way answers the new actions
    if (!isVideoReady()) {
        Console::line("Can't show rewarded video");
        finish(false);
        return;
    }
    CrashLog::log("Show Rewarded video");
    presentationPending_ = true;
    MainQueue::main().async([this, presentingView] { present(presentingView); });
}

void ZPRewarded::present(std::shared_ptr<UIView> presentingView) {
    presentationPending_ = false;
    if (presentationFails()) {
        Console::line("Rewarded video failed to present");
        finish(false);
        return;
    }
    presenting_ = true;
    if (!presentingView) {
        if (Application* app = Application::current()) presentingView = app->viewPtr();
    }
    if (!presentingView) return;  // nothing to draw on: closeVideo ends it
    panel_ = std::make_shared<ZPRewardedVideoView>(presentingView->bounds(), kVideoSeconds,
                                                   [this](bool watchedToEnd) { closeVideo(watchedToEnd); });
    presentingView->addSubview(panel_);
}

void ZPRewarded::closeVideo(bool watchedToEnd) {
    if (!presenting_) return;
    presenting_ = false;
    if (auto panel = std::move(panel_)) panel->removeFromSuperview();
    finish(watchedToEnd && paysReward());
}

void ZPRewarded::finish(bool rewarded) {
    Action success = std::move(success_);
    Action fail = std::move(fail_);
    success_ = nullptr;
    fail_ = nullptr;
    if (rewarded) {
        if (success) success();
    } else if (fail) {
        fail();
    }
}
