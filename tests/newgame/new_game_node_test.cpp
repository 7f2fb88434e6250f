// The new-game nodes built from the shipped scene files against the loopback store: remote value,
// cache, lookup answers, icon downloads, the appear and pulse actions, taps; and the animated
// node's GIF decoding, fitting, cache and fallback.
#include <algorithm>
#include <filesystem>

#include "newgame/NewGameTestSupport.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "support/Pictures.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameGifNode.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"
#include "zpsdk/ZPButton.h"

namespace fs = std::filesystem;

namespace {

// Wraps raw JSON members in a lookup reply with one result: "trackId":"42" becomes
// {"resultCount":1,"results":[{"trackId":"42"}]}. Nothing is escaped or checked, so fields must be
// valid members without outer braces or a trailing comma.
std::string lookupAnswer(const std::string& fields) {
    return httpAnswer("200 OK", R"({"resultCount":1,"results":[{)" + fields + "}]}");
}

// Gives a test a placeholder node under a parent, one icon on the loopback server, and helpers to
// set the remote value and the store's answer. A test sets both before it calls create, then
// waits, because the lookup and the download finish later.
class NewGameNodeTest : public HostedTest {
protected:
    void SetUp() override {
        HostedTest::SetUp();
        // The name and position set here are what the created node is expected to take over, along
        // with the placeholder's parent.
        place_ = SKNode::make<SKNode>();
        place_->setName("newGameNode");
        place_->setPosition({200, 300});
        holder_->addChild(place_);
        art_ = server_.url("/art/icon.png");
        // Picture 5 is what the server gives; the tests put pictures 1 and 2 in the cache.
        // Comparing pixels therefore tells a downloaded icon from a cached one.
        server_.route("/art/icon.png", httpAnswer("200 OK", pngOf(testPicture(5))));
    }
    // The value is one text with comma-separated parts: the bundle identifier, then an optional
    // display name, then for the animated node the GIF address, as in "com.promo.game,Promo Name".
    void setRemote(HVAppConfig::Key key, const std::string& value) {
        Dictionary d;
        d.set(HVAppConfig::keyName(key), Value(value));
        config_.setDefaults(d);
    }
    // The query is part of the route, so an answer belongs to this one bundle identifier. The
    // identifier goes in unencoded and must need no escaping in an address.
    void answerLookup(const std::string& bundleId, const std::string& fields) {
        server_.route("/store/lookup?bundleId=" + bundleId, lookupAnswer(fields));
    }
    // trackId is a JSON integer here, while the cache test below sends it as text, so both forms
    // get exercised. An empty art gives an empty artworkUrl512 member, not a missing one.
    std::string artFields(const std::string& art) const {
        return R"("trackId":123456,"trackName":"Store Name","artworkUrl512":")" + art + "\"";
    }
    static std::optional<std::string> stored(const std::string& key) { return UserDefaults::standard().string(key); }
    static std::string labelText(const HVNewGameNode& node) {
        auto label = node.mainNode->childNodeAs<SKLabelNode>(".//lbName");
        return label ? label->text().value_or("") : "<none>";
    }
    // Lets the lookup, the download and the display update land.
    void settle() { waitUntil([] { return false; }, 0.3); }

    SKNodePtr holder_ = SKNode::make<SKNode>();
    SKNodePtr place_;
    std::string art_;
};

TEST_F(NewGameNodeTest, WithoutARemoteValueNothingIsLookedUpAndTheNodeStaysHidden) {
    // A picture is in the cache on purpose: with no remote value, even that must not bring the
    // node out.
    ASSERT_TRUE(HVAPIClient::saveImage(testPicture(1), "kHVDocumentNewGameSavedImage"));
    auto node = HVNewGameNode::create(place_, "HVNewGameNode.sks");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->parent(), holder_.get());
    EXPECT_EQ(node->position(), (CGPoint{200, 300}));
    EXPECT_EQ(node->name(), "newGameNode");
    EXPECT_TRUE(node->button) << "the holder frame became the button";
    // The absence of a request cannot be waited for, so a fixed pause gives a stray lookup time to
    // reach the server before its requests are inspected.
    settle();
    EXPECT_TRUE(node->mainNode->isHidden());
    EXPECT_TRUE(server_.heads().empty());
    // A scene file that cannot be found yields null, so callers have to test the result of create.
    EXPECT_FALSE(HVNewGameNode::create(place_, "NoSuchFile.sks"));
}

