// QVLGameSupporter_AskForContinue: the offer to go on with a lost game for a rewarded video.
// Besides the base popup's nodes it wires ".//askForContinue_Yes" (show the video) and
// ".//askForContinue_No" (end the popup); both come and go with the Next buttons. It answers a
// Boolean: true only when the player said yes and the video ended with its reward.
#pragma once

#include "ScenesAndNodes/GameSupporter/QVLGameSupporterBaseNode.h"

class QVLGameSupporter_AskForContinue : public QVLGameSupporterBaseNode {
public:
    std::string_view className() const override { return "QVLGameSupporter_AskForContinue"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLGameSupporter_AskForContinue" || QVLGameSupporterBaseNode::isKindOfClass(cls);
    }

    bool acceptToContinueGame = false;  // set only when the video paid its reward

    void setUpSupporterNodes() override;
    void finishSupporter() override;

    // The Yes button: asks the shared rewarded-video manager for a video; a rewarded close makes
    // the answer true, any other end leaves it false, and the popup ends either way.
    void yesTapped();
};
