// QVLBoardRelax: the board of the relax mode, the classic rule without time pressure. Made only
// by QVLBoard::makeBoard; it adds no state. Where the other boards show the speed level it shows
// the relax title.
#pragma once

#include "board/QVLBoard.h"

class QVLBoardRelax : public QVLBoard {
public:
    static constexpr const char* kTitleImage = "QVL_Play_RelaxModeTitle";

    QVLBoardRelax() = default;

    std::string_view className() const override { return "QVLBoardRelax"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLBoardRelax" || QVLBoard::isKindOfClass(cls);
    }

    // The board's set-up, then the relax title in place of whatever ".//levelNode" held (a scene
    // without that node shows no title).
    void setUpBoardNodes() override;

    // No time pressure: no level-up effect, no timed fall; a drag step drops the piece at once.
    void speedUpEffect(Completion completion) override;
    void dropStep(int steps) override;
    void timedFall() override;
    void relaxDropStep();
};
