// QVLGameSupporter: the layer that shows the game-supporter popups over the board and every
// screen, one at a time. A request names a kind and a resume action: the layer builds the kind's
// popup from its scene file, records that the kind has been shown, shows it, and calls the resume
// action with the popup's result when it ends. A request made while a popup is on show waits its
// turn: it is shown once the popup on show has ended and its own resume action has run, so every
// request gets its resume action called exactly once, in the order the requests came.
// Whoever asks pauses what it needs (the board pauses itself) and goes on in its resume action;
// the layer knows nothing of the board.
//
// The screen stack makes one layer on first use (showInStack), above every other layer; the
// shared falling leaves are lifted over a popup that has a backdrop while it is on show.
//
// Ownership: the layer owns the popup on show (and a finished one until the next request); the
// finish closure holds the layer weakly. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string_view>

#include "board/QVLGameSupporterType.h"
#include "platform/foundation/Value.h"
#include "platform/scene/SKNode.h"

class QVLGameSupporterBaseNode;

class QVLGameSupporter : public SKNode {
public:
    using ResumeAction = std::function<void(const Value& result)>;

    static constexpr double kLayerZAboveShadow = 5;     // the stack's shadow z + 5: 40
    static constexpr double kLeavesAboveLayer = 0.1;    // leaves over a popup with a backdrop
    static constexpr double kCongraSoundDelay = 0.2;

    QVLGameSupporter();  // hidden until its first request

    std::string_view className() const override { return "QVLGameSupporter"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLGameSupporter" || SKNode::isKindOfClass(cls);
    }
    // Makes the popup classes known by name (they are built in code, never from a file).
    static void registerClasses();

    // ---- Fields.
    ResumeAction resumeAction = [](const Value&) {};  // of the popup on show, or the last one
    std::shared_ptr<QVLGameSupporterBaseNode> mainNode;  // the popup on show, or the last one, hidden
    std::weak_ptr<SKNode> leavesNode;  // the shared leaves, when the stack gave them

    // Shows a popup of the kind now, or after the popups before it; the resume action is called
    // once with the popup's result (a Boolean for askforcontinue, none for the others).
    void presentSupporter(QVLGameSupporterType type, ResumeAction resume);
    bool isShowing() const { return showing_; }
    size_t waitingCount() const { return waiting_.size(); }

    // The kind's did-show flag in the user-defaults store ("kQVLUserDefaultGSDidShow_<raw>").
    static bool isSupporterShown(QVLGameSupporterType type);
    // Writes the flag and synchronises the store at once.
    static void markSupporterShown(QVLGameSupporterType type, bool value);

    // What belongs to each kind.
    static std::string_view sceneFileName(QVLGameSupporterType type);  // "QVLGameSupporter_<Class>.sks"
    static std::string_view analyticsEvent(QVLGameSupporterType type);
    static std::shared_ptr<QVLGameSupporterBaseNode> makePopup(QVLGameSupporterType type);

    // The screen stack's side of a request: the layer is made on first use (a child of the stack
    // at (0, 0), z = shadowZ + 5, kept in `layer`), is given the leaves, and takes the request;
    // the completion runs with the result while the stack exists.
    static void showInStack(SKNode& stack, std::shared_ptr<QVLGameSupporter>& layer,
                            const std::shared_ptr<SKNode>& leaves, double shadowZ,
                            QVLGameSupporterType type, ResumeAction completion);

private:
    struct Request {
        QVLGameSupporterType type;
        ResumeAction resume;
    };
    void presentNow(QVLGameSupporterType type, ResumeAction resume);
    void popupDidEnd(const Value& result);

    std::deque<Request> waiting_;
    bool showing_ = false;   // a popup is on show
    bool resuming_ = false;  // the ended popup's resume action is running
    bool leavesRemembered_ = false;
    float leavesZBefore_ = 0;
};
