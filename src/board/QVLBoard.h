// QVLBoard: the node that holds one game. The grid of slots with its two stock rows above, the
// landed cells, the falling and the next piece, the row and column sums, the speed-level and
// rainbow bars, the score display, the touch and fall state, the guided-game progress and a
// mirror of the game for saving (boardInfo).
//
// A board is made by makeBoard for a game mode from its board scene: the scene's "mainNode"
// children move into the board and setUpBoardNodes binds the named ones. The owner then stores a
// QVLBoardInfo (a new game or a saved one) and calls applyBoardInfo, which builds the grid. Every
// other board operation places its nodes with positionOfGrid and snappedPositionOfShape.
//
// Ownership: the board owns its node tree and keeps strong handles to the nodes it binds (they
// also sit in the tree). touchBeganOnShape and delegate are weak. Closures the board hands to
// buttons and actions hold it weakly and do nothing once it is gone.
//
// Grid coordinates: x counts columns from 0 at the left, y rows from 0 at the bottom; rows
// heightMapSize and heightMapSize + 1 are the stock rows where a new piece waits.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OtherFiles/Scripts/Labels/QVLLimitedLabel.h"
#include "OtherFiles/Scripts/Labels/QVLNumberNode.h"
#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "board/QVLBoardDelegate.h"
#include "board/QVLBoardInfo.h"
#include "board/QVLGameSupporterType.h"
#include "board/QVLShape.h"
#include "board/QVLShapeRandomCreator.h"
#include "platform/app/UIImage.h"
#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKNode.h"
#include "player/QVLBoardConst.h"
#include "player/QVLFirebaseConfig.h"
#include "player/QVLGameMode.h"
#include "zpsdk/ZPButton.h"
#include "zpsdk/ZPProgressBar.h"

// The three congratulation pictures: a clear-all, a pass of several lines, a streak of passes.
enum class QVLCongratulationKind : int { clearAll = 0, multiLine = 1, comboStreak = 2 };

class QVLBoard : public SKNode {
public:
    // The automatic fall of the current piece.
    enum class movingShapeState { waiting, starting, moving, stopping, ended };

    // A stamp threshold and the value that applies from it on.
    using DurationStep = std::pair<int, double>;
    using Completion = std::function<void()>;

    // The congratulation on show: its sprite, count, pending stamps and completion.
    struct CongratulationOnShow {
        std::shared_ptr<SKSpriteNode> sprite;
        int count = 0;
        int pendingStamps = 0;
        Completion completion;
    };

    // Every field at its default; reads the speed table and the stamps per rainbow piece from
    // remote configuration (a later change of configuration reaches the next board).
    QVLBoard();
    ~QVLBoard() override;  // "deinit QVLBoard"

    std::string_view className() const override { return "QVLBoard"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLBoard" || SKNode::isKindOfClass(cls);
    }
    // The board classes for node search (boards come from code, never from a scene file) and the
    // classes a board scene holds. Idempotent.
    static void registerClasses();

    // The board of the mode (relax, tetris and match3 have their own classes; every other value
    // the plain board). With a scene file that loads and has a direct child "mainNode": its labels
    // with a "shadowConfig" child become drop-shadow labels, the children of "mainNode" move into
    // the board in order, unpaused, and the board is unpaused. Then the set-up of the board's
    // class runs, with or without scene nodes.
    static std::shared_ptr<QVLBoard> makeBoard(QVLGameMode mode, const std::optional<std::string>& sceneFileName);

    // ---- Set-up and construction ------------------------------------------------------------
    // Binds the scene's named nodes (see QVLBoard.cpp); missing ones are skipped. Run once by
    // makeBoard, before the board has a parent.
    virtual void setUpBoardNodes();
    // Takes the game from boardInfo (which the owner stores first): sizes, rainbow counters and
    // play time, the stamp count on the score label, the grid (buildBoard) and the rainbow offer.
    virtual void applyBoardInfo();
    // Sum labels, slots, stock rows, the landed pieces, the current and next piece, the sums.
    void buildBoard();
    // Grid origin and pitch from the scene's markers, and the crop node over the cell area.
    void setUpBoardCrop();

