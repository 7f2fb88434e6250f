/*
 * Simulates a Facebook client in memory, with the access token as the one part that is also kept
 * on disk. Logins, profile loads and graph requests note the call at once and put their answer on
 * the main queue, where it is worked out from the state at that moment. A successful login goes
 * through setCurrentAccessToken, which saves the token and posts the change; profile loads and the
 * built-in friends answer then find their test account by that token's user. Everything shares one
 * State, and reading the token goes through readSavedTokenOnce so that the saved login is picked
 * up first.
 */
#include "platform/services/FacebookPlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/app/ServicePanel.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/services/DevSettings.h"

namespace FacebookPlatform {
namespace {

std::vector<TestAccount> builtInAccounts() {
    auto person = [](std::string id, std::string first, std::string last) {
        Profile p;
        p.userID = std::move(id);
        // The full name is put together before first and last are moved into their own fields;
        // after the moves they would no longer hold the names.
        p.name = first + " " + last;
        p.firstName = std::move(first);
        p.lastName = std::move(last);
        return p;
    };
    TestAccount account;
    account.profile = person("1000000000000001", "Local", "Player");
    account.friends = {person("1000000000000002", "Ada", "Fenwick"), person("1000000000000003", "Bram", "Oakes"),
                       person("1000000000000004", "Cleo", "Marsh")};
    return {account};
}

struct State {
    bool autoLogAppEvents = false;
    bool autoInit = false;
    bool advertiserIDCollection = false;
    bool initialized = false;
    bool profileUpdatesOnTokenChange = false;
    std::string appID;
    std::optional<AccessToken> token;
    bool tokenRead = false;        // the saved token was read for the data folder of this generation
    // The value of Paths::generation() at the last read; a different value there makes the token
    // in memory stale.
    unsigned tokenGeneration = 0;
    std::optional<Profile> profile;
    std::optional<Error> profileLoadError;
    std::optional<LoginDialogAnswer> loginAnswer;
    GraphResponder graphResponder;
    bool graphHeld = false;
    // Replies that were started while graphHeld was on, oldest first; they stay here until
    // releaseGraphReplies takes them.
    std::vector<std::function<void()>> heldReplies;
    std::vector<TestAccount> accounts = builtInAccounts();
    std::vector<std::string> calls;
};

State& state() {
    static State s;
    return s;
}

void note(std::string call) { state().calls.push_back(std::move(call)); }

// ---- The saved token

constexpr size_t kMaxTokenFileBytes = 64 * 1024;

std::string tokenPath() { return (std::filesystem::path(Paths::dataDir()) / kTokenFileName).string(); }

// The console line names the file and the reason but not the content, since the content may hold
// the token.
void discardTokenFile(const std::string& path, const char* what) {
    Console::line("Facebook: the saved login " + path + " " + what + "; ignored and removed");
    AtomicFile::removeFile(path);
}

std::optional<AccessToken> readTokenFile(const std::string& path) {
    // No symbolic link is followed and nothing waits on a pipe: only a plain file of this user's
    // own can hold the login.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A missing file is the normal case of nobody being signed in, so it gives no console line.
    // ELOOP is what O_NOFOLLOW reports for a symbolic link, and that entry is removed; other
    // errors, such as a denied permission, leave the file in place.
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return std::nullopt;
        if (err == ELOOP) {
            discardTokenFile(path, "is not this user's own file");
        } else {
            Console::line("Facebook: could not read the saved login " + path + ": " + std::strerror(err));
        }
        return std::nullopt;
    }
    struct stat st {};
    // The checks ask the open descriptor and not the path, so they describe the very file that is
    // read below, even if the path is given to another file meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        discardTokenFile(path, "is not this user's own file");
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    bool readFailed = false;
    // The loop may pass the limit by at most one buffer: with 65536 bytes read it goes round once
    // more, and ends with at most 69632. A file of exactly 65536 bytes reads 0 on that extra round
    // and is accepted; one more byte makes it too large.
    while (text.size() <= kMaxTokenFileBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            readFailed = true;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    // A read error says nothing about the content, so the file stays, unlike the damaged one
    // below.
    if (readFailed) {
        Console::line("Facebook: could not read the saved login " + path + ": " + std::strerror(err));
        return std::nullopt;
    }
    std::optional<AccessToken> token;
    // Text over the limit is not parsed at all; the token stays empty and the file counts as
    // damaged.
    if (text.size() <= kMaxTokenFileBytes) {
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        // The nesting check comes before the conversion, so an object that fails it is never
        // turned into a Value.
        if (j.is_object() && Value::nestingWithin(j)) token = accessTokenFromValue(Value::fromJson(j));
    }
    // An object without a token text, or with an empty one, cannot stand for a login and is
    // treated like broken JSON.
    if (!token || token->tokenString.empty()) {
        discardTokenFile(path, "was damaged");
        return std::nullopt;
    }
    return token;
}

// The token of the data folder in use, read once for it.
void readSavedTokenOnce() {
    // Both marks are set before the file is read, so a failed read is not repeated at each call
    // but waits for a new generation or a reset. The result replaces the token in memory even when
    // it is none, and no change notification is posted for it.
    State& s = state();
    if (s.tokenRead && s.tokenGeneration == Paths::generation()) return;
    s.tokenRead = true;
    s.tokenGeneration = Paths::generation();
    s.token = readTokenFile(tokenPath());
}

void keepToken(const std::optional<AccessToken>& token) {
    const std::string path = tokenPath();
    if (!token) {
        AtomicFile::removeFile(path);
        return;
    }
    // A failure to create the folder is not reported here, because the write that follows then
    // fails and gives the console line. The token in memory stays current for this run even when
    // it could not be saved.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::string error;
    if (!AtomicFile::writeAtomically(path, valueFromAccessToken(*token).toJson().dump(), &error, 0600))
        Console::line("Facebook: could not keep the login: " + error);
}

// The leading space is part of the text, so "autoInit" + onOff(true) gives "autoInit on".
std::string onOff(bool on) { return on ? " on" : " off"; }

// The first match wins if two accounts share an ID. The pointer leads into the account list of
// State, so it must not be kept across setTestAccounts or reset.
const TestAccount* accountFor(const std::string& userID) {
    for (const auto& a : state().accounts)
        if (a.profile.userID == userID) return &a;
    return nullptr;
}

Error localError(int code, std::string text) { return Error{"com.facebook.sdk.local", code, std::move(text)}; }

// Absent optional fields are left out of the entry instead of being set to an empty value, so
// readers must expect missing keys.
Value friendValue(const Profile& p) {
    auto entry = Dictionary::make();
    entry->set("id", p.userID);
    entry->set("name", p.name);
    if (p.firstName) entry->set("first_name", *p.firstName);
    if (p.middleName) entry->set("middle_name", *p.middleName);
    if (p.lastName) entry->set("last_name", *p.lastName);
    if (p.imageURL) {
        auto data = Dictionary::make();
        data->set("url", *p.imageURL);
        auto picture = Dictionary::make();
        picture->set("data", data);
        entry->set("picture", picture);
    }
    return entry;
}

// The token is checked before the path, so without a login each path gives the token error. The
// path is compared exactly: "/me/friends" with a leading slash is unknown.
std::pair<Value, std::optional<Error>> builtInGraphAnswer(const std::string& path) {
    const auto token = currentAccessToken();
    if (!token) return {Value(), localError(2500, "An active access token must be used to query information about the current user.")};
    if (path != "me/friends") return {Value(), localError(803, "Unknown path components: /" + path)};
    Array data;
    // A token whose user is not among the test accounts is no error here: the answer is an empty
    // "data" list. loadCurrentProfile does report an error in that case.
    if (const TestAccount* account = accountFor(token->userID))
        for (const auto& f : account->friends) data.push_back(friendValue(f));
    auto result = Dictionary::make();
    result->set("data", Value(std::move(data)));
    return {Value(result), std::nullopt};
}

}  // namespace

std::optional<std::string> pictureURL(const Profile& profile, PictureMode mode, int width, int height) {
    if (!profile.imageURL) return std::nullopt;
    const char* type = mode == PictureMode::square ? "square" : "normal";
    // An address that already has a query is extended with "&": "pic?v=1" with square, 50 and 50
    // becomes "pic?v=1&type=square&width=50&height=50".
    const char* join = profile.imageURL->find('?') == std::string::npos ? "?" : "&";
    return *profile.imageURL + join + "type=" + type + "&width=" + std::to_string(width) +
           "&height=" + std::to_string(height);
}

// Only "tokenString" is required. A missing user ID becomes empty text, a missing or malformed
// permission list becomes an empty one, and entries that are not text are skipped. It reads what
// valueFromAccessToken writes, for the saved file as well as for notifications, so the keys of the
// two must match.
std::optional<AccessToken> accessTokenFromValue(const Value& value) {
    const DictionaryPtr d = value.asDictionary();
    if (!d) return std::nullopt;
    auto text = d->text("tokenString");
    if (!text) return std::nullopt;
    AccessToken token;
    token.tokenString = *text;
    token.userID = d->text("userID").value_or("");
    if (const Value* p = d->find("permissions"))
        if (const Array* list = p->asArray())
            for (const Value& v : *list)
                if (v.asText()) token.permissions.push_back(*v.asText());
    return token;
}

Value valueFromAccessToken(const AccessToken& token) {
    auto d = Dictionary::make();
    d->set("tokenString", token.tokenString);
    d->set("userID", token.userID);
    Array permissions;
    for (const auto& p : token.permissions) permissions.emplace_back(p);
    d->set("permissions", Value(std::move(permissions)));
    return d;
}

void applicationDidFinishLaunching(const DictionaryPtr& launchOptions) {
    note(launchOptions ? "launch with options" : "launch");
}

bool applicationOpenURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                        const Value& annotation) {
    note("openURL " + url);
    const std::string& id = state().appID;
    return !id.empty() && url.rfind("fb" + id + "://", 0) == 0;
}

