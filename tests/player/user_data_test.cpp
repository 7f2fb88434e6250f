/*
 * Checks the per-mode player data kept by QVLUserData: play counts, best stamps and scores, the
 * analytics events derived from them, and the merge of best stamps with a signed-in profile. The
 * object under test is one instance for the whole process, but its values are looked up in the
 * standard user defaults on each call, so a fresh data folder gives each test zeros. Cloud traffic
 * is replaced by a profile that counts its saves. The account manager and the label refresher are
 * static as well and are removed after each test.
 */
#include <algorithm>

#include "PlayerTestSupport.h"
#include "player/QVLBoardConst.h"
#include "player/QVLUserData.h"

namespace {

// A signed-in player whose cloud saves are counted instead of sent.
struct CountingProfile : UserProfile {
    int saves = 0;
    void saveCloudData() override { ++saves; }
};

struct SignedInManager : FacebookAccountManager {
    // Null until a test assigns it, which stands for nobody being signed in. Tests swap the
    // profile without installing the manager again.
    UserProfilePtr profile;
    UserProfilePtr myProfile() const override { return profile; }
};

std::shared_ptr<CountingProfile> profileWith(bool isNew, std::optional<int> classic,
                                             std::optional<int> relax) {
    auto p = std::make_shared<CountingProfile>();
    p->isNewAccount = isNew;
    p->firebaseData = Dictionary::make();
    // An empty optional leaves the key out altogether, which is not the same as storing a 0.
    if (classic) p->firebaseData->set("beststamp_classic", *classic);
    if (relax) p->firebaseData->set("beststamp_relax", *relax);
    return p;
}

class UserDataTest : public PlayerTest {
protected:
    void TearDown() override {
        FacebookAccountManager::install(nullptr);
        // The refresher may capture a local of the test body by reference, so it must not outlive
        // the test.
        QVLUserData::setBestLabelRefresher(nullptr);
        PlayerTest::TearDown();
    }
    // Bound when the fixture is constructed, which is before SetUp opens the data folder. That
    // works because no stored value is kept in the object.
    QVLUserData& data = QVLUserData::shared();
};

}  // namespace

TEST(GameMode, RawValuesAndWords) {
    EXPECT_EQ(gameModeFromRaw(3), QVLGameMode::match3);
    EXPECT_EQ(gameModeFromRaw(0), QVLGameMode::classic);
    // An unknown raw value gives an empty optional, so callers must check the result. 4 is the
    // first value past the last mode.
    for (long long bad : {4LL, 5LL, -1LL}) EXPECT_FALSE(gameModeFromRaw(bad)) << bad;
    EXPECT_EQ(modeKey("haveSavedGame", QVLGameMode::match3), "haveSavedGame_match3");
    EXPECT_EQ(modeKey("QVLPlayCount", QVLGameMode::relax), "QVLPlayCount_relax");
    EXPECT_EQ(modeWord(QVLGameMode::tetris), "tetris");

    // The raw values have a gap: 10 is valid while 3 and 9 are not, so a plain range check would
    // accept values that have no type.
    EXPECT_EQ(boardCellMoldTypeFromRaw(10), QVLBoardCellMoldType::disableMoldForTutorial);
    EXPECT_EQ(boardCellMoldTypeFromRaw(2), QVLBoardCellMoldType::stock);
    for (long long bad : {3LL, 9LL, -1LL, 11LL}) EXPECT_FALSE(boardCellMoldTypeFromRaw(bad)) << bad;
}

TEST_F(UserDataTest, MilestonesAreTheFiftySixPlayCounts) {
    const auto& m = QVLUserData::playCountMilestones();
    // The order matters because the lookups below use a binary search.
    EXPECT_TRUE(std::is_sorted(m.begin(), m.end()));
    EXPECT_EQ(m.front(), 2);
    // The steps widen along the list. Counts 2 to 30 take indexes 0 to 28; 40 at index 29 and 200
    // at index 36 leave room for the tens up to 100, and 1000 at index 44 fits steps of one
    // hundred.
    EXPECT_EQ(m[28], 30);   // every count 2 to 30
    EXPECT_EQ(m[29], 40);
    EXPECT_EQ(m[36], 200);
    EXPECT_EQ(m[44], 1000);
    EXPECT_EQ(m[45], 2000);
    EXPECT_EQ(m.back(), 200000);
    for (int absent : {1, 31, 35, 150, 1500, 6000, 60000}) EXPECT_FALSE(std::binary_search(m.begin(), m.end(), absent)) << absent;
}

