// The main scene: binding and set-up from its file, the start paths and their tutorial rule, where
// settings returns to, the music once per launch, and a file with parts missing.
#include "ScreensTestSupport.h"

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLGameOverObject.h"
#include "ScenesAndNodes/QVLHomeObject.h"
#include "ScenesAndNodes/QVLSettingsObject.h"
#include "ScenesAndNodes/QVLFacebookLeaderBoardObject.h"
#include "ScenesAndNodes/QVLTutorialObject.h"
#include "board/QVLBoard.h"
#include "board/QVLBoardInfo.h"
#include "player/QVLSoundManager.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"
#include "zpsdk/ZPButton.h"

using MainSceneTest = ScreensTest;

// Being shared and having a stack are checked before the loop. The screens are gathered as base
// pointers, so one loop can check that each was found with its right type and set up once by the
// time present() returns.
TEST_F(MainSceneTest, BindsEveryScreenAndBecomesTheSharedScene) {
    present();
    EXPECT_EQ(QVLMainScene::shared(), scene_);
    ASSERT_TRUE(scene_->mainNode);
    for (QVLObject* screen : std::initializer_list<QVLObject*>{
             scene_->homeNode.get(), scene_->settingsNode.get(), scene_->gameoverNode.get(),
             scene_->gameObject.get(), scene_->tutorialNode.get(), scene_->facebookLeaderBoardNode.get()}) {
        // ASSERT stops the test here because the next line reads through the pointer, while a
        // screen that is bound but not set up only records a failure and lets the loop go on.
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->didInitUI) << screen->name();
    }
    EXPECT_EQ(scene_->mainNode->tutorialObject, scene_->tutorialNode);
    EXPECT_EQ(scene_->settingsNode->objectType, QVLObjectType::settings);
    EXPECT_EQ(scene_->gameObject->objectType, QVLObjectType::game);
    EXPECT_FALSE(scene_->gameObject->haveMoveInAction);
    // An exact count of zero makes any log line with this prefix fail the test, so a node renamed
    // or dropped in the scene file shows up here.
    EXPECT_EQ(linesWith("QVLMainScene:"), 0u) << "the game's file has every part";
    EXPECT_EQ(linesWith("no \"notificationNode\""), 0u);
}

// The rule needs both bests below 2. With 1/1 the game is guided, 2/0 and 0/2 each have one best
// that reaches 2 and turns the guide off, and a player with nothing stored counts as below 2.
TEST_F(MainSceneTest, HomePlayStartsTheGuidedGameWhileBothBestsAreBelowTwo) {
    struct Case {
        std::optional<int> classic, relax;
        QVLGameMode mode;
        bool withTutorial;
    };
    for (const Case c : {Case{1, 1, QVLGameMode::tetris, true}, Case{2, 0, QVLGameMode::classic, false},
                         Case{0, 2, QVLGameMode::relax, false}, Case{std::nullopt, std::nullopt, QVLGameMode::match3, true}}) {
        // Both keys are cleared on each pass so that the last case finds no stored value at all,
        // not the 0 and 2 left by the case before it.
        UserDefaults::standard().remove("kQVLUserDefaultBestStamp10_classic");
        UserDefaults::standard().remove("kQVLUserDefaultBestStamp10_relax");
        if (c.classic) setBest("classic", *c.classic);
        if (c.relax) setBest("relax", *c.relax);
        present();
        scene_->startGameFromHome(c.mode);
        auto game = scene_->gameObject;
        // These values are read before any time runs, so the start path must set them on the game
        // screen at once. Only the change of objectPresenting has to wait for the switch.
        EXPECT_EQ(game->startGameWithTutorial, c.withTutorial) << modeWord(c.mode);
        EXPECT_EQ(game->defaultGameMode, c.mode);
        EXPECT_EQ(game->defaultGameWidthSize, 5);
        EXPECT_EQ(game->defaultGameHeightSize, 10);
        run(1.2);
        EXPECT_EQ(scene_->mainNode->objectPresenting, game);
    }
}

TEST_F(MainSceneTest, GuidedStartDropsTheModesSavedGameFirst) {
    // A classic save exists before the guided start, so the two paths can be told apart: resuming
    // would record play_game_with_savegame, while dropping the save first records
    // play_game_with_newgame and leaves nothing to load.
    saveBoardInfo(QVLBoardInfo(QVLGameMode::classic, 5, 10));
    present();
    // The list is compared as a whole, so events recorded while the scene was being presented have
    // to go first.
    Analytics::clearRecorded();
    scene_->startTutorialGame();
    EXPECT_EQ(Analytics::recordedNames(), (std::vector<std::string>{"play_game_with_newgame", "play_game_classic"}))
        << "the guided game starts new";
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic));

    saveBoardInfo(QVLBoardInfo(QVLGameMode::relax, 5, 10));
    // The first switch gets time to end before the second start is asked for. The new save is for
    // relax, since the classic one was just removed.
    run(1.2);
    Analytics::clearRecorded();
    scene_->startGameWithoutTutorial(QVLGameMode::relax);
    EXPECT_EQ(Analytics::recordedNames(), (std::vector<std::string>{"play_game_with_savegame", "play_game_relax"}))
        << "without the guide the save is resumed";
    ASSERT_TRUE(scene_->gameObject->boardGame);
    EXPECT_EQ(scene_->gameObject->boardGame->boardInfo->gameMode, QVLGameMode::relax);
}

