// The home, game-over, settings and paged tutorial screens of the game's main scene.
#include "ScreensTestSupport.h"

#include <filesystem>

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLGameOverObject.h"
#include "ScenesAndNodes/QVLHomeObject.h"
#include "ScenesAndNodes/QVLSettingsObject.h"
#include "ScenesAndNodes/QVLTutorialObject.h"
#include "platform/app/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "player/QVLFirebaseConfig.h"
#include "player/QVLUserSetting.h"
#include "social/FacebookAccountManager.h"
#include "support/Images.h"
#include "zpsdk/VibrateCapability.h"
#include "zpsdk/ZPButton.h"

// Adds the scene's stack to the shared fixture, so that tests can present screens directly and
// watch which one is on show. The pointer is valid only after startOnHome.
class ScreenTest : public ScreensTest {
protected:
    void startOnHome() {
        present();
        // A failed ASSERT leaves only this helper, not the test that called it. The stack is then
        // still null.
        ASSERT_TRUE(scene_ && scene_->mainNode);
        stack = scene_->mainNode;
        run(0.1);
    }
    // The run is long enough for a whole switch, and the check makes sure that the next step of a
    // test does not start while the old one is still moving.
    void presentAndSettle(const std::shared_ptr<QVLObject>& screen) {
        stack->presentObject(screen);
        run(1.2);
        ASSERT_EQ(stack->objectPresenting, screen);
    }
    std::shared_ptr<QVLMainNodeController> stack;
};

// ---- Home -----------------------------------------------------------------------------------------

TEST_F(ScreenTest, HomePanelsFollowProgressAndLogin) {
    struct Case {
        int classic, relax;
        bool loggedIn;
        bool tutorialShown, withFacebookShown, loginShown;
    };
    // A best of 2 in either mode shows the tutorial button, and being logged out shows the login
    // button. The panel with Facebook needs both: 1/1 logged out lacks the progress, 2/0 logged in
    // lacks the need to log in.
    for (const Case c : {Case{1, 1, false, false, false, true}, Case{1, 1, true, false, false, false},
                         Case{2, 0, false, true, true, true}, Case{2, 0, true, true, false, false},
                         Case{0, 2, false, true, true, true}, Case{1, 2, false, true, true, true}}) {
        setBest("classic", c.classic);
        setBest("relax", c.relax);
        services_->loggedIn = c.loggedIn;
        startOnHome();
        auto home = scene_->homeNode;
        const std::string what = std::to_string(c.classic) + "/" + std::to_string(c.relax) + (c.loggedIn ? " in" : " out");
        EXPECT_EQ(!home->childNode("//Home_BtnTutorial")->isHidden(), c.tutorialShown) << what;
        EXPECT_EQ(!home->childNode("buttonWithFacebook")->isHidden(), c.withFacebookShown) << what;
        // The two panels replace each other, so exactly one of them is visible in every case.
        EXPECT_EQ(home->childNode("buttonWithOutFacebook")->isHidden(), c.withFacebookShown) << what;
        ASSERT_TRUE(home->loginFBButton);
        EXPECT_EQ(!home->loginFBButton->isHidden(), c.loginShown) << what;
    }
}

TEST_F(ScreenTest, LoginChangeWhileAwayUpdatesTheHomeForItsReturn) {
    setBest("classic", 5);
    startOnHome();
    auto home = scene_->homeNode;
    presentAndSettle(scene_->settingsNode);
    EXPECT_FALSE(home->childNode("buttonWithFacebook")->isHidden());
    services_->loggedIn = true;
    setBest("relax", 8);
    // Home is not on show now, yet the notification must update its panels, so that it is already
    // right when it slides back in. The stack's best score follows too, from classic's 5 to the 8
    // just stored for relax.
    NotificationCenter::defaultCenter().post(kFacebookAccountManagerLoginStatusDidChangeNotification);
    EXPECT_TRUE(home->childNode("buttonWithFacebook")->isHidden());
    EXPECT_FALSE(home->childNode("buttonWithOutFacebook")->isHidden());
    EXPECT_TRUE(home->loginFBButton->isHidden());
    EXPECT_EQ(stack->bestScoreLabel->value, 8);

    home->initUI();  // a second set-up adds no second observer
    Console::clear();
    NotificationCenter::defaultCenter().post(kFacebookAccountManagerLoginStatusDidChangeNotification);
    EXPECT_TRUE(home->loginFBButton->isHidden());
}

