/*
 * Ties the game's buttons and stamp counts to the game service, with a network check choosing
 * between the leaderboard screen and a timed message over the game view. Button handlers log their
 * event before anything else, so a press counts even when offline. No state is kept here: the mode
 * passed in picks the leaderboard identifier, and the view to draw on is looked up at the moment
 * of use.
 */
#include "social/QVLGlobalFeature.h"

#include <memory>

#include "libs_oxmira/GameCenter/GameCenterClient.h"
#include "platform/app/SKView.h"
#include "platform/app/UIStatusOverlay.h"
#include "platform/app/UIViewController.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKScene.h"
#include "platform/services/StoreKit.h"
#include "zpsdk/HVAppClient.h"
#include "zpsdk/RatingPrompter.h"

namespace {

// The root view controller's view when it is the game's scene view.
std::shared_ptr<SKView> gameView() {
    // Null when the window, its root controller or the view is missing, or when the view is of
    // another type; showOfflineMessage then shows nothing.
    UIWindow* window = UIWindow::keyWindow();
    if (!window || !window->rootViewController()) return nullptr;
    return std::dynamic_pointer_cast<SKView>(window->rootViewController()->viewIfLoaded());
}

void showOfflineMessage() {
    auto view = gameView();
    if (!view) return;
    UIStatusOverlay::show(*view, QVLGlobalFeature::kConnectingText);
    auto scene = view->scene();
    if (!scene) return;
    // On the scene's own clock: the message waits while the scene is paused.
    const std::weak_ptr<SKView> weakView = view;
    // The action holds the view weakly, so the wait does not keep it alive; if the view goes away
    // within that second, the error text is dropped.
    scene->run(SKAction::sequence({SKAction::wait(QVLGlobalFeature::kOfflineMessageDelaySeconds),
                                   SKAction::run([weakView] {
                                       if (auto v = weakView.lock()) UIStatusOverlay::showError(*v, QVLGlobalFeature::kOfflineText);
                                   })}));
}

}  // namespace

std::optional<std::string> QVLGlobalFeature::leaderboardIdentifier(std::optional<QVLGameMode> mode) {
    if (!mode) return std::nullopt;
    switch (*mode) {
    case QVLGameMode::classic: return kClassicLeaderboard;
    case QVLGameMode::relax: return kRelaxLeaderboard;
    case QVLGameMode::tetris:
    case QVLGameMode::match3: return kUnusedLeaderboard;
    }
    return std::nullopt;
}

void QVLGlobalFeature::leaderBoard(std::optional<QVLGameMode> gameType) {
    HVAppClient::logButtonSelected("Button_LeaderBoard");
    if (!GameCenterClient::isConnectedToNetwork()) {
        showOfflineMessage();
        return;
    }
    const auto identifier = leaderboardIdentifier(gameType);
    // There is no return after this: a player who is not signed in gets the leaderboard request
    // below as well.
    if (!GameCenterClient::isPlayerIdentified()) URLOpener::open("gamecenter:");
    GameCenterClient::showGameCenterLeaderboard(identifier);
}

void QVLGlobalFeature::reportScore(int stampCount, QVLGameMode gameType) {
    if (stampCount <= 0) return;
    // A mode is always given here, so the fallback serves only a value the switch does not list.
    // For example, 25 stamps in tetris are reported as 25 under "unused".
    const std::string identifier = leaderboardIdentifier(gameType).value_or(kUnusedLeaderboard);
    Console::line("report: " + std::to_string(stampCount) + " - onkey: " + identifier);
    GameCenterClient::reportScoreLeaderboard(identifier, stampCount);
}

void QVLGlobalFeature::rateApp() {
    HVAppClient::logButtonSelected("Button_Rate");
    RatingPrompter::rateApp();
}
