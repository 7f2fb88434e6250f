// Shared set-up of the friends leaderboard tests: a data folder of their own, a quiet console,
// local Facebook, authentication and database stand-ins with one player ("Pat Player", id 100)
// whose friends are listed by the test, recording services in place of the shell, the shared
// scroll view, and the game's own main scene in a phone-sized view on a fixed frame step.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OtherScripts/CustomScrollView.h"
#include "OtherScripts/ZPScrollView.h"
#include "ScenesAndNodes/QVLFacebookLBToggle.h"
#include "ScenesAndNodes/QVLFacebookLeaderBoardObject.h"
#include "ScenesAndNodes/QVLHomeObject.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "app/GameClasses.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/SKView.h"
#include "platform/app/UIImage.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Random.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Analytics.h"
#include "platform/services/CloudAuth.h"
#include "platform/services/CloudDatabase.h"
#include "platform/services/FacebookPlatform.h"
#include "player/QVLUserData.h"
#include "social/FacebookAccountManager.h"
#include "support/ScratchWorld.h"
#include "zpsdk/ZPAds/ZPRewarded.h"

// Records what the screens ask of the shell; everything else is the built-in services' own.
class FriendsServices : public QVLScreenServices {
public:
    std::vector<std::string> calls;
    void presentShareSheet(const std::string& text, const UIImage* image, const std::optional<std::string>& link) override {
        calls.push_back("share " + text + (image ? " picture" : "") + " " + link.value_or("(none)"));
    }
    void openLeaderboard(std::optional<int> gameType) override {
        calls.push_back("leaderboard " + (gameType ? std::to_string(*gameType) : std::string("none")));
    }
    void showHomeInterstitial(Continuation bringHome) override {
        if (bringHome) bringHome();
    }
};

struct FriendRecord {
    std::string id;
    std::string name;
    std::optional<int> classic;  // none: no such entry in the friend's record
    std::optional<int> relax;
    bool hasRecord = true;
};