void setAutoLogAppEventsEnabled(bool on) {
    state().autoLogAppEvents = on;
    note("autoLogAppEvents" + onOff(on));
}

void setAutoInitEnabled(bool on) {
    state().autoInit = on;
    note("autoInit" + onOff(on));
}

void setAdvertiserIDCollectionEnabled(bool on) {
    state().advertiserIDCollection = on;
    note("advertiserIDCollection" + onOff(on));
}

bool autoLogAppEventsEnabled() { return state().autoLogAppEvents; }
bool autoInitEnabled() { return state().autoInit; }
bool advertiserIDCollectionEnabled() { return state().advertiserIDCollection; }

void initializeSDK(const DictionaryPtr& launchOptions) {
    state().initialized = true;
    note(launchOptions ? "initialize with options" : "initialize");
}

bool isInitialized() { return state().initialized; }

void activateApp() { note("activateApp"); }

void setAppID(std::string appID) { state().appID = std::move(appID); }

std::optional<AccessToken> currentAccessToken() {
    readSavedTokenOnce();
    return state().token;
}

// The saved token is read first, so that the comparison and the old token in the notification
// reflect the login on disk. State and file are both updated before anything is posted, so a
// listener that calls currentAccessToken gets the new one.
void setCurrentAccessToken(std::optional<AccessToken> token) {
    readSavedTokenOnce();
    State& s = state();
    if (s.token == token) return;
    const std::optional<AccessToken> old = std::move(s.token);
    s.token = std::move(token);
    keepToken(s.token);
    // A new token for the same user, for example with other permissions, keeps the profile. The
    // profile change is posted before the token change.
    if (s.profileUpdatesOnTokenChange && s.profile && (!s.token || s.token->userID != s.profile->userID))
        setCurrentProfile(std::nullopt);
    auto info = Dictionary::make();
    if (s.token) info->set(kAccessTokenChangeNewKey, valueFromAccessToken(*s.token));
    if (old) info->set(kAccessTokenChangeOldKey, valueFromAccessToken(*old));
    NotificationCenter::defaultCenter().post(kAccessTokenDidChangeNotification, nullptr, info);
}

