/*
 * Sets up the game's screen when the view loads and passes on ad, Game Center and web page
 * requests. viewDidLoad first does what needs no scene view (observers, leaderboards, banner, the
 * shared reference); then, if the view is an SKView, it installs the press sound and the scroll
 * view and presents the main scene. presentMainScene sizes a scene to the same canvas the
 * coordinate conversions use. The closures given to the notification center hold the controller
 * weakly, so they do not keep it alive.
 */
#include "app/QVLGameViewController.h"

#include "OtherScripts/CustomScrollView.h"
#include "OtherScripts/ZPScrollView.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "libs_oxmira/GameCenter/GameCenterClient.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/SKView.h"
#include "platform/app/UINavigationController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/services/GameKit.h"
#include "platform/scene/SceneLoader.h"
#include "player/QVLUserSetting.h"
#include "social/FacebookAccountManager.h"
#include "social/QVLGlobalFeature.h"
#include "zpsdk/Display.h"
#include "zpsdk/PWWebviewController.h"
#include "zpsdk/ZPButton.h"

QVLGameViewController::QVLGameViewController() : storyboard(instantiateStoryboardViewController) {}

void QVLGameViewController::viewDidLoad() {
    ZPViewController::viewDidLoad();

    auto info = Bundle::main().infoDictionary();
    if (auto version = info->text("CFBundleVersion")) Console::line(*version);
    if (auto shortVersion = info->text("CFBundleShortVersionString")) Console::line(*shortVersion);

    auto self = std::static_pointer_cast<QVLGameViewController>(shared_from_this());
    std::weak_ptr<QVLGameViewController> weak = self;
    auto& center = NotificationCenter::defaultCenter();
    observerTokens_.push_back(center.addObserver("notificationBombAdWillAppear", nullptr, [weak](const Notification&) {
        if (auto s = weak.lock()) s->bomadWillAppear();
    }));
    observerTokens_.push_back(center.addObserver("notificationBombAdDidDismiss", nullptr, [weak](const Notification&) {
        if (auto s = weak.lock()) s->bomadDidDismiss();
    }));

    auto skView = std::dynamic_pointer_cast<SKView>(view());
    if (skView) {
        skView->setMultipleTouchEnabled(false);
        skView->setExclusiveTouch(true);
    }

    // The game's boards as the service's configuration of the game names them.
    GameKit::addLeaderboard(QVLGlobalFeature::kClassicLeaderboard, "Classic");
    GameKit::addLeaderboard(QVLGlobalFeature::kRelaxLeaderboard, "Relax");
    GameCenterClient::sharedInstance(std::static_pointer_cast<GameCenterPresenter>(self));
    refreshBanner();
    // Set before the scene view test below, so code that looks the controller up finds it even
    // when no scene is presented.
    sharedGameViewController = self;
    // The Facebook login dialog comes up over the game.
    FacebookAccountManager::setLoginPresenter(self);

    if (!skView) {
        Console::line("QVLGameViewController: the view is not a scene view, no scene is presented");
        return;
    }
    skView->setIgnoresSiblingOrder(true);

    // A static hook shared by the buttons; the lambda captures nothing, so it stays valid after
    // this controller is gone.
    ZPButton::defaultPressAction = [](ZPButton*) { playDefaultPressSound(); };

    // The member holds the scroll view; the shared one goes over the scene view hidden, so it
    // covers nothing until something shows it.
    scrollView = std::make_shared<ZPScrollView>(ScrollDirection::vertical, CGPoint{}, CGSize{});
    if (auto shared = ZPScrollView::sharedScrollView()) {
        shared->removeFromSuperview();
        skView->addSubview(shared);
        shared->setHidden(true);
    }

    // A file that does not load, or whose scene is not a QVLMainScene, gives null here and no
    // scene is presented.
    if (auto scene = std::dynamic_pointer_cast<QVLMainScene>(SceneLoader::loadScene(kMainSceneFile))) {
        scene->setScaleMode(SKSceneScaleMode::AspectFill);
        presentMainScene(scene, *skView, sharedSceneTransition());
    }
}

