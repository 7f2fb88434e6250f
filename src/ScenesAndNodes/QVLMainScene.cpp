/*
 * Connects the scene's lifecycle, frames and touches to the screen stack. Entering the view binds
 * the nodes, hooks up the best-label refresher and the application notifications, then hands the
 * home and game screens to the stack. From then on a navigation method stores whatever the target
 * screen needs and asks the stack for the switch; it never moves a screen itself. Bound fields can
 * be null, so the navigation methods test the nodes they use. The pending-music flag and the
 * settings return target are function-local statics, so they outlive any single scene.
 */
#include "ScenesAndNodes/QVLMainScene.h"

#include <string>

#include "ScenesAndNodes/QVLFacebookLeaderBoardObject.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLGameOverObject.h"
#include "ScenesAndNodes/QVLHomeObject.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "ScenesAndNodes/QVLSettingsObject.h"
#include "ScenesAndNodes/QVLTutorialObject.h"
#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "board/QVLBoard.h"
#include "platform/app/Application.h"
#include "platform/app/UIImage.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/services/Analytics.h"
#include "player/QVLSoundManager.h"
#include "player/QVLUserData.h"
#include "player/QVLUserSetting.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"
#include "zpsdk/Display.h"
#include "zpsdk/ZPButton.h"

namespace {

constexpr double kAmbientMinSeconds = 5;
constexpr double kAmbientRangeSeconds = 15;
constexpr int kTutorialBestBelow = 2;
// Posted by the ad layer before a full-screen ad of its own covers the game.
constexpr const char* kBombAdWillAppear = "notificationBombAdWillAppear";

// Returned by reference so that callers can clear or re-arm the flag. It belongs to the process,
// not to a scene, so a second scene does not start the music again.
bool& musicStartPending() {
    static bool pending = true;
    return pending;
}

// Registers T with "QVLObject" as its parent class name. The name must match the class a scene
// file gives the node, and T must derive from SKNode.
template <class T>
void registerScreen(const char* name) {
    ClassRegistry::registerClass(name, "QVLObject", [] { return SKNode::make<T>(); });
}

// A direct child of the scene of the class T, or none with one console line.
template <class T>
std::shared_ptr<T> boundChild(const SKNode& scene, const char* name, const char* cls) {
    SKNodePtr child = scene.childNode(name);
    // The cast gives null both for a missing child and for one of another class; the untyped child
    // is kept so that the log line can tell the two cases apart.
    auto typed = std::dynamic_pointer_cast<T>(child);
    if (!typed) {
        Console::line(std::string("QVLMainScene: ") + (child ? "child \"" : "no child \"") + name +
                      (child ? "\" is not a " : "\" of class ") + cls + "; that part of the game is left out");
    }
    return typed;
}

// The key is the prefix, an underscore and the mode word, so the word passed here has to match the
// one used when the best count is stored.
int storedBestStamp(const char* modeWord) {
    return static_cast<int>(UserDefaults::standard().integer(std::string(kQVLBestStampPrefix) + "_" + modeWord));
}

}  // namespace

QVLMainScene::QVLMainScene() = default;

// The notification center outlives the scene, so the observers are taken out here. Their handler
// also holds the scene weakly and does nothing once it is gone.
QVLMainScene::~QVLMainScene() {
    for (auto token : appTokens_) NotificationCenter::defaultCenter().removeObserver(token);
}

void QVLMainScene::registerClasses() {
    // The initializer of a local static runs once per process, which makes repeated calls
    // harmless. A new screen class needs its line inside this lambda.
    static const bool registered = [] {
        ClassRegistry::registerClass(
            "QVLMainScene", "ZPScene", [] { return SKNode::make<QVLMainScene>(); },
            [](SKNode& node, const DictionaryPtr&) { static_cast<QVLMainScene&>(node).runsScreenFlow = true; });
        ClassRegistry::registerClass("QVLMainNodeController", "SKNode",
                                     [] { return SKNode::make<QVLMainNodeController>(); });
        ClassRegistry::registerClass("QVLObject", "SKNode", [] { return SKNode::make<QVLObject>(); });
        registerScreen<QVLHomeObject>("QVLHomeObject");
        registerScreen<QVLSettingsObject>("QVLSettingsObject");
        registerScreen<QVLGameOverObject>("QVLGameOverObject");
        registerScreen<QVLGameObject>("QVLGameObject");
        registerScreen<QVLTutorialObject>("QVLTutorialObject");
        registerScreen<QVLFacebookLeaderBoardObject>("QVLFacebookLeaderBoardObject");
        return true;
    }();
    (void)registered;
}

