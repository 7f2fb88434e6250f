// A piece's landing, the settling of the pieces above cleared lines, the line check of classic
// and relax, and the removal of full lines.
#include "board/QVLBoard.h"

void QVLBoard::finishLandingMove(const std::shared_ptr<QVLShape>& piece, Completion completion) {
    (void)piece;
    if (completion) completion();
}
void QVLBoard::afterDropLanding() {}
void QVLBoard::landShapesThenCheckLines() {}
void QVLBoard::landShapes(Completion check) {
    if (check) check();
}
void QVLBoard::applyGravity(QVLShape& piece) { (void)piece; }
void QVLBoard::collectFullLines() {}
void QVLBoard::destroyLines(std::vector<int> columns, std::vector<int> rows) {
    (void)columns;
    (void)rows;
}
void QVLBoard::removeCellFromShape(const std::shared_ptr<QVLCell>& cell) { (void)cell; }
void QVLBoard::shakeScreen() {}
