/*
 * Logs each view instead of drawing it, with "nothing" for a null one. The completion runs before
 * presentGameKitView returns, so a caller must have its state ready before it presents.
 */
#include "libs_oxmira/GameCenter/GameCenterPresenter.h"

#include "platform/foundation/Console.h"
#include "platform/services/GameKit.h"

void GameCenterPresenter::presentGameKitView(const std::shared_ptr<GKViewController>& view, bool animated,
                                             std::function<void()> completion) {
    Console::line("Game Center: present " + (view ? view->describe() : std::string("nothing")));
    if (completion) completion();
}

void GameCenterPresenter::dismissGameKitView(const std::shared_ptr<GKViewController>& view, bool animated) {
    Console::line("Game Center: dismiss " + (view ? view->describe() : std::string("nothing")));
}
