// QVLGameObject: the game screen, the screen that holds the board of the game in progress. It is
// parked in the screen stack behind every other screen for the whole run, never moves in or out
// (it is shown at the showing position at once and left where it is), and its board is paused
// whenever another screen is in front.
//
// This is the screen's frame as the stack and the main scene use it: its fields for starting a
// mode, its board and the best panel, the presentation hooks, and the "notificationNode" child.
// Building and running the board (setupGameBoard, the frame step, touches, restart, pause, the
// end of a game, the board's delegate) is still to come; until then setupGameBoard builds no
// board and logs one line, so a game start ends on an empty game screen.
#pragma once

#include <memory>
#include <optional>

#include "ScenesAndNodes/QVLObject.h"
#include "board/QVLBoardInfo.h"
#include "player/QVLGameMode.h"

class QVLBoard;
class QVLScoreLabel;

class QVLGameObject : public QVLObject {
public:
    std::string_view className() const override { return "QVLGameObject"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLGameObject" || QVLObject::isKindOfClass(cls);
    }

    // ---- Fields the stack sets before a game starts.
    std::optional<QVLBoardInfo> savedGame;
    bool startGameWithTutorial = false;
    QVLGameMode defaultGameMode = QVLGameMode::classic;
    int defaultGameWidthSize = 5;
    int defaultGameHeightSize = 5;

    std::shared_ptr<QVLBoard> boardGame;           // a child of the screen
    std::weak_ptr<QVLScoreLabel> bestScorePannel;  // the stack's best label
    SKNodePtr notificationNode;                    // kept hidden and paused
    CGPoint notificationNodePos;

    // No move-in or move-out animation; the base set-up; "notificationNode" hidden and paused
    // (a file without it logs one line and the screen goes on without).
    void initUI() override;
    // Shown at the target at once, whatever the duration; no dust.
    void moveIn(CGPoint target, double seconds, Completion completion) override;
    // Only the completion: the screen stays where it is, visible.
    void moveOut(CGPoint target, double seconds, Completion completion) override;

    // Builds the board of the mode (the saved game when there is one).
    virtual void setupGameBoard();
};