// openSettings and openSettingsFromGame write the target through this reference, and closeSettings
// reads it to choose the way back.
QVLObjectType& QVLMainScene::settingsReturnObjectType() {
    static QVLObjectType target = QVLObjectType::home;
    return target;
}

void QVLMainScene::resetLaunchStateForTesting() {
    musicStartPending() = true;
    settingsReturnObjectType() = QVLObjectType::home;
}

// ---- Entering the view ---------------------------------------------------------------------------

void QVLMainScene::didMoveToView(SKView* view) {
    // A scene without the screen flow skips ZPScene's entry as well as the binding, the observers
    // and the music.
    if (!runsScreenFlow) {
        SKScene::didMoveToView(view);
        sharedScene() = weakSelf();
        return;
    }
    // The design canvas of the device: taller on elongated phones, so the screens' art fills them.
    // (The root view controller's part; the layout is portrait only.)
    const CGSize design = Display::designSize();
    // The size is replaced only by a portrait canvas, and before the base class enters the view,
    // so everything set up afterwards sees the final size.
    if (design.height > design.width) setSize(design);
    ZPScene::didMoveToView(view);
    decorateNewGameNode();
    sharedScene() = weakSelf();
    // The refresher looks the scene up through shared() at each call instead of capturing this
    // one. It therefore follows whichever scene is current and does nothing when there is none.
    QVLUserData::setBestLabelRefresher([] {
        if (auto scene = QVLMainScene::shared())
            if (scene->mainNode) scene->mainNode->updateBestScoreLabel();
    });
    bindSceneObjects();
    // Entering the view again must not add a second set of observers, or one notification would
    // reach the handler twice.
    if (appTokens_.empty()) observeApplication();
    // A later entry leaves the screen on show where it is.
    if (mainNode && !mainNode->objectPresenting) {
        mainNode->presentInitial(gameObject, homeNode);
        mainNode->tutorialObject = tutorialNode;
    }
    // Called on each entry; the pending flag lets only the first call of a launch through.
    startBackgroundMusic();
}

void QVLMainScene::observeApplication() {
    const auto weak = weakSelf();
    // One handler serves all three notifications. It acts only when this scene is still the shared
    // one and its game screen is the presented one, so a notification that arrives on the home or
    // settings screen changes nothing.
    auto pauseGameOnShow = [weak](const Notification&) {
        auto scene = weak.lock();
        if (!scene || shared() != scene || !scene->gameObject || !scene->gameObject->isPresenting) return;
        scene->gameObject->pauseGame();
    };
    auto& center = NotificationCenter::defaultCenter();
    // The tokens are kept for the destructor and also mark the observers as installed.
    for (const char* name : {AppNotification::WillResignActive, AppNotification::WillTerminate, kBombAdWillAppear})
        appTokens_.push_back(center.addObserver(name, nullptr, pauseGameOnShow));
}

// Adds a pulsing glow and a press effect to the new-game node, when the scene has one. The glow
// goes into its "mainNode" child, or into the node itself if there is no such child.
void QVLMainScene::decorateNewGameNode() {
    auto node = newGameNode.lock();
    if (!node) return;
    SKNodePtr content = node->childNode("mainNode");
    if (!content) content = node;
    auto light = SKSpriteNode::withImageNamed(kNewGameLightImage);
    light->setAlpha(0.5);
    light->setBlendMode(SKBlendMode::Add);
    // Slightly below zero, so the glow draws just behind the node it is attached to.
    light->setZPosition(-0.01f);
    // One pulse takes a second: 0.5 s down to 0.8 of full size and 0.5 s back up to 1.0.
    light->run(SKAction::repeatForever(
        SKAction::sequence({SKAction::scaleTo(0.8, 0.5), SKAction::scaleTo(1.0, 0.5)})));
    content->addChild(light);
    if (auto button = node->childNodeAs<ZPButton>(".//ZPButton")) {
        // The button lives inside the scene's tree, so a strong capture in its handlers would keep
        // the scene alive through a cycle. Both the scene and the node are looked up again at each
        // press.
        const auto weak = weakSelf();
        button->actionBegan = [weak](ZPButton&) {
            if (auto scene = weak.lock())
                if (auto n = scene->newGameNode.lock()) n->setScale(1.3);
        };
        button->actionEnd = [weak](ZPButton&) {
            if (auto scene = weak.lock())
                if (auto n = scene->newGameNode.lock()) n->setScale(1.0);
        };
    }
}

