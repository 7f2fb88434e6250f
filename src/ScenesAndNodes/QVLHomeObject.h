// QVLHomeObject: the home screen. One play button per mode, the leaderboard, settings, a guided
// first game, the privacy page, the rating and the Facebook login; which button panel shows
// follows the login state and the player's progress, worked out afresh each time the home comes
// in and whenever the login state changes.
//
// Scene file (buttons are ZPButtons found in the whole scene; every node of a play, leaderboard,
// rate or settings name is wired, so one may sit in each panel): "//Home_BtnPlay_Classic",
// "//Home_BtnPlay_Relax", "//Home_BtnPlay_Tetris", "//Home_BtnPlay_Match3",
// "//Home_BtnLeaderboard", "//Home_BtnRate", "//Home_BtnSettings"; the first "//Home_BtnTutorial",
// "//Home_BtnPrivacy" and "//Home_BtnLoginFb"; the direct children "buttonWithFacebook" and
// "buttonWithOutFacebook" (the panels).
#pragma once

#include <memory>

#include "ScenesAndNodes/QVLObject.h"
#include "platform/foundation/NotificationCenter.h"

class ZPButton;

class QVLHomeObject : public QVLObject {
public:
    ~QVLHomeObject() override;

    std::string_view className() const override { return "QVLHomeObject"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLHomeObject" || QVLObject::isKindOfClass(cls);
    }

    std::shared_ptr<ZPButton> loginFBButton;

    void initUI() override;
    void didPresent() override { refreshHome(); }
    // The tutorial button, the panels and the new-game node for the player's state; the shared
    // best label.
    virtual void refreshHome();
    virtual void handleLoginStatusChange();

    // Logged in: the Facebook account has a profile. New player: best classic at most 1 and best
    // relax below 2.
    static bool isLoggedIn();
    static bool isNewPlayer();

private:
    NotificationCenter::Token loginToken_ = 0;
};
