// ZPUIAlertController: the alert controller every alert of the game is made of. After each layout
// pass it puts itself back in place on the main screen: an alert in the middle, an action sheet
// with its bottom edge 8 points above the bottom of the screen.
#pragma once

#include <memory>
#include <string>

#include "platform/app/UIAlertController.h"

class ZPUIAlertController : public UIAlertController {
public:
    using UIAlertController::UIAlertController;
    static std::shared_ptr<ZPUIAlertController> make(std::string title, std::string message,
                                                     UIAlertControllerStyle style);

    void viewDidLayoutSubviews() override;
};
