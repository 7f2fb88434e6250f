// Real-time matches: matchmaking, the current match and its players, data, the match's end and
// invites.
#include "gamecenter/GameCenterTestSupport.h"

namespace {

// Takes GameCenterClient through simulated matches. A request presents a matchmaking view on the
// recording parent, the test answers that view with a match, a cancel or a failure, and settle()
// lets the queued answers arrive. The results are read from the presenter's events, from the
// parent's presented and dismissed lists, and from the match itself. These two players fill the
// matches, and their IDs are what data and state changes are matched by.
const GKPlayer kAnn{"G:ann", "Ann"};
const GKPlayer kBob{"G:bob", "Bob"};

// Copies the characters without a terminating zero, so "move 3" becomes six bytes.
Data bytes(const std::string& text) { return Data(text.begin(), text.end()); }

// The presenter hears the delegate events and its parent receives the views, so the two kinds of
// result are checked apart.
class MatchesTest : public GameCenterTest {
protected:
    void SetUp() override {
        GameCenterTest::SetUp();
        // This sign-in leaves "authentified true" as the first event, which a test comparing the
        // whole event list has to include.
        presenter = signedIn();
        parent = std::make_shared<RecordingPresenter>();
        presenter->parent = parent;
    }
    // Matchmaking, then a match found with these players still expecting some more.
    std::shared_ptr<GKMatch> startMatch(std::vector<GKPlayer> players, int expected = 0) {
        GameCenterClient::findMatchWithMinPlayers(2, 2, 0, 0);
        auto view = parent->lastView<GKMatchmakerViewController>();
        // A fatal ASSERT needs a function returning void, so this helper records the failure and
        // the null check below keeps it from dereferencing a missing view.
        EXPECT_TRUE(view);
        auto match = GKMatch::make(std::move(players), expected);
        if (view) view->found(match);
        // The players are loaded asynchronously; after this a complete match has started, while
        // one still expecting players has not.
        settle();
        return match;
    }
    std::shared_ptr<ListeningPresenter> presenter;
    std::shared_ptr<RecordingPresenter> parent;
};

TEST_F(MatchesTest, FoundMatchLoadsItsPlayersAndStarts) {
    auto match = startMatch({kAnn, kBob});

    EXPECT_EQ(parent->presented, std::vector<std::string>{"matchmaking view (2-2 players)"});
    // Equal lists mean that the one view presented was also dismissed, exactly once.
    EXPECT_EQ(parent->dismissed, parent->presented);
    EXPECT_EQ(GameCenterClient::getMatch(), match);
    EXPECT_EQ(presenter->count("started"), 1);
    // Matchmaking is finished once for a match that has its players; a match that was replaced in
    // the meantime stays at 0.
    EXPECT_EQ(GKMatchmaker::shared().finishedCount(match), 1);
    auto players = GameCenterClient::getPlayerInMatch();
    ASSERT_TRUE(players);
    EXPECT_EQ(*players, (std::set<GKPlayer>{kAnn, kBob}));
    EXPECT_TRUE(debugPrinted("Found player: Bob"));
}

TEST_F(MatchesTest, MatchStillExpectingPlayersStartsWhenTheLastOneConnects) {
    auto match = startMatch({kAnn}, 1);
    EXPECT_EQ(presenter->count("started"), 0);
    // Ann is already in the match, but no player set is given out until the match is complete.
    EXPECT_FALSE(GameCenterClient::getPlayerInMatch());

    match->simulateStateChange(kBob, GKPlayerConnectionState::Connected);
    settle();
    EXPECT_EQ(presenter->count("started"), 1);
    EXPECT_EQ(GameCenterClient::getPlayerInMatch()->size(), 2u);
}

TEST_F(MatchesTest, NewRequestEndsTheCurrentMatchFirst) {
    auto first = startMatch({kAnn});
    // No match is found for this second request, so what follows shows the effect of the request
    // alone. The old match is disconnected and "ended" is heard at once, without a settle().
    GameCenterClient::findMatchWithRequest(GKMatchRequest{2, 3, 0, 0});
    EXPECT_TRUE(first->isDisconnected());
    EXPECT_EQ(presenter->count("ended"), 1);
    EXPECT_FALSE(GameCenterClient::getMatch());
    // The old players stay, but without a current match there is none to give.
    EXPECT_FALSE(GameCenterClient::existingInstance()->playersInMatch.empty());
    EXPECT_FALSE(GameCenterClient::getPlayerInMatch());
    EXPECT_EQ(parent->presented.back(), "matchmaking view (2-3 players)");
}

TEST_F(MatchesTest, CallbacksOfAnotherMatchAreIgnored) {
    auto current = startMatch({kAnn});
    auto other = GKMatch::make({kBob});
    // The client is made the delegate of the second match too, so its callbacks really reach the
    // client and have to be turned away there. Otherwise the test would prove nothing.
    other->delegate = GameCenterClient::existingInstance();

    other->simulateData(bytes("hi"), kBob.playerID);
    other->simulateFailure(GKError{"lost"});
    other->simulateStateChange(kBob, GKPlayerConnectionState::Disconnected);
    current->simulateData(bytes("move 3"), kAnn.playerID);
    settle();
    // The whole list is compared, so an "ended" or a data event caused by the other match would
    // show up as an extra entry.
    EXPECT_EQ(presenter->events, (std::vector<std::string>{"authentified true", "started", "recept move 3 from G:ann"}));
    EXPECT_EQ(GameCenterClient::getMatch(), current);
}

TEST_F(MatchesTest, TheMatchEnds) {
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<GKMatch>&)> end;
        // An exact count of "ended" events, not a minimum: 2 for the failed send and 1 for the
        // other ways.
        int ended;
        const char* message;
    } cases[] = {
        {"player disconnects", [](auto m) { m->simulateStateChange(kAnn, GKPlayerConnectionState::Disconnected); }, 1,
         "Disconnect from match"},
        {"match fails", [](auto m) { m->simulateFailure(GKError{"lost"}); }, 1,
         "Match failed with error: Optional(\"lost\")"},
        {"caller disconnects", [](auto) { GameCenterClient::disconnectMatch(); }, 1, "Disconnect from match"},
        {"send fails",
         [](auto m) {
             // Must come before the send, since it decides how that send turns out.
             m->setSendFails(true);
             GameCenterClient::sendDataToAllPlayers(bytes("x"), GKMatchSendDataMode::Reliable);
         },
         2, "Fail sending data all Player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter->events.clear();
        auto match = startMatch({kAnn});
        // Drops the "started" event and whatever else the set-up caused, so the count below covers
        // the ending alone.
        presenter->events.clear();
        c.end(match);
        settle();
        EXPECT_TRUE(match->isDisconnected());
        // One client serves all the cases, so each must leave it without a match before the next
        // one begins.
        EXPECT_FALSE(GameCenterClient::existingInstance()->match);
        EXPECT_EQ(presenter->count("ended"), c.ended);
        EXPECT_TRUE(debugPrinted(c.message));
    }
}

