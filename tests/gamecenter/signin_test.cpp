// Signing the local player in, the delegate's hearing of it, reachability and the connection timer.
#include "gamecenter/GameCenterTestSupport.h"
#include "platform/services/DevSettings.h"

namespace {

// Follows sign-in from binding a controller to the client, through the service's answer, to what
// the delegate hears. The answer arrives in settle(), so tests can still change debug mode or the
// bound controller between the two. Each case here sets how the service behaves and lists the
// outcome expected; the later tests cover the sign-in view, rebinding, reachability, the timer
// that retries, and debug messages. Player, client and reachability are shared state, so the order
// of calls inside a test matters.
struct SignInCase {
    const char* name;
    GameKit::SignIn outcome;
    bool debugFailsKey;  // the development switch that makes sign-in fail
    bool online;
    bool signedIn;
    // Authentication attempts counted by the service; 0 when the client is bound offline, since it
    // then installs no handler.
    int attempts;
    bool canceledMessage;
};
// GoogleTest finds this overload through the argument's type and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const SignInCase& c, std::ostream* os) { *os << c.name; }

class SignInPaths : public GameCenterTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInPaths, EndsAsTheServiceAnswers) {
    const SignInCase& c = GetParam();
    GameKit::settings().signIn = c.outcome;
    DevSettings::set(GameKit::kDebugSignInFailsKey, c.debugFailsKey);
    // The same name in the player's defaults, the other way round, decides nothing.
    UserDefaults::standard().set(GameKit::kDebugSignInFailsKey, !c.debugFailsKey);
    NetworkReachability::setReachable(c.online);
    auto presenter = std::make_shared<ListeningPresenter>();
    presenter->parent = std::make_shared<RecordingPresenter>();

    auto client = GameCenterClient::sharedInstance(presenter);
    // Set after binding but before settle(), which is early enough for the message about a
    // cancelled sign-in to be printed.
    client->debugModeGetSet = true;
    settle();
    advance(5);  // nothing retries by itself

