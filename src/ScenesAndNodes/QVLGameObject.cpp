#include "ScenesAndNodes/QVLGameObject.h"

#include "board/QVLBoard.h"
#include "platform/foundation/Console.h"

void QVLGameObject::initUI() {
    if (didInitUI) return;
    didInitUI = true;
    haveMoveInAction = false;
    haveMoveOutAction = false;
    QVLObject::initUI();
    objectType = QVLObjectType::game;
    notificationNode = childNode("notificationNode");
    if (!notificationNode) {
        Console::line("QVLGameObject: no \"notificationNode\" child; the bonus notifications are left out");
        return;
    }
    notificationNode->setHidden(true);
    notificationNode->setPaused(true);
    notificationNode->removeAllActions();
    notificationNodePos = notificationNode->position();
}

void QVLGameObject::moveIn(CGPoint target, double, Completion completion) {
    setHidden(false);
    setPosition(target);
    if (completion) completion();
}

void QVLGameObject::moveOut(CGPoint, double, Completion completion) {
    if (completion) completion();
}

void QVLGameObject::setupGameBoard() {
    Console::line("QVLGameObject: no board is built yet");
}
