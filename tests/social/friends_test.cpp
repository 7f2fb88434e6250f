// The friends request: one at a time, its completion answered once, the friends' records read
// by their Facebook id, and replies that are late, failed or odd.
#include "SocialTestSupport.h"

namespace {

Value friendsReply(const std::vector<Value>& entries) {
    auto reply = Dictionary::make();
    reply->set("data", Value(Array(entries)));
    return reply;
}

Value entry(const std::string& id, const std::string& name, std::optional<std::string> pictureURL = std::nullopt) {
    auto e = Dictionary::make();
    e->set("id", id);
    e->set("name", name);
    e->set("first_name", name.substr(0, name.find(' ')));
    if (pictureURL) {
        auto data = Dictionary::make();
        data->set("url", *pictureURL);
        auto picture = Dictionary::make();
        picture->set("data", data);
        e->set("picture", picture);
    }
    return e;
}

class FriendsTest : public SocialTest {
protected:
    // The player signed in with the friends list loaded, the record of friend 101 stored.
    void SetUp() override {
        SocialTest::SetUp();
        putRecord("f101", "101", 17, 4);
        putRecord("f102", "102", std::nullopt);  // a record without data
        logInAs("100");
        ASSERT_TRUE(manager().myProfile());
    }
    void setReply(Value result, std::optional<FacebookPlatform::Error> error = std::nullopt) {
        FacebookPlatform::setGraphResponder([result, error](const std::string&, const DictionaryPtr&) {
            return std::make_pair(result, error);
        });
    }
    // Forces a fresh request, as a login completion does.
    void forgetFriends() {
        manager().logOut();
        logInAs("100");
    }
};

}  // namespace

TEST_F(FriendsTest, ThreeFriendsInReplyOrderWithTheirRecords) {
    const auto& friends = manager().myFriends();
    ASSERT_TRUE(friends);
    ASSERT_EQ(friends->size(), 3u);
    EXPECT_EQ((*friends)[0]->fb_id, "101");
    EXPECT_EQ((*friends)[1]->fb_id, "102");
    EXPECT_EQ((*friends)[2]->fb_id, "103");
    EXPECT_TRUE((*friends)[0]->firebase_id.empty());
    EXPECT_FALSE((*friends)[0]->isNewAccount);
    EXPECT_EQ((*friends)[0]->firebaseData->get("beststamp_classic"), Value(17));
    for (int i : {1, 2}) {  // no data, no record: no score
        EXPECT_TRUE((*friends)[i]->isNewAccount) << i;
        ASSERT_TRUE((*friends)[i]->firebaseData);
        EXPECT_TRUE((*friends)[i]->firebaseData->empty());
    }

    // Loaded: a later call is answered at once, with no request.
    const int requests = graphRequests();
    int answers = 0;
    manager().fetchFriends([&](bool ok) { answers += ok; });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(graphRequests(), requests);
}

