/*
 * Makes the speed-up congratulation end by itself: showing it starts a wait, and both the wait and
 * an earlier tap end it through hideSupporter.
 */
#include "ScenesAndNodes/GameSupporter/QVLGameSupporterKinds.h"

#include <utility>

#include "platform/scene/SKAction.h"

void QVLGameSupporter_SpeedUp_Congra::showSupporter(FinishAction action) {
    QVLGameSupporterBaseNode::showSupporter(std::move(action));
    if (hasFinished()) return;  // nothing to show: it has ended already
    if (!autoHideTimer_) {
        autoHideTimer_ = SKNode::make();
        autoHideTimer_->setName("autoHideTimer");
        addChild(autoHideTimer_);
    }
    autoHideTimer_->removeAllActions();
    // The wait starts together with the fade-in, so of the 5 seconds about 4.8 are left at full
    // strength.
    autoHideTimer_->run(SKAction::wait(kAutoHideSeconds),
                        weakly<QVLGameSupporter_SpeedUp_Congra>([](QVLGameSupporter_SpeedUp_Congra& p) {
                            p.hideSupporter();
                        }));
}

void QVLGameSupporter_SpeedUp_Congra::hideSupporter() {
    if (autoHideTimer_) autoHideTimer_->removeAllActions();
    QVLGameSupporterBaseNode::hideSupporter();
}
