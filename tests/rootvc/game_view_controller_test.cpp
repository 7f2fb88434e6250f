// The game's root view controller: its set-up, the main scene's size, the web page presenter, the
// default press sound and the bomb-ad notifications.
#include "RootVcTestSupport.h"

#include "OtherScripts/CustomScrollView.h"
#include "OtherScripts/ZPScrollView.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "app/QVLGameViewController.h"
#include "platform/app/ServicePanel.h"
#include "platform/app/UINavigationController.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Bundle.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/GameKit.h"
#include "player/QVLUserSetting.h"
#include "social/QVLGlobalFeature.h"
#include "support/LaunchWorld.h"
#include "zpsdk/Display.h"
#include "zpsdk/PWWebviewController.h"
#include "zpsdk/ZPButton.h"

namespace {

// Puts a LaunchWorld and a real window around the base fixture, so that the controller goes
// through its whole appearance and its scene can be stepped frame by frame.
class GameViewControllerTest : public RootVcTest {
protected:
    void SetUp() override {
        RootVcTest::SetUp();
        world_ = std::make_unique<LaunchWorld>(dir_ / "launch");
        DeviceProfile::current() = *DeviceProfile::parse("375x667@2");
        // The services, the launch state, the scroll view and the Game Center client are shared
        // and outlive a test, so whatever an earlier test left in them is dropped before a
        // controller is made.
        QVLScreenServices::install(nullptr);
        QVLMainScene::resetLaunchStateForTesting();
        ZPScrollView::forgetSharedScrollView();
        GameCenterClient::resetSharedInstance();
    }
    void TearDown() override {
        // The window goes first because it holds the controller as its root, and the controller
        // goes before the world it was launched in. The world sits in a folder under dir_ and is
        // released before the base fixture tears down.
        window_.reset();
        controller_.reset();
        sharedGameViewController.reset();
        // The press action is static and set by the controller's viewDidLoad, so it would
        // otherwise stay installed after that controller is gone.
        ZPButton::defaultPressAction = nullptr;
        ZPScrollView::forgetSharedScrollView();
        GameCenterClient::resetSharedInstance();
        world_.reset();
        RootVcTest::TearDown();
    }

    // The controller as the root of a visible window, its view a scene view.
    std::shared_ptr<QVLGameViewController> showController() {
        auto vc = std::make_shared<QVLGameViewController>();
        // The view must be an SKView before the window takes the controller, since the set-up
        // presents a scene in it. The tests cast it by reference, which throws std::bad_cast for
        // any other type.
        vc->setView(std::make_shared<SKView>(CGRect{0, 0, 375, 667}));
        window_ = std::make_unique<UIWindow>(CGRect{0, 0, 375, 667});
        window_->setRootViewController(vc);
        window_->makeKeyAndVisible();
        controller_ = vc;
        return vc;
    }

    // Runs the scene at 60 frames a second without waiting: 30 frames are half a second of scene
    // time, 90 are one and a half and 180 are three.
    void frames(SKView& view, int n) {
        for (int i = 0; i < n; ++i) view.step(1.0 / 60);
    }

    std::unique_ptr<LaunchWorld> world_;
    std::unique_ptr<UIWindow> window_;
};

}  // namespace

TEST_F(GameViewControllerTest, ViewDidLoadSetsUpTheGameAndPresentsTheMainScene) {
    auto vc = showController();
    auto& view = dynamic_cast<SKView&>(*vc->view());
    EXPECT_EQ(sharedGameViewController.lock(), vc);
    EXPECT_EQ(currentRootViewController.lock(), vc);
    EXPECT_FALSE(view.isMultipleTouchEnabled());
    EXPECT_TRUE(view.isExclusiveTouch());
    EXPECT_TRUE(view.ignoresSiblingOrder());
    EXPECT_TRUE(GameCenterClient::existingInstance());
    // Both sides are compared as GameCenterPresenter pointers, because the address of a base part
    // can differ from that of the whole controller.
    EXPECT_EQ(GameCenterClient::delegateViewController().get(), static_cast<GameCenterPresenter*>(vc.get()));
    EXPECT_TRUE(ZPButton::defaultPressAction);
    // Banner strip, native banner, then the shared scroll view, hidden, in the scene view.
    auto scroll = ZPScrollView::sharedScrollView();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->superview(), &view);
    EXPECT_TRUE(scroll->isHidden());
    EXPECT_EQ(view.subviews().front(), vc->bannerView);
    auto scene = std::dynamic_pointer_cast<QVLMainScene>(view.scene());
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->size(), (CGSize{768, 1024}));
    EXPECT_EQ(scene->scaleMode(), SKSceneScaleMode::AspectFill);
    EXPECT_TRUE(Console::contains("event viewDidAppear"));
    // The versions come first, right after the base set-up.
    const auto lines = Console::lines();
    const std::string version = *Bundle::main().infoDictionary()->text("CFBundleVersion");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), version);
}

