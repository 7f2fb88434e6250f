// QVLScreensDemoScene: the main scene with its whole screen flow, plus one scripted moment for
// headless runs and screenshots: a given number of seconds after it enters its view it shows the
// game-over screen directly, with a given stamp count and mode and a small made-up board picture
// to share (a game screen that plays no board cannot end a game on its own).
//
// Scene user data: "demoGameOverAfter" (seconds; absent: never), "demoScore" (37), "demoMode"
// (0 to 3, classic).
#pragma once

#include "ScenesAndNodes/QVLMainScene.h"

class QVLScreensDemoScene : public QVLMainScene {
public:
    std::string_view className() const override { return "QVLScreensDemoScene"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLScreensDemoScene" || QVLMainScene::isKindOfClass(cls);
    }
    static void registerClasses();

    void didMoveToView(SKView* view) override;

    double gameOverAfterSeconds = -1;
    int demoScore = 37;
    QVLGameMode demoMode = QVLGameMode::classic;
};
