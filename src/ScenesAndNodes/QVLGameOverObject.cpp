/*
 * Connects the game-over buttons to the main scene and the shared services, and shares the result.
 * initUI looks the buttons up once; closures that need the screen or the scene find them again at
 * the tap and do nothing if they are gone. gameMode and shareImage are likewise read at the tap,
 * so they can be filled in after the set-up. Touching the preview node hides the screen through
 * its alpha, which the handlers for ended and cancelled touches restore.
 */
#include "ScenesAndNodes/QVLGameOverObject.h"

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "libs_oxmira/ZPFakeButton.h"
#include "platform/app/UIImage.h"
#include "platform/scene/UITouch.h"
#include "player/QVLFirebaseConfig.h"
#include "player/QVLUserData.h"
#include "zpsdk/ZPButton.h"

namespace {

constexpr const char* kHoverKey = "hoverName";
constexpr float kCoverZ = 2;
constexpr int kAllLeaderboards = 4;

}  // namespace

void QVLGameOverObject::initUI() {
    if (didInitUI) return;
    didInitUI = true;
    QVLObject::initUI();
    objectType = QVLObjectType::gameover;

    const std::weak_ptr<QVLGameOverObject> weak = std::static_pointer_cast<QVLGameOverObject>(shared_from_this());
    // Turns a step that needs both objects into a tap closure. The step is copied into the
    // closure, because the parameter itself is gone when withScene returns.
    auto withScene = [weak](std::function<void(QVLGameOverObject&, QVLMainScene&)> step) {
        return [weak, step] {
            auto self = weak.lock();
            if (!self) return;
            if (auto scene = QVLMainScene::shared()) step(*self, *scene);
        };
    };
    auto covered = [](const std::shared_ptr<ZPButton>& button) {
        if (auto cover = ZPFakeButton::make(button)) cover->setZPosition(kCoverZ);
    };

    if (uiNode) {
        if (auto home = uiNode->childNodeAs<ZPButton>("GOV_BtnHome")) {
            home->setUpWithHoverKey(kHoverKey, withScene([](QVLGameOverObject&, QVLMainScene& scene) { scene.goHome(); }));
            covered(home);
        }
        if (auto settings = uiNode->childNodeAs<ZPButton>("GOV_BtnSetting")) {
            settings->setUpWithHoverKey(kHoverKey, withScene([](QVLGameOverObject&, QVLMainScene& scene) {
                scene.openSettingsFromGameOver();
            }));
            covered(settings);
        }
    }
    if (auto play = childNodeAs<ZPButton>("//GOV_BtnPlay")) {
        play->setUpWithHoverKey(kHoverKey, withScene([](QVLGameOverObject& self, QVLMainScene& scene) {
            const std::weak_ptr<QVLMainScene> weakScene = std::static_pointer_cast<QVLMainScene>(scene.shared_from_this());
            // The mode is copied at the tap, so the new game keeps it even if gameMode changes
            // before the continuation runs.
            const QVLGameMode mode = self.gameMode;
            QVLScreenServices::shared().increasePlayCountAndAskRating([weakScene, mode] {
                if (auto s = weakScene.lock()) s->startGameWithoutTutorial(mode);
            });
        }));
    }
    if (auto leaderboard = childNodeAs<ZPButton>("//GOV_BtnLeaderboard"))
        leaderboard->setUpWithHoverKey(kHoverKey, [] { QVLScreenServices::shared().openLeaderboard(kAllLeaderboards); });
    if (auto rate = childNodeAs<ZPButton>("//GOV_BtnRate")) {
        rate->setUpWithHoverKey(kHoverKey, [] {
            QVLScreenServices::shared().logButtonSelected("Button_Rate");
            QVLScreenServices::shared().rateApp();
        });
    }
    if (auto share = childNodeAs<ZPButton>("//GOV_BtnShare")) {
        share->setUpWithHoverKey(kHoverKey, [weak] {
            if (auto self = weak.lock()) self->shareScore();
        });
    }

    auto label = childNodeAs<QVLScoreLabel>("//GOV_scoreLabel");
    // The label is the last thing set up, so a scene without it still has all its buttons working.
    if (!label) return;
    scoreLabel = label;
    if (auto text = std::dynamic_pointer_cast<SKLabelNode>(label->childNode("mainLabel"))) label->label = text;
    label->setPaused(false);
}

void QVLGameOverObject::handleTouchesBegan(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    const CGPoint point = touches.front()->location(*this);
    // Every node under the finger is looked at, not just the front one, so the preview also works
    // when something lies over it. Only the first touch of the set counts.
    for (const SKNodePtr& node : nodesAt(point)) {
        if (node->name() == "GOV_BtnPreview") {
            setAlpha(0);
            return;
        }
    }
}

void QVLGameOverObject::shareScore() {
    QVLScreenServices& services = QVLScreenServices::shared();
    if (!shareImage) {
        services.presentShareSheet(kShareText, nullptr, QVLFirebaseConfig::shareFBPath());
        return;
    }
    const int best = QVLUserData::shared().bestStamp(gameMode);
    // The picture carries the best count of the mode, not the score of this game. If it cannot be
    // made, the plain screenshot goes out with the same text.
    if (auto picture = services.renderSharePicture(best, *shareImage)) {
        services.presentShareSheet(kShareText, &*picture, std::nullopt);
        return;
    }
    services.presentShareSheet(kShareText, shareImage.get(), std::nullopt);
}
