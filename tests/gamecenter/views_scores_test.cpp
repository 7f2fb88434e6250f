// The Game Center views, banners, the page address, score reports and score and leaderboard loads.
#include <filesystem>

#include "gamecenter/GameCenterTestSupport.h"
#include "platform/services/StoreKit.h"

namespace {

using ViewState = GKGameCenterViewController::ViewState;

// Checks what a caller gets back from the client's views, banners, page address, score reports and
// score queries, both when they work and when they are refused. Most tests sign in, make the call,
// let settle() deliver the answer, and then look at the completion, the recorded views and the
// debug output. Reachability, the service's settings and its store are static, and the store is
// also a file. Tests that loop over cases therefore set the conditions again in each round.
TEST_F(GameCenterTest, ShowOperationsPresentOnTheParentOrRefuse) {
    enum Op { General, Achievements, Leaderboard, Challenges };
    struct Case {
        Op op;
        std::optional<std::string> identifier;
        bool online;
        bool signedIn;
        // The value the completion must be given. It is compared with an optional, so a completion
        // that is never called fails as well.
        bool completion;
        const char* presented;  // on the parent; null: nothing
        const char* message;
    } cases[] = {
        {General, {}, true, true, true, "Game Center view", "Show Game Center"},
        {Achievements, {}, true, true, true, "Game Center view (achievements)", nullptr},
        {Challenges, {}, true, true, true, "Game Center view (challenges)", nullptr},
        {Leaderboard, {}, true, true, true, "Game Center view (leaderboards)", nullptr},
        {Leaderboard, "classic", true, true, true, "Game Center view (leaderboard classic)", nullptr},
        {Leaderboard, "", true, true, false, nullptr, "\nThe parameter is empty"},
        {Leaderboard, "classic", false, true, false, nullptr, "No internet connection"},
        {Achievements, {}, true, false, false, nullptr, "User is not identified to game center"},
    };
    auto presenter = signedIn();
    auto parent = std::make_shared<RecordingPresenter>();
    // With a parent set, the views go there and the controller's own list must stay empty, which
    // is checked in each round.
    presenter->parent = parent;
    for (const Case& c : cases) {
        // Each case needs a view or a message, because a null pointer must not reach the trace
        // text.
        SCOPED_TRACE(c.presented ? c.presented : c.message);
        Console::clear();
        parent->presented.clear();
        // Set in every round, so the offline case does not spill over into the one after it.
        NetworkReachability::setReachable(c.online);
        if (!c.signedIn) GKLocalPlayer::local().signOut();
        std::optional<bool> answer;
        auto done = [&answer](bool ok) { answer = ok; };
        switch (c.op) {
            case General: GameCenterClient::showGameCenter(done); break;
            case Achievements: GameCenterClient::showGameCenterAchievements(done); break;
            case Leaderboard: GameCenterClient::showGameCenterLeaderboard(c.identifier, done); break;
            case Challenges: GameCenterClient::showGameCenterChallenges(done); break;
        }
        settle();
        EXPECT_EQ(answer, c.completion);
        EXPECT_EQ(parent->presented, c.presented ? std::vector<std::string>{c.presented} : std::vector<std::string>{});
        if (c.message) { EXPECT_TRUE(debugPrinted(c.message)); }
        EXPECT_TRUE(presenter->presented.empty());
        // Signs the player in again, so that a case added after a signed-out one starts from the
        // same state as the rest.
        if (!c.signedIn) {
            GKLocalPlayer::local().setAuthenticateHandler([](auto, auto) {});
            settle();
        }
    }
}

TEST_F(GameCenterTest, ClosingTheViewDismissesItOnceWhereItWasPresented) {
    auto presenter = signedIn();
    int completions = 0;
    GameCenterClient::showGameCenterLeaderboard("relax", [&](bool) { ++completions; });
    // No parent was set here, so the view is found on the controller itself.
    auto view = presenter->lastView<GKGameCenterViewController>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->viewState, ViewState::Leaderboards);

    view->finish();
    EXPECT_EQ(presenter->dismissed, std::vector<std::string>{"Game Center view (leaderboard relax)"});
    // The completion belongs to the showing of the view; closing it does not call it a second
    // time.
    EXPECT_EQ(completions, 1);
}

