/*
 * Checks the strip of game tiles by itself, from loading its scene file to fading in, fitting
 * names and opening store pages. Most tests store a game list first and then create the strip
 * against a placeholder, since creation binds each tile to the list entry of the same index and
 * registers the strip as the list's listener. Icons come either from files present before creation
 * or from a loopback store, whose answers wait on the main queue until it runs. A strip shows once
 * every tile has its icon, however many games the list holds.
 */
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "moregames/MoreGamesTestSupport.h"
#include "platform/foundation/Console.h"

namespace {

// A parent with a placeholder in it. The position, zPosition and name are distinctive values that
// the new strip must take over, and the strip is added to the same parent, so root has to outlive
// the checks on it.
struct Place {
    SKNodePtr root = SKNode::make();
    SKNodePtr placeholder = SKNode::make();
    Place() {
        placeholder->setName("moreGamesNode");
        placeholder->setPosition({40, -600});
        placeholder->setZPosition(3);
        root->addChild(placeholder);
    }
};

// ---- Filling the shipped strip --------------------------------------------------------------

struct FillCase {
    const char* what;
    int games;              // entries in the game list
    // May name indices beyond the game list; such a file exists on disk but must not make a tile
    // ready.
    std::vector<int> icons; // indices with an icon file
    bool shows;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.what; }

class StripFill : public MoreGamesTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(StripFill, ButtonsWithAnIconShowItAndTheStripShowsOnlyWhenAllHaveOne) {
    const FillCase& c = GetParam();
    Texts ids, names;
    for (int i = 0; i < c.games; ++i) {
        ids.push_back("com.example.g" + std::to_string(i));
        names.push_back("Game " + std::to_string(i));
    }
    // No store identifiers are passed, as this test does not tap a tile.
    knownGames(ids, names);
    // Written before the strip is created, because creation is expected to read the icons that are
    // already there; nothing announces them later.
    storeIcons(c.icons);
    Place place;
    StripDelegate delegate;
    auto weakDelegate = std::shared_ptr<StripDelegate>(&delegate, [](auto*) {});

    auto strip = HVMoreGamesNode::create(place.placeholder, "HVMoreGamesNode.sks", weakDelegate);
    ASSERT_TRUE(strip) << c.what;
    EXPECT_EQ(strip->parent(), place.root.get());
    EXPECT_EQ(strip->position(), CGPoint(40, -600));
    EXPECT_EQ(strip->zPosition(), 3.f);
    EXPECT_EQ(strip->name(), "moreGamesNode");
    EXPECT_EQ(place.placeholder->parent(), place.root.get()) << "the placeholder stays";
    ASSERT_EQ(strip->gameNodes.size(), 4u) << "the shipped strip has four tiles";
    EXPECT_EQ(HVMoreGameManager::shared()->listener.lock().get(), strip.get());

    for (int i = 0; i < 4; ++i) {
        // A tile is ready when it has both an icon file and a game. With 2 games and 4 files,
        // tiles 2 and 3 fail the second condition, so the strip stays hidden although no file is
        // missing.
        const bool hasIcon = std::find(c.icons.begin(), c.icons.end(), i) != c.icons.end() && i < c.games;
        const ZPButton& button = *strip->gameNodes[static_cast<size_t>(i)];
        EXPECT_EQ(strip->gameNodesAreReady[static_cast<size_t>(i)], hasIcon) << c.what << " tile " << i;
        EXPECT_EQ(showsPicture(button), hasIcon) << c.what << " tile " << i;
        // Until its icon is known a tile keeps its placeholder art and an empty name.
        EXPECT_EQ(labelText(button), hasIcon ? " Game " + std::to_string(i) : " ") << c.what << " tile " << i;
    }
    EXPECT_EQ(strip->isShowing, c.shows) << c.what;
    EXPECT_EQ(strip->isHidden(), !c.shows) << c.what;
    EXPECT_EQ(delegate.shown, c.shows ? 1 : 0) << c.what;
    if (c.shows) {
        // Showing and being visible differ here: isHidden is already false, but the fade starts at
        // alpha 0 and lasts 1 s, run by the two half-second steps below.
        EXPECT_EQ(strip->alpha(), 0) << "fades in from nothing";
        advance(*strip, 0.5);
        EXPECT_GT(strip->alpha(), 0.5) << "ease-out: past half way at half time";
        advance(*strip, 0.5);
        EXPECT_DOUBLE_EQ(strip->alpha(), 1);
    } else {
        EXPECT_EQ(strip->alpha(), 0);
    }
}

// With 6 games for 4 tiles, the icons of games 0 to 3 suffice and the last two games are left out.
// With three icons of four, the ready tiles show their pictures while the strip as a whole stays
// hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripFill,
    ::testing::Values(FillCase{"no icon yet", 4, {}, false},
                      FillCase{"three of four icons", 4, {0, 1, 3}, false},
                      FillCase{"every icon", 4, {0, 1, 2, 3}, true},
                      FillCase{"more tiles than games", 2, {0, 1, 2, 3}, false},
                      FillCase{"more games than tiles", 6, {0, 1, 2, 3}, true}));

