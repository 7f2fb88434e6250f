// The account manager: login outcomes, the sign-in that follows a token, the login kept between
// launches, first login, account switch, same-account refresh and logout with their delegate
// calls and notifications.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "SocialTestSupport.h"
#include "platform/foundation/Paths.h"

using Log = std::vector<std::string>;

TEST_F(SocialTest, LoginOutcomesReachTheCallerOnly) {
    using Kind = FacebookPlatform::LoginDialogAnswer::Kind;
    struct Case {
        const char* what;
        std::optional<Kind> answer;  // none: the development switch decides
        bool debugSwitch;
        std::optional<std::string> domain;
        int code;
        const char* description;
        bool signsIn;
    };
    const Case cases[] = {
        {"cancelled", Kind::cancel, false, "Request cancelled!", 1001, "Request cancelled!", false},
        {"error", Kind::fail, false, "Error!", 42, "Processing Error. Please try again!", false},
        {"no account in this build", std::nullopt, false, "Error!", 308, "Processing Error. Please try again!", false},
        {"success", Kind::succeed, false, std::nullopt, 0, "", true},
        {"the development switch", std::nullopt, true, std::nullopt, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FacebookPlatform::setCurrentAccessToken(std::nullopt);
        CloudAuth::reset();
        FacebookPlatform::clearCalls();
        DevSettings::set(FacebookPlatform::kDebugLoginSucceedsKey, c.debugSwitch);
        // The same name in the player's defaults, the other way round, decides nothing.
        UserDefaults::standard().set(FacebookPlatform::kDebugLoginSucceedsKey, !c.debugSwitch);
        if (c.answer) {
            FacebookPlatform::LoginDialogAnswer a;
            a.kind = *c.answer;
            a.error = {"platform", 42, "dialog failed"};
            FacebookPlatform::setLoginDialogAnswer(a);
        } else {
            FacebookPlatform::setLoginDialogAnswer(std::nullopt);
        }
        int called = 0;
        std::optional<FacebookLoginError> got;
        manager().logIn([&](const std::optional<FacebookLoginError>& e) {
            ++called;
            got = e;
        });
        EXPECT_EQ(called, 0) << "the dialog answers later";
        drainAll();
        EXPECT_EQ(called, 1);
        EXPECT_EQ(FacebookPlatform::calls().front(), "login public_profile,user_friends");
        EXPECT_EQ(got.has_value(), c.domain.has_value());
        if (got) {
            EXPECT_EQ(got->domain, *c.domain);
            EXPECT_EQ(got->code, c.code);
            EXPECT_EQ(got->localizedDescription, c.description);
        }
        EXPECT_EQ(CloudAuth::currentUser().has_value(), c.signsIn);
        EXPECT_EQ(manager().myProfile() != nullptr, c.signsIn);
    }
}

TEST_F(SocialTest, FirstLoginMergesThenSavesPostsAndAsksForFriends) {
    const std::string uid = uidOf("100");
    putRecord(uid, "100", 30);
    drainAll();
    // Whenever the notification goes out, the record has been saved and no friends request made.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        kFacebookAccountManagerLoginStatusDidChangeNotification, nullptr,
        [this](const Notification&) { log_.push_back("graph requests " + std::to_string(graphRequests())); });
    delegate_->profiles.clear();
    logInAs("100");

    ASSERT_GE(log_.size(), 3u);
    EXPECT_EQ((Log{log_[0], log_[1], log_[2]}), (Log{"login 100", "posted", "graph requests 0"}));
    NotificationCenter::defaultCenter().removeObserver(token);
    const UserProfilePtr me = manager().myProfile();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->fb_id, "100");
    EXPECT_EQ(me->firebase_id, uid);
    EXPECT_EQ(me->name, "Ann Alder");
    EXPECT_FALSE(me->isNewAccount);
    EXPECT_EQ(delegate_->profiles.front(), me);
    EXPECT_EQ(me->firebaseData->get("beststamp_classic"), Value(30)) << "the record arrived before the delegate call";
    EXPECT_FALSE(manager().oldProfile());
    ASSERT_TRUE(manager().myFriends());
    EXPECT_EQ(manager().myFriends()->size(), 3u);

    // Another device raises the record later: the delegate, the save and the notification again.
    log_.clear();
    db().serviceReference().child("users").child(uid).child("data").child("beststamp_classic").setValue(55);
    drainAll();
    ASSERT_GE(log_.size(), 2u);
    EXPECT_EQ((Log{log_[0], log_[1]}), (Log{"login 100", "posted"}));
    EXPECT_EQ(me->firebaseData->get("beststamp_classic"), Value(55));
}

