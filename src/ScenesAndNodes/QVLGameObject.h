// QVLGameObject: the game screen, the screen that holds the board of the game in progress. It is
// parked in the screen stack behind every other screen for the whole run, never moves in or out
// (it is shown at the showing position at once and left where it is), and its board is paused
// whenever another screen is in front.
//
// It builds the board of the chosen mode (from the mode's saved game when there is one), passes
// the frames and, while it is presenting, the touches to it, offers the restart and settings
// buttons, keeps the best panel and the "new" badge up to date (a new best is stored at once),
// pauses the game into settings when the application resigns active, and ends a finished game
// with the leaderboard report, the game-end events, the end-of-game interstitial and the
// game-over screen. It is the delegate of its board and of the rewarded-video manager.
//
// Scene file: user data "fileNamed_<mode word>" (the board scene of each mode, "QVLBoard.sks"
// when absent), the child "boardPlace" (its position and scale are the board's; the origin at
// full size when absent), the child "notificationNode" (kept hidden and paused), "//mainCup" with its
// sprite child "new" (the badge), and in its UI node the buttons "MainGame_Btn_Restart" and
// "MainGame_Btn_Settings".
//
// Ownership: the board is a child of the screen (the field keeps it too); the best panel belongs
// to the stack and is held weakly. Every delayed step and button action holds the screen weakly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ScenesAndNodes/QVLObject.h"
#include "board/QVLBoardDelegate.h"
#include "board/QVLBoardInfo.h"
#include "player/QVLGameMode.h"
#include "zpsdk/ZPAds/ZPRewarded.h"

class QVLBoard;
class QVLScoreLabel;

class QVLGameObject : public QVLObject, public QVLBoardDelegate, public RewardVideoAdDelegate {
public:
    static constexpr const char* kDefaultBoardScene = "QVLBoard.sks";
    static constexpr const char* kLastModeKey = "kQVLUserDefaultLastModeString";

    std::string_view className() const override { return "QVLGameObject"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLGameObject" || QVLObject::isKindOfClass(cls);
    }

    // ---- Fields the stack sets before a game starts.
    std::optional<QVLBoardInfo> savedGame;  // consumed by setupGameBoard
    bool startGameWithTutorial = false;
    QVLGameMode defaultGameMode = QVLGameMode::classic;
    int defaultGameWidthSize = 5;
    int defaultGameHeightSize = 5;

    std::shared_ptr<QVLBoard> boardGame;           // a child of the screen
    std::weak_ptr<QVLScoreLabel> bestScorePannel;  // the stack's best label
    double restartTime = 1.0;       // seconds the old board takes to clear on a restart
    double restartDelayTime = 0;    // seconds before it starts clearing
    SKNodePtr notificationNode;     // kept hidden and paused
    CGPoint notificationNodePos;

    // ---- Operations, in slot order.
    // Ignored unless presenting, while a popup shows or once the game is lost; then the replay
    // interstitial gate, and the restart after it.
    virtual void restartTapped();
    // Ignored unless presenting, while a popup shows or once the game is lost; the game is saved
    // and settings opens over it.
    virtual void settingsTapped();
    // Builds the board of the mode (the saved game when there is one), this screen its delegate.
    virtual void setupGameBoard();
    // The application is leaving: the game is saved and, unless a popup is on show, settings
    // comes up over it at once.
    virtual void pauseGame();
    // A new board of the same mode and size replaces the current one after it has cleared.
    virtual void restartGame();
    // Stores a new best stamp count of the board's mode at once and refreshes the panel and the
    // "new" badge; the new-best effect plays the first time a game beats the record.
    virtual void updateBestScore(int stampCount);

    // ---- QVLObject.
    // No move-in or move-out animation; the base set-up; the two buttons; "notificationNode"
    // hidden and paused (a file without it logs one line and the screen goes on without).
    void initUI() override;
    // Shown at the target at once, whatever the duration; no dust.
    void moveIn(CGPoint target, double seconds, Completion completion) override;
    // Only the completion: the screen stays where it is, visible.
    void moveOut(CGPoint target, double seconds, Completion completion) override;
    // Becomes the rewarded-video delegate, asks for a video, and dust on all four edges.
    void didPresent() override;
    // Dust along all four edges of the screen.
    void playDustEffect() override;
    void handleTouchesBegan(const TouchSet& touches) override;
    void handleTouchesMoved(const TouchSet& touches) override;
    void handleTouchesEnded(const TouchSet& touches) override;
    void handleTouchesCancelled(const TouchSet& touches) override;
    // The play time and the board's fall step; a step of more than one second counts as 0.
    void updateFrame(double currentTime) override;

    // ---- The end of a game.
    // "========= GAME OVER ===========", the save dropped, the score reported, the game-end
    // events, then the end-of-game interstitial gate and the game-over screen after it.
    void finishGame();
    void presentGameOver();

    // The two bonus steps, 0.2 s and 0.4 s from now.
    void runBonusSteps(Step firstStep, Step secondStep);
    void showNewBestEffect();

    // The restart after the replay gate: at once when an interstitial was shown, else after the
    // play counter (which may ask for a rating first).
    void restartAfterInterstitial(bool interstitialShown);
    void restartAfterRating() { restartGame(); }

    // The board scene file of a mode: "fileNamed_<mode word>" of the user data, else the default.
    std::string boardSceneName(QVLGameMode mode) const;
    void placeBoard(SKNode& board) const;

    // ---- QVLBoardDelegate.
    void boardDidShake() override;
    void showBonusNotification(Step firstStep, Step secondStep) override;
    void stampCountDidChange(int stampCount) override;
    void boardDidLose() override;

    // ---- RewardVideoAdDelegate.
    void rewardVideoStatusDidChanged(bool videoAvailableNow) override;

private:
    std::weak_ptr<QVLGameObject> weakGame() {
        return std::static_pointer_cast<QVLGameObject>(shared_from_this());
    }
    std::shared_ptr<QVLBoardDelegate> selfAsDelegate() {
        return std::static_pointer_cast<QVLGameObject>(shared_from_this());
    }
    // A popup is on show over the board, or its game is lost: the buttons wait.
    bool boardIsBusy() const;
};
