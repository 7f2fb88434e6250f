// StoreKit: local stand-ins for the store's review and product-page services and for opening an
// address in another application. Nothing here reaches the network or launches anything, but the
// player sees what would happen:
//   - SKStoreReviewController::requestReview writes one console line, counts the request and puts
//     up a panel over the game that says what the system's rating panel would ask (ServicePanel,
//     on the key window's top-most controller; nothing without a key window);
//   - SKStoreProductViewController is a full-screen page with a panel that names the product and
//     what its store page would offer, and a close button; it tells its delegate when the player
//     closes it;
//   - URLOpener::open writes the address on the console, records it and shows it in a notice
//     that takes itself away (ServiceNotice); "gamecenter:" ones open the game service's own
//     page.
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

protected:
    UIColor presentationBackdropColor() const override;

private:
    long long productIdentifier_ = 0;
    std::weak_ptr<SKStoreProductViewControllerDelegate> delegate_;
};

namespace URLOpener {

// Records the address, writes "open URL: <address>" and shows it in a notice; true (the
// stand-in can open anything). The game service's "gamecenter:" addresses open its own page
// instead, with a notice of their own.
bool open(const std::string& address);
const std::vector<std::string>& opened();
void clearOpened();

}  // namespace URLOpener
