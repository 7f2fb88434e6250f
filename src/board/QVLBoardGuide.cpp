// The board's side of the guided first game: which popup is due, the staged first turns and the
// drag arrow.
#include "board/QVLBoard.h"

bool QVLBoard::shouldShowGameSupporter(QVLGameSupporterType type) {
    (void)type;
    return false;
}
void QVLBoard::setUpGameSupporterStep() {}
void QVLBoard::updateDragHint() {}
void QVLBoard::showDragHint() {}
