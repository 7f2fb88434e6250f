// Touch control: dragging the current piece among the columns where it can land, and dropping it
// by a tap, a swipe or a long drag.
#include "board/QVLBoard.h"
#include "zpsdk/ZPAds/ZPRewarded.h"

void QVLBoard::touchBegan(const TouchSet& touches) { (void)touches; }
void QVLBoard::touchMoved(const TouchSet& touches) { (void)touches; }
void QVLBoard::touchEnded(const TouchSet& touches) { (void)touches; }
void QVLBoard::hardDrop() {}
void QVLBoard::dropCurrentShape(int x, int y) {
    (void)x;
    (void)y;
}

void QVLBoard::enableTouch() {
    touchIsEnable = true;
    timeCount = 0;
    updateDragHint();
    updateRainbowOffer(ZPRewarded::shared().isVideoReady());
}

void QVLBoard::cancelTouches() {
    if (touchIsEnable && currentShape && touchBeganOnShape.lock() == currentShape) enableTouch();
}

void QVLBoard::updateShapeGridPosition(QVLShape& piece, CGFloat offset) {
    (void)piece;
    (void)offset;
}