TEST_F(MatchesTest, SendingGoesToTheMatchOnlyWithDataAndAMatch) {
    // There is no match at this point, so the call can do no more than print its message.
    GameCenterClient::sendDataToAllPlayers(bytes("early"), GKMatchSendDataMode::Reliable);
    settle();
    EXPECT_TRUE(debugPrinted("No Match"));

    auto match = startMatch({kAnn});
    GameCenterClient::sendDataToAllPlayers(std::nullopt, GKMatchSendDataMode::Reliable);
    GameCenterClient::sendDataToAllPlayers(bytes("move"), GKMatchSendDataMode::Unreliable);
    settle();
    // Of the two calls made during the match, the one without data sends nothing. The single
    // packet is known to be the later call by its Unreliable mode.
    ASSERT_EQ(match->sentPackets().size(), 1u);
    EXPECT_EQ(match->sentPackets()[0].mode, GKMatchSendDataMode::Unreliable);
    EXPECT_TRUE(debugPrinted("Succes sending data all Player"));
}

TEST_F(MatchesTest, PlayerAnswerForAReplacedMatchTouchesNeitherMatch) {
    GameCenterClient::findMatchWithRequest(GKMatchRequest{});
    auto old = GKMatch::make({kAnn});
    // There is no settle() after this, so the answer about Ann is still pending when the next
    // match is found. It arrives inside startMatch(), when the client already holds the other
    // match.
    parent->lastView<GKMatchmakerViewController>()->found(old);  // its players are being loaded
    auto current = startMatch({kBob}, 1);                          // meanwhile a new match begins

    EXPECT_EQ(presenter->count("started"), 0);
    EXPECT_EQ(GameCenterClient::getMatch(), current);
    EXPECT_FALSE(current->isDisconnected());
    EXPECT_EQ(GKMatchmaker::shared().finishedCount(old), 0);
    // The current match still expects a player, so its own players have not been loaded either. An
    // entry here could come only from the late answer for the old match.
    EXPECT_TRUE(GameCenterClient::existingInstance()->playersInMatch.empty());
}

