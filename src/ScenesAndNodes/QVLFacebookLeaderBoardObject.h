// QVLFacebookLeaderBoardObject: the friends leaderboard screen's place in the screen stack. The
// social layer fills it (its buttons and the friends' list); until then it is a plain screen
// with the base set-up that the stack can present and take away.
#pragma once

#include "ScenesAndNodes/QVLObject.h"

class QVLFacebookLeaderBoardObject : public QVLObject {
public:
    std::string_view className() const override { return "QVLFacebookLeaderBoardObject"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLFacebookLeaderBoardObject" || QVLObject::isKindOfClass(cls);
    }

    void initUI() override {
        if (didInitUI) return;
        didInitUI = true;
        QVLObject::initUI();
        objectType = QVLObjectType::gameover;  // the leaderboard shares the game-over kind
    }
};