// Follows one answer through the whole node: lookup, stored values, icon, actions and tap, then a
// second node built on what the first one stored.
TEST_F(NewGameNodeTest, AnAnswerIsCachedShownAnimatedAndOpenedAndItsIconFetchedOnce) {
    setRemote(HVAppConfig::Key::NewGame, "com.promo.game");
    answerLookup("com.promo.game", artFields(art_));
    auto node = HVNewGameNode::create(place_, "HVNewGameNode.sks");
    ASSERT_TRUE(node);
    // Becoming visible is the signal the test waits on. The checks after it do not wait, so the
    // identifier, name, address and picture must all be stored by the time the node shows.
    ASSERT_TRUE(waitUntil([&] { return !node->mainNode->isHidden(); }));
    EXPECT_EQ(node->appId, "123456") << "an integer identifier becomes its decimal text";
    EXPECT_EQ(stored("kHVUserDefaultNewGameAppID"), "123456");
    EXPECT_EQ(stored("kHVUserDefaultNewGameName"), "Store Name");
    // The stored address records which icon the cached picture came from; the second node below
    // relies on it to skip the download.
    EXPECT_EQ(stored("kHVUserDefaultNewGameImageURL"), art_);
    EXPECT_EQ(labelText(*node), "Store Name");
    const auto cached = HVAPIClient::loadImage("kHVDocumentNewGameSavedImage");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->rgba(), testPicture(5).rgba());

    // The shipped file asks for the appear sequence, then the pulse.
    EXPECT_EQ(node->mainNode->alpha(), 0);
    EXPECT_FALSE(node->actionForKey(HVNewGameNode::kEffectActionKey));
    // Before time moves, the node is unhidden but fully transparent and has no pulse. After the
    // advance the appear sequence is over: alpha is 1 and the pulse runs under its key.
    advance(*node, 1.5, 90);
    EXPECT_EQ(node->mainNode->alpha(), 1);
    EXPECT_TRUE(node->actionForKey(HVNewGameNode::kEffectActionKey));

    // A phone held sideways opens the store address instead of presenting a sheet, which lets the
    // tap be checked through URLOpener. TearDown restores the device profile.
    DeviceProfile::current().orientation = UIInterfaceOrientation::LandscapeLeft;
    // Drops what was recorded while the node loaded, so the exact list below holds the events of
    // the tap alone.
    Analytics::clearRecorded();
    node->newGameTapped();
    EXPECT_EQ(Analytics::recordedNames(), (std::vector<std::string>{"click_on_newgamenode", "open_App_Store"}));
    EXPECT_EQ(URLOpener::opened(), std::vector<std::string>{"https://apps.store.example/app/id123456"});

    // A later node with a remote name: the same address is not fetched again; the name wins.
    setRemote(HVAppConfig::Key::NewGame, "com.promo.game,Promo Name");
    // The store still answers "Store Name", so the label can read "Promo Name" only if the remote
    // text takes precedence.
    auto again = HVNewGameNode::create(place_, "HVNewGameNode.sks");
    ASSERT_TRUE(waitUntil([&] { return labelText(*again) == "Promo Name"; }));
    // The label can be right before a needless second download would have arrived. The pause lets
    // such a request reach the server before the hits are counted; the one hit allowed is the
    // first node's.
    settle();
    EXPECT_EQ(server_.hits("/art/icon.png"), 1);
    EXPECT_FALSE(again->mainNode->isHidden());
}

