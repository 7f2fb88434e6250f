// Clearing passes and their cascades, the clear-all, points, stamps and bonuses.
#include "board/QVLBoard.h"

void QVLBoard::afterClearingPass(int crossings) { (void)crossings; }
void QVLBoard::afterMultiLinePass(int crossings, std::vector<int> columns, std::vector<int> rows) {
    (void)crossings;
    (void)columns;
    (void)rows;
}
void QVLBoard::afterGroupPass(CellGroup cells) { (void)cells; }
void QVLBoard::afterMultiGroupPass(CellGroup cells, std::vector<CellGroup> groups) {
    (void)cells;
    (void)groups;
}
void QVLBoard::clearAllBonus() {}
void QVLBoard::checkClearAllAfterStreak() {}
void QVLBoard::lineStampStep(int combo, CGPoint point) {
    (void)combo;
    (void)point;
}
void QVLBoard::awardCongratulationStamps(int count) { (void)count; }
void QVLBoard::addBonusStamps(int count) { (void)count; }
void QVLBoard::addStampsWithEffect(int count) { (void)count; }
void QVLBoard::flyStampToCounter(bool bonusStamp, CGPoint point) {
    (void)bonusStamp;
    (void)point;
}
std::shared_ptr<UIImage> QVLBoard::captureSharePicture() { return nullptr; }
void QVLBoard::addScore(int points) { (void)points; }
void QVLBoard::addStamps(int count) { (void)count; }
void QVLBoard::updateScoreDisplay() {}
void QVLBoard::showMultiLineBonus(int lines) { (void)lines; }
void QVLBoard::showStreakBonus(int passes) { (void)passes; }
