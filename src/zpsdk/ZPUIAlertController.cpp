/*
 * After each layout pass, moves an alert to the centre of the screen and any other style to just
 * above the bottom edge.
 */
#include "zpsdk/ZPUIAlertController.h"

#include "platform/app/DeviceProfile.h"
#include "platform/app/UIView.h"

namespace {
constexpr double kSheetBottomGap = 8;
}  // namespace

std::shared_ptr<ZPUIAlertController> ZPUIAlertController::make(std::string title, std::string message,
                                                               UIAlertControllerStyle style) {
    return std::make_shared<ZPUIAlertController>(std::move(title), std::move(message), style);
}

void ZPUIAlertController::viewDidLayoutSubviews() {
    UIAlertController::viewDidLayoutSubviews();
    const auto v = viewIfLoaded();
    if (!v) return;
    const CGSize screen = DeviceProfile::current().bounds();
    // On a screen 800 high, a sheet 200 high gets its centre at 800 - 100 - 8 = 692, so its bottom
    // edge lies at 792.
    if (preferredStyle() == UIAlertControllerStyle::Alert)
        v->setCenter({screen.width * 0.5, screen.height * 0.5});
    else
        v->setCenter({screen.width * 0.5, screen.height - v->frame().size.height * 0.5 - kSheetBottomGap});
}