// Each row breaks a different step between the lookup and the decoded icon, starting from the same
// cached game 42, and expects the same outcome: the node shows with the cached name, identifier
// and picture.
TEST_F(NewGameNodeTest, TheCacheShowsWhenTheLookupOrTheDownloadFails) {
    // The transfer itself succeeds with status 200 here, so the failure has to be noticed when the
    // bytes are decoded.
    server_.route("/art/broken.png", httpAnswer("200 OK", "<html>not a picture</html>"));
    // 30000 x 30000 is 900 million pixels, or 3.6 billion bytes at four bytes a pixel. The picture
    // must be refused by its claimed size, before memory for it is taken.
    server_.route("/art/huge.png", httpAnswer("200 OK", pngClaiming(30000, 30000)));
    struct Row {
        const char* name;
        std::string art;    // the answer's icon address; empty: the lookup itself fails
        const char* line;   // a console line that says why, if any
    };
    const Row rows[] = {
        {"offline", "", nullptr},
        {"icon is no picture", server_.url("/art/broken.png"), nullptr},
        {"icon download fails on the network", "http://127.0.0.1:1/icon.png", "Download failed: "},
        {"icon too large to decode", server_.url("/art/huge.png"), "is not decoded: 30000 x 30000 pixels"},
        {"icon over plain http from another host", "http://img.example/icon.png?token=secret",
         "Http: refused http://img.example/icon.png: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The cache is seeded anew for every row so that no row depends on the one before. The
        // icon address is removed because a stored one could suppress the download under test, and
        // because its absence is checked afterwards.
        UserDefaults::standard().set("kHVUserDefaultNewGameAppID", Value("42"));
        UserDefaults::standard().set("kHVUserDefaultNewGameName", Value("Cached Game"));
        UserDefaults::standard().remove("kHVUserDefaultNewGameImageURL");
        ASSERT_TRUE(HVAPIClient::saveImage(testPicture(2), "kHVDocumentNewGameSavedImage"));
        SystemLog::clearRecorded();
        Console::clear();
        setRemote(HVAppConfig::Key::NewGame, "com.promo.game");
        // An empty art points the lookup at a loopback port where no server is expected. The other
        // rows answer with the identifier and name already in the cache, so the icon is the one
        // thing that can go wrong.
        if (row.art.empty())
            HVAPIClient::setLookupEndpoint("http://127.0.0.1:1");
        else
            answerLookup("com.promo.game", R"("trackId":"42","trackName":"Cached Game","artworkUrl512":")" + row.art + "\"");

        auto node = HVNewGameNode::create(place_, "HVNewGameNode.sks");
        ASSERT_TRUE(waitUntil([&] { return !node->mainNode->isHidden(); }));
        EXPECT_EQ(labelText(*node), "Cached Game");
        EXPECT_EQ(node->appId, "42");
        EXPECT_EQ(node->icon->rgba(), testPicture(2).rgba()) << "the cached icon";
        EXPECT_FALSE(stored("kHVUserDefaultNewGameImageURL")) << "a failed download stores no address";
        // Offline, no icon address was ever learned, so there is no icon error to log. The other
        // rows log exactly one, with the address in its printable form.
        EXPECT_EQ(SystemLog::recorded(), row.art.empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{"GameIcon Download Error " +
                                                                                    Url::printable(row.art)});
        if (row.line) { EXPECT_TRUE(Console::contains(row.line)); }
        // The last row carries a token in its query. The refusal is expected to name the address
        // without the query, so the token must not reach the console.
        EXPECT_FALSE(Console::contains("secret"));
        // Undoes the offline row's endpoint; otherwise the following rows would fail at the lookup
        // and never get to their icons.
        HVAPIClient::setLookupEndpoint(server_.url("/store"));
        node->removeFromParent();
    }
}

// ---- The animated node ---------------------------------------------------------------------------

