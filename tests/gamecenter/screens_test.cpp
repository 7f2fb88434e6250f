// The Game Center view's own screen: what each page lists of the service's store, and its Close,
// which is the player closing the view.
#include "gamecenter/GameCenterTestSupport.h"

#include "platform/app/ServicePanel.h"

namespace {

using ViewState = GKGameCenterViewController::ViewState;
using Row = ServicePanelView::Row;

// Flattens the rows of a Game Center page into short strings, so that a whole page can be compared
// with a list. A heading gets "# " in front, a value follows " = ", and a marked row ends in " *":
// the label "3.  Me  (you)" with value 12 becomes "3.  Me  (you) = 12 *". The tests fill the store
// first, build a page, and read its rows; the last one goes through the client instead and closes
// the screen it gets.
std::string describe(const Row& r) {
    return (r.heading ? "# " : "") + r.label + (r.value.empty() ? "" : " = " + r.value) + (r.marked ? " *" : "");
}

std::vector<std::string> rowsOf(const GKGameCenterViewController& view) {
    std::vector<std::string> out;
    for (const Row& r : view.panelContent().rows) out.push_back(describe(r));
    return out;
}

// Builds the view directly, without the client or a presentation. Leaving out the identifier asks
// for all the boards rather than one.
std::shared_ptr<GKGameCenterViewController> page(ViewState state, std::optional<std::string> identifier = {}) {
    auto view = std::make_shared<GKGameCenterViewController>();
    view->viewState = state;
    view->leaderboardIdentifier = std::move(identifier);
    return view;
}

using Rows = std::vector<std::string>;

}  // namespace

TEST_F(GameCenterTest, LeaderboardPagesListEachBoardBestFirstWithThePlayerMarked) {
    // Written before the sign-in, so that the service finds this store. Cy's value is text and not
    // a number, and the expected page has no row for that entry.
    writeFile(GameKit::storePath(), R"({
        "leaderboards": [{"identifier": "classic", "title": "classic"}, {"identifier": "relax", "title": "Relax"}],
        "scores": {"classic": [{"playerID": "G:bob", "alias": "Bob", "value": 12},
                               {"playerID": "G:ann", "alias": "Ann", "value": 30},
                               {"playerID": "G:cy", "alias": "", "value": "many"}]},
        "achievementDescriptions": [
            {"identifier": "a.first", "title": "First line"},
            {"identifier": "a.ten", "title": "Ten lines"},
            {"identifier": "a.rain", "title": ""}],
        "achievements": {"G:local": {"a.first": 100.0, "a.ten": 40.5, "a.secret": 10.0}}})");
    GameKit::addLeaderboard("classic", "Classic");  // a board a report named gets the game's title
    GameKit::settings().alias = "Me";
    signedIn();
    // Ties with Bob's 12. The expected order puts the new score after the stored one, as number 3.
    GameCenterClient::reportScoreLeaderboard("classic", 12);

    struct Case {
        ViewState state;
        std::optional<std::string> identifier;
        // On the achievements page 100 becomes "Done" with a mark, 40.5 is cut to "40 %", and one
        // with no progress reads "Not started". The identifier stands in where the title is empty
        // or there is no description.
        Rows rows;
    } cases[] = {
        {ViewState::Leaderboards, {},
         {"# Classic", "1.  Ann = 30", "2.  Bob = 12", "3.  Me  (you) = 12 *", "# Relax", "No scores yet"}},
        {ViewState::Leaderboards, "relax", {"# Relax", "No scores yet"}},
        {ViewState::Leaderboards, "unlisted", {"# unlisted", "No scores yet"}},
        {ViewState::Achievements, {},
         {"First line = Done *", "Ten lines = 40 %", "a.rain = Not started", "a.secret = 10 %"}},
    };
    // An identifier the store does not list still gives a page, with the identifier as its heading
    // and no scores.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier.value_or("-"));
        EXPECT_EQ(rowsOf(*page(c.state, c.identifier)), c.rows);
    }
}

TEST_F(GameCenterTest, TheScreenKeepsItsViewAndItsCloseDismissesThroughTheClient) {
    auto presenter = signedIn<RecordingPresenter>();
    std::optional<bool> shown;
    GameCenterClient::showGameCenterLeaderboard(std::nullopt, [&](bool ok) { shown = ok; });
    ASSERT_EQ(shown, true);
    auto screen = std::dynamic_pointer_cast<ServicePanel>(presenter->lastView<GKGameCenterViewController>()->screen());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->content().title, "Leaderboards");
    // Asking again must return the same object; a second screen would be separate from the one
    // already showing.
    EXPECT_EQ(presenter->lastView<GKGameCenterViewController>()->screen(), screen) << "one screen while it is up";

    // Nothing but the screen holds the view now, as nothing but a presentation holds a real one.
    presenter->views.clear();
    // The request travels from the screen to its view and on to the client, which dismisses at the
    // presenter. Had the screen not kept the view alive, nothing would be dismissed.
    screen->close();
    EXPECT_EQ(presenter->dismissed, std::vector<std::string>{"Game Center view (leaderboards)"});
}
