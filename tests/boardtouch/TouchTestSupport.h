// Shared set-up of the touch and fall tests: the board tests' fixture plus a recording audio
// engine and analytics log, boards whose drop move is only recorded (so the landing, clearing and
// next turn of the other steps stay out of the way), a current piece brought into play the way a
// new turn does it, synthetic touches and a frame driver on the board's clock.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "platform/app/AudioEngine.h"
#include "platform/scene/UITouch.h"
#include "platform/services/Analytics.h"
#include "player/QVLSoundManager.h"

// A board of class Base whose drop move records its target and completion instead of running.
template <class Base>
class RecordingBoard : public Base {
public:
    struct Landing {
        int x = 0, y = 0;
        QVLBoard::Completion completion;
        double at = 0;  // tempUpdateTime of the call
    };
    std::vector<Landing> landings;

    void moveShapeToLanding(const std::shared_ptr<QVLShape>& piece, int x, int y,
                            QVLBoard::Completion completion) override {
        (void)piece;
        landings.push_back({x, y, std::move(completion), this->tempUpdateTime});
    }
};

class TouchTest : public SoundBoardTest {
protected:

    // A scene-less w x h board (first cell at (0, 0), 84-point pitch, stock rows just above the
    // grid) of class Base with the speed level of its stamp count.
    template <class Base = QVLBoard>
    static std::shared_ptr<RecordingBoard<Base>> recordingBoard(int w, int h, int stamps = 0,
                                                                QVLGameMode mode = QVLGameMode::classic) {
        auto board = SKNode::make<RecordingBoard<Base>>();
        board->setUpBoardNodes();
        board->currentShapeMold->setPosition({0, (h + 0.5) * 84});
        board->boardInfo = QVLBoardInfo(mode, w, h);
        board->applyBoardInfo();
        board->setStamp10(stamps);
        board->updateSpeedLevel();
        return board;
    }

    // Brings a piece into play at grid place (x, y) as a new turn leaves it: on its slot, its
    // reachable columns known, its shadow showing, waiting, touch enabled.
    static std::shared_ptr<QVLShape> enter(QVLBoard& board, QVLShapeInfo info, int x, int y) {
        info.shapeXPosition = x;
        info.shapeYPosition = y;
        auto shape = QVLShape::make(info);
        board.addChild(shape);
        shape->setPosition(board.snappedPositionOfShape(*shape));
        board.currentShape = shape;
        board.allYPosCases.clear();
        board.computeDropCases(*shape);
        board.showShadow(*shape, true);
        board.shapeState = QVLBoard::movingShapeState::waiting;
        board.enableTouch();
        return shape;
    }

    // One finger at a board point (no scene: the point is taken as it is).
    static TouchSet touchAt(CGPoint p) {
        return {std::make_shared<UITouch>(std::weak_ptr<SKScene>{}, p, p, 0.0)};
    }

public:
    // One frame of the owner's loop: the frame time, the fall step, then the actions.
    static void frame(QVLBoard& board, double dt) {
        board.tempUpdateTime += dt;
        board.updateFalling(dt);
        advance(board, dt);
    }
    static constexpr double kFrame = 0.01;
    static void runFrames(QVLBoard& board, int frames) {
        for (int i = 0; i < frames; ++i) frame(board, kFrame);
    }
    static void runFor(QVLBoard& board, double seconds) { runFrames(board, int(std::lround(seconds / kFrame))); }

protected:
    // Effects played since the last call whose file starts with the prefix.
    int takePlayed(const std::string& prefix) {
        int count = 0;
        for (const auto& file : SoundBoardTest::takePlayed())
            if (file.rfind(prefix, 0) == 0) ++count;
        return count;
    }
    static int consoleLines(const std::string& text) { return consoleCount(text); }
};