TEST_F(GameCenterTest, ShowRefusesWhenTheControllerIsGoneOrNoClientExists) {
    std::optional<bool> answer;
    GameCenterClient::showGameCenter([&](bool ok) { answer = ok; });  // before any client
    // Without a client the refusal comes at once, with no settle() in between.
    EXPECT_EQ(answer, false);

    // The controller the sign-in handler keeps is not the one bound now, and the bound one is gone.
    auto first = signedIn();
    auto later = std::make_shared<RecordingPresenter>();
    // Moves the binding away from the first controller, which stays alive. The refusal below shows
    // that the client does not fall back to it once the bound one is gone.
    GameCenterClient::sharedInstance(later);
    later.reset();
    // Clears the false left by the first call, which would otherwise satisfy the check below even
    // if nobody answered.
    answer.reset();
    GameCenterClient::showGameCenterChallenges([&](bool ok) { answer = ok; });
    settle();
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(debugPrinted("\nDelegate UIViewController not added"));
}

TEST_F(GameCenterTest, GameCenterPageOpensOnlyWithACompletion) {
    URLOpener::clearOpened();
    // Without a completion the call does nothing at all, so no address is opened.
    GameCenterClient::showGameCenterAuthentication();
    EXPECT_TRUE(URLOpener::opened().empty());

    std::optional<bool> answer;
    GameCenterClient::showGameCenterAuthentication([&](bool ok) { answer = ok; });
    // The address is opened and the completion called before the function returns, so no settle()
    // is needed.
    EXPECT_EQ(URLOpener::opened(), std::vector<std::string>{"gamecenter:"});
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(Console::contains("GameKit: opened the Game Center page (gamecenter:)"))
        << "the service's own page answers its address";
    URLOpener::clearOpened();
}

TEST_F(GameCenterTest, CustomBannerNeedsASignedInPlayer) {
    std::vector<std::string> banners;
    GameKit::setBannerPresenter([&](const std::string& t, const std::string& m) { banners.push_back(t + "|" + m); });
    int done = 0;
    GameCenterClient::showCustomBanner("Title", "Text", [&] { ++done; });
    settle();
    // For a signed-out player nothing is shown and the completion is dropped, not called with a
    // failure.
    EXPECT_TRUE(banners.empty());
    EXPECT_EQ(done, 0);

    signedIn();
    // The banner is handed over during the call itself, while its completion has to wait for
    // settle().
    GameCenterClient::showCustomBanner("Title", "Text", [&] { ++done; });
    EXPECT_EQ(banners, std::vector<std::string>{"Title|Text"});
    EXPECT_EQ(done, 0);  // when the banner is done
    settle();
    EXPECT_EQ(done, 1);
}

TEST_F(GameCenterTest, ScoreReportsKeepTheBestAndReportEvenAnEmptyIdentifier) {
    GameCenterClient::reportScoreLeaderboard("classic", 5);  // nobody signed in
    // A score reported while signed out is dropped; the sign-in that follows does not bring it
    // back.
    EXPECT_FALSE(GameKit::storedScore("classic", "G:local"));

    signedIn();
    GameCenterClient::reportScoreLeaderboard("classic", 12);
    GameCenterClient::reportScoreLeaderboard("classic", 7);
    GameCenterClient::reportScoreLeaderboard("", 3);
    NetworkReachability::setReachable(false);
    // The highest value of all is sent offline. It is refused and not kept for later, so the
    // stored best stays at 12.
    GameCenterClient::reportScoreLeaderboard("classic", 40);
    settle();
    EXPECT_EQ(GameKit::storedScore("classic", "G:local"), 12);
    EXPECT_EQ(GameKit::storedScore("", "G:local"), 3);
    EXPECT_TRUE(debugPrinted("No internet connection"));

    // The store outlives the service's memory: it is a file under the data folder.
    GameKit::reset();
    // The reset empties the service's memory, so this value can only have come from the file.
    EXPECT_EQ(GameKit::storedScore("classic", "G:local"), 12);
}