TEST_F(ScreenTest, HomeButtonsWaitForTheHomeExceptTheRating) {
    startOnHome();
    auto home = scene_->homeNode;
    // Clearing this flag stands for a home that is moving or away. Four of the five buttons must
    // then do nothing, and only the rating one reaches its service and records its event.
    home->isPresenting = false;
    for (const char* name : {"Home_BtnPlay_Classic", "Home_BtnSettings", "Home_BtnLeaderboard", "Home_BtnPrivacy", "Home_BtnRate"})
        tapNode(home->childNode(std::string("//") + name));
    EXPECT_EQ(services_->calls, (std::vector<std::string>{"rate"}));
    EXPECT_EQ(Analytics::recorded().size(), 1u);
    EXPECT_EQ(Analytics::recorded().front().name, "button_selected");
    EXPECT_EQ(Analytics::recorded().front().params.at("buttonName"), Value("Button_Rate"));
    EXPECT_FALSE(stack->isSwitching());

    home->isPresenting = true;
    services_->calls.clear();
    tapNode(home->childNode("//Home_BtnLeaderboard"));
    tapNode(home->childNode("//Home_BtnPrivacy"));
    // From home the leaderboard is opened without a score, which the test services write as
    // "none". From game over it carries the finished game's score.
    EXPECT_EQ(services_->calls, (std::vector<std::string>{"leaderboard none", "web privacy"}));

    // Every play button of a name is wired, one in each panel; each counts a play and starts the mode.
    const auto classics = home->findAll("//Home_BtnPlay_Classic");
    // childNode would find only the first match, while findAll returns the button of each panel,
    // including the hidden one.
    ASSERT_EQ(classics.size(), 2u);
    for (const auto& node : classics) {
        auto button = std::dynamic_pointer_cast<ZPButton>(node);
        ASSERT_TRUE(button && button->action);
        home->isPresenting = true;  // the first start already took the home out of use
        button->action();
    }
    // Each press counts as a play of its own, so two presses give 2, even though both ask for the
    // same mode.
    EXPECT_EQ(services_->playCount, 2);
    EXPECT_EQ(scene_->gameObject->defaultGameMode, QVLGameMode::classic);
    EXPECT_TRUE(scene_->gameObject->startGameWithTutorial) << "a new player's first game is guided";
    run(1.2);
    EXPECT_EQ(stack->objectPresenting, scene_->gameObject);
}

TEST_F(ScreenTest, FailedLoginOnlyPrintsTheError) {
    setBest("classic", 3);
    startOnHome();
    // The test services answer this login with an error. It must be printed once and the button
    // must stay, so the player can try again.
    tapNode(scene_->homeNode->loginFBButton);
    EXPECT_EQ(linesWith("Error Request cancelled!"), 1u);
    EXPECT_FALSE(scene_->homeNode->loginFBButton->isHidden());
}

// ---- Game over ------------------------------------------------------------------------------------

TEST_F(ScreenTest, HoldingThePreviewShowsTheBoardBehind) {
    startOnHome();
    scene_->showGameOver(12, QVLGameMode::classic, nullptr);
    run(1.2);
    auto gameover = scene_->gameoverNode;
    auto preview = gameover->childNode(".//GOV_BtnPreview");
    ASSERT_TRUE(preview);
    // Touches go to the view, so points are taken from the node to the scene and later from the
    // scene to the view. They are worked out while game over is in place and keep marking the same
    // spot after it has left.
    const CGPoint on = preview->convertPointTo({0, 0}, scene_.get());
    const CGPoint off = gameover->childNode(".//title")->convertPointTo({0, 0}, scene_.get());

    view_->touchDown(scene_->convertPointToView(off));
    view_->step(kFrame);
    EXPECT_EQ(gameover->alpha(), 1) << "a touch elsewhere changes nothing";
    view_->touchUp(scene_->convertPointToView(off));
    view_->touchDown(scene_->convertPointToView(on));
    view_->step(kFrame);
    // The screen turns invisible at once while its buttons stay, because set-up detached uiNode
    // from the screen and the screen's alpha does not reach it.
    EXPECT_EQ(gameover->alpha(), 0);
    EXPECT_EQ(gameover->uiNode->alpha(), 1) << "the screen's buttons stay";
    // A cancelled touch has to restore the screen just as a release does, or it would stay
    // invisible.
    view_->cancelTouch();
    EXPECT_EQ(gameover->alpha(), 1);
    view_->touchDown(scene_->convertPointToView(on));
    view_->touchUp(scene_->convertPointToView(on));
    EXPECT_EQ(gameover->alpha(), 1);

    // The same touch over the home reaches no screen handler.
    presentAndSettle(scene_->homeNode);
    view_->touchDown(scene_->convertPointToView(on));
    EXPECT_EQ(gameover->alpha(), 1);
    view_->touchUp(scene_->convertPointToView(on));
}

