/*
 * Connects the home screen's buttons to the main scene and the screen services, and keeps what is
 * visible in step with the login state and the stored best stamps. initUI does the wiring once;
 * after that refreshHome works out visibility from scratch, at the end of initUI, on didPresent
 * and from handleLoginStatusChange. Apart from the rating, a press does nothing unless
 * isPresenting is set, and the screen stack clears that flag when it starts pulling the home away.
 * Callbacks hold the home and the scene weakly, so neither is kept alive by its own buttons.
 */
#include "ScenesAndNodes/QVLHomeObject.h"

#include <string>

#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "player/QVLUserData.h"
#include "social/FacebookAccountManager.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"
#include "zpsdk/ZPButton.h"

namespace {

constexpr const char* kHoverKey = "hoverName";
constexpr double kPrivacySelectedAlpha = 0.4;

// The key is the prefix, an underscore and the mode word; the stack's updateBestScoreLabel builds
// the same keys, so both must change together.
int storedBestStamp(const char* modeWord) {
    return static_cast<int>(UserDefaults::standard().integer(std::string(kQVLBestStampPrefix) + "_" + modeWord));
}

}  // namespace

QVLHomeObject::~QVLHomeObject() {
    // A zero token means initUI never registered an observer, so there is nothing to remove.
    if (loginToken_) NotificationCenter::defaultCenter().removeObserver(loginToken_);
}

bool QVLHomeObject::isLoggedIn() { return QVLScreenServices::shared().isFacebookLoggedIn(); }

// Both conditions must hold: a best of 1 in classic with 2 in relax is no longer a new player.
// Results in the match3 and tetris modes do not count.
bool QVLHomeObject::isNewPlayer() { return storedBestStamp("classic") <= 1 && storedBestStamp("relax") < 2; }