    EXPECT_EQ(GameCenterClient::isPlayerIdentified(), c.signedIn);
    EXPECT_EQ(GKLocalPlayer::local().authenticationAttempts(), c.attempts);
    // The handler is installed at binding only when the network is there, so this follows c.online
    // and not the outcome of the sign-in.
    EXPECT_EQ(GKLocalPlayer::local().hasAuthenticateHandler(), c.online);
    EXPECT_EQ(debugPrinted("User has canceled authentication"), c.canceledMessage);
    EXPECT_EQ(presenter->count("authentified true"), c.signedIn ? 1 : 0);
    EXPECT_TRUE(presenter->presented.empty());
    // A failed sign-in does not start the timer, nor does being offline at the start.
    EXPECT_FALSE(client->timerNetAndPlayer.has_value());
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores and requires them to be unique.
INSTANTIATE_TEST_SUITE_P(
    GameCenter, SignInPaths,
    ::testing::Values(SignInCase{"succeeds", GameKit::SignIn::Succeed, false, true, true, 1, false},
                      SignInCase{"fails", GameKit::SignIn::Fail, false, true, false, 1, true},
                      SignInCase{"debugSwitchFails", GameKit::SignIn::Succeed, true, true, false, 1, true},
                      SignInCase{"offlineAtStart", GameKit::SignIn::Succeed, false, false, false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameCenterTest, SignInViewIsPresentedByTheControllerItselfAndFinishesSignIn) {
    GameKit::settings().signIn = GameKit::SignIn::NeedsSignInView;
    auto parent = std::make_shared<RecordingPresenter>();
    auto presenter = std::make_shared<ListeningPresenter>();
    presenter->parent = parent;
    GameCenterClient::sharedInstance(presenter);
    settle();

    // Fatal on purpose: the lines below dereference the view this check proves to be there.
    ASSERT_EQ(presenter->presented, std::vector<std::string>{"Game Center sign-in view"});
    // The sign-in view goes to the controller itself, unlike the Game Center and matchmaking
    // views, which go to its parent when it has one.
    EXPECT_TRUE(parent->presented.empty());
    EXPECT_FALSE(GameCenterClient::isPlayerIdentified());

    presenter->lastView<GKSignInViewController>()->finish(true);
    settle();
    EXPECT_TRUE(GameCenterClient::isPlayerIdentified());
    EXPECT_EQ(presenter->events, std::vector<std::string>{"authentified true"});
}

TEST_F(GameCenterTest, SecondBindingKeepsOneClientAndRebindsTheController) {
    auto first = std::make_shared<ListeningPresenter>();
    auto second = std::make_shared<ListeningPresenter>();
    auto client = GameCenterClient::sharedInstance(first);
    // Rebinding comes before settle(), while the first sign-in is still unanswered. The single
    // attempt is kept, and its answer goes to the controller bound when it arrives.
    EXPECT_EQ(GameCenterClient::sharedInstance(second), client);
    settle();

    EXPECT_EQ(GKLocalPlayer::local().authenticationAttempts(), 1);
    EXPECT_EQ(GameCenterClient::delegateViewController(), second);
    EXPECT_TRUE(first->events.empty());
    EXPECT_EQ(second->events, std::vector<std::string>{"authentified true"});
}

TEST_F(GameCenterTest, DelegateIsToldOnlyWhenTheControllerAdoptsTheProtocol) {
    // Gives the cache something to load, so that an empty cache below means it was not loaded and
    // not that there was nothing to load.
    GameKit::addAchievementDescription({"first_line", "First line", "You cleared a line", "Clear a line"});

    // A plain controller: sign-in works, but nobody listens, so the caches are not loaded.
    auto plain = std::make_shared<RecordingPresenter>();
    auto client = GameCenterClient::sharedInstance(plain);
    settle();
    EXPECT_TRUE(GameCenterClient::isPlayerIdentified());
    EXPECT_TRUE(client->achievementsDescriptionCache.empty());

    // A listening one hears sign-out and sign-in, and the caches fill after sign-in.
    auto listening = std::make_shared<ListeningPresenter>();
    // Binding alone does not repeat the sign-in for the new listener, so the player is signed out
    // and in again below to produce the events.
    GameCenterClient::sharedInstance(listening);
    GKLocalPlayer::local().signOut();
    // Setting a handler makes the service sign in again. This one does nothing, so the events that
    // follow reach the client by another way than the handler it installed itself.
    GKLocalPlayer::local().setAuthenticateHandler([](auto, auto) {});
    settle();
    EXPECT_EQ(listening->events, (std::vector<std::string>{"authentified false", "authentified true", "in cache"}));
    EXPECT_EQ(client->achievementsDescriptionCache.count("first_line"), 1u);

    // A controller that is gone hears nothing and nothing breaks.
    listening.reset();
    // The test's pointer was the last one to the controller, so the client has to cope with a
    // delegate that no longer exists.
    GKLocalPlayer::local().signOut();
    settle();
    EXPECT_FALSE(GameCenterClient::isPlayerIdentified());
}

TEST_F(GameCenterTest, ReachabilityNeedsTheReachableFlagWithoutConnectionRequired) {
    using namespace NetworkReachability;
    // The answer is yes only if a reference was made, the flags were read, the reachable flag is
    // set and the connection-required flag is clear. The other flags tried change nothing.
    struct Case {
        Override answer;
        bool connected;
    } cases[] = {
        {{true, true, kReachable}, true},
        {{true, true, kReachable | kConnectionRequired}, false},
        {{true, true, kReachable | kIsWWAN | kTransientConnection | kIsDirect}, true},
        {{true, true, kConnectionRequired}, false},
        {{true, true, 0}, false},
        {{false, true, kReachable}, false},  // no reference could be made
        {{true, false, kReachable}, false},  // the flags could not be read
    };
    for (const Case& c : cases) {
        setOverride(c.answer);
        EXPECT_EQ(GameCenterClient::isConnectedToNetwork(), c.connected) << "flags " << c.answer.flags;
    }
}

TEST_F(GameCenterTest, ConnectionTimerRetriesSignInOnceTheNetworkIsBack) {
    NetworkReachability::setReachable(false);
    auto presenter = std::make_shared<ListeningPresenter>();
    auto client = GameCenterClient::sharedInstance(presenter);
    settle();
    EXPECT_EQ(GKLocalPlayer::local().authenticationAttempts(), 0);

    // Reporting this error is what starts the timer; being offline at binding did not.
    GameCenterClient::reportClientError(GameCenterClientError(GameCenterClientError::Kind::cantCachingGKAchievementDescription));
    settle();
    ASSERT_TRUE(client->timerNetAndPlayer.has_value());
    advance(3.05);
    // The timer has had about three seconds offline: it keeps running but makes no attempt to sign
    // in.
    EXPECT_TRUE(client->timerNetAndPlayer.has_value());
    EXPECT_EQ(GKLocalPlayer::local().authenticationAttempts(), 0);

    NetworkReachability::setReachable(true);
    // A little over one second is enough for the timer to notice the network, sign in and clear
    // itself.
    advance(1.1);
    EXPECT_FALSE(client->timerNetAndPlayer.has_value());
    EXPECT_EQ(GKLocalPlayer::local().authenticationAttempts(), 1);
    EXPECT_TRUE(GameCenterClient::isPlayerIdentified());
    const size_t pending = MainQueue::main().pendingCount();
    advance(3);
    // Other queued work may finish meanwhile, so the count may fall but must not grow.
    EXPECT_LE(MainQueue::main().pendingCount(), pending);  // the timer is gone, not re-armed
}

TEST_F(GameCenterTest, DebugMessagesOnlyWhileDebugModeIsOn) {
    NetworkReachability::setReachable(false);
    GameCenterClient::reportScoreLeaderboard("classic", 3);  // no client yet: no message either
    auto client = GameCenterClient::sharedInstance(std::make_shared<ListeningPresenter>());
    EXPECT_FALSE(GameCenterClient::debugMode());
    GameCenterClient::showGameCenter();
    GameCenterClient::reportScoreLeaderboard("classic", 3);
    // This line is written whether debug mode is on or not, so it is the only one expected from
    // the calls made while it is off.
    client->playerDidRequestMatchWithPlayers(GKPlayer{}, {});
    settle();
    EXPECT_EQ(Console::lines(), std::vector<std::string>{"didRequestMatchWithPlayers"});

    GameCenterClient::setDebugMode(true);
    GameCenterClient::reportScoreLeaderboard("classic", 3);
    EXPECT_FALSE(Console::contains("No internet connection"));  // queued, not written at once
    settle();
    // A copy of the lines, so the iterators taken from it stay valid. The line printed earlier
    // guarantees that there is an element before the message.
    const auto lines = Console::lines();
    auto it = std::find(lines.begin(), lines.end(), "[GameCenterClient] No internet connection");
    ASSERT_NE(it, lines.end());
    EXPECT_EQ(*(it - 1), "");  // the message stands between blank lines
    EXPECT_EQ(*(it + 1), "");
}

}  // namespace