TEST_F(ScreenTest, SharingSendsThePictureOrElseTheTextAndLink) {
    QVLScreenServices::install(nullptr);  // the built-in share sheet
    startOnHome();
    auto gameover = scene_->gameoverNode;
    // No picture is set yet, so this share falls back to text and link, and must not leave a file
    // behind.
    gameover->shareScore();
    EXPECT_EQ(linesWith("share sheet: \"#lumenfold\" with the link " + QVLFirebaseConfig::shareFBPath()), 1u);
    EXPECT_FALSE(std::filesystem::exists(QVLScreenServices::shareFilePath()));

    // The buffer holds 8 × 4 pixels of 4 bytes each, 128 bytes in all. Every fourth byte from 0 is
    // red and every fourth from 3 is alpha.
    std::vector<std::uint8_t> rgba(8 * 4 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 3] = 0xFF;  // opaque red
    gameover->shareImage = std::make_shared<UIImage>(8, 4, rgba);
    gameover->shareScore();
    const std::string path = QVLScreenServices::shareFilePath();
    EXPECT_EQ(linesWith("with the picture written to " + path), 1u);
    // rfind with start position 0 can match only at the beginning, so this tests that the path
    // starts with the data folder.
    ASSERT_TRUE(path.rfind(Paths::dataDir(), 0) == 0) << "below the player's data folder";
    auto png = loadRGBA(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, 8);
    EXPECT_EQ(png->h, 4);
    // The last pixel of the last row is read, so a picture cut short or written with a wrong row
    // length would be noticed.
    EXPECT_EQ(rgbAt(png.get(), 7, 3), 0xFF0000u);

    // The picture carries the mode's best, not the finished game's count.
    QVLScreenServices::install(services_);
    // The stored best of 52 and the finished game's 37 differ on purpose: the shared picture must
    // carry 52, while the label on the screen goes on showing 37.
    setBest("relax", 52);
    scene_->showGameOver(37, QVLGameMode::relax, gameover->shareImage);
    gameover->shareScore();
    EXPECT_EQ(services_->sharePictureScore, 52);
    EXPECT_EQ(gameover->scoreLabel->value, 37);
}

TEST_F(ScreenTest, PlayAgainStartsTheSameModeUnguided) {
    startOnHome();  // a new player: home play buttons would guide the game
    scene_->showGameOver(4, QVLGameMode::relax, nullptr);
    run(1.2);
    auto play = scene_->gameoverNode->childNodeAs<ZPButton>("//GOV_BtnPlay");
    ASSERT_TRUE(play);
    // With no bests stored, the same mode started from home would be guided. This path must skip
    // that rule and still count one play.
    tapNode(play);
    EXPECT_EQ(services_->playCount, 1);
    EXPECT_EQ(scene_->gameObject->defaultGameMode, QVLGameMode::relax);
    EXPECT_FALSE(scene_->gameObject->startGameWithTutorial);

    tapNode(scene_->gameoverNode->childNode("//GOV_BtnLeaderboard"));
    // The leaderboard gets the 4 passed to showGameOver.
    EXPECT_EQ(services_->calls.back(), "leaderboard 4");
}

// ---- Settings -------------------------------------------------------------------------------------

