// The friends leaderboard: who is listed in which order, the rows and the player's panel, the
// mode tabs, the buttons, and the screen's way in and out through the screen stack.
#include "FriendsTestSupport.h"

#include "player/QVLFirebaseConfig.h"
#include "zpsdk/ZPButton.h"

namespace {

// Cy has scores of zero and Di has none at all: two different ways to be left out of the list. Ann
// stands before Bo, which decides their order when their scores are equal.
const std::vector<FriendRecord> kFriends{
    {"101", "Ann Alder", 15, 4}, {"102", "Bo Beech", 12, 9}, {"103", "Cy Cedar", 0, 0},
    {"104", "Di Dogwood", std::nullopt, std::nullopt, false}, {"105", "Ed Elm", 20, 1},
};

}  // namespace

TEST_F(FriendsTest, TheListRanksThePlayerAmongFriendsWithScores) {
    makeAccounts(kFriends);
    logInAs(kPlayerID);
    ASSERT_TRUE(manager().myFriends().has_value());
    ASSERT_TRUE(present());
    auto screen = board();
    ASSERT_TRUE(screen);

    struct Case {
        const char* what;
        std::optional<int> playerCloud;  // none: no cloud entry, the local best counts
        int localBest;
        // Changes to the friends' classic scores. They are not undone, so a case starts from what
        // the cases before it left: the second still has Ann at 15, Bo at 12 and Ed at 20.
        std::vector<std::pair<const char*, std::optional<int>>> friendScores;  // by id; none: no entry
        // A row reads name, score, then its rank: a medal picture for the first three and a number
        // after that. "Bo Beech 12 4" is a score of 12 in fourth place.
        std::vector<std::string> rows;
        std::string panel;
    };
    // On equal scores the player goes ahead of the friend: at 12 each, Pat is third and Bo fourth.
    const std::vector<Case> cases{
        {"friends ahead, behind and tied; zero and no data left out", 12, 0, {},
         {"Ed Elm 20 medal friends/medal_1", "Ann Alder 15 medal friends/medal_2", "Pat Player 12 medal friends/medal_3",
          "Bo Beech 12 4"},
         "Pat Player 12 medal friends/medal_3"},
        {"no cloud score: the local best stands in", std::nullopt, 13, {},
         {"Ed Elm 20 medal friends/medal_1", "Ann Alder 15 medal friends/medal_2", "Pat Player 13 medal friends/medal_3",
          "Bo Beech 12 4"},
         "Pat Player 13 medal friends/medal_3"},
        {"equal friends keep their order behind the player", 7, 0, {{"101", 7}, {"102", 7}, {"105", 8}},
         {"Ed Elm 8 medal friends/medal_1", "Pat Player 7 medal friends/medal_2", "Ann Alder 7 medal friends/medal_3",
          "Bo Beech 7 4"},
         "Pat Player 7 medal friends/medal_2"},
        {"negative and missing scores are not listed; the rows left over hide", 3, 0,
         {{"101", -5}, {"102", std::nullopt}, {"105", 30}},
         {"Ed Elm 30 medal friends/medal_1", "Pat Player 3 medal friends/medal_2"}, "Pat Player 3 medal friends/medal_2"},
    };
    // All cases run on the same screen, so rows filled by one case are refilled or hidden by the
    // next. Changing the order of the cases changes the scores they start from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty value stands for no cloud entry, which is not the same as zero: only then does
        // the local best count, as with the 13 in the second case.
        setPlayerCloud("classic", c.playerCloud);
        setLocalBest("classic", c.localBest);
        for (const auto& [id, score] : c.friendScores)
            for (const auto& f : *manager().myFriends())
                if (f->fb_id == id) {
                    // Removing the entry tests a friend without a score; writing zero would test
                    // another rule.
                    if (score) f->firebaseData->set("beststamp_classic", *score);
                    else f->firebaseData->remove("beststamp_classic");
                }
        screen->reloadLeaderboard(QVLGameMode::classic);
        EXPECT_EQ(shownRows(), c.rows);
        EXPECT_EQ(panel(), c.panel);
    }
    // The last case shows two rows, yet the four nodes made earlier are all still there.
    EXPECT_EQ(screen->scoreNodesList.size(), 4u) << "rows are reused, never removed";
}

