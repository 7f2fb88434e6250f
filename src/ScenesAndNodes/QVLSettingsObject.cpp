/*
 * Runs the settings screen by sliding two boards between places recorded once at set-up. initUI
 * finds the boards and buttons, parks the boards out of view and ties the taps to member functions
 * through weak pointers. A switch tap changes the shared user setting first and then shows the
 * stored value on its button. Home and close clear isPresenting before they act, so a repeated tap
 * does nothing. When a slide ends, the top board reports completion, or a timed wait does so if
 * that board is absent.
 */
#include "ScenesAndNodes/QVLSettingsObject.h"

#include "ScenesAndNodes/QVLHomeObject.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "libs_oxmira/ZPFakeButton.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKEmitterNode.h"
#include "player/QVLUserSetting.h"
#include "zpsdk/VibrateCapability.h"
#include "zpsdk/ZPButton.h"

namespace {

constexpr const char* kHoverKey = "hoverName";
constexpr float kCoverZ = 2;
constexpr int kDisableTypeFromUserData = 5;

// Changes the action it is given and returns that same one, so the call can be nested inside
// run().
SKActionPtr eased(SKActionPtr action) {
    action->setTimingMode(SKActionTimingMode::EaseInEaseOut);
    return action;
}

// Plain functions without captures, because toggle takes ordinary function pointers.
bool musicOn() { return QVLUserSetting::shared().musicEnabled(); }
void setMusic(bool on) { QVLUserSetting::shared().setMusicEnabled(on); }
bool vibrateOn() { return QVLUserSetting::shared().vibrateEnabled(); }
void setVibrate(bool on) { QVLUserSetting::shared().setVibrateEnabled(on); }

}  // namespace

void QVLSettingsObject::initUI() {
    // A second run would read the parked position as the shown one. A board shown at y 500 with a
    // marker at 300 is parked at 800, and a rerun would record 800 as its shown place.
    if (didInitUI) return;
    didInitUI = true;
    QVLObject::initUI();
    objectType = QVLObjectType::settings;

    auto takeBoard = [this](const char* name, std::shared_ptr<SKSpriteNode>& board, CGPoint& shown, CGPoint& hidden) {
        // The cast gives null for a missing child and for one that is not a sprite. The methods
        // that use the boards check for this.
        board = std::dynamic_pointer_cast<SKSpriteNode>(childNode(name));
        if (!board) return;
        shown = board->position();
        if (auto marker = board->childNode("hiddenPos"))
            hidden = {shown.x + marker->position().x, shown.y + marker->position().y};
        // Parked hidden from the start, so that the first moveIn has a distance to slide.
        board->setPosition(hidden);
    };
    takeBoard("Settings_Top_Board", topBoard, topBoardShowPos, topBoardHiddenPos);
    takeBoard("Settings_Bottom_Board", bottomBoard, bottomBoardShowPos, bottomBoardHiddenPos);

    // The buttons keep these actions and the screen keeps the buttons, so a strong pointer here
    // would form a cycle and the screen would never be freed. shared_from_this() also needs the
    // screen to be owned by a shared_ptr already, which rules out calling this from a constructor.
    const std::weak_ptr<QVLSettingsObject> weak = std::static_pointer_cast<QVLSettingsObject>(shared_from_this());
    auto action = [weak](void (QVLSettingsObject::*tapped)()) {
        return [weak, tapped] {
            if (auto self = weak.lock()) ((*self).*tapped)();
        };
    };
    if ((btnMusic = childNodeAs<ZPButton>("//Settings_Btn_Music")))
        btnMusic->setUpWithHoverKey(kHoverKey, action(&QVLSettingsObject::musicTapped));
    if ((btnSound = childNodeAs<ZPButton>("//Settings_Btn_Sound"))) {
        btnSound->setUpWithHoverKey(kHoverKey, action(&QVLSettingsObject::soundTapped));
        // Muted because soundTapped runs the press action itself, after the setting has changed.
        btnSound->muted = true;
    }
    if ((btnVibrate = childNodeAs<ZPButton>("//Settings_Btn_Vibrate"))) {
        btnVibrate->setUpWithHoverKey(kHoverKey, action(&QVLSettingsObject::vibrateTapped));
        // On a device that cannot vibrate the stored setting is forced off as well, so the button
        // and the setting agree. This has to come before the states are read at the end of this
        // method.
        if (!UIDevice::has3DTouchVibrate()) {
            QVLUserSetting::shared().setVibrateEnabled(false);
            btnVibrate->disable(kDisableTypeFromUserData);
        }
    }
    if (uiNode) {
        for (auto [name, tapped] : {std::pair{"Settings_Btn_Home", &QVLSettingsObject::homeTapped},
                                    std::pair{"Settings_Btn_Close", &QVLSettingsObject::closeTapped}}) {
            // These two are looked up inside uiNode, and one that is absent is skipped without
            // affecting the other.
            auto button = uiNode->childNodeAs<ZPButton>(name);
            if (!button) continue;
            button->setUpWithHoverKey(kHoverKey, action(tapped));
            if (auto cover = ZPFakeButton::make(button)) cover->setZPosition(kCoverZ);
        }
    }
    // Shows the stored settings on the switches, so the buttons start out in the state the player
    // left them.
    QVLUserSetting& settings = QVLUserSetting::shared();
    if (btnMusic) btnMusic->setState(settings.musicEnabled(), "");
    if (btnSound) btnSound->setState(settings.soundEnabled(), "");
    if (btnVibrate) btnVibrate->setState(settings.vibrateEnabled(), "");
}