TEST(SpriteGifTest, FramesDelaysAndFit) {
    // The pairs are a colour index and a delay in hundredths of a second, the unit GIF uses.
    const auto animation = SpriteGif::gifWithData(makeGif(4, 2, {{0, 10}, {1, 20}, {2, 30}}));
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->width, 4);
    EXPECT_EQ(animation->height, 2);
    ASSERT_EQ(animation->frames.size(), 3u);
    // One duration serves all frames, the mean of their delays: (10 + 20 + 30) / 3 = 20
    // hundredths, so 0.2 seconds.
    EXPECT_DOUBLE_EQ(animation->frameSeconds, 0.2);
    // Pixels are four bytes in the order red, green, blue, alpha. Checking the first pixel of the
    // second frame shows that the frames keep their order and their own colours.
    const std::vector<std::uint8_t> green = {0, 255, 0, 255};
    EXPECT_EQ(std::vector<std::uint8_t>(animation->frames[1].rgba.begin(), animation->frames[1].rgba.begin() + 4), green);
    // A transparent frame over the last one shows what lay below.
    const auto over = SpriteGif::gifWithData(makeGif(2, 2, {{1, 10}, {3, 10}}));
    ASSERT_TRUE(over);
    EXPECT_EQ(over->frames[1].rgba, over->frames[0].rgba);
    EXPECT_FALSE(SpriteGif::gifWithData("<html>not a gif</html>"));
    EXPECT_FALSE(SpriteGif::gifWithData(""));

    struct DelayRow {
        std::vector<std::optional<double>> delays;
        double seconds;
    };
    // The mean is cut to whole milliseconds, not rounded: 0.0155 gives 0.015. A frame with no
    // delay value counts as 0.1, but an explicit zero stays zero, so 0.0 and 0.05 average 0.025.
    for (const auto& row : {DelayRow{{0.1, 0.2, 0.3}, 0.2}, DelayRow{{0.0155}, 0.015}, DelayRow{{std::nullopt}, 0.1},
                            DelayRow{{0.0, 0.05}, 0.025}}) {
        EXPECT_NEAR(SpriteGif::meanFrameSeconds(row.delays), row.seconds, 1e-9);
    }
    struct FitRow {
        CGSize frame, box, fitted;
    };
    // The smaller of the two ratios scales both sides: 200 x 100 in a 100 x 100 box has ratios 0.5
    // and 1, giving 100 x 50. An empty box means no limit, and the frame keeps its own size.
    for (const auto& row : {FitRow{{200, 100}, {100, 100}, {100, 50}}, FitRow{{100, 200}, {100, 100}, {50, 100}},
                            FitRow{{30, 20}, {0, 0}, {30, 20}}}) {
        EXPECT_EQ(SpriteGif::fitSize(row.frame, row.box), row.fitted);
    }
    // Cache names are standard Base64; their files can always be written below the temporary folder.
    EXPECT_EQ(SpriteGif::cacheName("a?b>"), "YT9iPg==");
    // Standard Base64 may contain a slash, as here. Used unchanged as a file name, it would point
    // into a subfolder that does not exist.
    EXPECT_EQ(SpriteGif::cacheName("???"), "Pz8/");
    // 303 characters encode to 404, longer than common file systems allow for one name, and the
    // text starts with the slash case. cacheFilePath has to deal with both at once.
    const std::string name = SpriteGif::cacheName("???" + std::string(300, 'g'));
    EXPECT_EQ(fs::path(SpriteGif::cacheFilePath(name)).parent_path(), fs::path(Paths::temporaryDir()));
    EXPECT_LE(fs::path(SpriteGif::cacheFilePath(name)).filename().string().size(), 200u);
}

// Adds GIF serving and a view of the GIF cache list to the node fixture; the placeholder, the
// remote value and the lookup answers are used as they are.
class GifNodeTest : public NewGameNodeTest {
protected:
    void serveGif(const std::string& target, const std::string& body) { server_.route(target, httpAnswer("200 OK", body)); }
    // The callback is attached after create returns, so the tests count on the report coming
    // later, while they wait. The list keeps every report, which exposes a second one; it must
    // outlive the node's loading.
    std::shared_ptr<HVNewGameGifNode> createGifNode(std::vector<bool>& heard) {
        auto node = HVNewGameGifNode::create(place_, "HVNewGameGifNode.sks");
        if (node) node->onLoaded = [&heard](bool ok) { heard.push_back(ok); };
        return node;
    }
    // Returns the names in stored order, newest download first. A missing or non-array value reads
    // as an empty list; each entry must be text.
    static std::vector<std::string> cachedNames() {
        std::vector<std::string> names;
        if (auto v = UserDefaults::standard().object(SpriteGif::kAllGifFileNamesKey))
            if (const Array* a = v->asArray())
                for (const Value& n : *a) names.push_back(*n.asText());
        return names;
    }
};