TEST_F(GameCenterTest, HighScoreAndOwnScoreComeFromTheLeaderboardQuery) {
    // Written before the sign-in. Together with the player's own 9 the board reads 30, 9, 5, which
    // is where rank 2 comes from.
    writeFile(GameKit::storePath(), R"({"scores": {"classic": [
        {"playerID": "G:ann", "alias": "Ann", "value": 30},
        {"playerID": "G:bob", "alias": "Bob", "value": 5}]}})");
    GameKit::settings().alias = "Me";
    signedIn();
    GameCenterClient::reportScoreLeaderboard("classic", 9);

    std::optional<GameCenterClient::HighScore> high;
    GameCenterClient::getHighScore("classic", [&](auto h) { high = h; });
    std::optional<GKScore> own;
    GameCenterClient::getGKScoreLeaderboard("classic", [&](auto s) { own = s; });
    settle();
    ASSERT_TRUE(high);
    // The high score is the player's own best and its rank, not the top of the board, which
    // belongs to Ann with 30.
    EXPECT_EQ(high->playerName, "Me");
    EXPECT_EQ(high->score, 9);
    EXPECT_EQ(high->rank, 2);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->value, 9);

    // Refusals and failures all give none.
    struct Case {
        std::string identifier;
        bool online;
        std::optional<std::string> loadError;
        const char* message;
    } cases[] = {
        {"", true, {}, "\nThe parameter is empty"},
        {"classic", false, {}, "No internet connection"},
        {"classic", true, "server down", nullptr},
        {"relax", true, {}, nullptr},  // no score of the player there
    };
    for (const Case& c : cases) {
        NetworkReachability::setReachable(c.online);
        // Assigned in each round, so the load error of the third case is gone again for the
        // fourth, where the load succeeds.
        GameKit::settings().scoreLoadError = c.loadError;
        int calls = 0;
        GameCenterClient::getHighScore(c.identifier, [&](auto h) {
            ++calls;
            EXPECT_FALSE(h);
        });
        settle();
        // Whatever the reason, the caller hears exactly once. A completion that was dropped or
        // called twice would fail here.
        EXPECT_EQ(calls, 1) << c.identifier;
        if (c.message) { EXPECT_TRUE(debugPrinted(c.message)); }
    }
}

TEST_F(GameCenterTest, LeaderboardListAnswersTheListOrNoneWithTheReason) {
    GameKit::addLeaderboard("classic", "Classic");
    GameKit::addLeaderboard("relax", "Relax");
    signedIn();

    std::optional<std::vector<GKLeaderboard>> list;
    GameCenterClient::getGKLeaderboard([&](auto l) { list = l; });
    settle();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // The list keeps the order in which the boards were added.
    EXPECT_EQ((*list)[1].title, "Relax");

    struct Case {
        std::optional<std::string> error;
        bool noList;
        bool signOutBeforeAnswer;
        const char* message;
    } cases[] = {
        {"Game Center is down", false, false, "Game Center is down"},
        {{}, true, false, "nil"},
        {{}, false, true, "User is not identified to game center"},
    };
    GameKit::settings().leaderboardLoadError.reset();
    for (const Case& c : cases) {
        GameKit::settings().leaderboardLoadError = c.error;
        GameKit::settings().noListWhenEmpty = c.noList;
        // The boards added above are in the store file as well as in memory, so both must go
        // before the list can be empty. The reset also loses the settings and the sign-in, which
        // is why the switch is set again and a handler installed afterwards.
        if (c.noList) {
            std::filesystem::remove(GameKit::storePath());
            GameKit::reset();
            GameKit::settings().noListWhenEmpty = true;
            GKLocalPlayer::local().setAuthenticateHandler([](auto, auto) {});
            settle();
        }
        // Cleared after the new sign-in, so the message looked for can only come from the request
        // below.
        Console::clear();
        int calls = 0;
        GameCenterClient::getGKLeaderboard([&](auto l) {
            ++calls;
            EXPECT_FALSE(l);
        });
        // The request has been made while signed in, and the player leaves before its answer
        // arrives. The refusal therefore comes from a check made when the answer is handled.
        if (c.signOutBeforeAnswer) GKLocalPlayer::local().signOut();
        settle();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(debugPrinted(c.message)) << c.message;
    }
}

TEST_F(GameCenterTest, DamagedStoreIsSetAsideAndTheServiceStartsEmpty) {
    // The damage must be in place before the service first reads its store.
    writeFile(GameKit::storePath(), "{not json");
    signedIn();
    GameCenterClient::reportScoreLeaderboard("classic", 4);
    EXPECT_TRUE(std::filesystem::exists(GameKit::storePath() + ".bad"));
    EXPECT_EQ(consoleLinesContaining("could not be read"), 1);
    // The score is kept in the new store, so setting the damaged file aside does not stop later
    // reports from being saved.
    EXPECT_EQ(GameKit::storedScore("classic", "G:local"), 4);
}

}  // namespace