    // ---- Grid geometry ----------------------------------------------------------------------
    // The board point of the centre of grid cell (x, y); the two stock rows lie half a pitch
    // below and above the place of the current piece.
    virtual CGPoint positionOfGrid(int x, int y) const;
    // The same for fractional grid coordinates (a piece between rows). Mixed whole and real
    // arguments do not compile: the caller says which form it means.
    virtual CGPoint positionOfGrid(double x, double y) const;
    // Where the piece node stands, in its parent's coordinates, so that its cells sit on their
    // slots at its grid place. (0, 0) for a piece without cells or a place without a slot.
    virtual CGPoint snappedPositionOfShape(const QVLShape& piece) const;

    // ---- Landing geometry -------------------------------------------------------------------
    // The columns the falling piece can still reach from the rows it overlaps, with the landing
    // cell of each (current column first, then left outward, then right outward).
    virtual void computeDropCases(QVLShape& piece);
    // The landing cell in the piece's current column, sliding down from its current row; none
    // when it cannot land there. The piece's place is left as it was.
    virtual std::optional<std::pair<int, int>> findLandingRow(QVLShape& piece);
    // Starts the drop move of a piece to its landing cell; when the move ends the landing runs
    // (finishLandingMove), which then runs the completion.
    virtual void moveShapeToLanding(const std::shared_ptr<QVLShape>& piece, int x, int y, Completion completion);
    // The slot at a grid cell, including the two stock rows; none outside.
    virtual std::shared_ptr<QVLBoardCellMold> cellMoldAt(int x, int y) const;
    // Recomputes every row and column sum and shows it on its label.
    virtual void updateLineSums();
    // Puts the piece's landing shadow at the landing cell of its current column (show) or takes
    // it off the board; a rainbow piece also previews the colours its landing would remove.
    void showShadow(QVLShape& piece, bool show);

    // The node point of a piece's grid place (the same as snappedPositionOfShape) and of a
    // fractional grid point.
    CGPoint positionOfShape(const QVLShape& piece) const { return snappedPositionOfShape(piece); }
    CGPoint positionOfPoint(double x, double y) const { return positionOfGrid(x, y); }

    // ==== Game lifecycle, turn cycle, turn record, guided steps, rainbow (QVLBoardTurn.cpp,
    // QVLBoardGuide.cpp, QVLBoardRainbow.cpp) ====================================================
    virtual void startGame();
    virtual void restartBoard(Completion completion, double duration);
    virtual void resetHud();
    virtual void loseGame();
    virtual void askForContinue();
    virtual void continueAfterLose();
    virtual void nextTurn();
    virtual std::shared_ptr<QVLShape> generateShape(TotalCellInShape count);
    virtual void continueToNextTurn();
    void afterPieceEntered();
    void afterRainbowPieceEntered();
    void showRainbowSupporter();
    void pauseForSupporter(QVLGameSupporterType type, Completion completion);
    void resumeAfterSupporter();
    void saveTurnInfo();
    void saveGame();
    bool shouldShowGameSupporter(QVLGameSupporterType type);
    void setUpGameSupporterStep();
    virtual void updateDragHint();
    void showDragHint();
    void updateRainbowBar(double duration);
    void setRainbowBarProgress(CGFloat progress, double duration);
    virtual void updateRainbowOffer(bool videoAvailable);
    virtual void createRainbowBarPiece();
    virtual void rainbowVideoButtonTapped();
    virtual void createMagicShape();
    // The get button's action: with a full bar the collected stamps are spent on a rainbow piece.
    void takeRainbowPiece();
    // The stored did-show flags of the popup kinds ("kQVLUserDefaultGSDidShow_<raw>").
    static bool gameSupporterDidShow(QVLGameSupporterType type);
    static void markGameSupporterShown(QVLGameSupporterType type);
    // A new piece for the mode and stamp count, redrawn while no turn is recorded yet and its
    // numbers add up to the target; added to the board at z position 2. None without a board info.
    std::shared_ptr<QVLShape> drawNewShape();
    // Shows a popup through the main scene's screen stack; false (and nothing shown) without one.
    bool showSupporterPopup(QVLGameSupporterType type, std::function<void(const Value&)> completion);
    // Pauses (or resumes) the board and its crop node together.
    void setBoardPausedForPopup(bool paused);
    // The scripted tutorial's piece (no flow starts that tutorial): a stack of cells that brings
    // one column's sum up to the target, with the column it is meant for.
    std::pair<std::shared_ptr<QVLShape>, int> makeColumnCompletingShape();
    // count numbers from 1 to 6 adding up to total, drawn at random; empty when none can.
    static std::vector<int> splitIntoCellValues(int total, int count);
    // The rainbow popup has closed: the board plays on.
    void closeRainbowPopup();
    // The sweep of a loss has ended: the continue offer (once per board, with a video ready) or
    // the end of the game through the delegate.
    void offerContinueOrFinish();
    // The continue popup's answer: only the Boolean true continues; anything else ends the game.
    void handleContinueAnswer(const Value& answer);

