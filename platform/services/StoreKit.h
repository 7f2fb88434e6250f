// StoreKit: local stand-ins for the store's review and product-page services and for opening an
// address in another application. Nothing here reaches the network or launches anything:
//   - SKStoreReviewController::requestReview writes one console line and counts the request;
//   - SKStoreProductViewController is a full-screen page that shows the product identifier with a
//     close button, and tells its delegate when the player closes it;
//   - URLOpener::open writes the address on the console and records it ("gamecenter:" ones open
//     the game service's own page).
// Tests read and clear what was recorded. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/UIViewController.h"

class SKStoreReviewController {
public:
    static void requestReview();
    // Requests since the last reset.
    static int requestCount();
    static void resetRequests();
};

class SKStoreProductViewController;

class SKStoreProductViewControllerDelegate {
public:
    virtual ~SKStoreProductViewControllerDelegate() = default;
    // The player closed the page; the delegate dismisses it.
    virtual void productViewControllerDidFinish(SKStoreProductViewController& controller) = 0;
};

class SKStoreProductViewController : public UIViewController {
public:
    SKStoreProductViewController() = default;

    // The product to show (the store's numeric item identifier).
    void loadProduct(long long itemIdentifier);
    long long productIdentifier() const { return productIdentifier_; }

    // Held weakly: the delegate outlives the page or the close does nothing.
    void setDelegate(std::weak_ptr<SKStoreProductViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // What the close button does: tells the delegate.
    void close();
    // The close button's place in the page's view points (y down), after the view loaded.
    CGRect closeButtonFrame() const;

    void loadView() override;

private:
    long long productIdentifier_ = 0;
    std::weak_ptr<SKStoreProductViewControllerDelegate> delegate_;
};

namespace URLOpener {

// Records the address and writes "open URL: <address>"; true (the stand-in can open anything).
// The game service's "gamecenter:" addresses open its own page instead.
bool open(const std::string& address);
const std::vector<std::string>& opened();
void clearOpened();

}  // namespace URLOpener
