// QVLTutorialObject: a paged how-to-play screen. Its pages come one at a time from their own scene
// files, fade in and out, advance by themselves after their stay time or with the next and back
// buttons, light their dot in a row of page dots, play their timed sound cues, and end on a
// finish layer with play and replay buttons. Nothing in the game presents it yet; the fields a
// presenting flow would fill (modeTutorial, allStepsNode, numberOfSteps, combackAction,
// currentFinishNode) start empty.
//
// Scene file: "Tutorial_Btn_Home" and "Tutorial_Btn_Skip" inside the screen's "uiNode"; the first
// "//Tutorial_Btn_Back" and "//Tutorial_Btn_Next"; the direct children "dotNode" (with the template
// dot "tempDot": its x is the dot distance, its user data "empty" and "full" the dot images) and
// "finishLayer" (with "Tutorial_FinishLayer_Btn_Play" and "Tutorial_FinishLayer_Btn_RestartTutorial").
// modeTutorial's user data "step<i>" names page i's scene file, whose child "mainNode" is the page;
// a page's user data gives "next_fadeInTime", "back_fadeInTime", "next_fadeOutTime",
// "back_fadeOutTime" (0.4 s each) and "totalTime" (5 s); its child "soundManager" holds the cues
// "0", "1", ... as "<seconds>,<sound file>,<volume>".
//
// Every timer is an action on the page, its "soundManager" child or the screen, so stopping their
// actions cancels what is pending; closures hold the screen weakly.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScenesAndNodes/QVLObject.h"

class ZPButton;

class QVLTutorialObject : public QVLObject {
public:
    static constexpr double kDefaultFadeSeconds = 0.4;
    static constexpr double kDefaultStaySeconds = 5;
    static constexpr double kFinishXScale = 1.04185;
    static constexpr double kFinishYScale = 1.02375;

    std::string_view className() const override { return "QVLTutorialObject"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLTutorialObject" || QVLObject::isKindOfClass(cls);
    }

    // ---- Fields.
    SKNodePtr modeTutorial;
    std::function<void()> combackAction;
    SKNodePtr allStepsNode;
    SKNodePtr currentStepNode;
    int stepIndex = 0;
    int numberOfSteps = 0;
    SKNodePtr dotNode;
    double dotDistant = 5.0;
    std::string dotEmptyTextureName;
    std::string dotFullTextureName;
    std::vector<std::shared_ptr<SKSpriteNode>> dots;
    SKNodePtr finishLayer;
    SKNodePtr currentFinishNode;
    std::shared_ptr<ZPButton> backBtn;
    std::shared_ptr<ZPButton> nextBtn;

    void initUI() override;
    // Shown at the target at once; the completion runs at once.
    void moveIn(CGPoint target, double seconds, Completion completion) override;
    void moveOut(CGPoint target, double seconds, Completion completion) override {
        QVLObject::moveOut(target, seconds, std::move(completion));
    }
    void didPresent() override;

    // ---- Operations, in slot order.
    virtual void leaveToHome();
    virtual void setUpDots();
    virtual void showStep(bool forward);
    virtual void playStepSounds();
    virtual void showFinishLayer();
    virtual void completeTutorial();
    virtual void restartTutorial();

    void leaveStep(bool forward);
    void updateDots();

    struct SoundCue {
        double seconds;
        std::string file;
        double volume;
    };
    // The cues of a "soundManager" node's user data, up to the first malformed entry (a time
    // that goes backwards logs "soundManager: --- WRONG INPUT ---").
    static std::vector<SoundCue> readSoundCues(const SKNode& soundManager);

private:
    std::weak_ptr<QVLTutorialObject> weakTutorial() {
        return std::static_pointer_cast<QVLTutorialObject>(shared_from_this());
    }
    double pageNumber(const char* key, double fallback) const;
    void stopCurrentPage();
    void stopCurrentPageSounds();
    void skipTapped();
    void backTapped();
    void nextTapped();
};