    // ==== Touch, drag and drop, timed fall, speed levels (QVLBoardTouch.cpp, QVLBoardFall.cpp,
    // QVLBoardSpeed.cpp) ==========================================================================
    virtual void touchBegan(const TouchSet& touches);
    virtual void touchMoved(const TouchSet& touches);
    virtual void touchEnded(const TouchSet& touches);
    void hardDrop();
    virtual void dropCurrentShape(int x, int y);
    virtual void enableTouch();
    // The scene's touches were cancelled: touch goes back to its enabled state when the
    // cancelled touch was on the current piece.
    void cancelTouches();
    void updateShapeGridPosition(QVLShape& piece, CGFloat offset);
    // The line sums for the current piece at its landing shadow (no piece without a shadow);
    // see the three-argument form (QVLBoardSumPreview.cpp).
    void updateCountPreview();
    void updateFalling(double seconds);
    void beginShapeFall();
    virtual void timedFall();
    virtual void dropStep(int steps);
    void updateSpeedLevel();
    void updateMaxSpeedPanel();
    virtual void speedUpEffect(Completion completion);
    // Drops the current piece at its landing shadow (nothing without a piece or a shadow).
    void dropAtShadow();
    // The steps of the level-up: the speed-up popup over the paused board, play going on once it
    // closes, the burst under the level icon, and the blinking of the icon's flash.
    void offerSpeedUpSupporter(Completion completion);
    void resumeAfterSpeedUpSupporter(Completion completion);
    void showSpeedUpParticles();
    static SKActionPtr blinkAction();
    // Vertical board points to points of the device screen: the view's height over the visible
    // height of the scene (736 and 1024 when the board is in no view or no ZPScene).
    CGFloat screenPointsPerBoardPoint() const;

    // ==== Landing, settling, line checks and removal (QVLBoardLanding.cpp; the tetris and
    // match3 checks in their classes) =============================================================
    using CellGroup = std::vector<std::shared_ptr<QVLCell>>;
    // Puts the landed piece's cells on the board, then the after-drop landing and the completion.
    virtual void finishLandingMove(const std::shared_ptr<QVLShape>& piece, Completion completion);
    void afterDropLanding();
    virtual void landShapesThenCheckLines();
    void landShapes(Completion check);
    void applyGravity(QVLShape& piece);
    void collectFullLines();
    void destroyLines(std::vector<int> columns, std::vector<int> rows);
    void removeCellFromShape(const std::shared_ptr<QVLCell>& cell);
    void shakeScreen();
    // The end of a line or group check that found nothing: the streak bonus after two passes
    // or more, else the next turn, or the clear-all bonus when the grid is empty.
    void finishLineChecks();
    // The passes of the current turn plus those of the directly preceding turns that cleared.
    int streakCount() const;
    // Grid access that is safe anywhere: none outside the grid.
    bool isGridCell(int x, int y) const;
    std::shared_ptr<QVLCell> gridCell(int x, int y) const;
    bool gridHoldsAnyCell() const;
    // Clearing feedback: impacts only from system 10 on and with the haptic engine.
    static bool systemHasImpactFeedback();
    static void impactFeedback(bool heavy);
    // Landing dust at a board point, gone after 2 s (nothing when the particle file is missing).
    void addDust(CGPoint at, CGFloat particleSpeed);
    // The scripted tutorial's wrong drop: the piece leaves the grid and the hint says why.
    void takeBackTutorialDrop();

