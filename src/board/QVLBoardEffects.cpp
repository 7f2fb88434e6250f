// The congratulation pictures, and the look and sound of removed cells with the points they
// bring.
#include "board/QVLBoard.h"

void QVLBoard::showCongratulation(QVLCongratulationKind kind, int count, int stamps, Completion completion) {
    (void)kind;
    (void)count;
    (void)stamps;
    if (completion) completion();
}
void QVLBoard::findCenterCell(const CellGroup& cells) { (void)cells; }
void QVLBoard::flyOffCell(const std::shared_ptr<QVLCell>& cell) { (void)cell; }
void QVLBoard::playFirstDestroySound() {}
