// A scratch data folder, a fresh game service and client, the network up, a quiet console and
// presenters that remember what they were asked to show.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs_oxmira/GameCenter/GameCenterClient.h"
#include "libs_oxmira/GameCenter/GameCenterClientDelegate.h"
#include "libs_oxmira/GameCenter/GameCenterPresenter.h"
#include "platform/foundation/BackgroundWriter.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/GameKit.h"
#include "platform/services/GameKitMatch.h"
#include "platform/services/NetworkReachability.h"
#include "services/ServicesTestSupport.h"
#include "support/Scratch.h"

// Presents nothing on screen: records the descriptions of what it shows and dismisses.
class RecordingPresenter : public GameCenterPresenter {
public:
    std::shared_ptr<GameCenterPresenter> parent;
    std::vector<std::string> presented;
    std::vector<std::string> dismissed;
    std::vector<std::shared_ptr<GKViewController>> views;

    std::shared_ptr<GameCenterPresenter> parentPresenter() const override { return parent; }
    void presentGameKitView(const std::shared_ptr<GKViewController>& view, bool animated,
                            std::function<void()> completion) override {
        presented.push_back(view->describe());
        views.push_back(view);
        if (completion) completion();
    }
    void dismissGameKitView(const std::shared_ptr<GKViewController>& view, bool animated) override {
        dismissed.push_back(view->describe());
    }
    template <class T>
    std::shared_ptr<T> lastView() const {
        return views.empty() ? nullptr : std::dynamic_pointer_cast<T>(views.back());
    }
};

// A controller that adopts the delegate protocol and writes down each call.
class ListeningPresenter : public RecordingPresenter, public GameCenterClientDelegate {
public:
    std::vector<std::string> events;
    bool takeInvites = false;
    std::shared_ptr<GKMatchmakerViewController> takenInvite;

    void GameCenterClientAuthentified(bool signedIn) override {
        events.push_back(signedIn ? "authentified true" : "authentified false");
    }
    void GameCenterClientInCache() override { events.push_back("in cache"); }
    void GameCenterClientMatchStartedWithMatch(const std::shared_ptr<GKMatch>&) override { events.push_back("started"); }
    void GameCenterClientMatchRecept(const std::shared_ptr<GKMatch>&, const Data& data, const std::string& from) override {
        events.push_back("recept " + std::string(data.begin(), data.end()) + " from " + from);
    }
    void GameCenterClientMatchEnded() override { events.push_back("ended"); }
    void GameCenterClientMatchCancel() override { events.push_back("cancel"); }
    bool GameCenterClientDidAcceptInviteWithGmkVC(const std::shared_ptr<GKMatchmakerViewController>& view,
                                                  const GKInvite&) override {
        events.push_back("invite");
        if (takeInvites) takenInvite = view;
        return takeInvites;
    }
    int count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
};

class GameCenterTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        GameCenterClient::resetSharedInstance();
        GameKit::reset();
        GKMatchmaker::shared().reset();
        NetworkReachability::setReachable(true);
    }
    void TearDown() override {
        GameCenterClient::resetSharedInstance();
        GameKit::reset();
        NetworkReachability::setOverride(std::nullopt);
        ServicesTest::TearDown();
    }

    // Service answers that lead to further answers take a few drains; the store's writes are
    // then on disk.
    void settle() {
        for (int i = 0; i < 6; ++i) MainQueue::main().drain(FrameClock::now());
        BackgroundWriter::shared().flush();
    }
    void advance(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
            FrameClock::advance(0.1);
            MainQueue::main().drain(FrameClock::now());
        }
        settle();  // work a timer queued at the last step
    }

    // A bound, signed-in client with debug messages on.
    template <class P = ListeningPresenter>
    std::shared_ptr<P> signedIn() {
        auto presenter = std::make_shared<P>();
        GameCenterClient::sharedInstance(presenter);
        GameCenterClient::setDebugMode(true);
        settle();
        EXPECT_TRUE(GameCenterClient::isPlayerIdentified());
        return presenter;
    }

    // Messages may hold line ends, so the console is searched as one text.
    static bool debugPrinted(const std::string& message) {
        std::string all;
        for (const auto& l : Console::lines()) all += l + "\n";
        return all.find("[GameCenterClient] " + message) != std::string::npos;
    }
};