void QVLGameViewController::viewDidAppear(bool animated) {
    ZPViewController::viewDidAppear(animated);
    Console::line("event viewDidAppear");
}

void QVLGameViewController::viewWillDisappear(bool animated) {
    ZPViewController::viewWillDisappear(animated);
    Console::line("event viewWillDisappear");
}

// An upside-down answer from the base is kept; the others, landscape included, become Portrait.
UIInterfaceOrientation QVLGameViewController::preferredInterfaceOrientationForPresentation() const {
    // Only the portrait orientations are supported.
    const UIInterfaceOrientation o = ZPViewController::preferredInterfaceOrientationForPresentation();
    return o == UIInterfaceOrientation::PortraitUpsideDown ? o : UIInterfaceOrientation::Portrait;
}

void QVLGameViewController::presentGameKitView(const std::shared_ptr<GKViewController>& view, bool animated,
                                               std::function<void()> completion) {
    auto screen = view ? view->screen() : nullptr;
    if (!screen) return GameCenterPresenter::presentGameKitView(view, animated, std::move(completion));
    present(screen, animated, std::move(completion));
}

void QVLGameViewController::dismissGameKitView(const std::shared_ptr<GKViewController>& view, bool animated) {
    auto screen = view ? view->screen() : nullptr;
    // Closes the presented controller only if it is this view's screen, so a late request cannot
    // dismiss something else that has come up since.
    if (screen && presentedViewController() == screen) return dismiss(animated);
    GameCenterPresenter::dismissGameKitView(view, animated);
}

void QVLGameViewController::bomadWillAppear() {
    // Pauses only a game that is on show; before the main scene or its game object exists this
    // just logs.
    if (auto scene = QVLMainScene::shared())
        if (scene->gameObject && scene->gameObject->isPresenting) scene->gameObject->pauseGame();
    Console::line("event bomadWillAppear");
}

void QVLGameViewController::bomadDidDismiss() { Console::line("event bomadDidDismiss"); }

// The page name is handed over before the controller is presented. Without a storyboard, or when
// it yields no navigation controller for the identifier, nothing is shown.
void QVLGameViewController::presentWebViewController(const std::string& pageName) {
    if (!storyboard) return;
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(storyboard(PWWebviewController::storyboardIdentifier));
    if (!navigation) return;
    if (auto page = std::dynamic_pointer_cast<PWWebviewController>(navigation->topViewController()))
        page->urlString = pageName;
    present(navigation, true, [] {});
}

void QVLGameViewController::presentMainScene(const std::shared_ptr<SKScene>& scene, SKView& view,
                                             std::optional<SKTransition> transition) {
    if (!scene) return;
    scene->setScaleMode(SKSceneScaleMode::AspectFill);
    // The long side by the same rule as the design size the conversions use, not by the device
    // class: on an elongated phone of no listed class (390 x 844) the banners and the scroll view
    // would otherwise be laid out against a canvas that is not the scene's.
    const CGFloat longSide = Display::isElongated() ? 1248 : 1024, shortSide = 768;
    const CGSize stored = scene->size();
    // The stored size decides only which side is long: a 1024 x 768 scene becomes 1248 x 768 on an
    // elongated display, and a square one counts as portrait.
    scene->setSize(stored.width > stored.height ? CGSize{longSide, shortSide} : CGSize{shortSide, longSide});
    if (transition) view.presentScene(scene, *transition);
    else view.presentScene(scene);
}

// Built at the first call and returned by value, so callers cannot alter the shared one.
SKTransition QVLGameViewController::sharedSceneTransition() {
    static const SKTransition transition = SKTransition::moveIn(SKTransitionDirection::right, 0.25);
    return transition;
}

void QVLGameViewController::playDefaultPressSound() {
    AudioEngine* engine = AudioEngine::shared();
    // The setting is read at each press, so switching the sound off takes effect at once.
    if (!engine || !QVLUserSetting::shared().soundEnabled()) return;
    engine->playEffect("Button1.mp3", 1.0f, 0.0f, 1.0f, false);
}