TEST_F(UserDataTest, PlayCountsLogTheirMilestonesToTheAnalyticsFile) {
    for (auto mode : kAllGameModes) {
        EXPECT_EQ(data.modePlayCount(mode), 0);
        EXPECT_EQ(data.bestStamp(mode), 0);
    }
    data.increaseModePlayCount(QVLGameMode::classic);
    EXPECT_TRUE(Analytics::recorded().empty()) << "no milestone at 1";
    data.increaseModePlayCount(QVLGameMode::classic);
    EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{"PLAY_classic_2"});

    // The events are lines of the analytics file in the state folder.
    const std::string file = readFile(dir_ / "state" / "quorvel" / "analytics.jsonl");
    EXPECT_NE(file.find("\"name\":\"PLAY_classic_2\""), std::string::npos) << file;

    Analytics::clearRecorded();
    // Setting a count logs nothing, even though 30 is a milestone. Only the increase to 40 does,
    // so PLAY_relax_40 is the single event expected below.
    data.setModePlayCount(30, QVLGameMode::relax);
    data.increaseModePlayCount(QVLGameMode::relax);  // 31: none
    data.setModePlayCount(39, QVLGameMode::relax);
    data.increaseModePlayCount(QVLGameMode::relax);  // 40
    EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{"PLAY_relax_40"});
    EXPECT_EQ(data.modePlayCount(QVLGameMode::relax), 40);
    EXPECT_EQ(data.modePlayCount(QVLGameMode::classic), 2) << "modes count apart";
}

TEST_F(UserDataTest, StoredValuesSurviveAReloadAndOddKindsReadAsZero) {
    data.setBestStamp(37, QVLGameMode::tetris);
    data.setModePlayCount(5, QVLGameMode::match3);
    // Dropping the store in memory forces the next access to read the file. data is still the same
    // object, so a value cached in it would go unnoticed here but for the new values set below.
    UserDefaults::resetStandard();  // a relaunch: the store is read back from its file
    EXPECT_EQ(data.bestStamp(QVLGameMode::tetris), 37);
    EXPECT_EQ(data.modePlayCount(QVLGameMode::match3), 5);

    auto& store = UserDefaults::standard();
    // Text that holds a number is converted, so "12" reads as 12, while a word or an array reads
    // as 0 instead of failing.
    store.set("QVLPlayCount_classic", "12");
    store.set("QVLPlayCount_relax", "twelve");
    store.set("kQVLUserDefaultBestStamp10_classic", Array{Value(3)});
    EXPECT_EQ(data.modePlayCount(QVLGameMode::classic), 12);
    EXPECT_EQ(data.modePlayCount(QVLGameMode::relax), 0);
    EXPECT_EQ(data.bestStamp(QVLGameMode::classic), 0);
}

TEST_F(UserDataTest, ClassicBestScoreFallsBackToTheEarlierVersionsKey) {
    auto& store = UserDefaults::standard();
    store.set(kQVLLegacyBestScoreKey, 1234);
    store.set("kQVLUserDefaultBestScore_relax", 0);
    // Reading the best has a side effect: with no classic entry stored, the legacy value is
    // returned and also written under the classic key, as the next check shows.
    EXPECT_EQ(data.bestScore(QVLGameMode::classic), 1234);
    EXPECT_EQ(store.integer("kQVLUserDefaultBestScore_classic"), 1234);
    EXPECT_EQ(data.bestScore(QVLGameMode::relax), 0) << "only classic migrates";

    store.set("kQVLUserDefaultBestScore_classic", 50);
    EXPECT_EQ(data.bestScore(QVLGameMode::classic), 50) << "a stored best wins over the legacy one";
}

