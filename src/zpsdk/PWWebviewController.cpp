/*
 * Builds the "webVC" page and its close button, then loads a local HTML file into a full-screen
 * web view. urlString has to be set between makeNavigationController and the view's loading,
 * because viewDidLoad reads it once.
 */
#include "zpsdk/PWWebviewController.h"

#include <filesystem>

#include "platform/app/DeviceProfile.h"
#include "platform/app/UINavigationController.h"
#include "platform/app/UIWebView.h"
#include "platform/scene/Resources.h"

namespace {
constexpr double kPageTimeoutSeconds = 60;
}  // namespace

std::shared_ptr<UINavigationController> PWWebviewController::makeNavigationController() {
    auto page = std::make_shared<PWWebviewController>();
    // The page owns the bar button and the button owns this closure, so a strong capture would
    // form a cycle that keeps the page alive.
    std::weak_ptr<PWWebviewController> weak = page;
    page->navigationItem().rightBarButtonItem =
        std::make_shared<UIBarButtonItem>("Close", [weak](UIBarButtonItem& sender) {
            if (auto p = weak.lock()) p->closeBtn(&sender);
        });
    return UINavigationController::withRoot(page);
}

std::shared_ptr<UIViewController> instantiateStoryboardViewController(std::string_view identifier) {
    if (identifier == PWWebviewController::storyboardIdentifier) return PWWebviewController::makeNavigationController();
    return nullptr;
}

void PWWebviewController::loadView() {
    const CGSize b = DeviceProfile::current().bounds();
    auto view = std::make_shared<UIWebView>(CGRect{0, 0, b.width, b.height});
    // webView is only a weak reference; setView hands the view over before the local pointer goes
    // out of scope.
    webView = view;
    setView(view);
}

void PWWebviewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (urlString.empty()) return;
    // "help" looks for "help.html"; the result is made absolute because it goes into a file URL.
    const auto path = Resources::find(urlString + ".html");
    if (!path) return;
    auto view = webView.lock();
    if (!view) return;
    view->loadRequest(URLRequest::fileURL(std::filesystem::absolute(*path).string(),
                                          URLRequestCachePolicy::UseProtocolCachePolicy, kPageTimeoutSeconds));
}

void PWWebviewController::closeBtn(UIBarButtonItem*) {
    dismiss(true, [] {});
}
