// Settings of the application that the SDK needs: the store and service hosts and the support
// mail address below, and, in the settings file kFileName among the resources
// (assets/AppSettings.json), the store identifier, the ad networks' identifiers and the
// remote-configuration defaults that are the application's own (the cross-promotion lists; the
// animated icon's address carries its access token). The file is read once, on first use; none
// of its values is ever printed. A missing or damaged file leaves those settings empty, with one
// console line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ZPAppSettings {

// The store's web host; an app's page is "<host>/app/id<store identifier>".
inline constexpr const char* kStoreWebHost = "https://apps.store.example";
// The hosts of the store application's own addresses (its app pages and its review list).
inline constexpr const char* kStoreAppHost = "apps.store.example";
inline constexpr const char* kStoreReviewHost = "reviews.store.example";
// Where the feedback mail of the rating view goes.
inline constexpr const char* kSupportMailAddress = "support@quorvel.example";

inline constexpr const char* kFileName = "AppSettings.json";
inline constexpr const char* kRemoteConfigDefaultsKey = "remoteConfigDefaults";

// A text of the file ("appStoreId", "admobBannerId", ...); empty when absent or not a text.
std::string text(std::string_view key);
// The application's default of a remote-configuration key, by its base name ("NewGameGif");
// none when the file gives none.
std::optional<Value> remoteConfigDefault(std::string_view baseName);
// Reads the file again at the next use (tests that change the resource folders).
void reload();

}  // namespace ZPAppSettings