std::optional<Profile> currentProfile() { return state().profile; }

void setCurrentProfile(std::optional<Profile> profile) {
    // Setting an equal profile posts nothing, so repeated loads of one account do not wake the
    // listeners again.
    if (state().profile == profile) return;
    state().profile = std::move(profile);
    NotificationCenter::defaultCenter().post(kProfileDidChangeNotification);
}

void setProfileUpdatesOnAccessTokenChange(bool on) { state().profileUpdatesOnTokenChange = on; }
bool profileUpdatesOnAccessTokenChange() { return state().profileUpdatesOnTokenChange; }

// Token, test error and account are looked up when the queue runs the block, so changes made
// between the call and the drain count. The error set by tests comes first, then the missing
// token, then the unknown user.
void loadCurrentProfile(ProfileCompletion completion) {
    note("loadProfile");
    MainQueue::main().async([completion = std::move(completion)] {
        State& s = state();
        std::optional<Error> error = s.profileLoadError;
        const TestAccount* account = nullptr;
        const auto token = currentAccessToken();
        if (!error && !token) error = localError(2500, "No current access token to load the profile with.");
        // The assignment inside the condition is intended: past this line either error is set or
        // account points to an entry.
        if (!error && !(account = accountFor(token->userID))) error = localError(100, "Unsupported get request.");
        if (error) {
            if (completion) completion(std::nullopt, error);
            return;
        }
        // Made current before the completion runs, so the completion and currentProfile agree.
        setCurrentProfile(account->profile);
        if (completion) completion(account->profile, std::nullopt);
    });
}

void setProfileLoadError(std::optional<Error> error) { state().profileLoadError = std::move(error); }

// The current token is not touched, so after a change of accounts it may belong to a user that
// accountFor no longer finds.
void setTestAccounts(std::vector<TestAccount> accounts) { state().accounts = std::move(accounts); }
const std::vector<TestAccount>& testAccounts() { return state().accounts; }

std::string localTokenText(const std::string& userID) { return "local-facebook-token-" + userID; }

void setLoginDialogAnswer(std::optional<LoginDialogAnswer> answer) { state().loginAnswer = std::move(answer); }