TEST_F(ScreenTest, SwitchesStoreTheirOppositeAndShowIt) {
    startOnHome();
    presentAndSettle(scene_->settingsNode);
    auto settings = scene_->settingsNode;
    int pressSounds = 0;
    // The hook looks at the setting when it runs. The first tap counts nothing and the second
    // counts one, so a button's own action must flip the switch before the press sound is asked
    // for.
    ZPButton::defaultPressAction = [&](ZPButton*) {
        if (QVLUserSetting::shared().soundEnabled()) ++pressSounds;
    };
    tapNode(settings->btnSound);
    EXPECT_FALSE(QVLUserSetting::shared().soundEnabled());
    EXPECT_EQ(pressSounds, 0) << "turning sound off plays nothing";
    tapNode(settings->btnSound);
    EXPECT_TRUE(QVLUserSetting::shared().soundEnabled());
    EXPECT_EQ(pressSounds, 1) << "turning it on plays the press sound once";

    tapNode(settings->btnMusic);
    EXPECT_FALSE(QVLUserSetting::shared().musicEnabled());
    // The music switch has to do three things together: store the setting, mute the engine at once
    // and change its picture.
    EXPECT_TRUE(engine_->backgroundMusicMuted());
    EXPECT_EQ(settings->btnMusic->texture(), SKTexture::imageNamed("screens/toggle_off"));
    tapNode(settings->btnMusic);
    EXPECT_FALSE(engine_->backgroundMusicMuted());
    // The hook is shared by all buttons and refers to a local counter, so it must be removed
    // before this test returns.
    ZPButton::defaultPressAction = nullptr;
}

TEST_F(ScreenTest, VibrationIsOffAndDisabledWithoutTheHapticEngine) {
    // The profile is shared by the whole process, so a copy is kept and put back at the end. The
    // haptics capability is reset after each change, and the first reset must come before the
    // screens are built, since set-up reads it.
    const DeviceProfile saved = DeviceProfile::current();
    DeviceProfile::current().machine = "iPhone8,4";
    UIDevice::resetHapticsCapabilityForTesting();
    startOnHome();
    auto vibrate = scene_->settingsNode->btnVibrate;
    ASSERT_TRUE(vibrate);
    EXPECT_FALSE(QVLUserSetting::shared().vibrateEnabled());
    // Without the engine the switch shows off and takes no touches, so the player cannot turn on
    // something the device does not have.
    EXPECT_FALSE(vibrate->isUserInteractionEnabled());
    EXPECT_EQ(vibrate->texture(), SKTexture::imageNamed("screens/toggle_off"));
    DeviceProfile::current() = saved;
    UIDevice::resetHapticsCapabilityForTesting();
}

TEST_F(ScreenTest, HomeAndCloseLeaveOnceByWhereSettingsCameFrom) {
    startOnHome();
    auto settings = scene_->settingsNode;
    auto close = settings->uiNode->childNode("Settings_Btn_Close");
    auto home = settings->uiNode->childNode("Settings_Btn_Home");

    scene_->openSettingsFromGameOver();
    run(1.2);
    // The second tap comes while the screen is already leaving. It must be ignored, so the log
    // holds two switches only: one into settings and one back to game over.
    tapNode(close);
    tapNode(close);
    run(1.2);
    EXPECT_EQ(stack->objectPresenting, scene_->gameoverNode);
    EXPECT_EQ(linesStartingWith("QVLMainNodeController: pulling").size(), 2u) << "in and out once";

    scene_->openSettingsFromHome();
    run(1.2);
    tapNode(home);
    run(1.2);
    EXPECT_EQ(stack->objectPresenting, scene_->homeNode);
    // The home button asks for an interstitial only when settings was opened from the game. Opened
    // from home, it just returns there.
    EXPECT_TRUE(services_->calls.empty()) << "no interstitial when not leaving a game";

    stack->moveToGame(nullptr);
    run(1.2);
    scene_->openSettingsFromGame();
    run(1.2);
    // The same button now leaves a game, so exactly one interstitial is asked for and home still
    // follows.
    tapNode(home);
    run(1.2);
    EXPECT_EQ(services_->calls, (std::vector<std::string>{"homeInterstitial"}));
    EXPECT_EQ(stack->objectPresenting, scene_->homeNode);
}