TEST_F(GifNodeTest, TheAnimationPlaysFittedAndIsReplayedFromTheCache) {
    const std::string gif = server_.url("/gif/a.gif");
    serveGif("/gif/a.gif", makeGif(20, 10, {{0, 10}, {1, 10}}));
    setRemote(HVAppConfig::Key::NewGameGif, "com.promo.gif,Gif Title," + gif);
    answerLookup("com.promo.gif", artFields(art_));

    std::vector<bool> heard;
    auto node = createGifNode(heard);
    ASSERT_TRUE(node);
    // The animated node hides itself as a whole until the GIF plays, unlike the still node, which
    // hides its mainNode.
    EXPECT_TRUE(node->isHidden());
    ASSERT_TRUE(waitUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_FALSE(node->isHidden());
    auto sprite = node->mainNode->childNodeAs<SKSpriteNode>(".//newGameGifImage");
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->actionForKey(SpriteGif::kActionKey));
    // The 20 x 10 picture is enlarged 7.5 times on both axes, so it fills the available width and
    // keeps its 2:1 shape.
    EXPECT_EQ(sprite->size(), (CGSize{150, 75}));
    EXPECT_EQ(stored("kHVUserDefaultNewGameGifAppID"), "123456");
    // The lookup answered "Store Name", so the title from the remote value takes precedence here
    // too.
    EXPECT_EQ(stored("kHVUserDefaultNewGameGifName"), "Gif Title");
    EXPECT_EQ(cachedNames(), std::vector<std::string>{SpriteGif::cacheName(gif)});
    EXPECT_TRUE(fs::exists(SpriteGif::cacheFilePath(SpriteGif::cacheName(gif))));

    // A second node plays from the temporary folder; the order of the list is kept.
    node->removeFromParent();
    // Both nodes report into the same list. Without the clear, the next wait would end at once on
    // the first node's entry.
    heard.clear();
    auto again = createGifNode(heard);
    ASSERT_TRUE(waitUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<bool>{true});
    settle();
    // The single hit is the first node's download; the replay must come from the file checked
    // above.
    EXPECT_EQ(server_.hits("/gif/a.gif"), 1);
}

// Whatever goes wrong, the scene must hear exactly one false, the node must stay hidden and the
// GIF cache must stay empty, since a scene waiting for onLoaded would otherwise hang or act twice.
TEST_F(GifNodeTest, EveryPathWithoutTheAnimationTellsTheSceneFalseOnce) {
    // A scene file whose content has no sprite to play the GIF on.
    const fs::path res = dir_ / "res";
    fs::create_directories(res);
    writeFile(res / "NoGifSprite.json", R"({"class": "SKScene", "children": [{"class": "SKNode", "name": "mainNode",
        "children": [{"class": "SKSpriteNode", "name": "newGameImage", "size": [48, 48]}]}]})");
    searchResourcesFirst(res);
    // One 16000 x 16000 frame is 256 million pixels, about 1 GB at four bytes each, and there are
    // 24 of them. The screen size looks harmless, so the limit has to look at the frames' own
    // sizes.
    const std::string hostile = withFrameSize(makeGif(1, 1, std::vector<std::pair<int, int>>(24, {1, 10})), {1, 1},
                                              {16000, 16000});
    struct Row {
        const char* name;
        std::string lookupFields;
        std::string gifBody;       // what the served GIF address answers
        std::string gifLink;       // another GIF address than the served one
        const char* file = "HVNewGameGifNode.sks";
        const char* line = nullptr;  // a console line that says why
    };
    // In the rows without a store identifier or without a GIF sprite the GIF itself is good, which
    // shows that a playable animation alone is not enough to bring the node out.
    const Row rows[] = {
        {"the address gives no GIF", artFields(""), "<html>moved</html>", "", "HVNewGameGifNode.sks",
         "SKSpritenode Gif: Failed to get gif data"},
        {"no store identifier", R"("trackName":"x","artworkUrl512":"https://img.example/a.png")", makeGif(2, 2, {{0, 10}}), ""},
        {"an invalid GIF address", artFields(""), makeGif(2, 2, {{0, 10}}), "not an address"},
        {"no GIF sprite in the scene file", artFields(""), makeGif(2, 2, {{0, 10}}), "", "NoGifSprite"},
        // A small file whose 24 frames each claim 16000 x 16000 pixels on a 1 x 1 screen.
        {"a GIF over the budget", artFields(""), hostile, "", "HVNewGameGifNode.sks",
         "SKSpritenode Gif: the animation is too large to show: a frame of 16000 x 16000 pixels is larger than the limit"},
        {"a GIF over plain http from another host", artFields(""), "", "http://gif.example/a.gif?token=secret",
         "HVNewGameGifNode.sks", "Http: refused http://gif.example/a.gif: only https"},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh address per row keeps an earlier row's body or cache entry from answering for
        // this one.
        const std::string target = "/gif/" + std::to_string(i++) + ".gif";
        serveGif(target, row.gifBody);
        const std::string link = row.gifLink.empty() ? server_.url(target) : row.gifLink;
        setRemote(HVAppConfig::Key::NewGameGif, "com.promo.gif,Gif Title," + link);
        answerLookup("com.promo.gif", row.lookupFields);
        Console::clear();
        std::vector<bool> heard;
        auto node = HVNewGameGifNode::create(place_, row.file);
        ASSERT_TRUE(node);
        node->onLoaded = [&heard](bool ok) { heard.push_back(ok); };
        ASSERT_TRUE(waitUntil([&] { return !heard.empty(); }));
        // The wait ends at the first report; the pause gives an unwanted second one time to arrive
        // before the list is compared.
        settle();
        EXPECT_EQ(heard, std::vector<bool>{false});
        EXPECT_TRUE(node->isHidden());
        if (row.line) { EXPECT_TRUE(Console::contains(row.line)); }
        EXPECT_FALSE(Console::contains("secret"));
        EXPECT_TRUE(cachedNames().empty()) << "nothing kept";
        EXPECT_FALSE(fs::exists(SpriteGif::cacheFilePath(SpriteGif::cacheName(link))));
        node->removeFromParent();
    }
}

