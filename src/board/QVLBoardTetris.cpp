#include "board/QVLBoardTetris.h"

void QVLBoardTetris::landShapesThenCheckLines() {}
void QVLBoardTetris::checkFullRows() {}
