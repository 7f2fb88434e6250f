// The popup of each game-supporter kind. Their content and timing come from their scene files;
// the classes differ only in how they end: the two steps of the guided game vanish at once
// (the player is back at the board in the same frame), the speed-up congratulation ends by
// itself after a while, and the continue offer answers whether the player watched the video
// (QVLGameSupporter_AskForContinue.h). The others follow the base popup as it is.
#pragma once

#include "ScenesAndNodes/GameSupporter/QVLGameSupporterBaseNode.h"

#define QVL_SUPPORTER_CLASS_IDENTITY(Name)                                          \
    std::string_view className() const override { return #Name; }                   \
    bool isKindOfClass(std::string_view cls) const override {                       \
        return cls == #Name || QVLGameSupporterBaseNode::isKindOfClass(cls);        \
    }

// Ends without a fade: timers stop, the popup hides and answers in the same call.
class QVLGameSupporter_Gameplay1 : public QVLGameSupporterBaseNode {
public:
    QVL_SUPPORTER_CLASS_IDENTITY(QVLGameSupporter_Gameplay1)
    void hideSupporter() override { endAtOnce(); }
};

class QVLGameSupporter_Gameplay2 : public QVLGameSupporterBaseNode {
public:
    QVL_SUPPORTER_CLASS_IDENTITY(QVLGameSupporter_Gameplay2)
    void hideSupporter() override { endAtOnce(); }
};

class QVLGameSupporter_Gameplay_Congra : public QVLGameSupporterBaseNode {
public:
    QVL_SUPPORTER_CLASS_IDENTITY(QVLGameSupporter_Gameplay_Congra)
};

class QVLGameSupporter_RainbowBlock : public QVLGameSupporterBaseNode {
public:
    QVL_SUPPORTER_CLASS_IDENTITY(QVLGameSupporter_RainbowBlock)
};

class QVLGameSupporter_RainbowBlock_Video : public QVLGameSupporterBaseNode {
public:
    QVL_SUPPORTER_CLASS_IDENTITY(QVLGameSupporter_RainbowBlock_Video)
};

class QVLGameSupporter_SpeedUp : public QVLGameSupporterBaseNode {
public:
    QVL_SUPPORTER_CLASS_IDENTITY(QVLGameSupporter_SpeedUp)
};

// Hides itself kAutoHideSeconds after it was shown, unless it ended earlier. The timer runs on
// a child of its own, so the step changes (which clear the popup's actions) leave it running;
// any end of the popup stops it, so the popup ends once.
class QVLGameSupporter_SpeedUp_Congra : public QVLGameSupporterBaseNode {
public:
    QVL_SUPPORTER_CLASS_IDENTITY(QVLGameSupporter_SpeedUp_Congra)
    static constexpr double kAutoHideSeconds = 5.0;
    void showSupporter(FinishAction action) override;
    void hideSupporter() override;

private:
    SKNodePtr autoHideTimer_;
};
