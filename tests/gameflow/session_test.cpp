// Whole sessions over the main scene: a new player's guided first game played to its loss and
// the way round the screens after it; a returning player's new best during play, the focus loss
// that saves the game into settings at once, and the next launch that resumes it.
#include <gtest/gtest.h>

#include <map>

#include "GameflowSupport.h"
#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLGameOverObject.h"
#include "board/QVLBoard.h"
#include "board/QVLBoardInfo.h"
#include "player/QVLUserData.h"

using namespace gameflow;

namespace {

// What a dump saw.
struct Moment {
    std::string presenting;  // the name of the presented screen
    bool presentingIsUsable = false;
    bool board = false;
    bool guided = false;
    bool lost = false;
    int stamps = -1;
    int turns = -1;
    int playCount = -1;
    int best = -1;
    long long bestShown = -1;
    bool badgeShown = false;
    bool saved = false;
    int gameOverScore = -1;
    const void* boardId = nullptr;
    QVLObjectType settingsReturn = QVLObjectType::home;
};

Moment capture(QVLMainScene& scene) {
    Moment m;
    auto stack = scene.mainNode;
    if (stack && stack->objectPresenting) {
        m.presenting = stack->objectPresenting->name();
        m.presentingIsUsable = stack->objectPresenting->isPresenting;
    }
    if (auto game = scene.gameObject) {
        if (auto board = game->boardGame) {
            m.board = true;
            m.guided = board->startWithGameSupporter;
            m.lost = board->gameWasLose;
            m.stamps = board->stamp10();
            m.turns = board->boardInfo ? board->boardInfo->totalTurnCount : -1;
            m.boardId = board.get();
        }
        if (auto panel = game->bestScorePannel.lock()) m.bestShown = panel->value;
        if (auto badge = game->childNode("mainCup/new")) m.badgeShown = !badge->isHidden();
    }
    m.playCount = QVLUserData::shared().modePlayCount(QVLGameMode::classic);
    m.best = QVLUserData::shared().bestStamp(QVLGameMode::classic);
    m.saved = loadBoardInfo(QVLGameMode::classic).has_value();
    if (scene.gameoverNode) m.gameOverScore = scene.gameoverNode->score;
    m.settingsReturn = QVLMainScene::settingsReturnObjectType();
    return m;
}

// The stack's lines of one switch: to a screen with a move-in, or to the game screen (none).
std::vector<std::string> switchLines(bool withMoveIn) {
    std::vector<std::string> lines{"pulling Object", "pulled Object", "move out", "moved out"};
    if (withMoveIn) lines.insert(lines.end(), {"move in", "moved in"});
    lines.insert(lines.end(), {"push Object", "pushed Object"});
    for (auto& line : lines) line = "QVLMainNodeController: " + line;
    return lines;
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("qv-gameflow");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { removeScratchFolder(dir_); }

    Session run(const std::string& script) {
        Session session = play(dataFile(script), dir_, [this](const std::string& name, QVLMainScene& scene) {
            moments_[name] = capture(scene);
        });
        EXPECT_TRUE(session.started) << session.error;
        return session;
    }
    const Moment& at(const std::string& dump) {
        EXPECT_TRUE(moments_.count(dump)) << "no dump " << dump;
        return moments_[dump];
    }

    std::filesystem::path dir_;
    std::map<std::string, Moment> moments_;
};

TEST_F(SessionTest, NewPlayerPlaysTheGuidedGameToItsLossAndFindsHisWayRoundTheScreens) {
    const Session s = run("first_game.json");

    // Where each dump found the player.
    const std::vector<std::pair<std::string, std::string>> screens{
        {"home.json", "homeNode"},           {"playing.json", "mainGameNode"},
        {"game-over.json", "gameoverNode"},  {"play-again.json", "mainGameNode"},
        {"settings-over-game.json", "settingsNode"}, {"home-from-settings.json", "homeNode"},
        {"settings-from-home.json", "settingsNode"}, {"home-again.json", "homeNode"}};
    for (const auto& [dump, screen] : screens) {
        EXPECT_EQ(at(dump).presenting, screen) << dump;
        EXPECT_TRUE(at(dump).presentingIsUsable) << dump;
    }

    // The first game is the guided one and counts one play; it ends lost, its stamps on the
    // game-over screen and as the stored best, its save gone.
    EXPECT_TRUE(at("playing.json").guided);
    EXPECT_EQ(at("playing.json").playCount, 1);
    const Moment& over = at("game-over.json");
    EXPECT_TRUE(over.lost);
    EXPECT_EQ(over.stamps, 5);  // the two staged turns' lines and three more, from start value 11
    EXPECT_EQ(over.gameOverScore, over.stamps);
    EXPECT_EQ(over.best, over.stamps);
    EXPECT_EQ(over.bestShown, over.stamps);
    EXPECT_FALSE(over.saved);
    EXPECT_EQ(over.playCount, 1);

    // Play again: a new board without the guide, one more play.
    const Moment& again = at("play-again.json");
    EXPECT_FALSE(again.guided);
    EXPECT_FALSE(again.lost);
    EXPECT_NE(again.boardId, over.boardId);
    EXPECT_EQ(again.stamps, 0);
    EXPECT_EQ(again.playCount, 2);
    EXPECT_EQ(at("settings-over-game.json").settingsReturn, QVLObjectType::game);
    EXPECT_EQ(at("settings-from-home.json").settingsReturn, QVLObjectType::home);

    // The switches in the console, in order: home to the game, the game to game over, game over
    // to the game, the game to settings, settings home, home to settings and back home.
    std::vector<std::string> expected;
    for (bool withMoveIn : {false, true, false, true, true, true, true}) {
        const auto lines = switchLines(withMoveIn);
        expected.insert(expected.end(), lines.begin(), lines.end());
    }
    EXPECT_EQ(linesWith(s.console, "QVLMainNodeController:"), expected);
    EXPECT_EQ(linesWith(s.console, "========= GAME OVER ===========").size(), 1u);
    const auto lose = std::find(s.console.begin(), s.console.end(), "lose game");
    const auto over_ = std::find(s.console.begin(), s.console.end(), "========= GAME OVER ===========");
    EXPECT_LT(lose, over_);

    // One play per game: the milestone of the second game comes with the second game, once.
    EXPECT_EQ(countOf(s.events, "PLAY_classic_2"), 1);
    EXPECT_EQ(countOf(s.events, "play_game_with_newgame"), 2);
    EXPECT_EQ(countOf(s.events, "open_setting"), 2);
    const auto milestone = std::find(s.events.begin(), s.events.end(), "PLAY_classic_2");
    const auto firstEnd = std::find(s.events.begin(), s.events.end(), "END_classic_25m");
    EXPECT_LT(firstEnd, milestone) << "the milestone waits for the second game";
}

TEST_F(SessionTest, FocusLossSavesTheGameIntoSettingsAtOnceAndTheNextLaunchResumesIt) {
    // A returning player: the classic best is 2, so no guided game.
    std::filesystem::create_directories(dir_ / "data" / "quorvel");
    std::filesystem::copy_file(dataFile("returning_player_defaults.json"), dir_ / "data" / "quorvel" / "defaults.json");

    const Session first = run("returning_player.json");
    const Moment& start = at("game-start.json");
    EXPECT_EQ(start.presenting, "mainGameNode");
    EXPECT_FALSE(start.guided);
    EXPECT_EQ(start.bestShown, 2);
    EXPECT_FALSE(start.badgeShown);

    // The best panel and the badge follow the new best as it is made.
    const Moment& before = at("before-best.json");
    EXPECT_EQ(before.stamps, 2);
    EXPECT_EQ(before.bestShown, 2);
    EXPECT_FALSE(before.badgeShown);
    const Moment& best = at("new-best.json");
    EXPECT_EQ(best.stamps, 3);
    EXPECT_EQ(best.best, 3);
    EXPECT_EQ(best.bestShown, 3);
    EXPECT_TRUE(best.badgeShown);
    EXPECT_EQ(best.turns, 11);

    // Focus loss: settings is up in the same frame, silently, over a saved game.
    const Moment& paused = at("paused.json");
    EXPECT_EQ(paused.presenting, "settingsNode");
    EXPECT_TRUE(paused.presentingIsUsable);
    EXPECT_EQ(paused.settingsReturn, QVLObjectType::game);
    EXPECT_TRUE(paused.saved);
    const auto afterResign = std::find(first.console.begin(), first.console.end(), "save to file");
    ASSERT_NE(afterResign, first.console.end());
    EXPECT_EQ(linesWith(std::vector<std::string>(afterResign, first.console.end()), "QVLMainNodeController:").size(), 0u)
        << "no switch phases: settings comes up at once";
    EXPECT_EQ(countOf(first.events, "open_setting"), 0);
    EXPECT_EQ(at("paused-later.json").presenting, "settingsNode");

    // The next launch: the same game, resumed, no play counted, its save kept until the next one.
    const Session second = run("resume.json");
    const Moment& resumed = at("resumed.json");
    EXPECT_EQ(resumed.presenting, "mainGameNode");
    EXPECT_EQ(resumed.stamps, best.stamps);
    EXPECT_EQ(resumed.turns, best.turns);
    EXPECT_EQ(resumed.playCount, best.playCount);
    EXPECT_TRUE(resumed.badgeShown) << "the save keeps its new best";
    EXPECT_TRUE(resumed.saved);
    EXPECT_EQ(countOf(second.events, "play_game_with_savegame"), 1);
    EXPECT_EQ(countOf(second.events, "play_game_with_newgame"), 0);
    EXPECT_EQ(at("played-on.json").turns, best.turns + 1);
}

}  // namespace