// ---- The scene file -----------------------------------------------------------------------

TEST_F(MoreGamesTest, FilesWithoutAFirstGameButtonGiveNoStrip) {
    knownGames({"a", "b"}, {"A", "B"});
    // Each file breaks one condition for the first tile. Here numbering starts at game_1; in
    // NotASprite game_0 exists but is a plain node; in NoMainNode a proper game_0 lies outside
    // mainNode, where it is not looked for.
    writeScene("NoFirst", stripJson(tileJson(1)));
    writeScene("NotASprite", stripJson(R"({"name": "game_0"})"));
    writeScene("NoMainNode", R"({"class": "SKNode", "children": [)" + tileJson(0) + "]}");
    struct Case {
        const char* file;
        const char* line;
    };
    // The texts are matched character for character as parts of a console line, so a change to the
    // wording of the messages has to be made here too. The file name appears in the message as it
    // was passed, ending included.
    for (const Case c : {Case{"Missing.sks", "Warring: create HVMoreGamesNode failed, because can't not found the "
                                             "scene Missing.sks "},
                         Case{"NoFirst.sks", "Warring: create HVMoreGamesNode failed, because no game_ node found. "
                                             "maybe the scene NoFirst.sks is wrong format"},
                         Case{"NotASprite.sks", "maybe the scene NotASprite.sks is wrong format"},
                         Case{"NoMainNode.sks", "maybe the scene NoMainNode.sks is wrong format"}}) {
        // Emptied in each round so that the count below covers this creation alone.
        Console::clear();
        Place place;
        EXPECT_FALSE(HVMoreGamesNode::create(place.placeholder, c.file, {})) << c.file;
        EXPECT_EQ(consoleLinesContaining(c.line), 1) << c.file;
        // A failed creation must not leave a partly built strip beside the placeholder.
        EXPECT_EQ(place.root->children().size(), 1u) << c.file << ": only the placeholder";
    }
}

TEST_F(MoreGamesTest, GameButtonsAreNumberedWithoutGaps) {
    knownGames({"a", "b", "c", "d"}, {"A", "B", "C", "D"});
    // game_1 sits deeper in the tree: the whole content is searched.
    writeScene("Gap", stripJson(tileJson(0) + R"(, {"name": "row", "children": [)" + tileJson(1, 120) + "]}, " +
                                tileJson(3, 360)));
    Place place;
    auto strip = HVMoreGamesNode::create(place.placeholder, "Gap", {});
    ASSERT_TRUE(strip);
    // Tiles are collected from game_0 upwards until a number is missing. The gap at game_2 ends
    // the search, so game_3 stays a plain sprite even though the list has a fourth game.
    ASSERT_EQ(strip->gameNodes.size(), 2u);
    EXPECT_EQ(strip->gameNodes[1]->position(), CGPoint(120, 0));
    EXPECT_FALSE(strip->childNodeAs<ZPButton>(".//game_3")) << "game_3 is not a button";
}

// ---- Names ----------------------------------------------------------------------------------

struct NameCase {
    // A stored name, the label text expected for it and the scale expected on both axes.
    const char* name;
    const char* text;
    double scale;
};