TEST_F(FriendsTest, AtMostTwentyRowsWhileTheContentCountsEveryEntry) {
    std::vector<FriendRecord> many;
    // The scores run from 100 down to 77, all different, so the friends rank in the order they are
    // made and the player's 2 comes 25th.
    for (int i = 0; i < 24; ++i) many.push_back({std::to_string(300 + i), "Friend " + std::to_string(i), 100 - i, 1});
    makeAccounts(many);
    logInAs(kPlayerID);
    ASSERT_TRUE(present());
    setPlayerCloud("classic", 2);
    auto screen = board();
    screen->reloadLeaderboard(QVLGameMode::classic);

    EXPECT_EQ(screen->scoreNodesList.size(), QVLFacebookLeaderBoardObject::kMaxRows);
    // Checked beside the node list, so that a node left in the scroll content but missing from the
    // list would be noticed.
    EXPECT_EQ(screen->scrollViewMoveableNode->children().size(), QVLFacebookLeaderBoardObject::kMaxRows);
    EXPECT_EQ(panel(), "Pat Player 2 25") << "the panel still tells the rank below the last row";
    const auto& rows = screen->scoreNodesList;
    // Index 19 is the last of the twenty rows and holds the friend with 100 - 19 = 81 points.
    EXPECT_EQ(text(contentOf(rows[19]), "nameLb"), "Friend 19");
    EXPECT_DOUBLE_EQ(rows[1]->y() - rows[0]->y(), -100.0) << "the template's row spacing";
    const auto view = ZPScrollView::sharedScrollView();
    // The content size is in view units, and dividing by the design scale brings it back to scene
    // units. All 25 entries count, 2500 in height, though five of them have no row.
    EXPECT_NEAR(view->contentSize().height / ZPScrollView::designScale(), 25 * 100.0, 1e-6);
    EXPECT_NEAR(view->contentSize().width / ZPScrollView::designScale(), 560.0, 1e-6) << "the list mask's width";

    // A second reload must fill the same rows again and not add more.
    screen->reloadLeaderboard(std::nullopt);
    EXPECT_EQ(screen->scoreNodesList.size(), QVLFacebookLeaderBoardObject::kMaxRows);
}

TEST_F(FriendsTest, TabsSwitchTheModeOnTouchDownAndTheChoiceStays) {
    makeAccounts(kFriends);
    logInAs(kPlayerID);
    ASSERT_TRUE(present());
    setPlayerCloud("relax", 5);
    showLeaderboard();
    auto screen = board();
    ASSERT_EQ(screen->allModes.size(), 2u);
    auto classic = screen->allModes[0], relax = screen->allModes[1];
    // The chosen tab is the disabled one, so it cannot be chosen twice.
    EXPECT_FALSE(classic->enable);
    EXPECT_TRUE(relax->enable);
    EXPECT_EQ(shownRows().front(), "Ed Elm 20 medal friends/medal_1");

    // Forgets earlier sounds, so that the count further down starts with this touch.
    engine_->clearCalls();
    // The touch takes view coordinates, so the tab's own origin goes through the scene first and
    // then into the view.
    const CGPoint p = scene_->convertPointToView(relax->convertPointTo({0, 0}, scene_.get()));
    view_->touchDown(p);
    // A step between touch down and touch up lets the mode be read while the finger is still on
    // the tab.
    view_->step(kFrame);
    EXPECT_EQ(screen->currentMode, QVLGameMode::relax) << "the tab acts on touch down";
    view_->touchUp(p);
    view_->step(kFrame);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"Bo Beech 9 medal friends/medal_1", "Pat Player 5 medal friends/medal_2",
                                                     "Ann Alder 4 medal friends/medal_3", "Ed Elm 1 4"}));
    EXPECT_FALSE(relax->enable);
    EXPECT_FALSE(relax->isUserInteractionEnabled());
    EXPECT_EQ(relax->texture(), relax->textureDisable);
    // If both looks shared one texture, the check above would pass without any change of look.
    EXPECT_NE(relax->textureDisable, relax->textureNormal) << "the chosen look comes from \"offImageNamed\"";
    EXPECT_TRUE(classic->enable);
    EXPECT_TRUE(classic->isUserInteractionEnabled());
    EXPECT_EQ(classic->texture(), classic->textureNormal);
    size_t buttonSounds = 0;
    // The comparison is a bool and adds 1 for a matching call and 0 for any other.
    for (const auto& call : engine_->calls()) buttonSounds += call.op == "playEffect" && call.file == "Button1.mp3";
    EXPECT_GE(buttonSounds, 1u);

    tapNode(screen->uiNode->childNode("//FacebookLb_Btn_Home"));
    // Gives the change of screen time to finish before the presented object is read.
    run(1.2);
    EXPECT_EQ(scene_->mainNode->objectPresenting, scene_->homeNode);
    showLeaderboard();
    EXPECT_EQ(screen->currentMode, QVLGameMode::relax);
    // Classic would put Ed first with 20, so Bo's 9 shows that the relax list was loaded again on
    // reopening.
    EXPECT_EQ(shownRows().front(), "Bo Beech 9 medal friends/medal_1");
    EXPECT_FALSE(relax->enable);
}

