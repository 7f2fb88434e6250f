/*
 * Turns the player's choice into the popup's Boolean: the flag starts false, the video's callbacks
 * or the No button end the popup, and finishSupporter sends the flag as it then stands.
 */
#include "ScenesAndNodes/GameSupporter/QVLGameSupporter_AskForContinue.h"

#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPButton.h"

void QVLGameSupporter_AskForContinue::setUpSupporterNodes() {
    QVLGameSupporterBaseNode::setUpSupporterNodes();
    if (auto yes = std::dynamic_pointer_cast<ZPButton>(childNode(".//askForContinue_Yes"))) {
        yes->setUpWithHoverKey("hoverName", weakly<QVLGameSupporter_AskForContinue>(
                                                [](QVLGameSupporter_AskForContinue& p) { p.yesTapped(); }));
        // Joining the list is what hides the button: nextStep hides it as each step opens, and the
        // typing code shows it when the text is done.
        nextButtons.push_back(yes);
    }
    if (auto no = std::dynamic_pointer_cast<ZPButton>(childNode(".//askForContinue_No"))) {
        no->setUpWithHoverKey("hoverName", weakly([](QVLGameSupporterBaseNode& p) { p.hideSupporter(); }));
        nextButtons.push_back(no);
    }
}

void QVLGameSupporter_AskForContinue::yesTapped() {
    ZPRewarded::shared().showVideo(
        nullptr,
        weakly<QVLGameSupporter_AskForContinue>([](QVLGameSupporter_AskForContinue& p) {
            // Set before hideSupporter, because the end of the popup reads it.
            p.acceptToContinueGame = true;
            p.hideSupporter();
        }),
        weakly([](QVLGameSupporterBaseNode& p) { p.hideSupporter(); }));
}

void QVLGameSupporter_AskForContinue::finishSupporter() { callFinishAction(Value(acceptToContinueGame)); }
