// QVLGameSupporterBaseNode: one step-by-step popup over the board. It is built from its scene
// file, whose direct child "mainNode" (user data "totalStep", 1 when absent) becomes its content;
// it shows the steps ".//step0", ".//step1", ... one at a time. A step may hold a looping
// animation (".//loopNode" with user data "fileName": a scene file whose ".//mainNode" is rebuilt
// every "totalTime" seconds, 5 by default, with the timed sound cues of its ".//soundManager")
// and text lines ".//contentLabel0", ".//contentLabel1", ... typed out one character a tick over
// a panel ".//contentBoard" that pops in for the step's "takingDelay" seconds. Once a step's
// text is complete, the Next buttons (every ".//nextBtn") and the Finish button (the first
// ".//finishBtn") appear. After the last step, or on Finish, the popup fades out, hides and calls
// its finish action once with its result (none here; subclasses give their own).
//
// A popup whose scene file, "mainNode" or next step cannot be found ends at once with no result
// and one console line, so whoever waits for it goes on.
//
// Ownership: the popup owns its content through the tree; the fields only point into it. Every
// timer (typing, loop restarts, sound cues, the pop-in wait) is an action on the popup node, so
// moving to the next step or ending cancels them together; every closure a timer or a button
// keeps holds the popup weakly. Popups are made only by make().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKNode.h"

class ZPButton;

class QVLGameSupporterBaseNode : public SKNode {
public:
    using FinishAction = std::function<void(const Value& result)>;

    static constexpr double kFadeInSeconds = 0.2;
    static constexpr double kFadeOutSeconds = 0.15;
    static constexpr double kTypingTickSeconds = 0.017;
    static constexpr double kTypingTickEpsilon = 1e-9;       // a tick this close to its end has ended
    static constexpr double kTypingForeverSeconds = 1e6;     // the typing action's length: until the text is done
    static constexpr std::string_view kTypingAction = "kTypingAction";
    static constexpr double kDefaultLoopSeconds = 5.0;
    static constexpr const char* kBackgroundPressSound = "icon_drop_1.mp3";
    static constexpr float kBackgroundPressVolume = 0.4f;

    QVLGameSupporterBaseNode() = default;
    ~QVLGameSupporterBaseNode() override;

    // A popup of class T built from the scene file (".sks" or not) with its nodes set up.
    template <class T = QVLGameSupporterBaseNode>
    static std::shared_ptr<T> make(std::string_view fileNamed) {
        auto popup = SKNode::make<T>();
        popup->build(fileNamed);
        return popup;
    }

    std::string_view className() const override { return "QVLGameSupporterBaseNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLGameSupporterBaseNode" || SKNode::isKindOfClass(cls);
    }

    // ---- Fields.
    SKNodePtr mainNode = SKNode::make();  // the content, taken from the scene file
    SKNodePtr loopNode;                   // holder of the current step's loop animation
    std::string loopNode_FileNamed;       // that animation's scene file
    int totalStep = 1;
    int stepIndex = 0;                    // -1 just before the first step
    FinishAction finishAction = [](const Value&) {};
    std::shared_ptr<ZPButton> finishBtn;
    std::vector<std::shared_ptr<ZPButton>> nextButtons;
    std::vector<std::shared_ptr<SKLabelNode>> contentLabels;  // the current step's lines
    std::shared_ptr<ZPButton> background;
    int currentCharaters = 0;             // typed so far in the current step
    int totalCharaters = 0;               // to type in the current step: each line's length + 1

    // ---- Operations, in the order the popup uses them.
    virtual void setUpSupporterNodes();
    virtual void playLoopScene();
    virtual void scheduleSoundCues();
    virtual void startStepText(const SKNodePtr& step);
    virtual void typeNextCharacter();
    // Fades the popup in and starts its first step; the action becomes finishAction.
    virtual void showSupporter(FinishAction action);
    // Ends the popup: fade-out, then finishSupporter.
    virtual void hideSupporter();
    // The following step, or the end after the last one.
    virtual void nextStep();
    // Calls the finish action with the popup's result (none).
    virtual void finishSupporter();

    // The scene file the popup was built from, and whether the popup has called its finish action.
    const std::string& fileNamed() const { return fileNamed_; }
    bool hasFinished() const { return finished_; }

protected:
    // Calls finishAction with the result, the first time only: a second end (a Finish tap during
    // the fade-out, a timer racing a tap) is not a second answer.
    void callFinishAction(const Value& result);
    // Stops every timer, hides the popup and finishes, without a fade.
    void endAtOnce();
    // Ends at once with one console line naming what is missing.
    void endForMissing(std::string_view what);
    // A closure that runs `body` on this popup (as T) only while it exists.
    template <class T = QVLGameSupporterBaseNode, class F>
    std::function<void()> weakly(F body) {
        std::weak_ptr<SKNode> weak = weak_from_this();
        return [weak, body] {
            if (auto strong = std::static_pointer_cast<T>(weak.lock())) body(*strong);
        };
    }

private:
    void build(std::string_view fileNamed);
    // The n-th character count of each typed line, filled by startStepText.
    std::vector<std::vector<std::string>> labelCharacters_;
    std::string typed_;    // the line being typed, kept from one character to the next
    double typedAt_ = 0;   // the typing action's time at the last character
    std::string fileNamed_;
    std::string missing_;   // what the scene file lacked, empty when it loaded whole
    bool finished_ = false;
};