TEST_F(ScreenTest, SettingsBoardsSlideAndJumpWhenInstant) {
    startOnHome();
    auto settings = scene_->settingsNode;
    ASSERT_TRUE(settings->topBoard && settings->bottomBoard);
    EXPECT_EQ(settings->topBoard->position(), settings->topBoardHiddenPos);
    // If both positions were equal, the checks on the boards below would pass without any
    // movement.
    EXPECT_NE(settings->topBoardHiddenPos, settings->topBoardShowPos);
    bool done = false;
    // Dust would be added as a child of the screen, so an unchanged number of children shows that
    // this screen makes none.
    const size_t before = settings->children().size();
    settings->moveIn({0, 0}, 0, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(settings->topBoard->position(), settings->topBoardShowPos);
    EXPECT_EQ(settings->bottomBoard->position(), settings->bottomBoardShowPos);
    EXPECT_EQ(settings->children().size(), before) << "no dust";

    done = false;
    // The screen's own target is {0, 0} in both directions. What travels is the two boards, and
    // the screen is hidden once they are back at their hidden positions.
    settings->moveOut({0, 0}, 0.25, [&] { done = true; });
    run(0.4);
    EXPECT_TRUE(done);
    EXPECT_TRUE(settings->isHidden());
    EXPECT_EQ(settings->bottomBoard->position(), settings->bottomBoardHiddenPos);
}

// ---- Paged tutorial -------------------------------------------------------------------------------

TEST_F(ScreenTest, SoundCuesReadUpToTheFirstBadEntry) {
    // Each entry is time, file and volume. Reading keeps the cues before the first bad entry and
    // drops the rest: after 1.0 a time of 0.5 goes backwards, so only one cue is left, and the
    // valid third entry is not used.
    struct Case {
        std::vector<const char*> entries;
        size_t cues;
        // Only a time that goes backwards prints the warning. A time or volume that is no number,
        // or an entry without a volume, ends the reading silently.
        bool wrongInput;
    };
    for (const Case& c : {Case{{"0.5,a.mp3,1", "1.5,b.mp3,0.4"}, 2, false},
                          Case{{"1.0,a.mp3,1", "0.5,b.mp3,1", "2,c.mp3,1"}, 1, true},
                          Case{{"0.2,a.mp3,1", "x,b.mp3,1"}, 1, false},
                          Case{{"0.2,a.mp3"}, 0, false},
                          Case{{"0.2,a.mp3,loud"}, 0, false}}) {
        auto node = SKNode::make();
        // The keys are the texts "0", "1" and so on, in the order in which the cues are to be
        // read.
        for (size_t i = 0; i < c.entries.size(); ++i) node->userData()->set(std::to_string(i), Value(c.entries[i]));
        Console::clear();
        const auto cues = QVLTutorialObject::readSoundCues(*node);
        EXPECT_EQ(cues.size(), c.cues) << c.entries.front();
        EXPECT_EQ(linesWith("soundManager: --- WRONG INPUT ---"), c.wrongInput ? 1u : 0u);
    }
    auto node = SKNode::make();
    // Spaces around the file name are trimmed, but the one inside "Ding 1.mp3" has to stay, as it
    // is part of the name.
    node->userData()->set("0", Value("0.25, Ding 1.mp3 ,0.5"));
    node->userData()->set("1", Value(3));  // not a text: reading stops
    const auto cues = QVLTutorialObject::readSoundCues(*node);
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].file, "Ding 1.mp3");
    EXPECT_DOUBLE_EQ(cues[0].volume, 0.5);
}

// Gives the tutorial screen three pages by hand and starts it without the stack, so that tests can
// follow its timing from page 0.
class TutorialTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        startOnHome();
        tutorial = scene_->tutorialNode;
        ASSERT_TRUE(tutorial && tutorial->backBtn && tutorial->nextBtn && tutorial->finishLayer);
        // What a presenting flow would give the screen: three pages.
        auto pages = SKNode::make();
        // The keys step0 to step2 name the page files, and their number must agree with
        // numberOfSteps below.
        for (int i = 0; i < 3; ++i)
            pages->userData()->set("step" + std::to_string(i), Value("TutorialPage" + std::to_string(i)));
        tutorial->modeTutorial = pages;
        tutorial->allStepsNode = pages;
        tutorial->addChild(pages);
        tutorial->numberOfSteps = 3;
        // This comes after the step count and the pages are set, because it builds one dot for
        // each step and then loads the first page.
        tutorial->restartTutorial();  // the dots, then page 0
        run(0.15);
        // The stack has not presented this screen, so the flag that marks it as in use is set
        // here.
        tutorial->isPresenting = true;
    }
    std::string pageText() const {
        // Between two pages there may be no page, or one already taken out of the tree. Both read
        // as "none", so callers can tell a gap from a page.
        if (!tutorial->currentStepNode || !tutorial->currentStepNode->parent()) return "none";
        return *tutorial->currentStepNode->childNodeAs<SKLabelNode>("caption")->text();
    }
    std::shared_ptr<QVLTutorialObject> tutorial;
};

