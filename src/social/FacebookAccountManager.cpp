/*
 * Turns access-token changes into a signed-in player with a cloud record and a friends list. A
 * token leads through signIn (platform profile, then cloud user) to setMyProfile, which reads the
 * cloud record, and on to completeLogin, which lets the delegate merge its data, saves the record,
 * posts the status and asks for the friends. A missing token leads to logOut. Replies arrive
 * later, so callbacks hold the manager weakly and check that the account they were started for is
 * still the current one.
 */
#include "social/FacebookAccountManager.h"

#include <memory>

#include "platform/app/UIViewController.h"
#include "platform/foundation/Console.h"
#include "platform/services/CloudAuth.h"

namespace {

// Held weakly, so a closed screen is not kept alive; once it is gone, the login is started with a
// null presenter.
std::weak_ptr<UIViewController>& loginPresenter() {
    static std::weak_ptr<UIViewController> presenter;
    return presenter;
}

void postLoginStatus() { NotificationCenter::defaultCenter().post(kFacebookAccountManagerLoginStatusDidChangeNotification); }

}  // namespace

// ---- The shared manager ---------------------------------------------------------------------------

FacebookAccountManager::FacebookAccountManager() = default;  // ref_: the default database's root

FacebookAccountManager::~FacebookAccountManager() {
    if (tokenObserver_) NotificationCenter::defaultCenter().removeObserver(tokenObserver_);
    if (profileObserver_) NotificationCenter::defaultCenter().removeObserver(profileObserver_);
}

std::shared_ptr<FacebookAccountManager>& FacebookAccountManager::sharedSlot() {
    // Never destroyed: at exit the notification centre may already be gone.
    static auto* slot = new std::shared_ptr<FacebookAccountManager>();
    return *slot;
}

FacebookAccountManager& FacebookAccountManager::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        // The slot is filled before start() runs: start() needs weak_from_this(), which works only
        // once a shared pointer owns the object, and code reached from it that calls shared()
        // finds this manager instead of making another.
        slot = std::make_shared<FacebookAccountManager>();
        slot->start();
    }
    return *slot;
}

// The delegate moves from the old manager to the new one, and does so before start(), so a sign-in
// begun there can already reach it. Null means a fresh manager, started here; a manager passed in
// is installed without being started.
void FacebookAccountManager::install(std::shared_ptr<FacebookAccountManager> manager) {
    auto& slot = sharedSlot();
    std::weak_ptr<FacebookAccountManagerDelegate> delegate;
    if (slot) delegate = slot->delegate_;
    const bool fresh = !manager;
    slot = fresh ? std::make_shared<FacebookAccountManager>() : std::move(manager);
    slot->delegate_ = delegate;
    if (fresh) slot->start();
}

void FacebookAccountManager::setLoginPresenter(std::weak_ptr<UIViewController> presenter) {
    loginPresenter() = std::move(presenter);
}

void FacebookAccountManager::start() {
    if (started_) return;
    started_ = true;
    FacebookPlatform::setProfileUpdatesOnAccessTokenChange(true);
    const std::weak_ptr<FacebookAccountManager> weak = weak_from_this();
    auto& center = NotificationCenter::defaultCenter();
    tokenObserver_ = center.addObserver(FacebookPlatform::kAccessTokenDidChangeNotification, nullptr,
                                        [weak](const Notification& n) {
                                            if (auto self = weak.lock()) self->accessTokenChangedWithNotification(n);
                                        });
    profileObserver_ = center.addObserver(FacebookPlatform::kProfileDidChangeNotification, nullptr,
                                          [weak](const Notification& n) {
                                              if (auto self = weak.lock()) self->currentProfileChangedWithNotification(n);
                                          });
    // The observers report only later changes, so a token that already exists has to be signed in
    // here.
    if (auto token = FacebookPlatform::currentAccessToken()) signIn(*token, FacebookPlatform::currentProfile());
}

// ---- Login and sign-in ----------------------------------------------------------------------------

