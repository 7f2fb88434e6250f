// QVLGameOverObject: the screen after a finished game. It shows the game's stamp count and offers
// home, settings, the same mode again, the leaderboard, the rating, the score picture to share,
// and a press-and-hold preview: while a finger rests on "GOV_BtnPreview" the screen turns
// transparent and the finished board behind it shows through.
//
// Scene file: "GOV_BtnHome" and "GOV_BtnSetting" inside the screen's "uiNode"; the first
// "//GOV_BtnPlay", "//GOV_BtnLeaderboard", "//GOV_BtnRate", "//GOV_BtnShare" and
// "//GOV_scoreLabel" (a QVLScoreLabel with the label child "mainLabel") in the scene; any node
// "GOV_BtnPreview" under the screen.
#pragma once

#include <memory>

#include "ScenesAndNodes/QVLObject.h"
#include "player/QVLGameMode.h"

class QVLScoreLabel;
class UIImage;

class QVLGameOverObject : public QVLObject {
public:
    static constexpr const char* kShareText = "#lumenfold";

    std::string_view className() const override { return "QVLGameOverObject"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLGameOverObject" || QVLObject::isKindOfClass(cls);
    }

    std::shared_ptr<QVLScoreLabel> scoreLabel;
    std::shared_ptr<UIImage> shareImage;  // the finished board
    QVLGameMode gameMode = QVLGameMode::classic;
    int score = 0;

    void initUI() override;
    void handleTouchesBegan(const TouchSet& touches) override;
    void handleTouchesEnded(const TouchSet& touches) override { setAlpha(1); }
    void handleTouchesCancelled(const TouchSet& touches) override { setAlpha(1); }
    // The score picture (the mode's best over the screenshot) to the share sheet; without a
    // screenshot the text and the share link.
    virtual void shareScore();
};