TEST_F(UserDataTest, GameEndEvents) {
    using V = std::vector<std::string>;
    // There is one event for each half minute from 25 min down to the last limit that is not below
    // the playing time. For 100.7 s that limit is 120 s, so (1500 - 120) / 30 + 1 = 47 names. Zero
    // stamps add none.
    const V t100 = QVLUserData::gameEndEventNames(QVLGameMode::relax, 0, 100.7);
    ASSERT_EQ(t100.size(), 47u);
    EXPECT_EQ(t100.front(), "END_relax_25m");
    EXPECT_EQ(t100[1], "END_relax_24m_30s");
    EXPECT_EQ(t100.back(), "END_relax_2m");

    // The limit is inclusive: exactly 1500 s still earns the 25-minute event, and one second more
    // earns nothing.
    EXPECT_EQ(QVLUserData::gameEndEventNames(QVLGameMode::classic, 0, 1500.0), V{"END_classic_25m"});
    EXPECT_EQ(QVLUserData::gameEndEventNames(QVLGameMode::classic, 0, 1501.0), V{});
    const V shortGame = QVLUserData::gameEndEventNames(QVLGameMode::classic, 0, 12.0);
    EXPECT_EQ(shortGame.size(), 50u);
    EXPECT_EQ(shortGame.back(), "END_classic_30s");

    struct Case {
        int stamps;
        const char* event;  // null: none
    };
    // Stamp counts are rounded down to a limit: 37 gives 30 and 199 gives 190. Above 200 the
    // limits lie further apart, so 219 gives 200, and 950 stops at the top one, 600. Below 5 there
    // is no event.
    for (const Case c : {Case{37, "END_match3_30tens"}, Case{4, nullptr}, Case{5, "END_match3_5tens"},
                         Case{950, "END_match3_600tens"}, Case{219, "END_match3_200tens"},
                         Case{199, "END_match3_190tens"}}) {
        // At 5000 s the game is past every time limit, which leaves the stamp event alone in the
        // list.
        const V names = QVLUserData::gameEndEventNames(QVLGameMode::match3, c.stamps, 5000.0);
        EXPECT_EQ(names, c.event ? V{c.event} : V{}) << c.stamps;
    }

    // Logged for real, after the upload (nobody is signed in, so only the events happen).
    data.logGameEndEvents(QVLGameMode::classic, 37, 1490.2);
    EXPECT_EQ(Analytics::recordedNames(), (V{"END_classic_25m", "END_classic_30tens"}));
    const std::string file = readFile(dir_ / "state" / "quorvel" / "analytics.jsonl");
    EXPECT_NE(file.find("END_classic_30tens"), std::string::npos);
}