// ---- Switches and buttons --------------------------------------------------------------------------

void QVLSettingsObject::toggle(const std::shared_ptr<ZPButton>& button, bool (*get)(), void (*set)(bool)) {
    set(!get());
    // Reads the setting back instead of reusing the negated value, so the button shows what was
    // really stored. Without a button the setting still changes.
    if (button) button->setState(get(), "");
}

void QVLSettingsObject::musicTapped() { toggle(btnMusic, musicOn, setMusic); }

void QVLSettingsObject::vibrateTapped() { toggle(btnVibrate, vibrateOn, setVibrate); }

void QVLSettingsObject::soundTapped() {
    QVLUserSetting& settings = QVLUserSetting::shared();
    settings.setSoundEnabled(!settings.soundEnabled());
    if (btnSound) btnSound->setState(settings.soundEnabled(), "");
    // The press sound of the button is heard once sound is back on, not as it goes off.
    if (ZPButton::defaultPressAction) ZPButton::defaultPressAction(btnSound.get());
}

void QVLSettingsObject::homeTapped() {
    if (!isPresenting) return;
    // Cleared before the interstitial, which may stay up for a while, so that another tap on home
    // or close cannot start a second transition.
    isPresenting = false;
    // Captures nothing and looks the scene up when it runs, since that may be long after the tap,
    // once an ad is dismissed.
    auto bringHome = [] {
        auto scene = QVLMainScene::shared();
        if (scene && scene->mainNode && scene->homeNode) scene->mainNode->presentObject(scene->homeNode);
    };
    // Leaving for home passes the ad gate when settings was opened over a game; from other screens
    // bringHome runs directly.
    if (QVLMainScene::settingsReturnObjectType() == QVLObjectType::game) {
        QVLScreenServices::shared().showHomeInterstitial(bringHome);
        return;
    }
    bringHome();
}

void QVLSettingsObject::closeTapped() {
    if (!isPresenting) return;
    isPresenting = false;
    if (auto scene = QVLMainScene::shared()) scene->closeSettings();
}

// ---- Moving in and out -----------------------------------------------------------------------------

void QVLSettingsObject::moveIn(CGPoint target, double seconds, Completion completion) {
    // The screen is placed and unhidden before the boards move, otherwise the slide could not be
    // seen.
    setPosition(target);
    setHidden(false);
    // For such short times the boards jump into place and the completion runs before this call
    // returns. No dust is played on this path.
    if (seconds <= kInstantSeconds) {
        if (topBoard) topBoard->setPosition(topBoardShowPos);
        if (bottomBoard) bottomBoard->setPosition(bottomBoardShowPos);
        if (completion) completion();
        return;
    }
    // Has no completion of its own: both boards take the same time, and the top one reports the
    // arrival.
    if (bottomBoard) bottomBoard->run(eased(SKAction::moveTo(bottomBoardShowPos, seconds)));
    if (!topBoard) {
        // Without a top board nothing marks the arrival: the switch goes on after the same time.
        run(SKAction::wait(seconds), [completion] {
            if (completion) completion();
        });
        return;
    }
    // The completion is copied into the callback and runs even if the screen is gone by then; the
    // dust needs the screen and is skipped.
    const std::weak_ptr<QVLObject> weak = weakSelf();
    topBoard->run(eased(SKAction::moveTo(topBoardShowPos, seconds)), [weak, completion] {
        if (completion) completion();
        if (auto self = weak.lock()) self->playDustEffect();
    });
}

void QVLSettingsObject::moveOut(CGPoint, double seconds, Completion completion) {
    if (seconds <= kInstantSeconds) {
        if (topBoard) topBoard->setPosition(topBoardHiddenPos);
        if (bottomBoard) bottomBoard->setPosition(bottomBoardHiddenPos);
        if (completion) completion();
        return;
    }
    const std::weak_ptr<QVLObject> weak = weakSelf();
    // Hiding is tied to the bottom board and the completion to the top one. Both come after the
    // same time, so do not rely on which runs first.
    auto hide = [weak] {
        if (auto self = weak.lock()) self->setHidden(true);
    };
    if (topBoard) {
        topBoard->run(eased(SKAction::moveTo(topBoardHiddenPos, seconds)), [completion] {
            if (completion) completion();
        });
    } else {
        run(SKAction::wait(seconds), [completion] {
            if (completion) completion();
        });
    }
    if (bottomBoard) bottomBoard->run(eased(SKAction::moveTo(bottomBoardHiddenPos, seconds)), hide);
    else run(SKAction::wait(seconds), hide);
}

void QVLSettingsObject::playDustEffect() {
    if (!topBoard) return;
    const CGFloat w = shadowLayerSize.width;
    // Uses the board's shown place, not its current one. With a shown y of 500 and a height of 200
    // the dust lies at y 400, the lower edge of a board anchored at its centre. A width of 750
    // passes 75 as the last argument.
    const CGPoint at{0, topBoardShowPos.y - topBoard->size().height / 2};
    if (auto dust = makeScreenDust(at, {w, 1}, static_cast<int>(w / 10))) addChild(dust);
}