    // ==== Clearing passes, points, stamps, bonuses, congratulations, removal effects
    // (QVLBoardScoring.cpp, QVLBoardEffects.cpp) ===================================================
    void afterClearingPass(int crossings);
    void afterMultiLinePass(int crossings, std::vector<int> columns, std::vector<int> rows);
    void afterGroupPass(CellGroup cells);
    void afterMultiGroupPass(CellGroup cells, std::vector<CellGroup> groups);
    void clearAllBonus();
    void checkClearAllAfterStreak();
    void lineStampStep(int combo, CGPoint point);
    void awardCongratulationStamps(int count);
    void addBonusStamps(int count);
    void addStampsWithEffect(int count);
    void flyStampToCounter(bool bonusStamp, CGPoint point);
    std::shared_ptr<UIImage> captureSharePicture();
    void addScore(int points);
    void addStamps(int count);
    void updateScoreDisplay();
    void showMultiLineBonus(int lines);
    void showStreakBonus(int passes);
    void showCongratulation(QVLCongratulationKind kind, int count, int stamps, Completion completion);
    void findCenterCell(const CellGroup& cells);
    void flyOffCell(const std::shared_ptr<QVLCell>& cell);
    void playFirstDestroySound();
    // The cell whose departure credits its pass's points, and those points (the last
    // findCenterCell). Weak: a chosen cell that left by another way credits nothing.
    std::weak_ptr<QVLCell> centerCell;
    int removedCellsTotal = 0;
    // First step of the multi-line bonus: haptic pulse and the bonus points.
    void applyMultiLineBonus(int bonus);
    // A random board point for a bonus stamp, at least 100 points from those already chosen where
    // five draws allow; the point is added to `chosen`.
    CGPoint randomStampPoint(std::vector<CGPoint>& chosen);
    // A stamp that has appeared: its trail, the light at the counter, the flight, the arrival.
    void startStampFlight(const std::shared_ptr<SKSpriteNode>& sprite, SKActionPtr flight, double emissionSeconds,
                          CGPoint target);
    // A short additive flash at a board point.
    void showStampLight(CGPoint point, double duration);
    // The stamp reached the counter: its pop, the rings, the stamp label, the speed level and
    // the rainbow bar.
    void stampArrived(const std::shared_ptr<SKSpriteNode>& sprite, CGPoint target);

    // ==== Line-sum preview and sum expression (QVLBoardSumPreview.cpp), scripted tutorial steps
    // (QVLBoardTutorial.cpp; no flow starts that tutorial) =======================================
    // Re-shows every row label, then every column label. With a piece whose origin stands at
    // grid (x, y) and the preview on (countPreviewEnable), a line the piece would add to shows
    // its sum with the piece, highlighted; every other line, and every line while the preview is
    // off, shows its plain sum.
    virtual void updateCountPreview(const QVLShape* piece, int x, int y);
    // One column's sum as an expression: the piece's cells of its origin column from the top,
    // then column x of the grid from the top row down, "a + b + c = s" (a single term: just the
    // number). With a label, the label shows it with a dashed box running around the piece's
    // terms at its start. Returns the text and the sum.
    virtual std::pair<std::string, int> showSumExpression(const QVLShape& piece, int x,
                                                          const std::shared_ptr<QVLLimitedLabel>& label);
    // The first step's second half, once per tutorial game, after the first piece was handled.
    virtual void showTutorialStep0_1();
    // Step 2's try-again: the wrongly placed piece goes back above the board over its first
    // landing column and play resumes when it arrives (or the game is lost without a column).
    virtual void tutorialTryAgain();
    // Makes the overlay's "step2"/"wrongWay"/"btnTryAgain" button run tutorialTryAgain.
    void bindTutorialTryAgainButton();

    // Reads the congratulation image names of the board scene (".//congratulationSystem").
    virtual void loadCongratulationSystem();

    // The stamp count of the game (0 and ignored without a board info).
    int stamp10() const { return boardInfo ? boardInfo->stamp10 : 0; }
    void setStamp10(int value) {
        if (boardInfo) boardInfo->stamp10 = value;
    }

