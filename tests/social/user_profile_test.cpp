// UserProfile: what it takes from the platform profile, the writes of saveCloudData, and the
// avatar download (once per profile, handed back on the main thread, cached).
#include <chrono>
#include <thread>

#include "SocialTestSupport.h"
#include "platform/foundation/Http.h"
#include "player/QVLUserData.h"
#include "support/LoopbackServer.h"
#include "support/Patience.h"
#include "support/Pictures.h"

namespace {

// A 2 x 1 PNG.
std::string pngBytes() {
    // Four bytes a pixel in the order red, green, blue, alpha: the left pixel is opaque red, the
    // right one opaque blue. The download test recognises the picture by its width of 2 and by the
    // right pixel, which reads back as 0x0000ffff.
    UIImage image(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    return *image.pngData();
}

// Turns HTTP on for the length of each test, because the avatar tests fetch from a loopback
// server, and puts the former setting back afterwards.
class UserProfileTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // Read before the switch is changed, since TearDown restores this value.
        httpWasOn_ = Http::isEnabled();
        Http::setEnabled(true);
    }
    void TearDown() override {
        Http::setEnabled(httpWasOn_);
        SocialTest::TearDown();
    }
    // Drains until the condition holds, at most kPatienceSeconds.
    template <class F>
    bool waitFor(F done) {
        // The condition is tested before each sleep, so one that already holds returns without
        // draining the queue. It is evaluated many times and should therefore have no side
        // effects.
        for (int i = 0; i < kPatiencePolls && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            MainQueue::main().drain(FrameClock::now());
        }
        // Asked once more because the last drain may have fulfilled the condition after the loop's
        // final test.
        return done();
    }
    bool httpWasOn_ = false;
};

}  // namespace

TEST_F(UserProfileTest, ThePlayersProfileComesFromThePlatformProfile) {
    FacebookPlatform::Profile p;
    p.userID = "100";
    p.name = "Ann Alder";
    p.middleName = "B";
    p.imageURL = "https://pictures.example/100";
    const UserProfile profile(p);
    EXPECT_EQ(profile.fb_id, "100");
    EXPECT_EQ(profile.name, "Ann Alder");
    EXPECT_EQ(profile.middleName, "B");
    // The platform profile was given no first name, so the field stays unset rather than becoming
    // an empty string.
    EXPECT_FALSE(profile.firstName);
    EXPECT_EQ(profile.avatarURL, "https://pictures.example/100?type=normal&width=100&height=100");
    EXPECT_TRUE(profile.isNewAccount);
    EXPECT_FALSE(profile.firebaseData);
    // Without an image address there is nothing to append the size query to, so no avatar address
    // results.
    EXPECT_FALSE(UserProfile(FacebookPlatform::Profile{}).avatarURL);
}

TEST_F(UserProfileTest, SaveWritesEachDataEntryThenTheFacebookId) {
    signInToCloud("u7");
    auto profile = std::make_shared<UserProfile>();
    profile->firebase_id = "u7";
    profile->fb_id = "100";
    profile->saveCloudData();
    // firebaseData is still null here, and that alone stops the save, although both ids are set.
    EXPECT_TRUE(stored({"users"}).isNull()) << "no data: not even the id is written";

    profile->firebaseData = Dictionary::make();
    profile->firebaseData->set("beststamp_classic", 12);
    profile->firebaseData->set("beststamp_relax", 3);
    // The slash would split the key into two path steps. The entry is dropped alone: the two good
    // stamps and the Facebook id are still written.
    profile->firebaseData->set("bad/key", 1);
    profile->saveCloudData();
    EXPECT_EQ(stored({"users", "u7", "data", "beststamp_classic"}), Value(12));
    EXPECT_EQ(stored({"users", "u7", "data", "beststamp_relax"}), Value(3));
    EXPECT_EQ(stored({"users", "u7", "fb_id"}), Value("100"));
    EXPECT_EQ(stored({"users", "u7", "data"}).asDictionary()->size(), 2u) << "the unsafe key is skipped";
    EXPECT_TRUE(Console::contains("skipped the data key"));
}

TEST_F(UserProfileTest, TwoCallsShareOneDownloadAndLaterCallsGetTheCachedPicture) {
    // A second download would find nobody to accept it, so two pictures from this server mean that
    // the calls shared one.
    OneShotServer server(httpAnswer("200 OK", pngBytes()));  // answers a single connection
    auto profile = std::make_shared<UserProfile>();
    profile->fb_id = "101";
    profile->avatarURL = server.url("/101.png");
    std::vector<std::optional<UIImage>> got;
    profile->loadAvatar([&](const std::optional<UIImage>& i) { got.push_back(i); });
    profile->loadAvatar([&](const std::optional<UIImage>& i) { got.push_back(i); });
    profile->loadAvatar();  // an empty slot waits as well
    // Nothing has drained the main queue yet, so no completion can have run. They run inside
    // waitFor, on this thread, which is why the vector needs no lock.
    EXPECT_TRUE(got.empty());
    // Two answers for three calls: the call without a completion adds nothing to the vector.
    ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
    ASSERT_TRUE(got[0] && got[1]);
    EXPECT_EQ(got[0]->pixelWidth(), 2);
    EXPECT_EQ(got[1]->pixelAt(1, 0), 0x0000ffffu);
    EXPECT_EQ(consoleLinesContaining("getAvatarImage 101 run dispatchQueue"), 1);

    profile->loadAvatar([&](const std::optional<UIImage>& i) { got.push_back(i); });
    ASSERT_EQ(got.size(), 3u) << "cached: at once";
    EXPECT_TRUE(got[2]);
}