TEST_F(TutorialTest, PagesAdvanceByThemselvesToTheFinishLayer) {
    EXPECT_EQ(pageText(), "page 0");
    EXPECT_TRUE(tutorial->backBtn->isHidden());
    EXPECT_FALSE(tutorial->nextBtn->isHidden());
    ASSERT_EQ(tutorial->dots.size(), 3u);
    EXPECT_EQ(tutorial->dots[0]->texture(), SKTexture::imageNamed("screens/dotFull"));
    EXPECT_EQ(tutorial->dots[1]->texture(), SKTexture::imageNamed("screens/dotEmpty"));
    // The hidden button's action is called directly, so the method itself must keep the index from
    // falling below 0.
    tutorial->backBtn->action();
    EXPECT_EQ(tutorial->stepIndex, 0) << "back on the first page does nothing";

    // Together with the 0.15 s run in SetUp this takes page 0 past its stay and both of its fades,
    // so page 1 is up without any press.
    run(2.2 + 0.35);  // stay (2 s) plus fade-in, then the fade-out
    EXPECT_EQ(pageText(), "page 1");
    EXPECT_FALSE(tutorial->backBtn->isHidden());
    run(2.25);  // page 1 leaves forward at once (fade-out 0)
    EXPECT_EQ(pageText(), "page 2");
    EXPECT_TRUE(tutorial->nextBtn->isHidden());
    EXPECT_TRUE(tutorial->finishLayer->isHidden());
    // The last page has no page to follow it, so when its time is over the finish layer appears
    // and the screen then widens to its final scale.
    run(2.6);
    EXPECT_FALSE(tutorial->finishLayer->isHidden());
    run(0.7);
    EXPECT_NEAR(tutorial->xScale(), QVLTutorialObject::kFinishXScale, 1e-6);

    int completed = 0;
    // Play on the finish layer must call back the flow that opened the tutorial exactly once, and
    // must record the completion.
    tutorial->combackAction = [&] { ++completed; };
    tutorial->finishLayer->childNodeAs<ZPButton>("Tutorial_FinishLayer_Btn_Play")->action();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Analytics::recordedNames().back(), "tutorial_completed");
}

TEST_F(TutorialTest, NextTwiceDuringOneFadeOutShowsTheThirdPageOnce) {
    int shown = 0;
    tutorial->nextBtn->action();
    // The second press arrives while page 0 is still fading out. It moves the target on to page 2,
    // and the fade already running must load that page rather than start another change.
    tutorial->nextBtn->action();
    for (int i = 0; i < 30; ++i) {
        // The text is compared frame by frame and gaps are left out. If page 1 came up even
        // briefly, the count would be 2 instead of 1.
        const std::string before = pageText();
        view_->step(kFrame);
        if (pageText() != before && pageText() != "none") ++shown;
    }
    EXPECT_EQ(pageText(), "page 2");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(tutorial->stepIndex, 2);
}

TEST_F(TutorialTest, CuesPlayOnTheirTimeUntilAWrongOne) {
    // The cues of page 0 were already read during SetUp, so the warning about its wrong entry is
    // in the log before this test does anything.
    EXPECT_EQ(linesWith("soundManager: --- WRONG INPUT ---"), 1u);
    auto played = [&] {
        size_t n = 0;
        for (const auto& call : engine_->calls())
            if (call.op == "playEffect" && (call.file == "Ding 1.mp3" || call.file == "OutOfLine.mp3")) ++n;
        return n;
    };
    engine_->clearCalls();
    // SetUp has used 0.15 s of the page's time. This run brings it to 0.90 s, just short of the
    // cue at one second, and the next 0.2 s passes it at 1.10 s.
    run(0.75);
    EXPECT_EQ(played(), 0u);
    run(0.2);
    EXPECT_EQ(played(), 1u) << "the first cue a second after the page came";
    // The page's time is now about 1.9 s, still before it turns, so a cue of the next page cannot
    // disturb the count.
    run(0.8);
    EXPECT_EQ(played(), 1u) << "the cue that goes back in time never plays";

    // With the sound switch off no cue plays.
    QVLUserSetting::shared().setSoundEnabled(false);
    // Restarting brings the first page and its cues back with sound now off. The 1.5 s run goes
    // past the time at which the first cue played before.
    tutorial->restartTutorial();
    engine_->clearCalls();
    run(1.5);
    EXPECT_EQ(played(), 0u);
}