TEST_F(FriendsTest, WhileTheFriendsLoadOnlyThePanelIsCurrent) {
    // The first list holds the friends of the player, the second those of account 200. Their names
    // differ, so a row tells whose list it came from.
    makeAccounts({{"201", "Gil Ginkgo", 50, 50}}, {{"202", "Hal Hazel", 40, 40}});
    logInAs("200");
    ASSERT_TRUE(present());
    showLeaderboard();
    ASSERT_EQ(shownRows().size(), 2u);

    // Another account whose friends request fails: no friends list.
    FacebookPlatform::setGraphResponder([](const std::string&, const DictionaryPtr&) {
        // An empty value together with an error is how the request fails.
        return std::make_pair(Value(), std::optional<FacebookPlatform::Error>(FacebookPlatform::Error{"graph", 1, "offline"}));
    });
    logInAs(kPlayerID);
    ASSERT_FALSE(manager().myFriends().has_value());
    setPlayerCloud("classic", 30);
    // These rows still come from account 200, as the failed request brought no list to replace
    // them.
    const std::vector<std::string> before = shownRows();

    // With the failing responder gone, the reload can ask for the friends again. The answer waits
    // for the drain below, and the checks before it see the time in between.
    FacebookPlatform::setGraphResponder(nullptr);
    board()->reloadLeaderboard(std::nullopt);
    // With no friends known the player ranks first; once Gil's 50 has arrived, the same 30 is
    // second.
    EXPECT_EQ(panel(), "Pat Player 30 medal friends/medal_1");
    EXPECT_EQ(shownRows(), before) << "the rows keep their earlier contents";
    drainAll();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"Gil Ginkgo 50 medal friends/medal_1", "Pat Player 30 medal friends/medal_2"}));
    EXPECT_EQ(panel(), "Pat Player 30 medal friends/medal_2");
}

TEST_F(FriendsTest, InviteSharesTheLinkAndGameCenterOpensItsLeaderboards) {
    makeAccounts(kFriends);
    logInAs(kPlayerID);
    ASSERT_TRUE(present());
    showLeaderboard();
    auto screen = board();
    ASSERT_TRUE(screen->inviteFriendButton);
    tapNode(screen->inviteFriendButton);
    // The whole list of calls is compared, so a second share or any other service call would fail
    // here too.
    EXPECT_EQ(services_->calls, std::vector<std::string>{"share #lumenfold " + QVLFirebaseConfig::shareFBPath()});

    // Makes the tap's event the only one recorded, which the front() below relies on.
    Analytics::clearRecorded();
    tapNode(screen->childNode("//FacebookLb_Btn_GameCenter"));
    ASSERT_EQ(Analytics::recordedNames(), std::vector<std::string>{"button_selected"});
    const auto& params = Analytics::recorded().front().params;
    bool named = false;
    // Looks at values, not keys, and passes over parameters that hold no text.
    for (const auto& [key, value] : params) named = named || (value.asText() && *value.asText() == "Button_LeaderBoard");
    EXPECT_TRUE(named);
}

TEST_F(FriendsTest, ThroughTheStackInAndBackHomeWithTheScrollView) {
    makeAccounts(kFriends);
    logInAs(kPlayerID);
    ASSERT_TRUE(present());
    // One shared view serves the whole test, so hiding and showing it can be followed through both
    // rounds.
    const auto view = ZPScrollView::sharedScrollView();
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->moveableNode, board()->scrollViewMoveableNode);
    EXPECT_FALSE(view->showsVerticalScrollIndicator());

    // Both buttons must lead home. The second round also shows that the screen opens again after
    // it was closed.
    for (const char* back : {"//FacebookLb_Btn_Home", "//FacebookLb_Btn_Close"}) {
        SCOPED_TRACE(back);
        showLeaderboard();
        EXPECT_EQ(scene_->mainNode->objectPresenting, board());
        EXPECT_FALSE(view->isHidden());
        // Ed, Ann, Bo and the player; Cy's zero and Di's missing score are left out.
        EXPECT_EQ(shownRows().size(), 4u) << "presenting loads the list";
        tapNode(board()->uiNode->childNode(back));
        run(1.2);
        EXPECT_EQ(scene_->mainNode->objectPresenting, scene_->homeNode);
        EXPECT_TRUE(view->isHidden());
    }

    // Without a Facebook token and profile the game service's leaderboards open instead.
    FacebookPlatform::setCurrentAccessToken(std::nullopt);
    // Lets work queued by the loss of the token run before the screen is asked for.
    drainAll();
    // The calls are cleared after the drain, so the comparison at the end sees only what the
    // opening itself asked for.
    services_->calls.clear();
    showLeaderboard();
    EXPECT_EQ(scene_->mainNode->objectPresenting, scene_->homeNode);
    EXPECT_EQ(services_->calls, std::vector<std::string>{"leaderboard none"});
}