void QVLHomeObject::initUI() {
    // A second run would register a second observer and overwrite the token of the first, which
    // could then no longer be removed.
    if (didInitUI) return;
    didInitUI = true;
    QVLObject::initUI();
    objectType = QVLObjectType::home;

    // shared_from_this needs an owning shared_ptr, so initUI cannot be called from a constructor.
    const std::weak_ptr<QVLHomeObject> weak = std::static_pointer_cast<QVLHomeObject>(shared_from_this());
    loginToken_ = NotificationCenter::defaultCenter().addObserver(
        kFacebookAccountManagerLoginStatusDidChangeNotification, nullptr, [weak](const Notification&) {
            if (auto self = weak.lock()) self->handleLoginStatusChange();
        });

    // Every action but the rating waits for the home to be presented.
    auto gated = [weak](std::function<void(QVLMainScene&)> step) {
        return [weak, step] {
            // The test runs at each press, not when the button is wired, so one wiring serves
            // every later visit to the home.
            auto self = weak.lock();
            if (!self || !self->isPresenting) return;
            if (auto scene = QVLMainScene::shared()) step(*scene);
        };
    };

    if (auto login = childNodeAs<ZPButton>("//Home_BtnLoginFb")) {
        login->setUpWithHoverKey(kHoverKey, [weak] {
            auto self = weak.lock();
            if (!self || !self->isPresenting) return;
            QVLScreenServices::shared().logInFacebook([](const std::optional<std::string>& error) {
                if (error) {
                    Console::line("Error " + *error);
                    return;
                }
                if (auto scene = QVLMainScene::shared())
                    if (scene->mainNode) scene->mainNode->updateBestScoreLabel();
            });
        });
        loginFBButton = login;
        FacebookAccountManager::shared();
        login->setHidden(isLoggedIn());
    }

    // Capturing this is fine here because wireAll is used only while initUI runs; the action
    // handed to the buttons is what lives on.
    auto wireAll = [this](const char* name, std::function<void()> action) {
        for (const SKNodePtr& node : findAll(name))
            if (auto button = std::dynamic_pointer_cast<ZPButton>(node)) button->setUpWithHoverKey(kHoverKey, action);
    };
    auto playMode = [gated](QVLGameMode mode) {
        return gated([mode](QVLMainScene& scene) {
            const std::weak_ptr<QVLMainScene> weakScene = std::static_pointer_cast<QVLMainScene>(scene.shared_from_this());
            // The game starts from the callback, once the play has been counted, and the scene is
            // looked up again there in case it has gone by then.
            QVLScreenServices::shared().increasePlayCountAndAskRating([weakScene, mode] {
                if (auto s = weakScene.lock()) s->startGameFromHome(mode);
            });
        });
    };
    wireAll("//Home_BtnPlay_Classic", playMode(QVLGameMode::classic));
    wireAll("//Home_BtnPlay_Match3", playMode(QVLGameMode::match3));
    wireAll("//Home_BtnPlay_Tetris", playMode(QVLGameMode::tetris));
    wireAll("//Home_BtnPlay_Relax", playMode(QVLGameMode::relax));
    wireAll("//Home_BtnLeaderboard", gated([](QVLMainScene& scene) { scene.showFacebookLeaderboard(); }));
    wireAll("//Home_BtnRate", [] {
        QVLScreenServices::shared().logButtonSelected("Button_Rate");
        QVLScreenServices::shared().rateApp();
    });
    wireAll("//Home_BtnSettings", gated([](QVLMainScene& scene) { scene.openSettingsFromHome(); }));

    if (auto tutorial = childNodeAs<ZPButton>("//Home_BtnTutorial")) {
        tutorial->setUpWithHoverKey(kHoverKey, gated([](QVLMainScene& scene) {
            const std::weak_ptr<QVLMainScene> weakScene = std::static_pointer_cast<QVLMainScene>(scene.shared_from_this());
            QVLScreenServices::shared().increasePlayCountAndAskRating([weakScene] {
                if (auto s = weakScene.lock()) s->startTutorialGame();
            });
        }));
    }
    if (auto privacy = childNodeAs<ZPButton>("//Home_BtnPrivacy")) {
        privacy->setUpWithHoverKey(kHoverKey, gated([](QVLMainScene&) {
            QVLScreenServices::shared().presentWebPage("privacy");
        }));
        privacy->selectedAlpha = kPrivacySelectedAlpha;
    }
    refreshHome();
}

void QVLHomeObject::refreshHome() {
    FacebookAccountManager::shared();
    QVLUserData::shared();
    const bool loggedIn = isLoggedIn();
    const bool newPlayer = isNewPlayer();
    if (auto tutorial = childNode("//Home_BtnTutorial")) tutorial->setHidden(newPlayer);
    // Exactly one of the two panels is meant to show. Logged out with a best classic of 5 gives
    // offerLogin true and shows "buttonWithFacebook"; a new player or a logged-in one gets the
    // other panel.
    const bool offerLogin = !loggedIn && !newPlayer;
    if (auto panel = childNode("buttonWithFacebook")) panel->setHidden(!offerLogin);
    if (auto panel = childNode("buttonWithOutFacebook")) panel->setHidden(offerLogin);
    auto scene = QVLMainScene::shared();
    // The nodes above belong to the home itself, so they are updated even when there is no main
    // scene yet.
    if (!scene) return;
    if (auto node = scene->newGameNode.lock()) node->setHidden(newPlayer);
    if (scene->mainNode) scene->mainNode->updateBestScoreLabel();
}

void QVLHomeObject::handleLoginStatusChange() {
    refreshHome();
    // refreshHome does not touch the login button, so its visibility is set here and in initUI.
    if (loginFBButton) loginFBButton->setHidden(isLoggedIn());
    if (auto scene = QVLMainScene::shared())
        if (scene->mainNode) scene->mainNode->updateBestScoreLabel();
    QVLScreenServices::shared().removeBackgroundOverlay();
}
