/*
 * Walks the presentation chain afresh on each call and keeps nothing, so the answer holds only
 * until something is presented or dismissed.
 */
#include "zpsdk/TopMostViewController.h"

#include "platform/app/UIViewController.h"
#include "platform/app/UIWindow.h"

std::shared_ptr<UIViewController> findTopMostViewController() {
    UIWindow* window = UIWindow::keyWindow();
    if (!window) return nullptr;
    auto top = window->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}