void FacebookAccountManager::logIn(LoginCompletion completion) {
    FacebookPlatform::LoginManager login;
    const auto presenter = loginPresenter().lock();
    login.logIn({"public_profile", "user_friends"}, presenter.get(),
                [completion = std::move(completion)](const std::optional<FacebookPlatform::LoginResult>& result,
                                                     const std::optional<FacebookPlatform::Error>& error) {
                    handleLoginResult(result, error, completion);
                });
    // A successful login signs in through the token change, not from here.
}

void FacebookAccountManager::handleLoginResult(const std::optional<FacebookPlatform::LoginResult>& result,
                                               const std::optional<FacebookPlatform::Error>& error,
                                               const LoginCompletion& completion) {
    // Stays empty unless there is an error or a cancelled result, and an error takes precedence
    // over a cancellation.
    std::optional<FacebookLoginError> outcome;
    if (error)
        outcome = FacebookLoginError{kErrorDomain, error->code, kErrorText};
    else if (result && result->isCancelled)
        outcome = FacebookLoginError{kCancelledText, kCancelledCode, kCancelledText};
    if (completion) completion(outcome);
}

void FacebookAccountManager::signIn(const FacebookPlatform::AccessToken& accessToken,
                                    const std::optional<FacebookPlatform::Profile>& profile) {
    const std::weak_ptr<FacebookAccountManager> weak = weak_from_this();
    // Without a profile this loads one and calls itself again with it, so the second pass goes
    // straight to the cloud sign-in. A load that fails or brings no profile ends the attempt and
    // leaves the current account as it is.
    if (!profile) {
        FacebookPlatform::loadCurrentProfile(
            [weak, accessToken](const std::optional<FacebookPlatform::Profile>& loaded,
                                const std::optional<FacebookPlatform::Error>& error) {
                auto self = weak.lock();
                if (!self) return;
                if (error) {
                    Console::line(error->localizedDescription);
                    return;
                }
                if (loaded) self->signIn(accessToken, loaded);
            });
        return;
    }
    CloudAuth::signIn(CloudAuth::facebookCredential(accessToken.tokenString),
                      [weak, facebookProfile = *profile](const std::optional<CloudAuth::User>& user,
                                                         const std::optional<CloudAuth::Error>& error) {
                          auto self = weak.lock();
                          if (!self) return;
                          // A failed sign-in installs nothing, even when an earlier user is still current.
                          if (error || !user) {
                              Console::line("cloud sign-in failed: " + (error ? error->description : std::string("no user")));
                              return;
                          }
                          const auto current = CloudAuth::currentUser();
                          if (!current) return;
                          // The user id names the player's record; one that is no valid key could reach others.
                          if (!CloudDatabase::isValidKey(current->uid)) {
                              Console::line("cloud sign-in: refused the user id \"" + current->uid.substr(0, 64) + "\"");
                              return;
                          }
                          // A new object is made even when the same player signs in again, as
                          // after a token refresh; setMyProfile tells that case from a change of
                          // account.
                          auto p = std::make_shared<UserProfile>(facebookProfile);
                          p->firebase_id = current->uid;
                          self->setMyProfile(p);
                      });
}

void FacebookAccountManager::setMyProfile(const UserProfilePtr& profile) {
    if (!profile) return;
    if (myProfile_ && myProfile_->fb_id == profile->fb_id) {
        // The same player again: keep the record that is already read and observed.
        if (myProfile_->firebase_id == profile->firebase_id) profile->takeOverCloudRecord(*myProfile_);
        myProfile_ = profile;
        if (auto d = delegate()) d->FacebookAccountManagerCurrentProfileChanged(profile);
        return;
    }
    // completeLogin reads oldProfile_ to choose between the switch and the login callback. With A
    // signed in and B arriving it is A, so B is a switch. After a logout myProfile_ is null, so
    // this clears oldProfile_ and the next account counts as a login.
    oldProfile_ = myProfile_;
    // The replaced account's record no longer concerns this device.
    if (oldProfile_) oldProfile_->stopObservingCloudData();
    myProfile_ = profile;
    // Unset means that no list has been fetched for this account; an empty list would be taken as
    // the answer.
    myFriends_.reset();
    const std::weak_ptr<FacebookAccountManager> weak = weak_from_this();
    profile->fetchCloudData([weak, profile] {
        if (auto self = weak.lock()) self->completeLogin(profile);
    });
}