class FriendsTest : public ScratchWorldTest {
protected:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr const char* kPlayerID = "100";

    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("qv-friends"));
        Random::reseed(5);
        FrameClock::reset(0);
        MainQueue::main().clear();
        registerGameClasses();
        engine_ = AudioEngine::start(AudioEngine::Output::Recording);
        Analytics::setRecording(true);
        Analytics::clearRecorded();
        services_ = std::make_shared<FriendsServices>();
        QVLScreenServices::install(services_);
        QVLMainScene::resetLaunchStateForTesting();
        QVLLeavesNode::resetSharedForTesting();
        AdClientSettings::setRewardedFill(false);
        resetStandIns();
        FacebookAccountManager::install(nullptr);
        QVLUserData::shared();  // the player data listens to the account manager, as in the game
        ZPScrollView::forgetSharedScrollView();
        ZPScrollView(ScrollDirection::vertical, {0, 0}, {768, 1024});  // the root view controller's
    }
    void TearDown() override {
        view_.reset();
        scene_.reset();
        ZPScrollView::forgetSharedScrollView();
        MainQueue::main().clear();
        resetStandIns();
        FacebookAccountManager::install(nullptr);
        AdClientSettings::setRewardedFill(std::nullopt);
        QVLScreenServices::install(nullptr);
        QVLLeavesNode::resetSharedForTesting();
        Analytics::setRecording(false);
        Analytics::clearRecorded();
        AudioEngine::shutdown();
        closeScratchWorld();
    }

    static void resetStandIns() {
        FacebookPlatform::reset();
        CloudAuth::reset();
        CloudDatabase::resetDefault();
    }
    static FacebookAccountManager& manager() { return FacebookAccountManager::shared(); }

    // The test accounts: the player with these friends, and "Ben Birch" (200) with `bensFriends`;
    // each friend with a record gets one in the cloud database.
    static void makeAccounts(const std::vector<FriendRecord>& friends, const std::vector<FriendRecord>& bensFriends = {}) {
        auto account = [](const std::string& id, const std::string& name, const std::vector<FriendRecord>& list) {
            FacebookPlatform::TestAccount a;
            a.profile.userID = id;
            a.profile.name = name;
            for (const auto& f : list) {
                FacebookPlatform::Profile p;
                p.userID = f.id;
                p.name = f.name;
                a.friends.push_back(p);
                if (!f.hasRecord) continue;
                auto data = Dictionary::make();
                if (f.classic) data->set("beststamp_classic", *f.classic);
                if (f.relax) data->set("beststamp_relax", *f.relax);
                auto record = Dictionary::make();
                record->set("fb_id", f.id);
                record->set("data", data);
                CloudDatabase::defaultDatabase()->serviceReference().child("users").child("uid" + f.id).setValue(Value(record));
            }
            CloudAuth::setUserIDForToken(FacebookPlatform::localTokenText(id), "uid" + id);
            return a;
        };
        FacebookPlatform::setTestAccounts({account(kPlayerID, "Pat Player", friends), account("200", "Ben Birch", bensFriends)});
    }

    static void drainAll() {
        for (int i = 0; i < 200 && MainQueue::main().pendingCount() > 0; ++i) MainQueue::main().drain(FrameClock::now());
    }

    // The login dialog answers with the account; the sign-in and the friends request run to
    // their end.
    static void logInAs(const std::string& id) {
        FacebookPlatform::LoginDialogAnswer answer;
        answer.kind = FacebookPlatform::LoginDialogAnswer::Kind::succeed;
        answer.accountID = id;
        FacebookPlatform::setLoginDialogAnswer(answer);
        manager().logIn(nullptr);
        drainAll();
    }

    // The player's cloud best of a mode (none: no entry), as another device would have left it.
    static void setPlayerCloud(const char* modeWord, std::optional<int> value) {
        auto me = manager().myProfile();
        ASSERT_TRUE(me && me->firebaseData);
        const std::string key = std::string("beststamp_") + modeWord;
        if (value) me->firebaseData->set(key, *value);
        else me->firebaseData->remove(key);
    }
    static void setLocalBest(const char* modeWord, int value) {
        UserDefaults::standard().set(std::string("kQVLUserDefaultBestStamp10_") + modeWord, Value(value));
    }

    std::shared_ptr<QVLMainScene> present() {
        scene_ = std::dynamic_pointer_cast<QVLMainScene>(SceneLoader::loadScene("QVLMainScene"));
        EXPECT_TRUE(scene_);
        if (!scene_) return nullptr;
        view_ = std::make_shared<SKView>(CGRect{{0, 0}, {375, 667}});
        view_->presentScene(scene_);
        run(0.1);
        return scene_;
    }
    std::shared_ptr<QVLFacebookLeaderBoardObject> board() const {
        return scene_ ? scene_->facebookLeaderBoardNode : nullptr;
    }
    void run(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) view_->step(kFrame);
    }
    void tapNode(const SKNodePtr& node) {
        ASSERT_TRUE(node);
        const CGPoint p = scene_->convertPointToView(node->convertPointTo({0, 0}, scene_.get()));
        view_->touchDown(p);
        view_->step(kFrame);
        view_->touchUp(p);
        view_->step(kFrame);
    }
    // Through the main scene, as the home screen asks for it, until the switch is over.
    void showLeaderboard() {
        scene_->showFacebookLeaderboard();
        run(1.2);
    }

    // ---- Reading the screen.
    static SKNodePtr contentOf(const SKNodePtr& node) {
        if (!node) return nullptr;
        if (auto crop = node->childNode("cropNode")) return crop;
        return node;
    }
    static std::string text(const SKNodePtr& content, const char* name) {
        auto label = content ? content->childNodeAs<SKLabelNode>(name) : nullptr;
        return label && label->text() ? *label->text() : "?";
    }
    // "medal <image>" or the rank number as shown.
    static std::string rankShown(const SKNodePtr& content) {
        auto ranking = content ? content->childNode("rankingNode") : nullptr;
        if (!ranking) return "?";
        auto medal = ranking->childNodeAs<SKSpriteNode>("medal");
        if (medal && !medal->isHidden() && medal->texture()) return "medal " + medal->texture()->name();
        auto number = ranking->childNodeAs<SKLabelNode>("number");
        if (number && !number->isHidden() && number->text()) return *number->text();
        return "?";
    }
    // Every shown row as "name score rank", top first.
    std::vector<std::string> shownRows() const {
        std::vector<std::string> out;
        for (const auto& row : board()->scoreNodesList) {
            if (row->isHidden()) continue;
            const auto content = contentOf(row);
            out.push_back(text(content, "nameLb") + " " + text(content, "scoreLb") + " " + rankShown(content));
        }
        return out;
    }
    std::string panel() const {
        const auto content = contentOf(board()->myScore);
        return text(content, "nameLb") + " " + text(content, "scoreLb") + " " + rankShown(content);
    }

    std::shared_ptr<FriendsServices> services_;
    std::shared_ptr<QVLMainScene> scene_;
    std::shared_ptr<SKView> view_;
    AudioEngine* engine_ = nullptr;
};