TEST_F(MatchesTest, PlayerLoadFailureEndsTheMatch) {
    // Set before startMatch(), because the players are loaded within that call.
    GameKit::settings().playerLoadError = "no players";
    auto match = startMatch({kAnn});
    EXPECT_TRUE(match->isDisconnected());
    EXPECT_EQ(presenter->count("started"), 0);
    EXPECT_EQ(presenter->count("ended"), 1);
    EXPECT_TRUE(debugPrinted("Error retrieving player info: no players"));
}

TEST_F(MatchesTest, MatchmakingViewCancelledOrFailedTellsTheDelegate) {
    GameCenterClient::findMatchWithRequest(GKMatchRequest{});
    parent->lastView<GKMatchmakerViewController>()->cancel();
    // The first view has already been answered, so a second request is made to get a fresh one;
    // lastView() then returns that newer view.
    GameCenterClient::findMatchWithRequest(GKMatchRequest{});
    parent->lastView<GKMatchmakerViewController>()->fail(GKError{"no route"});
    settle();
    EXPECT_EQ(parent->dismissed.size(), 2u);
    // The delegate hears "cancel" for a failure as well as for a cancellation; only the debug
    // message tells the two apart.
    EXPECT_EQ(presenter->count("cancel"), 2);
    EXPECT_TRUE(debugPrinted("Player cancels the matchmaking request"));
    EXPECT_TRUE(debugPrinted("Error finding match: no route\n"));
}

TEST_F(MatchesTest, RequestsNeedASignedInPlayerAndAValidRequest) {
    // Asked while still signed in, so the missing view is due to the player numbers and not to the
    // sign-out below.
    GameCenterClient::findMatchWithMinPlayers(1, 4, 0, 0);  // the service makes no view for it
    EXPECT_TRUE(parent->presented.empty());
    GKLocalPlayer::local().signOut();
    GameCenterClient::findMatchWithRequest(GKMatchRequest{});
    settle();
    EXPECT_TRUE(parent->presented.empty());
    EXPECT_TRUE(debugPrinted("User is not identified to game center"));
}

TEST_F(MatchesTest, AcceptedInviteIsPresentedAsTheControllerChooses) {
    const GKInvite invite{kAnn, 0, 0};
    auto client = GameCenterClient::existingInstance();

    // With takeInvites left off, the client presents the invite on the parent itself. Once it is
    // on, the controller keeps the invite and the parent's list stays at one entry.
    client->playerDidAcceptInvite(GKLocalPlayer::local().player(), invite);
    EXPECT_EQ(presenter->count("invite"), 1);
    EXPECT_EQ(parent->presented, std::vector<std::string>{"matchmaking view (invite from Ann)"});

    presenter->takeInvites = true;
    client->playerDidAcceptInvite(GKLocalPlayer::local().player(), invite);
    EXPECT_TRUE(presenter->takenInvite);
    EXPECT_EQ(parent->presented.size(), 1u);

    // takeInvites is still on here, yet the message about the missing view is printed.
    client->playerDidAcceptInvite(GKLocalPlayer::local().player(), GKInvite{});  // no view for it
    settle();
    EXPECT_TRUE(debugPrinted("GKMatchmakerViewController invite to accept nil"));

    // A controller that does not listen is shown nothing.
    auto plain = std::make_shared<RecordingPresenter>();
    // Binding another controller keeps the same client object, so the pointer fetched at the start
    // can still be used.
    GameCenterClient::sharedInstance(plain);
    client->playerDidAcceptInvite(GKLocalPlayer::local().player(), invite);
    EXPECT_TRUE(plain->presented.empty());
}

}  // namespace