TEST_F(GifNodeTest, FramesWithoutADelayEachShowForAFrame) {
    serveGif("/gif/zero.gif", makeGif(2, 2, {{0, 0}, {1, 0}, {2, 0}}));
    auto sprite = SKSpriteNode::withColor(UIColor::white(), {10, 10});
    // The optional separates "no answer yet" from an answer of false, so the wait ends on either
    // outcome and the next check decides which it was.
    std::optional<bool> result;
    SpriteGif::setGif(sprite, server_.url("/gif/zero.gif"), false, sprite->size(), [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_EQ(result, true);
    // At 60 frames a second every picture is seen in turn, not only the last.
    std::vector<std::uint32_t> seen;
    // Six samples over three pictures must show each one twice. The mean delay here is zero, so
    // this depends on every picture being held for at least one frame.
    for (int frame = 0; frame < 6; ++frame) {
        advance(*sprite, 1.0 / 60);
        seen.push_back(sprite->texture()->pixelAt(0, 0));
    }
    // pixelAt packs red into the highest byte and alpha into the lowest, so these are opaque red,
    // green and blue, the colours of indices 0, 1 and 2.
    for (const std::uint32_t colour : {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu})
        EXPECT_EQ(std::count(seen.begin(), seen.end(), colour), 2) << std::hex << colour;
}

TEST_F(GifNodeTest, TheCacheKeepsTheThreeMostRecentDownloads) {
    std::vector<std::string> addresses;
    for (int i = 0; i < 4; ++i) {
        const std::string target = "/gif/c" + std::to_string(i) + ".gif";
        // i % 3 gives the colours 0, 1, 2, 0, so the first and last files have identical bytes.
        // They must still be separate entries, because the cache goes by address and not by
        // content.
        serveGif(target, makeGif(2, 2, {{i % 3, 10}}));
        addresses.push_back(server_.url(target));
    }
    // Waits for each GIF to finish before the next starts, which fixes the download order that the
    // cache list is checked against.
    auto play = [&](const std::string& address) {
        auto sprite = SKSpriteNode::withColor(UIColor::white(), {10, 10});
        std::optional<bool> result;
        SpriteGif::setGif(sprite, address, false, sprite->size(), [&](bool ok) { result = ok; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result, true);
    };
    for (const auto& a : addresses) play(a);
    const auto name = [](const std::string& a) { return SpriteGif::cacheName(a); };
    // After downloads 0, 1, 2, 3 the list reads 3, 2, 1. Entry 0 has dropped out, and its file has
    // to go with it or the temporary folder would keep growing.
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{name(addresses[3]), name(addresses[2]), name(addresses[1])}));
    EXPECT_FALSE(fs::exists(SpriteGif::cacheFilePath(name(addresses[0]))));
    EXPECT_TRUE(fs::exists(SpriteGif::cacheFilePath(name(addresses[1]))));
    play(addresses[1]);  // a hit: no download, the order stays
    // A replay does not move an entry to the front: age counts from the download and not from the
    // last use.
    EXPECT_EQ(cachedNames().front(), name(addresses[3]));
    EXPECT_EQ(server_.hits("/gif/c1.gif"), 1);
}

}  // namespace
