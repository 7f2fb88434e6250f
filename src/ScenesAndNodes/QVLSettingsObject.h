// QVLSettingsObject: the settings screen, brought in over home, the game or game over. Three
// switches (music, sound, vibration), a home button and a close button; a top and a bottom board
// slide in and out instead of the whole screen. Close returns to the screen that opened it
// (QVLMainScene::settingsReturnObjectType); home leaves for the home screen, through the home
// interstitial when settings was opened over a game.
//
// Scene file: the sprite children "Settings_Top_Board" and "Settings_Bottom_Board", each with a
// child "hiddenPos" (its hidden place, relative to the board); "//Settings_Btn_Music",
// "//Settings_Btn_Sound", "//Settings_Btn_Vibrate" (ZPButtons with the on and off images in their
// user data; the vibrate button's "disableType" is its look on a device that cannot vibrate);
// "Settings_Btn_Home" and "Settings_Btn_Close" inside the screen's "uiNode".
#pragma once

#include <functional>
#include <memory>

#include "ScenesAndNodes/QVLObject.h"

class ZPButton;

class QVLSettingsObject : public QVLObject {
public:
    std::string_view className() const override { return "QVLSettingsObject"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLSettingsObject" || QVLObject::isKindOfClass(cls);
    }

    std::shared_ptr<SKSpriteNode> topBoard;
    std::shared_ptr<SKSpriteNode> bottomBoard;
    CGPoint topBoardShowPos;
    CGPoint topBoardHiddenPos;
    CGPoint bottomBoardShowPos;
    CGPoint bottomBoardHiddenPos;
    std::shared_ptr<ZPButton> btnMusic;
    std::shared_ptr<ZPButton> btnSound;
    std::shared_ptr<ZPButton> btnVibrate;

    void initUI() override;
    // The boards slide to their shown places (the screen itself goes to the position at once).
    void moveIn(CGPoint target, double seconds, Completion completion) override;
    // The boards slide to their hidden places, then the screen hides; the position is not used.
    void moveOut(CGPoint target, double seconds, Completion completion) override;
    void didPresent() override {}
    // Dust along the bottom edge of the top board.
    void playDustEffect() override;

    virtual void musicTapped();
    virtual void soundTapped();
    virtual void vibrateTapped();
    virtual void homeTapped();
    virtual void closeTapped();

private:
    void toggle(const std::shared_ptr<ZPButton>& button, bool (*get)(), void (*set)(bool));
};
