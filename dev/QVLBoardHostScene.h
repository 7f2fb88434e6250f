// QVLBoardHostScene: a main scene that plays one board of one mode on the game's own game screen
// without the screens around it, for windows and headless runs of a board alone (quorvel-dev).
//
// On entering its view it becomes the shared main scene with a screen stack of its own as its
// mainNode: the falling leaves, the popup layer (made on the first popup request, above the
// board) and a game screen (QVLGameObject) made in code, presented from the start. The game
// screen does what it does in the game: it builds the board of the mode (the mode's saved game
// when there is one, else a new game) through the stack's prepareGameMode, takes every frame and
// touch, keeps the best panel, shows the bonuses and the dust, and ends a lost game with the score
// report, the game-end events and the end-of-game interstitial.
//
// What the host adds: when the application resigns active or terminates, the game screen's pause
// saves the game (it finds no settings screen to open) and the host holds the board until the
// application is active again; and the game-over screen the game screen asks for is not there:
// the lost game stays on the board, and the next tap starts a new game of the mode.
//
// Scene user data:
//   "gameMode"            the mode: 0..3 or "classic" | "relax" | "tetris" | "match3" (classic)
//   "fileNamed_<mode>"    the board scene of that mode ("QVLBoard.sks" when absent), handed to the
//                         game screen
//   "startWithGameSupporter"  true: the first game is the guided game of the step popups (the
//                         mode's saved game is dropped for it); the games after it are not guided
// Optional node "//bestScorePannel" (a QVLScoreLabel): the game screen's best panel.
#pragma once

#include <memory>
#include <string>

#include "ScenesAndNodes/QVLMainScene.h"
#include "platform/foundation/NotificationCenter.h"
#include "player/QVLGameMode.h"

class QVLBoard;

class QVLBoardHostScene : public QVLMainScene {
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
    bool gameIsOver = false;  // the last game ended; the next tap starts a new one

    // The board of the game in progress (the game screen's), or none before the view.
    std::shared_ptr<QVLBoard> board() const;

    void didMoveToView(SKView* view) override;
    void update(double currentTime) override;
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;
    // The lost game stays on the board; the next tap starts a new one.
    void showGameOver(int score, QVLGameMode mode, std::shared_ptr<UIImage> shareImage) override;

    // A new game of the mode (the mode's saved game when there is one) on the game screen, started.
    void startNewGame();
    // The game screen's pause (the game is saved unless it is lost), and the board held still while
    // the application is away.
    void pauseGame();
    // The board goes on after pauseGame.
    void resumeGame();

private:
    void setUpGameScreen();
    bool boardTakesTouches() const { return !gameIsOver && !pausedByHost_; }

    bool started_ = false;
    bool guidedGameStarted_ = false;
    bool pausedByHost_ = false;
    NotificationCenter::Token resignToken_ = 0;
    NotificationCenter::Token activeToken_ = 0;
    NotificationCenter::Token terminateToken_ = 0;
};