void FacebookAccountManager::completeLogin(const UserProfilePtr& profile) {
    UserProfilePtr target = profile;
    if (myProfile_ != profile) {
        // A same-account refresh replaced the observed profile: the installed one takes the news.
        // Any other profile was switched away from or logged out; its record is no business of ours.
        if (!myProfile_ || myProfile_->firebase_id != profile->firebase_id || myProfile_->fb_id != profile->fb_id) return;
        // The fetch was started for the earlier object, so its results are copied to the one now
        // installed, and the delegate and the save below work on that one.
        myProfile_->firebaseData = profile->firebaseData;
        myProfile_->isNewAccount = profile->isNewAccount;
        target = myProfile_;
    }
    if (auto d = delegate()) {
        if (oldProfile_)
            d->FacebookAccountManagerSwitchToOtherAccount(target);
        else
            d->FacebookAccountManagerLogInAccount(target);
    }
    // Must follow the delegate call, which writes the merged bests into this profile's data.
    target->saveCloudData();
    postLoginStatus();
    // A completion still waiting here belongs to a request made before this login, whose reply may
    // be ignored as another account's. It is moved out and the slot emptied first, because
    // fetchFriends takes a filled slot as a request under way and would send none. Clearing the
    // list keeps it from answering with old friends.
    if (fetchFriendsDataCompleteBlock_) {
        FriendsCompletion waiting = std::move(*fetchFriendsDataCompleteBlock_);
        fetchFriendsDataCompleteBlock_.reset();
        myFriends_.reset();
        fetchFriends(std::move(waiting));
    } else {
        fetchFriends();
    }
}

void FacebookAccountManager::accessTokenChangedWithNotification(const Notification& notification) {
    accessTokenChanged(notification);
}

// Signs in only when the notification carries a new token and a current one is set; any other
// change ends in logOut.
void FacebookAccountManager::accessTokenChanged(const Notification& notification) {
    const bool newToken = notification.userInfo &&
                          FacebookPlatform::accessTokenFromValue(notification.userInfo->get(FacebookPlatform::kAccessTokenChangeNewKey));
    const auto current = FacebookPlatform::currentAccessToken();
    if (newToken && current)
        signIn(*current, FacebookPlatform::currentProfile());
    else
        logOut();
}

void FacebookAccountManager::logOut() {
    // Clearing the token posts its change, which asks for a logout again: this one does the work.
    if (loggingOut_) return;
    loggingOut_ = true;
    FacebookPlatform::setCurrentAccessToken(std::nullopt);
    FacebookPlatform::setCurrentProfile(std::nullopt);
    loggingOut_ = false;
    // Empty rather than unset: while logged out, fetchFriends answers at once with no friends,
    // unless a completion is still waiting.
    myFriends_ = std::vector<UserProfilePtr>{};
    if (myProfile_) {
        // The profile is moved out before the delegate is told, so myProfile_ is already null
        // during that call and the delegate gets the departed profile as its argument.
        oldProfile_ = std::move(myProfile_);
        myProfile_.reset();
        oldProfile_->stopObservingCloudData();
        if (auto d = delegate()) d->FacebookAccountManagerLogOut(oldProfile_);
    }
    postLoginStatus();
}

// ---- Friends --------------------------------------------------------------------------------------

void FacebookAccountManager::fetchFriends(FriendsCompletion completion) {
    // A filled completion slot doubles as the mark of a request under way. The list is filled
    // before the friends' cloud records have been read, so it counts as ready only once the slot
    // is empty again.
    if (myFriends_ && !fetchFriendsDataCompleteBlock_) {
        if (completion) completion(true);
        return;
    }
    if (!completion) completion = [](bool) {};
    if (fetchFriendsDataCompleteBlock_) {
        fetchFriendsDataCompleteBlock_ = std::move(completion);  // the one it replaces is dropped
        return;
    }
    if (!myProfile_) return;
    // The account id travels with the request, so that a reply arriving after a switch can be
    // recognised.
    const std::string requestedFor = myProfile_->fb_id;
    fetchFriendsDataCompleteBlock_ = std::move(completion);
    auto parameters = Dictionary::make();
    parameters->set("fields", kFriendsFields);
    const std::weak_ptr<FacebookAccountManager> weak = weak_from_this();
    FacebookPlatform::GraphRequest(kFriendsPath, parameters)
        .start([weak, requestedFor](const Value& result, const std::optional<FacebookPlatform::Error>& error) {
            if (auto self = weak.lock()) self->handleFriendsResponse(result, error, requestedFor);
        });
}