TEST_F(MainSceneTest, SettingsReturnsToTheScreenThatOpenedIt) {
    present();
    auto stack = scene_->mainNode;
    run(0.1);
    struct Case {
        // Each row pairs a way of opening settings with the screen that closing must lead back to.
        // The member pointer lets one loop body call either opener.
        void (QVLMainScene::*open)();
        std::shared_ptr<QVLObject> from;
    };
    // From game over and from home: back to that screen.
    stack->presentObject(scene_->gameoverNode);
    run(1.2);
    for (const Case& c : {Case{&QVLMainScene::openSettingsFromGameOver, scene_->gameoverNode},
                          Case{&QVLMainScene::openSettingsFromHome, scene_->homeNode}}) {
        // In the first row game over is already on show, so it is not presented again. The second
        // row starts on game over, where the first one returned, and has to bring home up first.
        if (stack->objectPresenting != c.from) {
            stack->presentObject(c.from);
            run(1.2);
        }
        ((*scene_).*c.open)();
        run(1.2);
        EXPECT_EQ(stack->objectPresenting, scene_->settingsNode);
        scene_->closeSettings();
        run(1.2);
        EXPECT_EQ(stack->objectPresenting, c.from) << c.from->name();
    }
    // From the game: back through backToGame, and a later close without a new open goes there too.
    stack->moveToGame(nullptr);
    run(1.2);
    scene_->openSettingsFromGame();
    run(1.2);
    scene_->closeSettings();
    run(1.2);
    EXPECT_EQ(stack->objectPresenting, scene_->gameObject);
    // Closing does not reset the remembered origin, which is why it still reads game after the
    // return.
    EXPECT_EQ(QVLMainScene::settingsReturnObjectType(), QVLObjectType::game);
    // Three opens give exactly three events, so closing settings and switching between screens
    // must record none.
    EXPECT_EQ(Analytics::recordedNames(), (std::vector<std::string>{"open_setting", "open_setting", "open_setting"}));

    // The accessor returns a reference, so the test can store an origin that none of the three
    // openers is used for. closeSettings must then print one line and start no switch.
    QVLMainScene::settingsReturnObjectType() = QVLObjectType::tutorial;
    Console::clear();
    scene_->closeSettings();
    EXPECT_EQ(linesWith("WTH????"), 1u);
    EXPECT_FALSE(stack->isSwitching());
}

TEST_F(MainSceneTest, SecondViewEntryKeepsTheScreensAndStartsNoSecondMusic) {
    present();
    run(0.1);
    // Game over is put on show so that a second entry that wrongly went back to home would be
    // noticed in the last check.
    scene_->mainNode->presentObject(scene_->gameoverNode);
    run(1.2);
    Console::clear();
    // The same scene is taken out of its old view and presented in a new one, which runs its view
    // entry a second time on screens that are already set up.
    auto again = std::make_shared<SKView>(CGRect{{0, 0}, {375, 667}});
    scene_->removeFromParent();
    again->presentScene(scene_);
    // The engine's calls are not cleared in this test, so the count spans both entries: one start
    // of the looping music in total, not one for each entry.
    size_t music = 0;
    for (const auto& call : engine_->calls())
        if (call.op == "playMusic") {
            ++music;
            EXPECT_EQ(call.file, kQVLBackgroundMusic);
            EXPECT_TRUE(call.loop);
        }
    EXPECT_EQ(music, 1u);
    EXPECT_EQ(linesWith("QVLMainScene:"), 0u) << "the screens, now in the stack, stay bound";
    ASSERT_TRUE(scene_->homeNode);
    EXPECT_EQ(scene_->mainNode->objectPresenting, scene_->gameoverNode) << "the screen on show stays";
}

TEST_F(MainSceneTest, ShowGameOverFillsTheScreenAndPresentsIt) {
    present();
    run(0.1);
    // The score, mode and label text are filled in before the switch runs, so the screen never
    // slides in with the values of an earlier game.
    scene_->showGameOver(37, QVLGameMode::relax, nullptr);
    auto gameover = scene_->gameoverNode;
    EXPECT_EQ(gameover->score, 37);
    EXPECT_EQ(gameover->gameMode, QVLGameMode::relax);
    ASSERT_TRUE(gameover->scoreLabel);
    EXPECT_EQ(gameover->scoreLabel->label.lock()->text(), "37");
    run(1.2);
    EXPECT_EQ(scene_->mainNode->objectPresenting, gameover);
}

