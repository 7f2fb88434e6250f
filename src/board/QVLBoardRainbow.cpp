// The rainbow booster: the bar that fills with stamps, the piece waiting on it, the get and
// reward-video buttons, and the rainbow piece itself.
#include "board/QVLBoard.h"

void QVLBoard::updateRainbowBar(double duration) { (void)duration; }
void QVLBoard::setRainbowBarProgress(CGFloat progress, double duration) {
    (void)progress;
    (void)duration;
}
void QVLBoard::updateRainbowOffer(bool videoAvailable) { (void)videoAvailable; }
void QVLBoard::createRainbowBarPiece() {}
void QVLBoard::rainbowVideoButtonTapped() {}
void QVLBoard::createMagicShape() {}

void QVLBoard::takeRainbowPiece() {
    if (magicShapeCreatedCount < magicShapeLimit) return;
    magicShapeCreatedCount = 0;
    magicShapeRewardVideoAllow = true;
    createMagicShape();
}