void QVLMainScene::bindSceneObjects() {
    // Each field is bound once: after the first entry the screens live in the stack, no longer
    // among the scene's children, and a later entry keeps what it has.
    if (!mainNode && (mainNode = boundChild<QVLMainNodeController>(*this, "mainNodeController", "QVLMainNodeController")))
        mainNode->setUpControllerNodes();
    // The assignment inside the condition means initUI runs just once, right after a successful
    // binding. A field that stayed empty is looked up again, and logged again, on the next entry.
    if (!homeNode && (homeNode = boundChild<QVLHomeObject>(*this, "homeNode", "QVLHomeObject"))) homeNode->initUI();
    if (!settingsNode && (settingsNode = boundChild<QVLSettingsObject>(*this, "settingsNode", "QVLSettingsObject")))
        settingsNode->initUI();
    if (!gameoverNode && (gameoverNode = boundChild<QVLGameOverObject>(*this, "gameoverNode", "QVLGameOverObject")))
        gameoverNode->initUI();
    if (!gameObject && (gameObject = boundChild<QVLGameObject>(*this, "mainGameNode", "QVLGameObject")))
        gameObject->initUI();
    if (!tutorialNode && (tutorialNode = boundChild<QVLTutorialObject>(*this, "tutorialNode", "QVLTutorialObject")))
        tutorialNode->initUI();
    if (!facebookLeaderBoardNode &&
        (facebookLeaderBoardNode = boundChild<QVLFacebookLeaderBoardObject>(*this, "facebookLeaderBoardNode",
                                                                           "QVLFacebookLeaderBoardObject")))
        facebookLeaderBoardNode->initUI();
}

void QVLMainScene::startBackgroundMusic() {
    if (!musicStartPending()) return;
    // Cleared before anything plays, so a later call returns at the test above.
    musicStartPending() = false;
    QVLUserSetting& settings = QVLUserSetting::shared();
    settings.setMusicEnabled(settings.musicEnabled());
    QVLSoundManager::playBackgroundSound(false, kQVLBackgroundMusic, kQVLBackgroundMusicVolume);
    QVLSoundManager::runAfterDelay([] { QVLSoundManager::playBirdSound(); },
                                   kAmbientMinSeconds + kAmbientRangeSeconds * Random::unitClosed());
}

// ---- Start paths -----------------------------------------------------------------------------------

void QVLMainScene::startGameFromHome(QVLGameMode mode) {
    bool withTutorial = false;
    // The relax best is read only when the classic one is below 2. Bests of 1 and 0 give the
    // guided game; 1 and 3, or 2 and 0, give a normal one.
    if (storedBestStamp("classic") < kTutorialBestBelow) withTutorial = storedBestStamp("relax") < kTutorialBestBelow;
    if (mainNode) mainNode->startGameMode(mode, withTutorial);
}

void QVLMainScene::startTutorialGame() {
    // The guided game asked for here is always a classic one, whatever the stored bests are.
    if (mainNode) mainNode->startGameMode(QVLGameMode::classic, true);
}

void QVLMainScene::startGameWithoutTutorial(QVLGameMode mode) {
    if (mainNode) mainNode->startGameMode(mode, false);
}

// ---- Settings, home, game over, leaderboard ----------------------------------------------------

void QVLMainScene::openSettings(QVLObjectType returnTarget) {
    Analytics::logEvent("open_setting");
    // Stored before the switch is requested, so the way back is already known when settings
    // appears.
    settingsReturnObjectType() = returnTarget;
    if (mainNode && settingsNode) mainNode->presentObject(settingsNode);
}

