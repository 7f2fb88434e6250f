// The Facebook account as the rest of the game sees it: the signed-in player's profile with its
// cloud record, and the delegate that hears about logins and account switches. The social
// subsystem installs the real manager; until then the shared one is the default, with nobody
// logged in, and tests install their own to drive logins.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

// One Facebook user with a cloud record.
class UserProfile {
public:
    virtual ~UserProfile() = default;

    std::string facebookId;
    // True when the player's cloud record did not exist when its data was loaded.
    bool isNewAccount = false;
    // The record's "data" children ("beststamp_classic", "beststamp_relax"): empty when the record
    // or its data is missing, null before the first load.
    DictionaryPtr firebaseData;

    // Writes every entry of firebaseData to the cloud record, then the Facebook id. The real
    // profile talks to the cloud database; this base writes nothing.
    virtual void saveCloudData() {}
};
using UserProfilePtr = std::shared_ptr<UserProfile>;

// Calls arrive on the main thread. The manager calls logIn or switchToOtherAccount once the new
// profile's cloud data has loaded, and saves that profile's cloud data itself afterwards.
class FacebookAccountManagerDelegate {
public:
    virtual ~FacebookAccountManagerDelegate() = default;
    virtual void FacebookAccountManagerLogInAccount(const UserProfilePtr& myProfile) = 0;
    virtual void FacebookAccountManagerSwitchToOtherAccount(const UserProfilePtr& myProfile) = 0;
    virtual void FacebookAccountManagerCurrentProfileChanged(const UserProfilePtr& myProfile) = 0;
    virtual void FacebookAccountManagerLogOut(const UserProfilePtr& oldProfile) = 0;
};

inline constexpr const char* kFacebookAccountManagerLoginStatusDidChangeNotification =
    "FacebookAccountManagerLoginStatusDidChangeNotification";

class FacebookAccountManager {
public:
    virtual ~FacebookAccountManager() = default;

    // The installed manager, or the default one with nobody logged in.
    static FacebookAccountManager& shared() {
        auto& slot = sharedSlot();
        if (!slot) slot = std::make_shared<FacebookAccountManager>();
        return *slot;
    }
    // Installs a manager (null: back to the nobody-logged-in default). The delegate moves over to
    // the new manager, so whoever listened before keeps listening.
    static void install(std::shared_ptr<FacebookAccountManager> manager) {
        auto& slot = sharedSlot();
        std::weak_ptr<FacebookAccountManagerDelegate> delegate;
        if (slot) delegate = slot->delegate_;
        slot = manager ? std::move(manager) : std::make_shared<FacebookAccountManager>();
        slot->delegate_ = delegate;
    }

    // The signed-in player's profile; null while logged out.
    virtual UserProfilePtr myProfile() const { return nullptr; }

    std::shared_ptr<FacebookAccountManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FacebookAccountManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

private:
    static std::shared_ptr<FacebookAccountManager>& sharedSlot() {
        static std::shared_ptr<FacebookAccountManager> slot;
        return slot;
    }

    std::weak_ptr<FacebookAccountManagerDelegate> delegate_;
};
