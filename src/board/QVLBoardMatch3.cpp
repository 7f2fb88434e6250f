#include "board/QVLBoardMatch3.h"

void QVLBoardMatch3::landShapesThenCheckLines() {}
std::vector<QVLBoard::CellGroup> QVLBoardMatch3::findMatchGroups() { return {}; }
void QVLBoardMatch3::afterMatch3Landing() {}
void QVLBoardMatch3::destroyCellGroups(std::vector<CellGroup> groups) { (void)groups; }