TEST_F(SocialTest, ANewAccountGetsItsRecordWritten) {
    // The recording delegate leaves the data as read: an empty map for a missing record. A merge
    // that adds entries is what the player data does; here the Facebook id alone is written.
    const std::string uid = uidOf("200");
    logInAs("200");
    ASSERT_TRUE(manager().myProfile());
    EXPECT_EQ(stored({"users", uid, "fb_id"}), Value("200"));
    EXPECT_FALSE(manager().myProfile()->isNewAccount) << "the written record was read back";
    EXPECT_EQ(log_.front(), "login 200");
}

TEST_F(SocialTest, ALaunchWithASavedTokenSignsInAndLoadsTheMissingProfile) {
    FacebookAccountManager::install(std::make_shared<FacebookAccountManager>());  // keep it from starting yet
    manager().setDelegate(delegate_);
    FacebookPlatform::setCurrentAccessToken(FacebookPlatform::AccessToken{FacebookPlatform::localTokenText("100"), "100", {}});
    ASSERT_FALSE(FacebookPlatform::currentProfile());
    manager().start();
    drainAll();
    ASSERT_GE(FacebookPlatform::calls().size(), 2u);
    EXPECT_EQ(FacebookPlatform::calls()[0], "loadProfile");
    EXPECT_EQ(FacebookPlatform::calls()[1], "graph me/friends {\"fields\":\"id,name,first_name,middle_name,last_name,picture\"}");
    ASSERT_TRUE(manager().myProfile());
    EXPECT_EQ(manager().myProfile()->fb_id, "100");
    EXPECT_TRUE(FacebookPlatform::currentProfile());
    EXPECT_EQ(log_.front(), "login 100");
}

// The login outlives the launch in a file of its own that only the player can read, and the
// next launch signs in from it; the token never reaches the console.
TEST_F(SocialTest, TheLoginIsKeptInAPrivateFileAndTheNextLaunchSignsIn) {
    const std::string token = FacebookPlatform::localTokenText("100");
    const auto file = std::filesystem::path(Paths::dataDir()) / FacebookPlatform::kTokenFileName;
    logInAs("100");
    ASSERT_TRUE(manager().myProfile());
    ASSERT_TRUE(std::filesystem::exists(file));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(FacebookPlatform::accessTokenFromValue(Value::fromJson(nlohmann::json::parse(readFile(file)))),
              FacebookPlatform::currentAccessToken());

    // The next launch: nothing in memory, the file alone.
    log_.clear();
    launch();
    drainAll();
    ASSERT_TRUE(manager().myProfile()) << "signed in without any user action";
    EXPECT_EQ(manager().myProfile()->fb_id, "100");
    EXPECT_EQ(log_.front(), "login 100");

    manager().logOut();
    EXPECT_FALSE(std::filesystem::exists(file)) << "a logout forgets the kept login";
    for (const auto& line : Console::lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

// A kept login that is damaged or not the player's own file is ignored and removed with one line;
// the launch goes on signed out.
TEST_F(SocialTest, AKeptLoginThatIsDamagedOrNotThePlayersOwnIsRemoved) {
    const auto file = std::filesystem::path(Paths::dataDir()) / FacebookPlatform::kTokenFileName;
    const std::string good = R"({"tokenString": "local-facebook-token-100", "userID": "100", "permissions": []})";
    enum class Make { text, foreignOwner, link, folder };
    const struct {
        const char* what;
        Make make;
        std::string text;
        const char* line;
    } cases[] = {
        {"not JSON", Make::text, "{\"tokenString\": ", "was damaged"},
        {"no token text", Make::text, R"({"userID": "100"})", "was damaged"},
        {"an empty token", Make::text, R"({"tokenString": ""})", "was damaged"},
        {"far too long", Make::text, std::string(70000, ' ') + good, "was damaged"},
        {"another user's file", Make::foreignOwner, good, "is not this user's own file"},
        {"a link to a good file", Make::link, good, "is not this user's own file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(file);
        const auto elsewhere = dir_ / "elsewhere.json";
        writeFile(c.make == Make::link ? elsewhere.string() : file.string(), c.text);
        if (c.make == Make::link) std::filesystem::create_symlink(elsewhere, file);
        if (c.make == Make::foreignOwner && (::geteuid() != 0 || ::chown(file.c_str(), 65534, 65534) != 0)) {
            std::filesystem::remove(file);
            continue;  // only the superuser can give a file away
        }
        Console::clear();
        launch();
        drainAll();
        EXPECT_FALSE(FacebookPlatform::currentAccessToken());
        EXPECT_FALSE(manager().myProfile());
        EXPECT_EQ(consoleLinesContaining(c.line), 1);
        EXPECT_EQ(consoleLinesContaining("local-facebook-token"), 0);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file))) << "removed";
        if (c.make == Make::link) { EXPECT_TRUE(std::filesystem::exists(elsewhere)) << "only the link goes"; }
    }
}

