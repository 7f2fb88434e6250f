/*
 * Shows the player what the store or another application would do, and records review requests and
 * opened addresses in static state that lasts until it is reset. The product page works through
 * its delegate: the close button calls close(), which only reports, and taking the page down is
 * left to the delegate.
 */
#include "platform/services/StoreKit.h"

#include "platform/app/ServiceNotice.h"
#include "platform/app/ServicePanel.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/services/GameKit.h"

namespace {

int& reviewRequests() {
    static int count = 0;
    return count;
}

std::vector<std::string>& openedAddresses() {
    static std::vector<std::string> list;
    return list;
}

// A missing or empty bundle name gives "this game", so the sentences built from it still read
// well.
std::string appName() {
    const auto name = Bundle::main().infoDictionary()->text("CFBundleName");
    return name && !name->empty() ? *name : std::string("this game");
}

}  // namespace

void SKStoreReviewController::requestReview() {
    // Counted before the panel is shown, so the count grows even when there is no window to show
    // it on.
    ++reviewRequests();
    Console::line("store review: the system's rating panel would show here");
    ServicePanel::show(std::make_shared<ServicePanel>(ServicePanel::Content{
        "Enjoying " + appName() + "?",
        {"Here the system would ask you to rate " + appName() + " with one to five stars and offer to write a "
         "review in the store.",
         "Nothing leaves this computer."},
        {}}));
}

int SKStoreReviewController::requestCount() { return reviewRequests(); }

void SKStoreReviewController::resetRequests() { reviewRequests() = 0; }

void SKStoreProductViewController::loadProduct(long long itemIdentifier) { productIdentifier_ = itemIdentifier; }

void SKStoreProductViewController::close() {
    // The delegate may release the page while handling the call; this reference keeps it valid
    // until the call returns.
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->productViewControllerDidFinish(*this);
}

CGRect SKStoreProductViewController::closeButtonFrame() const {
    // Asks for the view only if it is loaded, so reading the frame does not itself load the page;
    // until then the result is an empty rectangle.
    const auto page = std::dynamic_pointer_cast<ServicePanelView>(viewIfLoaded());
    return page ? page->closeButtonFrame() : CGRect{};
}

void SKStoreProductViewController::loadView() {
    std::weak_ptr<SKStoreProductViewController> weak =
        std::static_pointer_cast<SKStoreProductViewController>(shared_from_this());
    // The identifier is put into the text when the view loads, so loadProduct() has to come first;
    // a later call changes productIdentifier() but not the page.
    const std::string product = std::to_string(productIdentifier_);
    setView(std::make_shared<ServicePanelView>(
        ServicePanelView::Content{"Store",
                                  {"The store's page of product " + product +
                                       " would open here, with its pictures, its reviews and a button to get it.",
                                   "Nothing is downloaded to this computer."},
                                  {}},
        [weak] {
            if (auto page = weak.lock()) page->close();
        }));
}

UIColor SKStoreProductViewController::presentationBackdropColor() const { return UIColor::withWhite(0.9f); }

bool URLOpener::open(const std::string& address) {
    // Recorded before the branch, so "gamecenter:" addresses appear in opened() too. The test
    // below matches only at the very start of the address and is case-sensitive.
    openedAddresses().push_back(address);
    // The game service's own page stands in for its application.
    if (address.rfind("gamecenter:", 0) == 0) {
        ServiceNotice::show("The game service's own app would open here:\n" + address);
        // Here the result is the game service's answer, not a fixed true.
        return GameKit::openGameCenterURL(address);
    }
    Console::line("open URL: " + address);
    ServiceNotice::show("Another app would open this address:\n" + address);
    return true;
}

// Refers to the live list: later opens add to it and clearOpened() empties it, so copy it to keep
// a snapshot.
const std::vector<std::string>& URLOpener::opened() { return openedAddresses(); }

void URLOpener::clearOpened() { openedAddresses().clear(); }
