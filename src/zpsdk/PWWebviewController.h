// PWWebviewController: one HTML page of the game's resources in a web view, shown inside the
// "webVC" navigation controller with a close button. The presenter sets urlString (the page's
// base name, without ".html") before the view loads; a name without a file, or the empty name,
// leaves the page empty, and the close button still works.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/app/UIViewController.h"

class UIBarButtonItem;
class UINavigationController;
class UIWebView;

class PWWebviewController : public UIViewController {
public:
    static constexpr const char* storyboardIdentifier = "webVC";

    std::weak_ptr<UIWebView> webView;  // the page's view (the controller's view), once loaded
    std::string urlString;

    // The "webVC" entry: a navigation controller whose top is a new web page controller, its
    // close button bound to closeBtn.
    static std::shared_ptr<UINavigationController> makeNavigationController();

    void loadView() override;
    void viewDidLoad() override;
    // Dismisses the navigation controller the page was presented in, animated.
    void closeBtn(UIBarButtonItem* sender);
};

// The game's controllers by storyboard identifier: "webVC"; none for any other identifier.
std::shared_ptr<UIViewController> instantiateStoryboardViewController(std::string_view identifier);