TEST_F(SocialTest, SignInStopsAtAProfileLoadErrorOrAFailedCloudSignIn) {
    struct Case {
        const char* what;
        bool profileError, authError;
        const char* consoleLine;
    };
    for (const Case& c : {Case{"profile load", true, false, "profile unavailable"},
                          Case{"cloud sign-in", false, true, "cloud sign-in failed: network down"}}) {
        SCOPED_TRACE(c.what);
        Console::clear();
        if (c.profileError) FacebookPlatform::setProfileLoadError(FacebookPlatform::Error{"x", 1, "profile unavailable"});
        if (c.authError) {
            CloudAuth::setSignInError(CloudAuth::Error{1, "network down"});
        }
        logInAs("100");
        EXPECT_FALSE(manager().myProfile());
        EXPECT_EQ(posts_, 0);
        EXPECT_TRUE(log_.empty());
        EXPECT_TRUE(Console::contains(c.consoleLine));
        FacebookPlatform::setProfileLoadError(std::nullopt);
        FacebookPlatform::setCurrentAccessToken(std::nullopt);  // logs out: one post
        posts_ = 0;
        log_.clear();
    }

    // An earlier user still current does not make a failed sign-in install anything.
    CloudAuth::setSignInError(std::nullopt);
    logInAs("100");
    ASSERT_TRUE(manager().myProfile());
    CloudAuth::setSignInError(CloudAuth::Error{1, "network down"});
    log_.clear();
    logInAs("200");
    EXPECT_EQ(manager().myProfile()->fb_id, "100");
    EXPECT_TRUE(log_.empty());
}

TEST_F(SocialTest, AnUnsafeCloudUserIdIsNeverUsedAsARecordPath) {
    CloudAuth::setUserIDForToken(FacebookPlatform::localTokenText("100"), "../users");
    logInAs("100");
    EXPECT_FALSE(manager().myProfile());
    EXPECT_TRUE(Console::contains("refused the user id"));
    EXPECT_TRUE(stored({"users"}).isNull());
}

TEST_F(SocialTest, SameAccountAgainOnlyReplacesTheProfile) {
    const std::string uid = uidOf("100");
    putRecord(uid, "100", 30);
    logInAs("100");
    const UserProfilePtr first = manager().myProfile();
    const auto friends = manager().myFriends();
    log_.clear();
    const int requests = graphRequests();

    manager().signIn(*FacebookPlatform::currentAccessToken(), FacebookPlatform::currentProfile());
    drainAll();
    const UserProfilePtr second = manager().myProfile();
    EXPECT_NE(second, first);
    EXPECT_EQ(log_, Log{"changed 100"}) << "no save, no notification";
    EXPECT_EQ(graphRequests(), requests);
    EXPECT_EQ(manager().myFriends(), friends);
    EXPECT_FALSE(manager().oldProfile());
    EXPECT_EQ(second->firebaseData->get("beststamp_classic"), Value(30)) << "keeps the record already read";

    // The record's later changes reach the profile now installed.
    log_.clear();
    db().serviceReference().child("users").child(uid).child("data").child("beststamp_classic").setValue(44);
    drainAll();
    EXPECT_EQ(log_.front(), "login 100");
    EXPECT_EQ(delegate_->profiles.back(), second);
    EXPECT_EQ(second->firebaseData->get("beststamp_classic"), Value(44));
}