// The scene is as long as the design canvas that the banners and the scroll view convert with:
// elongated phones get 1248 whatever their class, the others 1024.
TEST_F(GameViewControllerTest, MainSceneSizeFollowsTheElongatedPhonesAndTheFilesOrientation) {
    // stored is the size in the scene file and presented the size it must have once shown.
    struct Case {
        const char* device;
        CGSize stored;
        CGSize presented;
    };
    // The file decides only between upright and wide; its numbers are replaced. On the tall phone
    // 1000x700 becomes 1248x768, and an upright file stays upright at 768x1248 even when the
    // device is in landscape.
    const Case cases[] = {
        {"375x812@3", {768, 1024}, {768, 1248}}, {"414x896@3", {768, 1024}, {768, 1248}},
        {"390x844@3 phone", {768, 1024}, {768, 1248}}, {"428x926@3 phone", {768, 1024}, {768, 1248}},
        {"450x812@3 phone", {768, 1024}, {768, 1024}},  // the tall class's length, not its shape
        {"375x667@2", {768, 1024}, {768, 1024}}, {"pad", {768, 1024}, {768, 1024}},
        {"375x667@2", {1024, 768}, {1024, 768}}, {"375x812@3", {1000, 700}, {1248, 768}},
        {"375x812@3 landscape", {768, 1024}, {768, 1248}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        DeviceProfile::current() = *DeviceProfile::parse(c.device);
        auto scene = SKNode::make<SKScene>(c.stored);
        // The view keeps one size for every device, so the differences in the presented size
        // cannot come from it.
        SKView view({0, 0, 375, 667});
        QVLGameViewController::presentMainScene(scene, view, QVLGameViewController::sharedSceneTransition());
        EXPECT_EQ(view.scene(), scene);
        EXPECT_EQ(scene->size(), c.presented);
        const CGSize design = Display::designSize();
        // Only the longer sides are compared, because the scene follows the file's orientation and
        // the design size need not: a 1248x768 scene still matches a canvas 1248 long.
        EXPECT_EQ(std::max(c.presented.width, c.presented.height), std::max(design.width, design.height));
        // Takes the scene off the view before both locals go out of scope.
        view.presentScene(nullptr);
    }
}

TEST_F(GameViewControllerTest, WebPageNeedsTheNavigationEntry) {
    auto vc = showController();
    // Every storyboard name now yields a plain controller. The presenter needs a navigation
    // controller to put the page in, so it must present nothing at all.
    vc->storyboard = [](std::string_view) { return std::make_shared<UIViewController>(); };
    vc->presentWebViewController("privacy");
    EXPECT_FALSE(vc->presentedViewController());

    vc->storyboard = instantiateStoryboardViewController;
    // This goes through the shared services and not through vc, so it also checks that showing the
    // controller connected the two.
    QVLScreenServices::shared().presentWebPage("privacy");  // the screens' privacy button
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(vc->presentedViewController());
    ASSERT_TRUE(navigation);
    auto page = std::dynamic_pointer_cast<PWWebviewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->urlString, "privacy");
}