TEST_F(UserDataTest, CloudMergeOnLoginAndAccountSwitch) {
    struct Case {
        const char* what;
        bool switchAccount;
        bool isNew;
        int localClassic, localRelax;
        std::optional<int> cloudClassic, cloudRelax;
        int wantClassic, wantRelax;  // local and cloud agree afterwards
    };
    // A login keeps the higher value for each mode, so local 12 against cloud 20 gives 20. A
    // switch takes the cloud's values even when lower, and a missing key counts as 0, so relax
    // drops from 8 to 0. A new account ignores the cloud, even at 99, and receives the local
    // bests.
    const Case cases[] = {
        {"login, cloud higher", false, false, 12, 0, 20, std::nullopt, 20, 0},
        {"login, local higher", false, false, 30, 7, 20, 3, 30, 7},
        {"login, new record", false, true, 12, 3, 99, 99, 12, 3},
        {"switch, cloud wins", true, false, 30, 8, 20, std::nullopt, 20, 0},
        {"switch, new record", true, true, 30, 8, std::nullopt, std::nullopt, 30, 8},
    };
    int refreshed = 0;
    QVLUserData::setBestLabelRefresher([&] { ++refreshed; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data.setBestStamp(c.localClassic, QVLGameMode::classic);
        data.setBestStamp(c.localRelax, QVLGameMode::relax);
        auto profile = profileWith(c.isNew, c.cloudClassic, c.cloudRelax);
        // Reset after the local bests are stored, so the count covers the merge alone and must be
        // exactly one for either path.
        refreshed = 0;
        if (c.switchAccount)
            data.FacebookAccountManagerSwitchToOtherAccount(profile);
        else
            data.FacebookAccountManagerLogInAccount(profile);
        EXPECT_EQ(data.bestStamp(QVLGameMode::classic), c.wantClassic);
        EXPECT_EQ(data.bestStamp(QVLGameMode::relax), c.wantRelax);
        EXPECT_EQ(profile->firebaseData->get("beststamp_classic"), Value(c.wantClassic));
        EXPECT_EQ(profile->firebaseData->get("beststamp_relax"), Value(c.wantRelax));
        EXPECT_EQ(refreshed, 1);
        EXPECT_EQ(profile->saves, 0) << "the manager saves after the merge, not the player data";
    }

    // A profile without cloud data gets a dictionary before the first write.
    auto bare = std::make_shared<CountingProfile>();
    data.FacebookAccountManagerLogInAccount(bare);
    ASSERT_TRUE(bare->firebaseData);
    // Only classic and relax have a cloud copy; the other modes add no keys.
    EXPECT_EQ(bare->firebaseData->size(), 2u);
}

TEST_F(UserDataTest, UploadRaisesTheCloudCopiesOfTheSignedInPlayer) {
    auto manager = std::make_shared<SignedInManager>();
    FacebookAccountManager::install(manager);
    data.setBestStamp(60, QVLGameMode::classic);
    data.setBestStamp(5, QVLGameMode::relax);

    data.uploadBestStamps();  // nobody signed in yet: nothing to do, nothing breaks

    // Classic is below the local 60 and relax equals the local 5, so a single raised value is
    // enough to cause one save.
    auto lower = profileWith(false, 50, 5);
    manager->profile = lower;
    data.uploadBestStamps();
    EXPECT_EQ(lower->firebaseData->get("beststamp_classic"), Value(60));
    EXPECT_EQ(lower->saves, 1);

    // The upload never lowers a cloud value: both are above the local bests and stay as they are.
    auto higher = profileWith(false, 70, 9);
    manager->profile = higher;
    data.uploadBestStamps();
    EXPECT_EQ(higher->firebaseData->get("beststamp_classic"), Value(70));
    EXPECT_EQ(higher->saves, 0) << "nothing changed, nothing saved";

    auto same = profileWith(false, 60, 5);
    manager->profile = same;
    data.uploadBestStamps();
    EXPECT_EQ(same->firebaseData->get("beststamp_classic"), Value(60));
    EXPECT_EQ(same->saves, 0) << "the cloud already holds the local bests: no upload";

    // Classic stays at 70, above the local 60, so the one save comes from relax alone, where text
    // takes the place of a number.
    auto missing = profileWith(false, 70, std::nullopt);
    missing->firebaseData->set("beststamp_relax", "five");  // not an integer: replaced
    manager->profile = missing;
    data.logGameEndEvents(QVLGameMode::relax, 0, 0.0);  // the game end uploads too
    EXPECT_EQ(missing->firebaseData->get("beststamp_relax"), Value(5));
    EXPECT_EQ(missing->saves, 1);
}

TEST_F(UserDataTest, TheSharedInstanceListensToTheAccountManager) {
    // Created before (by the fixture) and still the delegate after a manager is installed.
    FacebookAccountManager::install(std::make_shared<SignedInManager>());
    auto delegate = FacebookAccountManager::shared().delegate();
    // The cast matters because a base class pointer can differ in address from the object itself;
    // both sides must be the same delegate pointer to compare equal.
    EXPECT_EQ(delegate.get(), static_cast<FacebookAccountManagerDelegate*>(&data));
}
