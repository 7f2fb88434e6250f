// The timed fall of the current piece and the drag's drop step; the speed levels and the
// speed-up effect.
#include "board/QVLBoard.h"

void QVLBoard::updateFalling(double seconds) { (void)seconds; }
void QVLBoard::beginShapeFall() {}
void QVLBoard::timedFall() {}
void QVLBoard::dropStep(int steps) { (void)steps; }
void QVLBoard::updateSpeedLevel() {}
void QVLBoard::updateMaxSpeedPanel() {}
void QVLBoard::speedUpEffect(Completion completion) {
    if (completion) completion();
}
