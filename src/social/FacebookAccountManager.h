// FacebookAccountManager: the one shared object that joins the player's Facebook login to the
// cloud sign-in and to the player's record in the cloud database. It holds the signed-in
// player's profile, the profile an account switch replaced and the friends list, tells its
// delegate (the player data) about first logins, account switches, same-account refreshes and
// logouts, and posts "FacebookAccountManagerLoginStatusDidChangeNotification" after each login
// and logout.
//
// Ownership: the manager owns the profiles it holds; the delegate is held weakly; closures handed
// to the platform clients hold the manager weakly and do nothing once it is gone. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/CloudDatabase.h"
#include "platform/services/FacebookPlatform.h"
#include "social/UserProfile.h"

class UIViewController;

// Calls arrive on the main thread. LogInAccount or SwitchToOtherAccount follow the arrival of the
// new profile's cloud record; the manager saves that profile's cloud data itself afterwards.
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

// The outcome of the login dialog as the caller of logIn hears it.
struct FacebookLoginError {
    std::string domain;
    int code = 0;
    std::string localizedDescription;
};

class FacebookAccountManager : public std::enable_shared_from_this<FacebookAccountManager> {
public:
    using LoginCompletion = std::function<void(const std::optional<FacebookLoginError>& error)>;
    using FriendsCompletion = std::function<void(bool complete)>;

    static constexpr int kCancelledCode = 1001;
    static constexpr const char* kCancelledText = "Request cancelled!";
    static constexpr const char* kErrorDomain = "Error!";
    static constexpr const char* kErrorText = "Processing Error. Please try again!";
    static constexpr const char* kFriendsPath = "me/friends";
    static constexpr const char* kFriendsFields = "id,name,first_name,middle_name,last_name,picture";

    // All fields empty; ref is the default database's root. start() does the rest of the set-up.
    FacebookAccountManager();
    virtual ~FacebookAccountManager();
    FacebookAccountManager(const FacebookAccountManager&) = delete;
    FacebookAccountManager& operator=(const FacebookAccountManager&) = delete;

    // The shared manager, created and started on first use.
    static FacebookAccountManager& shared();
    // Installs a manager as the shared one, as it is (not started); null: a fresh started one.
    // The delegate moves over to the new manager, so whoever listened before keeps listening.
    static void install(std::shared_ptr<FacebookAccountManager> manager);
    // Who presents the login dialog (the game's root view controller, once it exists).
    static void setLoginPresenter(std::weak_ptr<UIViewController> presenter);

    // Profile refresh on token changes, the token and profile observers, and a sign-in when the
    // platform still holds a token from an earlier login. Once.
    void start();

    void logIn(LoginCompletion completion);
    void signIn(const FacebookPlatform::AccessToken& accessToken, const std::optional<FacebookPlatform::Profile>& profile);
    void setMyProfile(const UserProfilePtr& profile);
    // Loads myFriends unless it is loaded; true: the list is complete, false: the request failed.
    // One request at a time: a call while one runs replaces the waiting completion.
    void fetchFriends(FriendsCompletion completion = nullptr);
    void logOut();

    void accessTokenChangedWithNotification(const Notification& notification);
    void currentProfileChangedWithNotification(const Notification&) {}

    // The signed-in player's profile; null while logged out.
    virtual UserProfilePtr myProfile() const { return myProfile_; }
    UserProfilePtr oldProfile() const { return oldProfile_; }
    // None: not loaded yet.
    const std::optional<std::vector<UserProfilePtr>>& myFriends() const { return myFriends_; }
    bool isFetchingFriends() const { return fetchFriendsDataCompleteBlock_.has_value(); }
    const DatabaseReference& ref() const { return ref_; }

    std::shared_ptr<FacebookAccountManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FacebookAccountManagerDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    static std::shared_ptr<FacebookAccountManager>& sharedSlot();
    static void handleLoginResult(const std::optional<FacebookPlatform::LoginResult>& result,
                                  const std::optional<FacebookPlatform::Error>& error, const LoginCompletion& completion);
    void accessTokenChanged(const Notification& notification);
    void completeLogin(const UserProfilePtr& profile);
    void handleFriendsResponse(const Value& result, const std::optional<FacebookPlatform::Error>& error,
                               const std::string& requestedFor);
    void finishFriends(bool complete);

    DatabaseReference ref_;
    std::weak_ptr<FacebookAccountManagerDelegate> delegate_;
    std::optional<FriendsCompletion> fetchFriendsDataCompleteBlock_;
    std::optional<std::vector<UserProfilePtr>> myFriends_;
    UserProfilePtr myProfile_;
    UserProfilePtr oldProfile_;

    bool started_ = false;
    bool loggingOut_ = false;
    NotificationCenter::Token tokenObserver_ = 0;
    NotificationCenter::Token profileObserver_ = 0;
};