TEST_F(UserProfileTest, AFailedDownloadCachesNothing) {
    struct Case {
        const char* what;
        std::string answer;
        const char* line;  // the one console line besides the avatar's own
    };
    const Case cases[] = {
        {"not a picture", httpAnswer("200 OK", "<html>"), nullptr},
        {"not found", httpAnswer("404 Not Found", ""), nullptr},
        {"a picture too large to decode", httpAnswer("200 OK", pngClaiming(30000, 30000)),
         "is not decoded: 30000 x 30000 pixels is more than the 16777216 a picture may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, because the count of "UIImage: " lines below must not include
        // those of the case before.
        Console::clear();
        OneShotServer server(c.answer);
        auto profile = std::make_shared<UserProfile>();
        profile->avatarURL = server.url("/a.png");
        int calls = 0;
        // Starts as true so that only a completion called without a picture can make it false.
        bool gotImage = true;
        profile->loadAvatar([&](const std::optional<UIImage>& i) {
            ++calls;
            gotImage = i.has_value();
        });
        ASSERT_TRUE(waitFor([&] { return calls == 1; }));
        EXPECT_FALSE(gotImage);
        EXPECT_FALSE(profile->cachedAvatar());
        // Only the oversized picture is reported: 30000 x 30000 is 900,000,000 pixels, far over
        // the limit. The HTML body and the 404 fail without such a line.
        EXPECT_EQ(consoleLinesContaining("UIImage: "), c.line ? 1 : 0);
        if (c.line) { EXPECT_TRUE(Console::contains("UIImage: " + server.url("/a.png") + " " + c.line)); }
    }
    // Without an address the answer is at once.
    auto none = std::make_shared<UserProfile>();
    bool answered = false;
    none->loadAvatar([&](const std::optional<UIImage>& i) { answered = !i; });
    // Checked with no drain in between, so the completion must have run inside loadAvatar itself.
    EXPECT_TRUE(answered);
}

// The player data as the real manager's delegate: a login merges the device's and the record's
// best stamps and the record ends up holding the merged numbers.
TEST_F(UserProfileTest, LoginThroughThePlayerDataMergesWithTheRecord) {
    struct Case {
        const char* what;
        bool recordExists;
        int localClassic, cloudClassic;
        // The higher of the two classic stamps. Without a record the local one stands, and
        // cloudClassic is not used.
        int want;
    };
    const Case cases[] = {
        {"cloud higher", true, 5, 40, 40},
        {"local higher", true, 50, 40, 50},
        {"new account", false, 12, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager().logOut();
        const std::string uid = uidOf("100");
        // Writing a null value empties the users node, so a record left by the previous case
        // cannot take part in this merge.
        db().serviceReference().child("users").setValue(Value());
        if (c.recordExists) putRecord(uid, "100", c.cloudClassic, 1);
        auto data = std::make_shared<QVLUserData>();
        manager().setDelegate(data);
        // The local stamps are set before the login, since the merge happens during it.
        data->setBestStamp(c.localClassic, QVLGameMode::classic);
        data->setBestStamp(0, QVLGameMode::relax);
        logInAs("100");
        EXPECT_EQ(data->bestStamp(QVLGameMode::classic), c.want);
        EXPECT_EQ(stored({"users", uid, "data", "beststamp_classic"}), Value(c.want));
        // The relax stamp is 0 on the device and 1 in a stored record, so the merge gives 1 with a
        // record and 0 for a new account.
        EXPECT_EQ(stored({"users", uid, "data", "beststamp_relax"}), Value(c.recordExists ? 1 : 0));
        EXPECT_EQ(stored({"users", uid, "fb_id"}), Value("100"));

        // A better game afterwards goes up with the game's end.
        data->setBestStamp(c.want + 10, QVLGameMode::classic);
        data->uploadBestStamps();
        // Read before the queue is drained: the upload reaches the database within the call. In
        // the first case the merged 40 has become 50.
        EXPECT_EQ(stored({"users", uid, "data", "beststamp_classic"}), Value(c.want + 10));
        drainAll();
        EXPECT_EQ(data->bestStamp(QVLGameMode::classic), c.want + 10) << "the echo of the upload changes nothing";
    }
}
