// QVLBoardHostScene: a main scene that plays one board of one mode on its own, the way the game
// screen plays it, for windows and headless runs before the screens exist.
//
// On entering its view it becomes the shared main scene with a screen stack of its own as its
// mainNode: a QVLMainNodeController that holds only the popup layer (made on the first popup
// request, above the board) and the shared falling leaves, so the board's popups come up as in
// the game and are tapped through. It then builds the board of its mode (the mode's saved game
// when there is one, else a new game), becomes the board's delegate and starts the game.
// Every frame goes to the board's fall step, every touch the scene receives to the board. When
// the application resigns active or terminates, the game is saved and the board paused until
// the application is active again. A finished game stays on the board, lost; the next tap then
// starts a new game of the mode.
//
// Scene user data:
//   "gameMode"            the mode: 0..3 or "classic" | "relax" | "tetris" | "match3" (classic)
//   "fileNamed_<mode>"    the board scene of that mode ("QVLBoard.sks" when absent)
//   "startWithGameSupporter"  true: the first game is the guided game of the step popups (the
//                         mode's saved game is dropped for it); the games after it are not guided
// Optional node "//bestScorePannel" (a QVLScoreLabel): the best stamp count of the mode; the
// new-best effect plays on it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ScenesAndNodes/QVLMainScene.h"
#include "board/QVLBoardDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "player/QVLGameMode.h"

class QVLBoard;
class QVLScoreLabel;

class QVLBoardHostScene : public QVLMainScene, public QVLBoardDelegate {
public:
    QVLBoardHostScene();
    ~QVLBoardHostScene() override;

    std::string_view className() const override { return "QVLBoardHostScene"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLBoardHostScene" || QVLMainScene::isKindOfClass(cls);
    }
    // Makes the class known to scene files ("QVLBoardHost*.json"). Idempotent.
    static void registerClasses();

    QVLGameMode gameMode = QVLGameMode::classic;
    bool startWithGameSupporter = false;  // the first game is guided
    std::shared_ptr<QVLBoard> board;  // the board of the game in progress, a child of the scene
    std::weak_ptr<QVLScoreLabel> bestScorePannel;
    bool gameIsOver = false;  // the last game ended; the next tap starts a new one

    void didMoveToView(SKView* view) override;
    void update(double currentTime) override;
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

    // The board of the mode from its saved game or a new game, this scene its delegate.
    void setupGameBoard();
    // setupGameBoard, then the game starts.
    void startNewGame();
    // Saves the game unless it is lost, and holds the board still while the application is away.
    void pauseGame();
    // The board goes on after pauseGame.
    void resumeGame();
    // The best panel and the stored best stamp count of the mode after a change of stamps.
    void updateBestScore(int stampCount);

    // The board scene file of a mode: "fileNamed_<mode word>" of the user data, else "QVLBoard.sks".
    std::string boardSceneName(QVLGameMode mode) const;

    // ---- QVLBoardDelegate.
    void boardDidShake() override;
    void showBonusNotification(Step firstStep, Step secondStep) override;
    void stampCountDidChange(int stampCount) override;
    void boardDidLose() override;

private:
    void showNewBestEffect();
    void playDustEffect();
    void finishGame();

    bool started_ = false;
    bool guidedGameStarted_ = false;
    bool pausedByHost_ = false;
    NotificationCenter::Token resignToken_ = 0;
    NotificationCenter::Token activeToken_ = 0;
    NotificationCenter::Token terminateToken_ = 0;
};