TEST_F(SocialTest, SwitchingAccountsForgetsFriendsAndWaitsForTheNewRecord) {
    const std::string uidA = uidOf("100"), uidB = uidOf("200");
    putRecord(uidB, "200", 9);
    logInAs("100");
    const UserProfilePtr a = manager().myProfile();
    log_.clear();

    FacebookPlatform::LoginDialogAnswer answer;
    answer.kind = FacebookPlatform::LoginDialogAnswer::Kind::succeed;
    answer.accountID = "200";
    FacebookPlatform::setLoginDialogAnswer(answer);
    manager().logIn(nullptr);
    // Step by step: dialog, profile load, cloud sign-in; B is installed before its record arrives.
    for (int i = 0; i < 10 && (!manager().myProfile() || manager().myProfile() == a); ++i)
        MainQueue::main().drain(FrameClock::now());
    ASSERT_TRUE(manager().myProfile());
    EXPECT_EQ(manager().myProfile()->fb_id, "200");
    EXPECT_EQ(manager().oldProfile(), a);
    EXPECT_FALSE(manager().myFriends()) << "forgotten at once";
    EXPECT_TRUE(log_.empty()) << "the delegate waits for B's record";
    drainAll();
    ASSERT_GE(log_.size(), 2u);
    EXPECT_EQ((Log{log_[0], log_[1]}), (Log{"switch 200", "posted"}));
    EXPECT_EQ(manager().myProfile()->firebaseData->get("beststamp_classic"), Value(9));

    // A's record changing on another device no longer concerns this one.
    log_.clear();
    putRecord(uidA, "100", 99);
    drainAll();
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(stored({"users", uidB, "data", "beststamp_classic"}), Value(9));

    // Signed in as B, this device cannot write A's record any more.
    a->firebaseData = Dictionary::make();
    a->firebaseData->set("beststamp_classic", 1);
    a->saveCloudData();
    drainAll();
    EXPECT_EQ(stored({"users", uidA, "data", "beststamp_classic"}), Value(99));
}

TEST_F(SocialTest, LogoutClearsThePlatformAndPostsOnce) {
    // Without a profile: the platform is cleared, the friends list is empty, one post.
    FacebookPlatform::setCurrentProfile(FacebookPlatform::testAccounts()[1].profile);
    manager().logOut();
    EXPECT_FALSE(FacebookPlatform::currentProfile());
    ASSERT_TRUE(manager().myFriends());
    EXPECT_TRUE(manager().myFriends()->empty());
    EXPECT_EQ(log_, Log{"posted"});

    logInAs("100");
    const UserProfilePtr me = manager().myProfile();
    log_.clear();
    // A token change without a new token logs out.
    FacebookPlatform::setCurrentAccessToken(std::nullopt);
    EXPECT_EQ(log_, (Log{"logout 100", "posted"}));
    EXPECT_FALSE(manager().myProfile());
    EXPECT_EQ(manager().oldProfile(), me);
    EXPECT_FALSE(FacebookPlatform::currentProfile());
    EXPECT_FALSE(me->isObservingCloudData());

    // Logging in again after a logout is a first login, not a switch.
    log_.clear();
    logInAs("100");
    EXPECT_EQ(log_.front(), "login 100");
    EXPECT_FALSE(manager().oldProfile());
}

TEST_F(SocialTest, WithoutADelegateEverythingElseRuns) {
    manager().setDelegate({});
    logInAs("100");
    EXPECT_TRUE(manager().myProfile());
    EXPECT_GE(posts_, 1);
    manager().logOut();
    EXPECT_FALSE(manager().myProfile());
}
