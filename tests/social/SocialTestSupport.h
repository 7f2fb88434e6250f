// A scratch data folder per test (user defaults, the cloud database file, the kept login), a
// quiet console, a clean main queue, fresh Facebook, authentication and database stand-ins with
// two local accounts, and a fresh started account manager whose delegate and notifications are
// recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/CloudAuth.h"
#include "platform/services/CloudDatabase.h"
#include "platform/services/DevSettings.h"
#include "platform/services/FacebookPlatform.h"
#include "social/FacebookAccountManager.h"
#include "support/ScratchWorld.h"

// Writes what it hears into a shared log, as "<call> <fb_id>".
struct RecordingDelegate : FacebookAccountManagerDelegate {
    std::vector<std::string>* log = nullptr;
    std::vector<UserProfilePtr> profiles;
    void note(const char* what, const UserProfilePtr& p) {
        log->push_back(std::string(what) + " " + (p ? p->fb_id : "-"));
        profiles.push_back(p);
    }
    void FacebookAccountManagerLogInAccount(const UserProfilePtr& p) override { note("login", p); }
    void FacebookAccountManagerSwitchToOtherAccount(const UserProfilePtr& p) override { note("switch", p); }
    void FacebookAccountManagerCurrentProfileChanged(const UserProfilePtr& p) override { note("changed", p); }
    void FacebookAccountManagerLogOut(const UserProfilePtr& p) override { note("logout", p); }
};

class SocialTest : public ScratchWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("qv-social"));
        FrameClock::reset(0);
        MainQueue::main().clear();
        delegate_->log = &log_;
        launch();
        statusToken_ = NotificationCenter::defaultCenter().addObserver(
            kFacebookAccountManagerLoginStatusDidChangeNotification, nullptr, [this](const Notification&) {
                log_.push_back("posted");
                ++posts_;
            });
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(statusToken_);
        manager().setDelegate({});
        resetStandIns();
        FacebookAccountManager::install(nullptr);
        MainQueue::main().clear();
        CloudDatabase::resetDefault();
        closeScratchWorld();
    }

    // A launch: the stand-ins as a new process finds them (with the two local accounts) and a
    // fresh started manager that reports to the recording delegate. Only files carry over.
    void launch() {
        resetStandIns();
        FacebookPlatform::setTestAccounts({account("100", "Ann Alder", {"101", "102", "103"}), account("200", "Ben Birch", {})});
        FacebookAccountManager::install(nullptr);
        manager().setDelegate(delegate_);
    }

    static void resetStandIns() {
        FacebookPlatform::reset();
        CloudAuth::reset();
        CloudDatabase::resetDefault();
    }

    static FacebookPlatform::TestAccount account(const std::string& id, const std::string& name,
                                                 const std::vector<std::string>& friendIDs) {
        FacebookPlatform::TestAccount a;
        a.profile.userID = id;
        a.profile.name = name;
        a.profile.firstName = name.substr(0, name.find(' '));
        for (const auto& f : friendIDs) {
            FacebookPlatform::Profile p;
            p.userID = f;
            p.name = "Friend " + f;
            a.friends.push_back(p);
        }
        return a;
    }

    FacebookAccountManager& manager() { return FacebookAccountManager::shared(); }
    static CloudDatabase& db() { return *CloudDatabase::defaultDatabase(); }

    // Runs the main queue until nothing is left (bounded: chains of answers are short).
    static void drainAll() {
        for (int i = 0; i < 200 && MainQueue::main().pendingCount() > 0; ++i) MainQueue::main().drain(FrameClock::now());
        EXPECT_EQ(MainQueue::main().pendingCount(), 0u) << "the answers should settle";
    }

    // The login dialog answers with the account; the sign-in that follows runs to its end.
    void logInAs(const std::string& id) {
        FacebookPlatform::LoginDialogAnswer answer;
        answer.kind = FacebookPlatform::LoginDialogAnswer::Kind::succeed;
        answer.accountID = id;
        FacebookPlatform::setLoginDialogAnswer(answer);
        manager().logIn(nullptr);
        drainAll();
    }

    static std::string uidOf(const std::string& facebookID) {
        CloudAuth::setUserIDForToken(FacebookPlatform::localTokenText(facebookID), "uid" + facebookID);
        return "uid" + facebookID;
    }

    // Makes the cloud user current, as that player's sign-in on this device would.
    static void signInToCloud(const std::string& uid) {
        CloudAuth::setUserIDForToken("token-" + uid, uid);
        CloudAuth::signIn(CloudAuth::facebookCredential("token-" + uid), nullptr);
        drainAll();
        ASSERT_EQ(CloudAuth::currentUser()->uid, uid);
    }

    // Stores a record for a cloud user as another device would.
    static void putRecord(const std::string& uid, const std::string& facebookID, std::optional<int> classic,
                          std::optional<int> relax = std::nullopt) {
        auto data = Dictionary::make();
        if (classic) data->set("beststamp_classic", *classic);
        if (relax) data->set("beststamp_relax", *relax);
        auto record = Dictionary::make();
        record->set("fb_id", facebookID);
        record->set("data", data);
        db().serviceReference().child("users").child(uid).setValue(Value(record));
    }

    static Value stored(std::vector<std::string> path) { return db().valueAt(path); }

    int graphRequests() const {
        int n = 0;
        for (const auto& c : FacebookPlatform::calls()) n += c.rfind("graph ", 0) == 0;
        return n;
    }

    std::vector<std::string> log_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    int posts_ = 0;
    NotificationCenter::Token statusToken_ = 0;
};
