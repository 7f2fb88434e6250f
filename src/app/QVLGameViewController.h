// QVLGameViewController: the game's root view controller. Its view is the scene view; once the
// view has loaded it binds the Game Center client, brings up the banner, installs the default
// button press sound, lays the shared scroll view over the scene view and presents the one game
// scene, "QVLMainScene", at the design size. Banner hosting, the ad notifications and the
// background cover come from ZPViewController.
//
// sharedGameViewController is a weak reference (the window owns the controller).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "libs_oxmira/GameCenter/GameCenterPresenter.h"
#include "platform/scene/SKTransition.h"
#include "zpsdk/ZPViewController.h"

class SKScene;
class SKView;
class ZPScrollView;

class QVLGameViewController : public ZPViewController, public GameCenterPresenter {
public:
    using Storyboard = std::function<std::shared_ptr<UIViewController>(std::string_view identifier)>;
    static constexpr const char* kMainSceneFile = "QVLMainScene";

    QVLGameViewController();

    // Made once while the view loads.
    std::shared_ptr<ZPScrollView> scrollView;
    // Where presentWebViewController finds "webVC" (the game's own entries by default; none: no
    // storyboard, nothing is shown).
    Storyboard storyboard;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool prefersStatusBarHidden() const { return true; }
    bool shouldAutorotate() const { return true; }
    // Portrait and portrait upside down: on a device held sideways the game stays upright.
    unsigned supportedInterfaceOrientations() const override { return 6; }
    UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

    // Game Center views: the service's own screen, presented over the game; the least
    // presenter's console line for a view without one.
    void presentGameKitView(const std::shared_ptr<GKViewController>& view, bool animated,
                            std::function<void()> completion) override;
    void dismissGameKitView(const std::shared_ptr<GKViewController>& view, bool animated) override;

    void bomadWillAppear();
    void bomadDidDismiss();

    // The local page "<name>.html" over the game, in the "webVC" navigation controller.
    void presentWebViewController(const std::string& pageName);
    // Aspect fill at 768 x 1024 (768 x 1248 on the tall phones), the sides swapped for a scene
    // file that is wider than tall; then presented in the view.
    static void presentMainScene(const std::shared_ptr<SKScene>& scene, SKView& view,
                                 std::optional<SKTransition> transition);
    // The transition the main scene comes in with: move in from the right over 0.25 s.
    static SKTransition sharedSceneTransition();
    // The default press sound of buttons without their own press action.
    static void playDefaultPressSound();
};

// The game view controller once its view has loaded; never kept alive by this.
inline std::weak_ptr<QVLGameViewController> sharedGameViewController;
