/*
 * Drives the game list manager against a scripted server and checks three places where its state
 * shows: the lists in memory, the same lists in the user defaults file, and the icon files. Tests
 * put stored lists, icon files and server routes in place before calling Manager::create(),
 * because creation loads the lists and sets off the lookups. Replies arrive while the test thread
 * sits in waitUntil, so expectations about them come after a wait. Console and system log lines
 * serve as evidence of downloads that started, failed or never began.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "crosspromo/CrossPromoTestSupport.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "zpsdk/NewGame_MoreGames/HVMoreGameManager.h"

namespace {

using Manager = HVMoreGameManager;
using Texts = std::vector<std::string>;

// Records the indices it is told about. It has to be built on the thread where the calls are
// expected, since testThread is taken at construction.
class Listener : public HVMoreGameManagerDelegate {
public:
    void moreGameIconDidDownload(int index) override {
        indices.push_back(index);
        // The flag is combined with its old value, so one call from another thread leaves it false
        // for good.
        onTestThread = onTestThread && std::this_thread::get_id() == testThread;
    }
    std::vector<int> indices;
    bool onTestThread = true;
    std::thread::id testThread = std::this_thread::get_id();
};

std::string lookupTarget(const std::string& bundleId) { return "/store/lookup?bundleId=" + bundleId; }

// trackIdJson goes in raw, so the caller picks its JSON type: 123 becomes a number, while "77"
// with its quotes becomes text. The name and link are placed between quotes without escaping and
// must hold no quote or backslash.
std::string reply(const std::string& trackIdJson, const std::string& name, const std::string& link) {
    return httpAnswer("200 OK", R"({"resultCount":1,"results":[{"trackId":)" + trackIdJson + R"(,"trackName":")" +
                                    name + R"(","artworkUrl512":")" + link + R"("}]})");
}

Value texts(const Texts& list) {
    Array a;
    for (const auto& t : list) a.emplace_back(t);
    return Value(std::move(a));
}

// The list as the file on disk holds it (a second store reading the same file).
Texts onDisk(const char* key) {
    // Pending changes are written out first, so the file matches memory from here on. A test that
    // wants to know whether the manager saved by itself must look at isDirty() before calling
    // this.
    UserDefaults::standard().flush();
    UserDefaults fresh(UserDefaults::standard().path());
    Texts out;
    // A missing key or a value that is no array gives an empty list. An entry of another type
    // becomes a marker, so it cannot pass for an empty string.
    if (const auto v = fresh.object(key); v && v->asArray())
        for (const auto& e : *v->asArray()) out.push_back(e.asText() ? *e.asText() : "<not text>");
    return out;
}

class GameListTest : public CrossPromoTest {
protected:
    void store(const char* key, const Texts& list) { UserDefaults::standard().set(key, texts(list)); }
    void storeIcon(int index, const UIImage& picture) {
        // A failed assertion leaves only this helper; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(HVAPIClient::saveImage(picture, Manager::iconFileName(index)));
    }
    std::optional<UIImage> iconFile(int index) {
        return UIImage::fromData(readFile(HVAPIClient::imagePath(Manager::iconFileName(index))));
    }
};

TEST_F(GameListTest, FirstLaunchLooksUpTheBuiltInGamesAndStoresEmptyLists) {
    // No remote list at all (no defaults registered either).
    auto manager = Manager::create();
    EXPECT_EQ(consoleLinesContaining("what wrong?"), 1);
    const Texts builtIn = HVAppConfig::splitAtCommas(Manager::kBuiltInBundleIDs);
    ASSERT_EQ(builtIn.size(), 4u);
    EXPECT_EQ(manager->bundleIDs, builtIn);
    const Texts empty(4, "");
    EXPECT_EQ(manager->appIDs, empty);
    EXPECT_EQ(manager->gameNames, empty);
    EXPECT_EQ(manager->gameImageLinks, empty);
    EXPECT_EQ(manager->icons.size(), 4u);
    EXPECT_FALSE(UserDefaults::standard().isDirty()) << "the lists are synchronised at once";
    for (const char* key : {Manager::kImageLinksKey, Manager::kNamesKey, Manager::kAppIdsKey})
        EXPECT_EQ(onDisk(key), empty) << key;

    // Every game is looked up once; unknown games (404 pages here) change nothing.
    ASSERT_TRUE(waitUntil([&] { return server_.heads().size() == 4; }));
    for (const auto& id : builtIn) EXPECT_EQ(server_.hits(lookupTarget(id)), 1) << id;
    // The condition is never true, so this simply waits out its limit. The requests counted above
    // have reached the server, but their replies may still be on the way.
    waitUntil([] { return false; }, 0.05);
    EXPECT_EQ(manager->appIDs, empty);
    EXPECT_EQ(manager->gameNames, empty);
}

TEST_F(GameListTest, StoredListsAreFittedToTheRemoteGames) {
    HVAPIClient::setLookupEndpoint(std::nullopt);  // no lookups: only the loading is looked at
    setRemoteGames("com.a,com.b");
    store(Manager::kImageLinksKey, {"l1", "l2", "l3"});                    // longer: cut
    store(Manager::kNamesKey, {"n1"});                                     // shorter: padded
    UserDefaults::standard().set(Manager::kAppIdsKey, Value(Array{Value("1"), Value(2)}));  // not all text
    auto manager = Manager::create();
    EXPECT_EQ(consoleLinesContaining("what wrong?"), 0);
    EXPECT_EQ(manager->bundleIDs, (Texts{"com.a", "com.b"}));
    EXPECT_EQ(manager->gameImageLinks, (Texts{"l1", "l2"}));
    EXPECT_EQ(manager->gameNames, (Texts{"n1", ""}));
    // One entry that is not text discards the whole list: the valid "1" is lost too, although the
    // length was right.
    EXPECT_EQ(manager->appIDs, (Texts{"", ""}));
    EXPECT_EQ(onDisk(Manager::kAppIdsKey), (Texts{"", ""}));
}

TEST_F(GameListTest, ReplyUpdatesTheGameAndAChangedIconReplacesItsFile) {
    setRemoteGames("com.a,com.b,com.c");
    // The first link differs from the one in the coming reply, which is what makes the manager
    // fetch that icon.
    store(Manager::kImageLinksKey, {"https://old.example/a.png", "https://old.example/b.png", ""});
    store(Manager::kNamesKey, {"old a", "old b", "old c"});
    store(Manager::kAppIdsKey, {"1", "2", "3"});
    storeIcon(0, testPicture(1));
    const UIImage fresh = testPicture(9);
    server_.route("/a.png", httpAnswer("200 OK", pngOf(fresh)));
    server_.route(lookupTarget("com.a"), reply("123", "Tile A", server_.url("/a.png")));
    // This reply has an id and a name but no artwork link. Such a reply is ignored as a whole, so
    // game 1 keeps "2" and "old b" below.
    server_.route(lookupTarget("com.b"), httpAnswer("200 OK", R"({"results":[{"trackId":"9","trackName":"B"}]})"));
    // com.c: a 404 page.

    auto manager = Manager::create();
    auto first = std::make_shared<Listener>();
    auto second = std::make_shared<Listener>();
    manager->listener = first;
    manager->listener = second;  // a newer strip replaces the older one
    // Dropping the lines from creation lets the complete log be compared at the end.
    Console::clear();
    ASSERT_TRUE(waitUntil([&] { return !second->indices.empty(); }));
    // Three lookups and one icon fetch make four requests. The icon can be finished before the
    // other two lookups arrive.
    ASSERT_TRUE(waitUntil([&] { return server_.heads().size() >= 4; }));
    waitUntil([] { return false; }, 0.05);

    EXPECT_EQ(second->indices, std::vector<int>{0});
    EXPECT_TRUE(second->onTestThread) << "the listener is told on the main queue";
    EXPECT_TRUE(first->indices.empty());
    EXPECT_EQ(manager->appIDs, (Texts{"123", "2", "3"}));
    EXPECT_EQ(manager->gameNames, (Texts{"Tile A", "old b", "old c"}));
    EXPECT_EQ(manager->gameImageLinks[0], server_.url("/a.png"));
    ASSERT_TRUE(manager->icons[0]);
    EXPECT_EQ(manager->icons[0]->rgba(), fresh.rgba());
    ASSERT_TRUE(iconFile(0));
    EXPECT_EQ(iconFile(0)->rgba(), fresh.rgba());
    EXPECT_EQ(onDisk(Manager::kImageLinksKey), (Texts{server_.url("/a.png"), "https://old.example/b.png", ""}));
    EXPECT_EQ(onDisk(Manager::kAppIdsKey), (Texts{"123", "2", "3"}));
    // Comparing the whole log fixes the order as well: the download ends, the file is saved, then
    // the index is reported.
    EXPECT_EQ(Console::lines(), (Texts{"Download Started", "a.png", "Download Finished",
                                       "saved image at " + HVAPIClient::imagePath("kHVDocumentSaveImagePrefix_0"),
                                       "downloadedImage Index: 0"}));
}

TEST_F(GameListTest, UnchangedIconIsNotFetchedAgainButReadFromItsFile) {
    setRemoteGames("com.a");
    const UIImage kept = testPicture(5);
    store(Manager::kImageLinksKey, {server_.url("/a.png")});
    storeIcon(0, kept);
    server_.route(lookupTarget("com.a"), reply(R"("77")", "A", server_.url("/a.png")));

    auto manager = Manager::create();
    // The new id shows that the reply was handled; only then does a missing download mean
    // anything.
    ASSERT_TRUE(waitUntil([&] { return manager->appIDs[0] == "77"; }));
    waitUntil([] { return false; }, 0.05);
    EXPECT_EQ(server_.hits("/a.png"), 0);
    EXPECT_EQ(consoleLinesContaining("Download Started"), 0);

    Console::clear();
    const auto icon = manager->icon(0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->rgba(), kept.rgba());
    EXPECT_EQ(manager->icon(0), icon) << "read once, then kept";
    EXPECT_EQ(consoleLinesContaining("loaded image at "), 1);
    // With one game the only valid index is 0, so these are the nearest values past either end.
    for (int outside : {1, -1}) EXPECT_EQ(manager->icon(outside), nullptr);
    EXPECT_EQ(consoleLinesContaining("out of range"), 2);
}

TEST_F(GameListTest, UnusableIconsLeaveTheStoredIconAlone) {
    setRemoteGames("com.a,com.b");
    store(Manager::kImageLinksKey, {"https://old.example/a.png", "https://old.example/b.png"});
    server_.route("/page", httpAnswer("200 OK", "<html>no picture</html>"));
    server_.route(lookupTarget("com.a"), reply("1", "A", "not a url"));
    server_.route(lookupTarget("com.b"), reply("2", "B", server_.url("/page")));

    auto manager = Manager::create();
    auto listener = std::make_shared<Listener>();
    manager->listener = listener;
    // Only the page that is no picture reaches the system log, so this waits for the second game.
    // The extra wait below gives the first one time as well.
    ASSERT_TRUE(waitUntil([] { return !SystemLog::recorded().empty(); }));
    waitUntil([] { return false; }, 0.05);

    EXPECT_EQ(SystemLog::recorded(), Texts{"GameIcon Download Error " + server_.url("/page")});
    EXPECT_EQ(consoleLinesContaining("Download Started"), 1) << "an address that is no URL is skipped";
    EXPECT_EQ(manager->appIDs, (Texts{"1", "2"}));
    EXPECT_EQ(manager->gameNames, (Texts{"A", "B"}));
    // Ids and names were taken over, but the links still name the old icons. They therefore keep
    // differing from the replies, and a later launch tries the fetch again.
    EXPECT_EQ(manager->gameImageLinks, (Texts{"https://old.example/a.png", "https://old.example/b.png"}));
    EXPECT_TRUE(listener->indices.empty());
    EXPECT_FALSE(std::filesystem::exists(HVAPIClient::imagePath(Manager::iconFileName(1))));
}

TEST_F(GameListTest, IconThatCannotBeWrittenIsFetchedAgainNextLaunch) {
    setRemoteGames("com.a");
    const std::filesystem::path documents = Paths::documentsDir();
    std::filesystem::remove_all(documents);
    // With a plain file in place of the folder, saving below it fails even for the superuser, whom
    // permission bits would not stop.
    writeFile(documents, "a file where the folder should be");
    server_.route("/a.png", httpAnswer("200 OK", pngOf(testPicture(4))));
    server_.route(lookupTarget("com.a"), reply("1", "A", server_.url("/a.png")));

    auto manager = Manager::create();
    auto listener = std::make_shared<Listener>();
    manager->listener = listener;
    ASSERT_TRUE(waitUntil([&] { return !listener->indices.empty(); }));
    EXPECT_TRUE(manager->icon(0)) << "this launch still shows the icon";
    // The link is left empty because no file backs it. If the new address were stored, the next
    // launch would take the icon as unchanged and look for a file that does not exist.
    EXPECT_EQ(manager->gameImageLinks, Texts{""});
    EXPECT_EQ(onDisk(Manager::kImageLinksKey), Texts{""});
}

TEST_F(GameListTest, RepliesForAListThatIsGoneAreDropped) {
    setRemoteGames("com.a");
    server_.route(lookupTarget("com.a"), reply("1", "A", server_.url("/a.png")));
    // The manager is released at once, with its lookup already under way. The request still
    // reaches the server, and its reply carries a new link that would start a download if the list
    // were alive.
    Manager::create().reset();
    ASSERT_TRUE(waitUntil([&] { return server_.heads().size() == 1; }));
    waitUntil([] { return false; }, 0.05);
    EXPECT_EQ(consoleLinesContaining("Download Started"), 0);
}

}  // namespace
