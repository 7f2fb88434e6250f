// The process-wide state a headless launch of the game reads, set up afresh for one run in this
// process and put back as it was when the run is over: the data root (the caller's folder; the
// user defaults are read from it and written back at the end), a quiet empty console, the frame
// clock at 0, an empty main queue, no network, a remote configuration of the given defaults, the
// rewarded video's readiness, and the game's and the development scenes' classes registered for
// scene files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dev/DevClasses.h"
#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/Resources.h"
#include "platform/services/RemoteConfig.h"
#include "player/QVLFirebaseConfig.h"
#include "zpsdk/ZPAds/ZPRewarded.h"

class LaunchWorld {
public:
    LaunchWorld(const std::filesystem::path& dataRoot, const Dictionary& remoteDefaults = {}, bool videoReady = false)
        : savedRoot_(Paths::dataRoot()), savedRoots_(Resources::roots()), savedDevice_(DeviceProfile::current()) {
        Paths::setDataRoot(dataRoot.string());
        UserDefaults::resetStandard();
        Console::setEchoToStdout(false);
        Console::clear();
        FrameClock::reset(0);
        MainQueue::main().clear();
        Http::setEnabled(false);
        config_.setDefaults(remoteDefaults);
        QVLFirebaseConfig::setConfig(&config_);
        AdClientSettings::setRewardedFill(videoReady);
        registerDevClasses();
    }
    ~LaunchWorld() {
        AdClientSettings::setRewardedFill(std::nullopt);
        QVLFirebaseConfig::setConfig(nullptr);
        MainQueue::main().clear();
        DeviceProfile::current() = savedDevice_;
        UserDefaults::standard().flush();
        UserDefaults::resetStandard();
        Paths::setDataRoot(savedRoot_);
        Resources::setRoots(savedRoots_);
        Console::setEchoToStdout(true);
    }
    LaunchWorld(const LaunchWorld&) = delete;
    LaunchWorld& operator=(const LaunchWorld&) = delete;

    // Puts a folder in front of the resource roots for the run.
    void searchResourcesFirst(const std::filesystem::path& folder) {
        std::vector<std::string> roots{folder.string()};
        roots.insert(roots.end(), savedRoots_.begin(), savedRoots_.end());
        Resources::setRoots(roots);
    }

private:
    std::string savedRoot_;
    std::vector<std::string> savedRoots_;
    DeviceProfile savedDevice_;
    RemoteConfig config_;
};
