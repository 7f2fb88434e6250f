// The game's lifecycle on the board (start, restart, reset, loss and continue), the turn cycle
// (next piece, its entry, the end of a turn) and the turn record with the saved game.
#include "board/QVLBoard.h"

void QVLBoard::startGame() {}
void QVLBoard::restartBoard(Completion completion, double duration) {
    (void)duration;
    if (completion) completion();
}
void QVLBoard::resetHud() {}
void QVLBoard::loseGame() {}
void QVLBoard::askForContinue() {}
void QVLBoard::continueAfterLose() {}
void QVLBoard::nextTurn() {}
std::shared_ptr<QVLShape> QVLBoard::generateShape(TotalCellInShape count) {
    (void)count;
    return nullptr;
}
void QVLBoard::continueToNextTurn() {}
void QVLBoard::afterPieceEntered() {}
void QVLBoard::afterRainbowPieceEntered() {}
void QVLBoard::showRainbowSupporter() {}
void QVLBoard::pauseForSupporter(QVLGameSupporterType type, Completion completion) {
    (void)type;
    if (completion) completion();
}
void QVLBoard::resumeAfterSupporter() {}
void QVLBoard::saveTurnInfo() {}
void QVLBoard::saveGame() {}
