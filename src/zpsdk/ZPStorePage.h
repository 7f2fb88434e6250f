// Store pages: the page of one app in the store, opened from the cross-promotion nodes and the
// rating flow. On a phone held sideways the store's web address is opened; otherwise the
// in-app product sheet is presented by the given controller (or the top-most one when that
// controller takes the store-sheet role). Logs "open_App_Store" first, whatever happens next.
//
// The store-sheet role: a presenter that derives from SKStoreProductViewControllerDelegate
// becomes the sheet's delegate; its productViewControllerDidFinish forwards to
// ZPStorePage::finishStoreSheet(*this). A presenter without the role still presents the sheet,
// and a small closer kept here for the sheet's lifetime dismisses it instead.
#pragma once

#include <memory>
#include <optional>
#include <string>

class UIViewController;

void openAppStorePage(const std::string& storeIdentifier,
                      const std::shared_ptr<UIViewController>& presenter = nullptr);

namespace ZPStorePage {

// The store's web page of an app: "https://<store host>/app/id<identifier>", the identifier
// unchanged. None when no valid address results.
std::optional<std::string> storePageAddress(const std::string& storeIdentifier);

// The game's own store page (the key provider's appId), the fallback link of the share sheet.
// None when no key provider is installed or the address is not valid.
std::optional<std::string> ownStorePageAddress();

// What the store sheet's delegate does when the player closes it: the presenter dismisses the
// sheet, animated.
void finishStoreSheet(UIViewController& presenter);

}  // namespace ZPStorePage
