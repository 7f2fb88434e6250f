// QVLBoardDelegate: how a board reports to its owner (the game screen). The board holds its
// delegate weakly and calls it only while it exists.
#pragma once

#include <functional>

class QVLBoardDelegate {
public:
    using Step = std::function<void()>;

    virtual ~QVLBoardDelegate() = default;

    // The board shook its screen (a clearing pass of two or more lines); the owner adds its own
    // dust and leaves.
    virtual void boardDidShake() = 0;
    // A bonus is due. The owner runs the first step and then the second, each at most once, in
    // this order, on the main thread; the board's clearing chain goes on only from the second.
    // Either step may be empty.
    virtual void showBonusNotification(Step firstStep, Step secondStep) = 0;
    // The stamp count after a change of points; the owner refreshes its best panel.
    virtual void stampCountDidChange(int stampCount) = 0;
    // The game is over and no continue follows; the board stays lost.
    virtual void boardDidLose() = 0;
};