void FacebookAccountManager::finishFriends(bool complete) {
    // Called first, emptied after: a completion stored while it runs is dropped.
    if (fetchFriendsDataCompleteBlock_) {
        // Runs a copy, because the completion may call fetchFriends, which would overwrite the
        // stored function while it is still running.
        const FriendsCompletion waiting = *fetchFriendsDataCompleteBlock_;
        if (waiting) waiting(complete);
    }
    fetchFriendsDataCompleteBlock_.reset();
}

void FacebookAccountManager::handleFriendsResponse(const Value& result, const std::optional<FacebookPlatform::Error>& error,
                                                   const std::string& requestedFor) {
    // If A's reply arrives when B is signed in, it is dropped and the waiting completion stays in
    // place for completeLogin to request again.
    if (!myProfile_ || myProfile_->fb_id != requestedFor) return;  // another account's answer
    if (error) {
        Console::line("error------ " + error->localizedDescription);
        // The list stays unset on this path, so a later fetchFriends sends a new request.
        finishFriends(false);
        return;
    }
    // Any reply answers the waiting screen, a malformed one with no friends: a reply that goes
    // unanswered would leave the leaderboard waiting until the next login.
    const DictionaryPtr reply = result.asDictionary();
    const Value* data = reply ? reply->find("data") : nullptr;
    const Array* entries = data ? data->asArray() : nullptr;
    // One entry that is not a dictionary rejects the whole reply: two good friends and a stray
    // string count as no friends.
    bool allMaps = entries != nullptr;
    if (entries)
        for (const Value& e : *entries) allMaps = allMaps && e.asDictionary();
    if (!allMaps || entries->empty()) {
        finishFriends(true);
        return;
    }

    myFriends_ = std::vector<UserProfilePtr>{};
    for (const Value& e : *entries) {
        const DictionaryPtr entry = e.asDictionary();
        const auto id = entry->text("id");
        if (!id) continue;
        auto friendProfile = std::make_shared<UserProfile>();
        friendProfile->fb_id = *id;
        if (auto v = entry->text("name")) friendProfile->name = *v;
        friendProfile->firstName = entry->text("first_name");
        friendProfile->middleName = entry->text("middle_name");
        friendProfile->lastName = entry->text("last_name");
        if (const DictionaryPtr picture = entry->dictionary("picture"))
            if (const DictionaryPtr pictureData = picture->dictionary("data"))
                if (auto url = pictureData->text("url"); url && UserProfile::isValidAddress(*url))
                    friendProfile->avatarURL = *url;
        myFriends_->push_back(friendProfile);
    }
    // Entries without an id are left out of the count, or the list would never be complete.
    const size_t total = myFriends_->size();
    // With no friend to read, no callback would ever come to finish the request. The list is now
    // set, though empty, so later calls are answered from it.
    if (total == 0) {
        finishFriends(true);
        return;
    }
    // All the callbacks share one counter, and the one that brings it to the total finishes the
    // request: with 3 friends the first two return and the third reports. The total is fixed
    // before the loop, so a callback that runs at once cannot finish early.
    auto counter = std::make_shared<size_t>(0);
    const std::weak_ptr<FacebookAccountManager> weak = weak_from_this();
    for (const UserProfilePtr& f : *myFriends_) {
        f->fetchCloudData([weak, counter, total, requestedFor] {
            ++*counter;
            auto self = weak.lock();
            if (!self || *counter != total) return;
            if (self->myProfile_ && self->myProfile_->fb_id == requestedFor) self->finishFriends(true);
        });
    }
}