// The queued block captures the permissions and the handler but not the LoginManager, so the
// manager may be gone before the answer comes.
void LoginManager::logIn(const std::vector<std::string>& readPermissions, const UIViewController*,
                         LoginHandler handler) {
    std::string joined;
    // The comma is added before each entry but the first: "email" and "user_friends" are noted as
    // "login email,user_friends".
    for (const auto& p : readPermissions) joined += (joined.empty() ? "" : ",") + p;
    note("login " + joined);
    MainQueue::main().async([readPermissions, handler = std::move(handler)] {
        State& s = state();
        // A fresh answer has the kind fail, so the last branch below only needs to fill in the
        // error.
        LoginDialogAnswer answer;
        if (s.loginAnswer) {
            answer = *s.loginAnswer;
        } else if (DevSettings::boolean(kDebugLoginSucceedsKey)) {
            answer.kind = LoginDialogAnswer::Kind::succeed;
        } else {
            answer.error = localError(308, "There is no Facebook account on this device.");
        }
        // The account is settled before the switch: a success that names an unknown account, or
        // that finds the list empty, is turned into a failure here. The succeed case can therefore
        // use account without a null check.
        const TestAccount* account = nullptr;
        if (answer.kind == LoginDialogAnswer::Kind::succeed) {
            account = answer.accountID.empty() ? (s.accounts.empty() ? nullptr : &s.accounts.front())
                                               : accountFor(answer.accountID);
            if (!account) {
                answer.kind = LoginDialogAnswer::Kind::fail;
                answer.error = localError(308, "The test account \"" + answer.accountID + "\" does not exist.");
            }
        }
        switch (answer.kind) {
        case LoginDialogAnswer::Kind::cancel: {
            LoginResult result;
            result.isCancelled = true;
            if (handler) handler(result, std::nullopt);
            return;
        }
        case LoginDialogAnswer::Kind::fail:
            // The dialog tells the player; the app hears the error as before.
            ServicePanel::show(std::make_shared<ServicePanel>(ServicePanel::Content{
                "Facebook", {"Signing in did not work: " + answer.error.localizedDescription,
                             "Friends and their best scores need a signed-in account."}, {}}));
            if (handler) handler(std::nullopt, answer.error);
            return;
        case LoginDialogAnswer::Kind::succeed: {
            // All requested permissions count as granted. The token text depends on the user
            // alone, so a second login of the same user with the same permissions gives an equal
            // token; no change is posted then, but the handler still gets its result.
            AccessToken token{localTokenText(account->profile.userID), account->profile.userID, readPermissions};
            setCurrentAccessToken(token);
            LoginResult result;
            result.token = token;
            result.grantedPermissions = readPermissions;
            if (handler) handler(result, std::nullopt);
            return;
        }
        }
    });
}

void setGraphResponder(GraphResponder responder) { state().graphResponder = std::move(responder); }

// Null parameters become an empty dictionary, so start can write them as JSON without a check.
GraphRequest::GraphRequest(std::string graphPath, DictionaryPtr parameters)
    : path_(std::move(graphPath)), parameters_(parameters ? std::move(parameters) : Dictionary::make()) {}

void GraphRequest::start(GraphCompletion completion) {
    note("graph " + path_ + " " + parameters_->toJson().dump());
    // The reply holds its own path and parameters, so the request object may be destroyed before
    // the answer. The responder is looked up when the reply runs, so one set after start still
    // answers.
    std::function<void()> reply = [path = path_, parameters = parameters_, completion = std::move(completion)] {
        auto [result, error] = state().graphResponder ? state().graphResponder(path, parameters) : builtInGraphAnswer(path);
        if (completion) completion(result, error);
    };
    if (state().graphHeld)
        state().heldReplies.push_back(std::move(reply));
    else
        MainQueue::main().async(std::move(reply));
}

// Switching this off affects later requests only; replies already held stay in the list until
// releaseGraphReplies.
void setGraphRepliesHeld(bool held) { state().graphHeld = held; }

size_t releaseGraphReplies() {
    std::vector<std::function<void()>> replies;
    // The list is emptied and the hold lifted before the replies are queued, so requests started
    // from now on go straight to the queue, behind the released ones.
    replies.swap(state().heldReplies);
    state().graphHeld = false;
    for (auto& r : replies) MainQueue::main().async(std::move(r));
    // Moving the functions out leaves the vector's length unchanged, so this is still the number
    // released.
    return replies.size();
}

const std::vector<std::string>& calls() { return state().calls; }
void clearCalls() { state().calls.clear(); }

// Held graph replies are dropped without their completions being called. The saved token file is
// not removed, so the next use of the token reads it again; setCurrentAccessToken with none is
// what removes it.
void reset() { state() = State{}; }

}  // namespace FacebookPlatform
