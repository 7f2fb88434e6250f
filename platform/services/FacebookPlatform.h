// FacebookPlatform: the stand-in for the Facebook platform client. Nothing here reaches a
// service: the client keeps its settings, counts what it is told (launch, initialisation,
// activations, opened addresses, logins, profile loads, graph requests) and holds the current
// access token and profile. The login "dialog", the profile load and the graph requests answer
// locally, at the next main-queue drain, from a list of local test accounts (see Login below).
//
// Main thread only; every completion and notification arrives on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

class UIViewController;

namespace FacebookPlatform {

struct AccessToken {
    std::string tokenString;
    std::string userID;
    std::vector<std::string> permissions;
    friend bool operator==(const AccessToken&, const AccessToken&) = default;
};

struct Profile {
    std::string userID;
    std::string name;
    std::optional<std::string> firstName;
    std::optional<std::string> middleName;
    std::optional<std::string> lastName;
    // Where the profile picture lives; pictureURL adds the mode and the size.
    std::optional<std::string> imageURL;
    friend bool operator==(const Profile&, const Profile&) = default;
};

enum class PictureMode { square, normal };
// The picture address for a mode and a size in pixels ("<imageURL>?type=normal&width=100&height=100");
// none when the profile has no picture.
std::optional<std::string> pictureURL(const Profile& profile, PictureMode mode, int width, int height);

struct Error {
    std::string domain;
    int code = 0;
    std::string localizedDescription;
};

// ---- Notifications (default centre, no sender). The token change carries the new token (when
// there is one) and the old one (when there was one) in its user info, as dictionaries with
// "tokenString", "userID" and "permissions".
inline constexpr const char* kAccessTokenDidChangeNotification = "FacebookAccessTokenDidChangeNotification";
inline constexpr const char* kAccessTokenChangeNewKey = "FacebookAccessTokenChangeNewKey";
inline constexpr const char* kAccessTokenChangeOldKey = "FacebookAccessTokenChangeOldKey";
inline constexpr const char* kProfileDidChangeNotification = "FacebookProfileDidChangeNotification";
// The token a user-info entry holds; none when the entry is no token.
std::optional<AccessToken> accessTokenFromValue(const Value& value);
Value valueFromAccessToken(const AccessToken& token);

// The application-delegate hooks.
void applicationDidFinishLaunching(const DictionaryPtr& launchOptions);
// Whether the client handles an opened address (its own login callbacks, "fb<app id>://...").
bool applicationOpenURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                        const Value& annotation);

// Settings.
void setAutoLogAppEventsEnabled(bool on);
void setAutoInitEnabled(bool on);
void setAdvertiserIDCollectionEnabled(bool on);
bool autoLogAppEventsEnabled();
bool autoInitEnabled();
bool advertiserIDCollectionEnabled();

void initializeSDK(const DictionaryPtr& launchOptions);
bool isInitialized();
// The app-activation report.
void activateApp();

// The application identifier whose scheme the client answers; empty: it answers none.
void setAppID(std::string appID);

// Setting a different token posts the token change. With profile updates on token changes
// switched on, a token of another user (or none) first drops the current profile, so whoever
// hears the change loads the profile that belongs to the new token.
//
// The token outlives the launch, as the platform's own client keeps it: in kTokenFileName in the
// data folder, a file of its own that its user alone may read (0600), written atomically at each
// change and removed when the token goes. It is read on the first use after a reset or a move of
// the data folder. A saved file that is damaged, or is not this user's own plain file, is ignored
// and removed, and one that cannot be read is left alone; either way one console line, which
// never holds the token (nothing here ever prints it).
inline constexpr const char* kTokenFileName = "facebook-login.json";
std::optional<AccessToken> currentAccessToken();
void setCurrentAccessToken(std::optional<AccessToken> token);
// Setting a different profile posts the profile change.
std::optional<Profile> currentProfile();
void setCurrentProfile(std::optional<Profile> profile);
void setProfileUpdatesOnAccessTokenChange(bool on);
bool profileUpdatesOnAccessTokenChange();

using ProfileCompletion = std::function<void(const std::optional<Profile>&, const std::optional<Error>&)>;
// Loads the profile of the current token's user, makes it the current profile and hands it over
// at the next drain; an error without a token, for an unknown user, or when tests set one.
void loadCurrentProfile(ProfileCompletion completion);
void setProfileLoadError(std::optional<Error> error);

// ---- Local test accounts: who the login dialog signs in and what the profile load and the
// friends request answer. By default one built-in account with three friends.
struct TestAccount {
    Profile profile;
    std::vector<Profile> friends;
};
void setTestAccounts(std::vector<TestAccount> accounts);
const std::vector<TestAccount>& testAccounts();
// The local token text of an account (stable, so the cloud sign-in maps it to the same user).
std::string localTokenText(const std::string& userID);

// ---- Login. The dialog answers at the next drain with the answer tests set; without one it
// follows the development switch (DevSettings) below, which lets a developer try the game's
// Facebook features with the first test account; when that is off, the login fails, as a build
// without a Facebook account would. A failed login puts up a panel over the game that says so
// (ServicePanel, on the key window's top-most controller) before the handler hears the error.
inline constexpr const char* kDebugLoginSucceedsKey = "kFacebookDebugLoginSucceeds";
struct LoginDialogAnswer {
    enum class Kind { succeed, cancel, fail } kind = Kind::fail;
    std::string accountID;  // succeed: the test account signed in (empty: the first one)
    Error error;            // fail
};
void setLoginDialogAnswer(std::optional<LoginDialogAnswer> answer);

struct LoginResult {
    bool isCancelled = false;
    std::optional<AccessToken> token;
    std::vector<std::string> grantedPermissions;
};
using LoginHandler = std::function<void(const std::optional<LoginResult>&, const std::optional<Error>&)>;

class LoginManager {
public:
    // A successful login stores the new current token (posting its change) before the handler runs.
    void logIn(const std::vector<std::string>& readPermissions, const UIViewController* from,
               LoginHandler handler);
};

// ---- Graph requests. "me/friends" answers {"data": [{"id", "name", "first_name",
// "middle_name", "last_name", "picture": {"data": {"url"}}}, ...]} for the current token's
// account; other paths and a missing token answer an error. Tests may answer instead.
using GraphCompletion = std::function<void(const Value& result, const std::optional<Error>& error)>;
using GraphResponder =
    std::function<std::pair<Value, std::optional<Error>>(const std::string& path, const DictionaryPtr& parameters)>;
void setGraphResponder(GraphResponder responder);  // null: the built-in answers
// Tests: while held, replies wait (in order) until released; release hands them to the main
// queue and says how many there were.
void setGraphRepliesHeld(bool held);
size_t releaseGraphReplies();

class GraphRequest {
public:
    GraphRequest(std::string graphPath, DictionaryPtr parameters);
    void start(GraphCompletion completion);
    const std::string& graphPath() const { return path_; }

private:
    std::string path_;
    DictionaryPtr parameters_;
};

// What the client was told, in order ("launch", "launch with options", "autoLogAppEvents on",
// "autoInit on", "advertiserIDCollection on", "initialize", "initialize with options",
// "activateApp", "openURL <url>", "login <permissions joined by ,>", "loadProfile",
// "graph <path> <parameters as JSON>"); tests read and clear it.
const std::vector<std::string>& calls();
void clearCalls();
// Back to a client that was told nothing, with the built-in test account (tests).
void reset();

}  // namespace FacebookPlatform
