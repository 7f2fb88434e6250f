// QVLMainScene: the one scene of the running game, loaded from the scene file "QVLMainScene" and
// reachable from anywhere through shared(). Its file holds the screen stack ("mainNodeController")
// and the six screens as direct children. On entering its view it becomes the shared scene,
// binds the stack and the screens by name and sets each up, presents the home screen with the
// game screen parked behind it and starts the background music once per launch. From then on it
// routes every touch phase and every frame to the presented screen and offers the navigation the
// screens call: starting games, opening and closing settings, going home, the game-over screen
// and the friends leaderboard.
//
// Boards reach the screens only through their delegate and through this scene's popups; without
// a main scene on show, shared() is empty and callers do nothing. A scene made in code (or by a
// subclass's own scene file) runs none of the screen flow: it only becomes the shared scene and
// brings its own mainNode.
//
// A child missing from the file, or of another class, logs one line and leaves its field empty;
// what needs it does nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ScenesAndNodes/QVLMainNodeController.h"
#include "ScenesAndNodes/QVLObject.h"
#include "board/QVLGameSupporterType.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "player/QVLGameMode.h"
#include "zpsdk/ZPScene.h"

class UIImage;
class QVLGameObject;
class QVLSettingsObject;
class QVLHomeObject;
class QVLGameOverObject;
class QVLTutorialObject;
class QVLFacebookLeaderBoardObject;

class QVLMainScene : public ZPScene {
public:
    static constexpr const char* kNewGameLightImage = "QVL_Home_NewGame_Light";

    QVLMainScene();
    ~QVLMainScene() override;

    std::string_view className() const override { return "QVLMainScene"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLMainScene" || ZPScene::isKindOfClass(cls);
    }
    // The scene, the stack and the screen classes for scene files. Idempotent.
    static void registerClasses();

    // The main scene on show, or none. A scene becomes the shared one when it enters its view and
    // stops being it when it is destroyed.
    static std::shared_ptr<QVLMainScene> shared() { return sharedScene().lock(); }

    // The screen that settings returns to (home, game or game over), written when settings
    // opens and kept after it closes.
    static QVLObjectType& settingsReturnObjectType();
    // The music starts once per launch; tests start a new launch here.
    static void resetLaunchStateForTesting();

    // ---- Fields, set by bindSceneObjects.
    std::shared_ptr<QVLMainNodeController> mainNode;  // the screen stack
    std::shared_ptr<QVLGameObject> gameObject;
    std::shared_ptr<QVLSettingsObject> settingsNode;
    std::shared_ptr<QVLHomeObject> homeNode;
    std::shared_ptr<QVLGameOverObject> gameoverNode;
    std::shared_ptr<QVLTutorialObject> tutorialNode;
    std::shared_ptr<QVLFacebookLeaderBoardObject> facebookLeaderBoardNode;

    // True for the scene file's main scene: entering the view runs the screen flow.
    bool runsScreenFlow = false;

    // ---- Operations, in slot order.
    virtual void bindSceneObjects();
    virtual void showFacebookLeaderboard();
    virtual void openSettingsFromHome();
    virtual void openSettingsFromGame();
    virtual void closeSettings();
    virtual void goHome();
    virtual void openSettingsFromGameOver();

    void openSettings(QVLObjectType returnTarget);
    // With the guided first game while both the classic and the relax best are below 2.
    void startGameFromHome(QVLGameMode mode);
    void startTutorialGame();
    void startGameWithoutTutorial(QVLGameMode mode);
    // The game screen's last step of a finished game.
    virtual void showGameOver(int score, QVLGameMode mode, std::shared_ptr<UIImage> shareImage);
    void startBackgroundMusic();

    void didMoveToView(SKView* view) override;
    void update(double currentTime) override;
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

private:
    static std::weak_ptr<QVLMainScene>& sharedScene() {
        static std::weak_ptr<QVLMainScene> scene;
        return scene;
    }
    std::weak_ptr<QVLMainScene> weakSelf() {
        return std::static_pointer_cast<QVLMainScene>(shared_from_this());
    }
    void decorateNewGameNode();
    // The application's resign-active handling: a game on show is paused into settings. Closing
    // the window does the same, so that a game in progress is saved.
    void observeApplication();

    std::vector<NotificationCenter::Token> appTokens_;
};