TEST_F(FriendsTest, TheReplyAnswersOnlyTheLastWaitingCompletionOnceAllRecordsAreRead) {
    setReply(friendsReply({entry("101", "Ada Fenwick", "http://127.0.0.1:9/a.png"), entry("102", "Bram Oakes"),
                           entry("103", "Cleo Marsh", "not an address")}));
    FacebookPlatform::setGraphRepliesHeld(true);
    forgetFriends();
    ASSERT_TRUE(manager().isFetchingFriends()) << "the login's request";
    manager().fetchFriends([](bool) { FAIL() << "superseded"; });
    const int requests = graphRequests();
    std::vector<bool> answers;
    manager().fetchFriends([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(graphRequests(), requests) << "one request in flight";
    FacebookPlatform::releaseGraphReplies();
    drainAll();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(manager().isFetchingFriends());
    const auto& friends = *manager().myFriends();
    EXPECT_EQ(friends[0]->avatarURL, "http://127.0.0.1:9/a.png");
    EXPECT_EQ(friends[0]->firstName, "Ada");
    EXPECT_FALSE(friends[2]->avatarURL) << "only a valid address";
}

TEST_F(FriendsTest, OddRepliesAndErrors) {
    struct Case {
        const char* what;
        Value result;
        std::optional<FacebookPlatform::Error> error;
        std::optional<bool> answer;  // none: the completion keeps waiting
        std::optional<size_t> friendsAfter;
        const char* consoleLine;
    };
    const Value notAList = [] { auto d = Dictionary::make(); d->set("data", "x"); return Value(d); }();
    const Case cases[] = {
        {"error", Value(), FacebookPlatform::Error{"graph", 190, "token expired"}, false, std::nullopt, "error------ token expired"},
        {"empty list", friendsReply({}), std::nullopt, true, std::nullopt, nullptr},
        {"data not a list", notAList, std::nullopt, true, std::nullopt, nullptr},
        // However malformed, a reply answers the waiting screen, with no friends.
        {"not a map", Value("garbage"), std::nullopt, true, std::nullopt, nullptr},
        {"no result at all", Value(), std::nullopt, true, std::nullopt, nullptr},
        // An entry without an id is left out; the others still complete the list.
        {"entry without id", friendsReply({Value(Dictionary::make()), entry("101", "Ada Fenwick")}), std::nullopt, true, 1u, nullptr},
        {"only entries without id", friendsReply({Value(Dictionary::make())}), std::nullopt, true, 0u, nullptr},
    };
    // Every case's answer outlives the loop: a completion that a fault left waiting would be
    // answered by a later case's request.
    std::optional<bool> answers[std::size(cases)];
    int calls[std::size(cases)] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        setReply(c.result, c.error);
        forgetFriends();
        Console::clear();
        std::optional<bool>& answer = answers[i];
        int& answered = calls[i];
        manager().fetchFriends([&answer, &answered](bool ok) {
            answer = ok;
            ++answered;
        });
        drainAll();
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(answered, c.answer ? 1 : 0);
        EXPECT_EQ(manager().myFriends() ? std::optional<size_t>(manager().myFriends()->size()) : std::nullopt, c.friendsAfter);
        if (c.consoleLine) { EXPECT_TRUE(Console::contains(c.consoleLine)); }
        EXPECT_EQ(manager().isFetchingFriends(), !c.answer.has_value());
    }
}

TEST_F(FriendsTest, AFriendRecordThatCannotBeReadCountsAsNoScore) {
    FacebookPlatform::setGraphRepliesHeld(true);
    forgetFriends();
    std::optional<bool> answer;
    manager().fetchFriends([&](bool ok) { answer = ok; });
    db().setFailure("offline");
    FacebookPlatform::releaseGraphReplies();
    drainAll();
    db().setFailure(std::nullopt);
    EXPECT_EQ(answer, true) << "the waiting screen is answered";
    EXPECT_TRUE(manager().myFriends()->front()->isNewAccount);
}

TEST_F(FriendsTest, ARequestLeftWaitingForOneAccountIsAnsweredForTheNext) {
    // Replies name the account they were asked for.
    FacebookPlatform::setGraphResponder([](const std::string&, const DictionaryPtr&) {
        const bool forA = FacebookPlatform::currentAccessToken()->userID == "100";
        return std::make_pair(friendsReply({forA ? entry("101", "Ada Fenwick") : entry("301", "Dee Pine")}),
                              std::optional<FacebookPlatform::Error>{});
    });
    FacebookPlatform::setGraphRepliesHeld(true);
    forgetFriends();  // A's login asks for friends; the reply is held back
    ASSERT_TRUE(manager().isFetchingFriends());
    std::vector<bool> answers;
    manager().fetchFriends([&](bool ok) { answers.push_back(ok); });  // the leaderboard waits

    logInAs("200");  // B's login completion asks again for the waiting leaderboard
    EXPECT_TRUE(answers.empty());
    EXPECT_GE(FacebookPlatform::releaseGraphReplies(), 2u);  // A's first, then B's
    drainAll();
    EXPECT_EQ(manager().myProfile()->fb_id, "200");
    EXPECT_EQ(answers, std::vector<bool>{true});
    ASSERT_TRUE(manager().myFriends());
    ASSERT_EQ(manager().myFriends()->size(), 1u);
    EXPECT_EQ(manager().myFriends()->front()->fb_id, "301") << "B's friends, not A's";
}