TEST_F(MainSceneTest, MissingPartsLogOneLineEachAndTheRestGoesOn) {
    present("MainSceneMissing");
    ASSERT_TRUE(scene_->mainNode);
    // Each problem must be logged exactly once. A child of the wrong type, as with settingsNode
    // here, gets its own wording but is then treated like an absent one.
    for (const char* line : {"no shared shadow \"subBg_Shadow\"", "no shared UI layer \"uiNode\"",
                             "child \"settingsNode\" is not a QVLSettingsObject", "no child \"gameoverNode\"",
                             "no child \"tutorialNode\"", "no child \"facebookLeaderBoardNode\"",
                             "no \"notificationNode\" child"})
        EXPECT_EQ(linesWith(line), 1u) << line;
    EXPECT_EQ(scene_->mainNode->objectPresenting, scene_->homeNode);
    EXPECT_EQ(scene_->homeNode->uiNode->parent(), nullptr) << "without the shared layer the UI is not shown";

    // Navigation that needs a missing screen does nothing; switches between the others still run.
    scene_->openSettingsFromHome();
    scene_->showGameOver(3, QVLGameMode::classic, nullptr);
    // Neither settings nor game over was bound, so both calls must return without starting a
    // switch. One left half begun would also block the start of the game below.
    EXPECT_FALSE(scene_->mainNode->isSwitching());
    scene_->startGameWithoutTutorial(QVLGameMode::classic);
    run(1.2);
    EXPECT_EQ(scene_->mainNode->objectPresenting, scene_->gameObject);
    scene_->goHome();
    run(1.2);
    EXPECT_EQ(scene_->mainNode->objectPresenting, scene_->homeNode);
    EXPECT_TRUE(scene_->homeNode->isPresenting);
}

TEST_F(MainSceneTest, SceneMadeInCodeRunsNoScreenFlow) {
    // A scene built with make has no nodes from a file. It still becomes the shared scene, but it
    // gets no stack, logs no binding lines and starts no music.
    auto scene = SKNode::make<QVLMainScene>();
    SKView view(CGRect{{0, 0}, {375, 667}});
    view.presentScene(scene);
    EXPECT_EQ(QVLMainScene::shared(), scene);
    EXPECT_FALSE(scene->mainNode);
    EXPECT_EQ(linesWith("QVLMainScene:"), 0u);
    for (const auto& call : engine_->calls()) EXPECT_NE(call.op, "playMusic");
}

TEST_F(MainSceneTest, NewGameButtonGetsItsPulsingLightAndPressScale) {
    // The hook has to be set before present(), because set-up calls it to build the node. It puts
    // the node beside its placeholder at the same position, with an empty "mainNode" and a button
    // for set-up to work on.
    HVNewGameNode::builder = [](const SKNodePtr& place, const std::string&) {
        auto node = SKNode::make<HVNewGameNode>();
        node->addChild(SKNode::make());
        node->children().back()->setName("mainNode");
        auto button = ZPButton::withTexture(nullptr, UIColor::white(), {80, 80});
        button->setName("button");
        node->addChild(button);
        node->setPosition(place->position());
        place->parentPtr()->addChild(node);
        return node;
    };
    setBest("classic", 4);  // not a new player: the node shows
    present("MainSceneNewGame");
    // The hook is static and would otherwise stay in place for later tests.
    HVNewGameNode::builder = nullptr;
    auto node = scene_->newGameNode.lock();
    ASSERT_TRUE(node);
    // The builder left "mainNode" empty, so its last child can only be the light that set-up
    // added.
    auto light = std::dynamic_pointer_cast<SKSpriteNode>(node->childNode("mainNode")->children().back());
    ASSERT_TRUE(light);
    EXPECT_NEAR(light->alpha(), 0.5, 1e-6);
    EXPECT_EQ(light->blendMode(), SKBlendMode::Add);
    EXPECT_TRUE(light->hasActions());
    EXPECT_FALSE(node->isHidden());

    auto button = node->childNodeAs<ZPButton>("button");
    ASSERT_TRUE(button->actionBegan && button->actionEnd);
    // The handlers are called directly, without touches. Pressing the button scales the whole node
    // to 1.3, not just the button, and letting go brings it back to 1.0.
    button->actionBegan(*button);
    EXPECT_DOUBLE_EQ(node->xScale(), 1.3);
    button->actionEnd(*button);
    EXPECT_DOUBLE_EQ(node->xScale(), 1.0);

    // A new player does not see it.
    setBest("classic", 0);
    // The best was changed behind the scene's back, so the home must be refreshed before the
    // node's visibility follows it.
    scene_->homeNode->refreshHome();
    EXPECT_TRUE(node->isHidden());
}