TEST_F(GameViewControllerTest, DefaultPressSoundPlaysOnlyWithSoundOn) {
    auto vc = showController();
    auto countButtonSounds = [] {
        long n = 0;
        // The comparison is evaluated before +=, so each call adds 1 when it is a playEffect of
        // the button file and 0 otherwise.
        for (const auto& call : AudioEngine::shared()->calls()) n += call.op == "playEffect" && call.file == "Button1.mp3";
        return n;
    };
    AudioEngine::shared()->clearCalls();
    ZPButton::defaultPressAction(nullptr);
    EXPECT_EQ(countButtonSounds(), 1);
    // Nothing is reloaded after the switch changes, so the action has to read the setting at each
    // press. The count staying at 1 is the silent press.
    UserDefaults::standard().set("kQVLXUserDefaultSoundStateString", Value(false));
    ZPButton::defaultPressAction(nullptr);
    EXPECT_EQ(countButtonSounds(), 1);
}

TEST_F(GameViewControllerTest, BombAdPausesOnlyAPresentedGameAndTheCoverGoesThroughTheScreens) {
    auto vc = showController();
    auto& view = dynamic_cast<SKView&>(*vc->view());
    frames(view, 90);
    auto scene = QVLMainScene::shared();
    ASSERT_TRUE(scene);
    // The return type serves as the marker for a pause: it starts as home, and only a notification
    // that really pauses the game turns it into game.
    QVLMainScene::settingsReturnObjectType() = QVLObjectType::home;
    NotificationCenter::defaultCenter().post("notificationBombAdWillAppear");
    EXPECT_EQ(QVLMainScene::settingsReturnObjectType(), QVLObjectType::home);  // home: no pause
    EXPECT_TRUE(Console::contains("event bomadWillAppear"));

    scene->startGameWithoutTutorial(QVLGameMode::classic);
    // Three seconds of frames let the game come up. The ASSERT matters, because the second
    // notification is expected to pause only while isPresenting is true.
    frames(view, 180);
    ASSERT_TRUE(scene->gameObject && scene->gameObject->isPresenting);
    NotificationCenter::defaultCenter().post("notificationBombAdWillAppear");
    EXPECT_EQ(QVLMainScene::settingsReturnObjectType(), QVLObjectType::game);
    NotificationCenter::defaultCenter().post("notificationBombAdDidDismiss");
    EXPECT_TRUE(Console::contains("event bomadDidDismiss"));

    // The screens take the background cover away through the controller.
    NotificationCenter::defaultCenter().post(AppNotification::DidEnterBackground);
    // The cover is added last, so the back of the list is where to look. The banner views remain
    // after its removal, which keeps back() valid below.
    ASSERT_EQ(vc->view()->subviews().back()->tag(), ZPViewController::kBackgroundOverlayTag);
    QVLScreenServices::shared().removeBackgroundOverlay();
    EXPECT_NE(vc->view()->subviews().back()->tag(), ZPViewController::kBackgroundOverlayTag);
}

TEST_F(GameViewControllerTest, GameCenterViewsComeUpAsTheServicesOwnPanelOverTheGame) {
    GameKit::reset();
    auto vc = showController();
    auto& view = dynamic_cast<SKView&>(*vc->view());
    // The clock stands still here; the repeated drains let an answer queue the next step of the
    // sign-in and have that run too.
    for (int i = 0; i < 4; ++i) MainQueue::main().drain(FrameClock::now());  // the sign-in answers
    ASSERT_TRUE(GameCenterClient::isPlayerIdentified());
    GameCenterClient::reportScoreLeaderboard(QVLGlobalFeature::kRelaxLeaderboard, 7);

    // Left empty at first, so a callback that never came can be told from one that reported false.
    std::optional<bool> shown;
    // No board is named, so the panel lists both of them.
    GameCenterClient::showGameCenterLeaderboard(std::nullopt, [&](bool ok) { shown = ok; });
    frames(view, 30);
    EXPECT_EQ(shown, true);
    auto panel = std::dynamic_pointer_cast<ServicePanel>(vc->presentedViewController());
    ASSERT_TRUE(panel);
    // The game's two boards under the names the game gives them, the player's relax score marked.
    std::vector<std::string> rows;
    for (const auto& r : panel->content().rows) rows.push_back(r.label + (r.marked ? " *" : ""));
    EXPECT_EQ(rows, (std::vector<std::string>{"Classic", "No scores yet", "Relax", "1.  Player  (you) *"}));

    panel->close();
    // Closing is not finished at once; the frames let it run to its end before the presented
    // controller is checked.
    frames(view, 30);
    EXPECT_EQ(vc->presentedViewController(), nullptr);
    GameKit::reset();
}