TEST_F(MoreGamesTest, NamesAreFittedWholeWordsAtATime) {
    // The stored name is empty because the test passes each name to fitGameName itself.
    knownGames({"a"}, {""});
    writeScene("One", stripJson(tileJson(0)));
    Place place;
    auto strip = HVMoreGamesNode::create(place.placeholder, "One", {});
    ASSERT_TRUE(strip);
    auto label = strip->gameNodes[0]->childNodeAs<SKLabelNode>("lbName");
    ASSERT_TRUE(label);
    for (const NameCase c : {
             // The label starts with a space that counts towards its length. Up to 12 characters
             // keep scale 1, longer texts get 12 divided by the length: " Ocean Puzzle" has 13,
             // hence 12/13. Words are added while the text stays within 21 characters, space
             // included, and the first word that does not fit ends the name. A dash separates
             // words like a space. If even the first word is too long the label is empty, without
             // the leading space.
             NameCase{"Block Hero", " Block Hero", 1},                         // 11 characters
             NameCase{"Ocean Puzzle", " Ocean Puzzle", 12.0 / 13},             // 13
             NameCase{"Star-Ship Racing Deluxe", " Star Ship Racing", 12.0 / 17},  // Deluxe would make 24
             NameCase{"Tiny Big Enormously Long", " Tiny Big Enormously", 12.0 / 20},
             NameCase{"Puzzle Extraordinarily Go", " Puzzle", 1},  // Go would fit but is not tried
             NameCase{"Abcdefghijklmnopqrstu Two", "", 1},                      // a first word of 21
             NameCase{"Abcdefghijklmnopqrst", " Abcdefghijklmnopqrst", 12.0 / 21},  // 20 fits
             NameCase{"", " ", 1},
             NameCase{"Caf\xC3\xA9 Blocks", " Caf\xC3\xA9 Blocks", 1},  // 12 characters, 13 bytes
         }) {
        // All cases reuse the label of tile 0, so a short name after a long one also proves that
        // the scale returns to 1. The last case proves that characters are counted, not bytes: 13
        // bytes would have given 12/13.
        strip->fitGameName(c.name, 0);
        EXPECT_EQ(label->text().value_or("<none>"), c.text) << c.name;
        EXPECT_DOUBLE_EQ(label->xScale(), c.scale) << c.name;
        EXPECT_DOUBLE_EQ(label->yScale(), c.scale) << c.name;
    }
}

// ---- Taps ---------------------------------------------------------------------------------

TEST_F(MoreGamesTest, TapsOpenTheStorePageOfTheirGame) {
    // The third game has a name but an empty store identifier, the state before the store has
    // answered for it.
    knownGames({"a", "b", "c"}, {"A", "B", "C"}, {"111", "222", ""});
    writeScene("Three", stripJson(tileJson(0) + ", " + tileJson(1, 120) + ", " + tileJson(2, 240) +
                                  R"(, {"class": "SKSpriteNode", "name": "btnPlayOurGames", "size": [60, 60]})"));
    Place place;
    auto strip = HVMoreGamesNode::create(place.placeholder, "Three", {});
    ASSERT_TRUE(strip);
    Console::clear();

    // Tapped in a different order from the list, so the recorded identifiers prove which tile was
    // used and not merely that pages were opened.
    strip->gameNodes[1]->action();
    strip->gameNodes[0]->action();
    strip->gameNodes[2]->action();  // identifier not known yet
    strip->gameTapped(3);           // beyond the list
    auto ourGames = strip->childNodeAs<ZPButton>(".//btnPlayOurGames");
    ASSERT_TRUE(ourGames) << "the our-games sprite became a button";
    ourGames->action();

    // An unknown identifier and an index beyond the list both still record a page, with an empty
    // identifier; the index also logs one "out of range" line.
    EXPECT_EQ(openedStorePages(), (Texts{"222", "111", "", "", ourGamesAppId}));
    int taps = 0;
    // Each comparison adds 0 or 1. The expected 4 are the three tiles plus the direct
    // gameTapped(3) call.
    for (const auto& name : Analytics::recordedNames()) taps += name == "click_on_moregamenode";
    EXPECT_EQ(taps, 4) << "the our-games button is not a game tap";
    EXPECT_EQ(consoleLinesContaining("out of range"), 1);

    // A closure that outlives its strip does nothing.
    const auto action = strip->gameNodes[0]->action;
    // The tree and the local pointer both own the strip, so both must let go. That the weak
    // pointer then expires also proves that the copied action does not keep the strip alive.
    place.root->removeAllChildren();
    std::weak_ptr<HVMoreGamesNode> weak = strip;
    strip.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(consoleLinesContaining("deinit HVMoreGamesNode"), 1);
    // Must find its strip gone and return quietly: the number of opened pages stays at the five
    // from above.
    action();
    EXPECT_EQ(openedStorePages().size(), 5u);
}