    // ---- Timing and automatic fall ------------------------------------------------------------
    movingShapeState shapeState = movingShapeState::waiting;
    double timeCount = 0;      // seconds in the current fall state
    double shapeSpeed = 1.0;   // seconds per row at the current speed level
    int shapeSpeedLevel = 0;   // index into shapeSpeedLevelsDetail; 0: no timed fall
    QVLSpeedTable shapeSpeedLevelsDetail;
    double dropUpdateDuration = 0.02;
    double delayStartDuration = 1.0;
    std::vector<DurationStep> delayStartDurationList{{0, 1.0}, {20, 0.8}, {40, 0.6}, {60, 0.5}, {80, 0.4}};
    double delayEndDuration = 0.5;
    std::vector<DurationStep> delayEndDurationList{{0, 0.5}, {40, 0.4}, {80, 0.3}, {120, 0.2}, {150, 0.1}};
    double currentDuration = 0;  // time of the previous frame (the owner writes it)
    double tempUpdateTime = 0;   // time of the current frame (the owner writes it)
    double totalPlayTime = 0;    // seconds played

    // ---- Touch and drag -------------------------------------------------------------------------
    bool touchIsEnable = false;
    std::weak_ptr<QVLShape> touchBeganOnShape;
    double touchBeganTime = 0;
    CGPoint firstTouchPoint;
    CGPoint lastUpdatedPoint;
    int moveDirection = 0;
    bool longDragChecked = false;
    std::string detectLongDragActionKey = "detectLongDragActionKey";
    bool isTapOnSceen = true;
    std::string detectTapOnSceenActionKey = "detectTapOnSceenActionKey";
    CGFloat movedFarMinDistant = 10;
    bool isFirstDropFrame = false;
    int dropFramCount = 0;

    // ---- Grid, pieces and game state --------------------------------------------------------------
    int widthMapSize = 0;
    int heightMapSize = 0;
    std::vector<std::vector<std::shared_ptr<QVLBoardCellMold>>> map;       // [x][y]
    std::vector<std::vector<std::shared_ptr<QVLBoardCellMold>>> stockMap;  // [x][stock row]
    std::vector<std::vector<std::shared_ptr<QVLCell>>> cellsOnBoard;      // [x][y], null: empty
    std::vector<std::shared_ptr<QVLShape>> shapesOnBoard;
    std::shared_ptr<QVLShape> currentShape;
    std::shared_ptr<QVLShape> nextShape;
    std::vector<int> currentShapeDroppableCases;
    std::vector<std::pair<int, int>> currentShapeDropPosition;
    std::vector<int> currentShapeAllCases;
    std::vector<int> allYPosCases;
    CGPoint positionOfFirstCell;
    CGFloat scaleRatio = 1.0;
    CGSize boardSize;
    bool firstDestroyCell = true;
    bool isRemoving = false;
    bool gameWasLose = false;
    bool didContinue = false;
    std::optional<QVLBoardInfo> boardInfo;
    std::optional<QVLTurnInfo> currentTurn;
    std::shared_ptr<UIImage> shareImage;
    std::weak_ptr<QVLBoardDelegate> delegate;

    // ---- Scripted tutorial (no flow starts it) ---------------------------------------------------
    bool startWithTutorial = false;
    std::vector<QVLShapeInfo> tutorialShapes;
    int tutorialStepIndex = -1;
    int tutorialTurnCount = 0;
    int tutorialAteTurnCount = 0;
    int tutorialLastAteTurnIndex = -1;
    SKNodePtr tutorialNode;
    std::vector<std::shared_ptr<QVLShape>> tutorialRightShadow;
    bool tutorialCompleteStep0_0 = false;
    bool tutorialStep0_1DidShow = false;

    // ---- Guided game ------------------------------------------------------------------------------
    bool startWithGameSupporter = false;
    int gameSupporterStepIndex = -1;
    std::vector<int> gameSupporterLimitCases;  // empty: every column
    SKNodePtr gameSupporterDragHintNode;
    std::optional<QVLGameSupporterType> gameSupporterIsShowing;
    bool didShowGS_SpeedUp = false;
    bool didShowGS_SpeedUp_Congra = false;
    bool didShowGS_RainbowBlock = false;
    bool didShowGS_RainbowVideo = false;