void QVLMainScene::openSettingsFromHome() { openSettings(QVLObjectType::home); }

void QVLMainScene::openSettingsFromGameOver() { openSettings(QVLObjectType::gameover); }

void QVLMainScene::openSettingsFromGame() {
    // The same steps as openSettings, with the game screen as the return target.
    settingsReturnObjectType() = QVLObjectType::game;
    Analytics::logEvent("open_setting");
    if (mainNode && settingsNode) mainNode->presentObject(settingsNode);
}

void QVLMainScene::closeSettings() {
    if (!mainNode) return;
    switch (settingsReturnObjectType()) {
    // The game screen stays parked in the stack, so the return uses the stack's own path to it,
    // which also lets the board go on.
    case QVLObjectType::game: mainNode->backToGame(); break;
    case QVLObjectType::gameover:
        if (gameoverNode) mainNode->presentObject(gameoverNode);
        break;
    case QVLObjectType::home:
        if (homeNode) mainNode->presentObject(homeNode);
        break;
    // Neither value is a place settings can return to: one line is logged and the settings screen
    // stays on show.
    case QVLObjectType::tutorial:
    case QVLObjectType::settings: Console::line("WTH????"); break;
    }
}

void QVLMainScene::goHome() {
    // The board's HUD is reset before the switch is requested, and also when there is no stack or
    // home screen to switch to.
    if (gameObject && gameObject->boardGame) gameObject->boardGame->resetHud();
    if (mainNode && homeNode) mainNode->presentObject(homeNode);
}

void QVLMainScene::showGameOver(int score, QVLGameMode mode, std::shared_ptr<UIImage> shareImage) {
    if (!gameoverNode) return;
    // The image, mode and score are all in place before the screen is requested. The score field
    // is set even when the screen has no score label.
    gameoverNode->shareImage = std::move(shareImage);
    gameoverNode->gameMode = mode;
    if (gameoverNode->scoreLabel) gameoverNode->scoreLabel->setValue(score);
    gameoverNode->score = score;
    if (mainNode) mainNode->presentObject(gameoverNode);
}

void QVLMainScene::showFacebookLeaderboard() {
    QVLScreenServices& services = QVLScreenServices::shared();
    if (services.isFacebookLoggedIn()) {
        // A logged-in player gets the in-game friends screen. If that screen was not bound nothing
        // opens, because the return below applies to the whole branch.
        if (mainNode && facebookLeaderBoardNode) mainNode->presentObject(facebookLeaderBoardNode);
        return;
    }
    services.openLeaderboard(std::nullopt);
}

// ---- Frames and touches ----------------------------------------------------------------------------

void QVLMainScene::update(double currentTime) {
    ZPScene::update(currentTime);
    // Only the presented screen gets frames, after the scene's own update. Parked and waiting
    // screens get none from here.
    if (mainNode && mainNode->objectPresenting) mainNode->objectPresenting->updateFrame(currentTime);
}

void QVLMainScene::touchesBegan(const TouchSet& touches) {
    ZPScene::touchesBegan(touches);
    // The base scene handles the touch first, then the presented screen. isPresenting is not
    // tested here, so a screen that must ignore touches during a switch has to check it itself.
    if (mainNode && mainNode->objectPresenting) mainNode->objectPresenting->handleTouchesBegan(touches);
}

void QVLMainScene::touchesMoved(const TouchSet& touches) {
    ZPScene::touchesMoved(touches);
    if (mainNode && mainNode->objectPresenting) mainNode->objectPresenting->handleTouchesMoved(touches);
}

void QVLMainScene::touchesEnded(const TouchSet& touches) {
    ZPScene::touchesEnded(touches);
    if (mainNode && mainNode->objectPresenting) mainNode->objectPresenting->handleTouchesEnded(touches);
}

void QVLMainScene::touchesCancelled(const TouchSet& touches) {
    ZPScene::touchesCancelled(touches);
    // Cancelled touches have their own handler, so a screen can drop a gesture without treating it
    // as finished.
    if (mainNode && mainNode->objectPresenting) mainNode->objectPresenting->handleTouchesCancelled(touches);
}