// ---- Icons arriving -----------------------------------------------------------------------

TEST_F(MoreGamesTest, IconsArriveOnTheMainQueueAndAListChangingWhileShownUpdatesTheTiles) {
    setRemoteGames("com.example.a,com.example.b");
    for (const std::string g : {"a", "b"}) {
        // The two answers differ on purpose in trackId, a number for game a and quoted text for
        // game b, so both forms pass through the same lookup. Each answer points to an icon on the
        // same loopback server.
        server_.route("/store/lookup?bundleId=com.example." + g,
                      httpAnswer("200 OK", R"({"results":[{"trackId":)" + std::string(g == "a" ? "101" : "\"202\"") +
                                               R"(,"trackName":"Game )" + g + R"(","artworkUrl512":")" +
                                               server_.url("/icon-" + g + ".png") + R"("}]})"));
        server_.route("/icon-" + g + ".png", httpAnswer("200 OK", pngOf(testPicture())));
    }
    writeScene("Two", stripJson(tileJson(0) + ", " + tileJson(1, 120)));
    Place place;
    StripDelegate delegate;
    auto weakDelegate = std::shared_ptr<StripDelegate>(&delegate, [](auto*) {});
    // The queue may already hold work, so the wait below counts from here. It must be read before
    // creation, which starts the lookups.
    const size_t before = MainQueue::main().pendingCount();
    auto strip = HVMoreGamesNode::create(place.placeholder, "Two", weakDelegate);
    ASSERT_TRUE(strip);
    EXPECT_FALSE(strip->isShowing);

    // Replies and downloads land only when the main queue runs.
    ASSERT_TRUE(waitUntilPending(before + 2));
    EXPECT_FALSE(strip->isShowing);
    // The dash is the text tileJson gave the label; the replies are queued but not yet handled, so
    // no name has been put in.
    EXPECT_EQ(labelText(*strip->gameNodes[0]), "-");

    ASSERT_TRUE(waitUntil([&] { return strip->isShowing; }));
    EXPECT_EQ(delegate.shown, 1);
    EXPECT_EQ(labelText(*strip->gameNodes[0]), " Game a");
    EXPECT_EQ(labelText(*strip->gameNodes[1]), " Game b");
    EXPECT_TRUE(showsPicture(*strip->gameNodes[1]));
    strip->gameNodes[0]->action();
    // The numeric trackId of game a arrives at the store page as text.
    EXPECT_EQ(openedStorePages(), Texts{"101"});
    // Completes the 1 s fade first. Otherwise hasActions below could be true because of the first
    // fade and say nothing about a second one.
    advance(*strip, 1);
    EXPECT_DOUBLE_EQ(strip->alpha(), 1);

    // A new icon and name for game 1 while the strip shows: the tile changes, the strip stays,
    // and neither the fade nor the delegate start again.
    auto list = HVMoreGameManager::shared();
    // The name is changed before the icon is stored, because storing the icon is what makes the
    // strip refresh the tile, label included.
    list->gameNames[1] = "Star-Ship Racing Deluxe";
    // The picture is handed over directly, so no route is needed for this address. Tint 77 tells
    // it from the tint 0 picture already on the tile.
    list->storeDownloadedIcon(1, server_.url("/icon-b2.png"), testPicture(77), false);
    EXPECT_TRUE(showsPicture(*strip->gameNodes[1], 77));
    EXPECT_EQ(labelText(*strip->gameNodes[1]), " Star Ship Racing");
    EXPECT_TRUE(strip->isShowing);
    EXPECT_FALSE(strip->hasActions());
    EXPECT_DOUBLE_EQ(strip->alpha(), 1);
    // Even a direct call on a strip that is already showing must not tell the delegate again.
    strip->showMoreGames();
    EXPECT_EQ(delegate.shown, 1);
}

}  // namespace