    // ---- Rainbow booster --------------------------------------------------------------------------
    int magicShapeCreatedCount = 0;
    int magicShapeLimit = 9;
    bool magicShapeRewardVideoAllow = true;
    bool isShowingMagicShapeAnimation = false;
    std::shared_ptr<QVLShape> magicShapeOnProgressBar;
    std::shared_ptr<ZPProgressBar> magicShapeProgressBar;
    SKNodePtr magicShapeGrid;
    std::shared_ptr<ZPButton> magicShapeRewardButton;
    std::shared_ptr<ZPButton> magicShapeGetButton;
    CGPoint magicShapePosition{-700, 400};
    CGFloat magicShapeScaleRatio = 0.75;

    // ---- Score nodes and piece places ---------------------------------------------------------------
    SKNodePtr stamp10Icon = SKNode::make();
    SKNodePtr levelIcon = SKNode::make();
    SKNodePtr currentShapeMold = SKNode::make();
    SKNodePtr nextShapeMold = SKNode::make();
    CGFloat nextShapeScaleRatio = 1.0;
    CGPoint repareShapePosition{-700, 400};
    std::shared_ptr<SKCropNode> boardCropNode = SKNode::make<SKCropNode>();
    SKNodePtr boardCropCenterNode = SKNode::make();
    std::vector<std::shared_ptr<QVLNumberNode>> columnNumberLabels;
    std::vector<std::shared_ptr<QVLNumberNode>> rowNumberLabels;
    std::shared_ptr<QVLScoreLabel> scoreLabel;
    std::shared_ptr<QVLScoreLabel> levelLabel;
    std::shared_ptr<ZPProgressBar> levelProgressBar;
    bool levelProgressBar_DidShowMaxProgressBar = false;

    // ---- Congratulations ----------------------------------------------------------------------------
    std::vector<std::string> congratulationClearAllNames;
    std::vector<std::vector<std::string>> congratulationMultilineNames;    // index: line count
    std::vector<std::vector<std::string>> congratulationComboStreakNames;  // index: pass count
    std::string congratulationParticleName;
    std::vector<int> congratulationClearAllIndexes;
    std::vector<std::vector<int>> congratulationMultilineIndexes;
    std::vector<std::vector<int>> congratulationComboStreakIndexes;
    std::optional<CongratulationOnShow> currentCongratulationSprite;

    // No step of the board reads it; it is part of the board's fields and stays false.
    bool isSameTetrisStyle = false;
    // True: the sum labels preview what the dragged piece would add (updateLineSums). False on
    // every board the game makes.
    bool countPreviewEnable = false;

    // ---- The tally of the last recorded turn ------------------------------------------------
    // Points, stamps and turns as they stood at the last saveTurnInfo: the saved game pairs them
    // with the pieces of that moment, so a game saved mid-turn resumes without the turn's gains.
    struct TurnTally {
        int score = 0;
        int stamp10 = 0;
        int totalTurnCount = 0;
        std::vector<QVLTurnInfo> turnInfos;
    };
    std::optional<TurnTally> lastTurnTally;

protected:
    std::shared_ptr<QVLBoard> selfBoard() { return std::static_pointer_cast<QVLBoard>(shared_from_this()); }

private:
    struct Fit {
        bool outOfRange = false;
        bool inStock = false;
        bool blocked = false;
        bool fits() const { return !outOfRange && !inStock && !blocked; }
    };
    Fit fitAt(const QVLShape& piece, int x, int y) const;
    // The snapped position of the piece at another grid place, in the coordinates of `into`.
    CGPoint snappedPosition(const QVLShape& piece, int shapeX, int shapeY, const SKNode* into) const;
    // Binds a progress bar of the scene with its head cropped to the bar's mask.
    std::shared_ptr<ZPProgressBar> setUpProgressBar(std::string_view name, bool isRainbowBar);
    void buildNumberLabels();
    void buildSlots();
    void placeSavedPieces();
};
