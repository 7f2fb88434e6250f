/*
 * Opens one app's store page, either as a web address or as an in-app product sheet, and builds
 * the web addresses that the share code also uses. openAppStorePage picks a host controller, logs
 * the event, and then branches on device and orientation: a phone in landscape leaves for the web
 * page, while the rest load the product into a sheet. The sheet is presented only if a host was
 * found. Its delegate is the host or a closer from a static list, and either way closing ends in
 * finishStoreSheet.
 */
#include "zpsdk/ZPStorePage.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/UIViewController.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/services/Analytics.h"
#include "platform/services/StoreKit.h"
#include "zpsdk/TopMostViewController.h"
#include "zpsdk/ZPAdKeysDelegate.h"
#include "zpsdk/ZPAppSettings.h"

namespace {

constexpr bool kAnimated = true;

// Closes a sheet for a presenter that does not take the store-sheet role itself. Kept alive
// here for as long as its sheet exists (the sheet holds its delegate weakly).
class StoreSheetCloser : public SKStoreProductViewControllerDelegate {
public:
    explicit StoreSheetCloser(std::weak_ptr<UIViewController> presenter) : presenter_(std::move(presenter)) {}
    void productViewControllerDidFinish(SKStoreProductViewController&) override {
        // A presenter that is already gone leaves nothing to dismiss.
        if (auto p = presenter_.lock()) ZPStorePage::finishStoreSheet(*p);
    }

private:
    std::weak_ptr<UIViewController> presenter_;
};

// The weak half tells when a sheet is gone and the strong half owns its closer. Dropping an entry
// early would leave an open sheet without a delegate.
std::vector<std::pair<std::weak_ptr<UIViewController>, std::shared_ptr<StoreSheetCloser>>>& closers() {
    static std::vector<std::pair<std::weak_ptr<UIViewController>, std::shared_ptr<StoreSheetCloser>>> list;
    return list;
}

// The identifier is appended to the address as it is, so only characters that cannot leave the
// path segment are taken: a "/", "?" or "#" from a store reply or remote value would point the
// player at another page.
bool isPathSafe(const std::string& text) {
    // Taking each byte as unsigned char keeps bytes above 127 positive, and none of them falls in
    // an allowed range, so non-ASCII text is refused. "123456" passes; "123?x=1" fails at the "?".
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == '_' || c == '~';
    });
}

// Both conditions must hold: a tablet in landscape still gets the product sheet.
bool isLandscapePhone() {
    const auto orientation = Application::statusBarOrientation();
    const bool landscape = orientation == UIInterfaceOrientation::LandscapeLeft ||
                           orientation == UIInterfaceOrientation::LandscapeRight;
    return landscape && DeviceProfile::current().idiom == UIUserInterfaceIdiom::Phone;
}

// The error text is written only on failure, so an error left empty means the whole string was a
// number. "123" gives 123 and no error; "12a" stops at the "a" and sets it, as do empty text and a
// number too large for long long.
long long storeItemIdentifier(const std::string& identifier, std::string& error) {
    long long item = 0;
    const auto [end, ec] = std::from_chars(identifier.data(), identifier.data() + identifier.size(), item);
    if (identifier.empty() || ec != std::errc() || end != identifier.data() + identifier.size())
        error = "no product with the identifier \"" + identifier + "\"";
    return item;
}

}  // namespace

namespace ZPStorePage {

// "123" becomes the store host followed by "/app/id123". The identifier is checked for its
// characters, not for being a number, which the sheet path tests separately.
std::optional<std::string> storePageAddress(const std::string& storeIdentifier) {
    if (!isPathSafe(storeIdentifier)) return std::nullopt;
    return std::string(ZPAppSettings::kStoreWebHost) + "/app/id" + storeIdentifier;
}

std::optional<std::string> ownStorePageAddress() {
    // The delegate pointer is null until a key provider is installed, so it is tested before
    // appId() is asked.
    if (!adKeysDelegate) return std::nullopt;
    return storePageAddress(adKeysDelegate->appId());
}

void finishStoreSheet(UIViewController& presenter) { presenter.dismiss(kAnimated); }

}  // namespace ZPStorePage

void openAppStorePage(const std::string& storeIdentifier, const std::shared_ptr<UIViewController>& presenter) {
    std::shared_ptr<UIViewController> host = presenter;
    // A presenter passed in is used whether or not it has the store-sheet role. The top-most
    // controller is a stand-by and counts only with the role; otherwise host stays null.
    if (!host) {
        auto top = findTopMostViewController();
        if (std::dynamic_pointer_cast<SKStoreProductViewControllerDelegate>(top)) host = std::move(top);
    }

    Analytics::logEvent("open_App_Store", {{"appleId", Value(storeIdentifier)}});

    // This branch does not need a host, so the web page opens even when no presenter was found.
    if (isLandscapePhone()) {
        const auto address = ZPStorePage::storePageAddress(storeIdentifier);
        if (!address) {
            Console::line("Cannot parse to URL type");
            return;
        }
        URLOpener::open(*address);
        return;
    }

    auto sheet = std::make_shared<SKStoreProductViewController>();
    std::string error;
    // The identifier is parsed while the argument is evaluated, so error already holds its final
    // text when the closure below copies it.
    sheet->loadProduct(storeItemIdentifier(storeIdentifier, error));
    // The product page answers later; its only effect here is the line.
    MainQueue::main().async([error] {
        Console::line("Load Store Product with error: " + (error.empty() ? std::string("nil") : error));
    });
    // Without a host the product has been requested and the log line queued, but no sheet appears.
    if (!host) return;

    auto& list = closers();
    // Entries whose sheets no longer exist are dropped here, which releases their closers.
    std::erase_if(list, [](const auto& entry) { return entry.first.expired(); });
    if (auto delegate = std::dynamic_pointer_cast<SKStoreProductViewControllerDelegate>(host)) {
        sheet->setDelegate(delegate);
    } else {
        auto closer = std::make_shared<StoreSheetCloser>(host);
        sheet->setDelegate(closer);
        list.emplace_back(sheet, closer);
    }
    host->present(sheet, kAnimated);
}
