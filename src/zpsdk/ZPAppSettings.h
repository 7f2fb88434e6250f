// Settings of the application that the SDK's store pages and feedback mail need. They are this
// game's values, kept in one place.
#pragma once

namespace ZPAppSettings {

// The store's web host; an app's page is "<host>/app/id<store identifier>".
inline constexpr const char* kStoreWebHost = "https://apps.store.example";
// The hosts of the store application's own addresses (its app pages and its review list).
inline constexpr const char* kStoreAppHost = "apps.store.example";
inline constexpr const char* kStoreReviewHost = "reviews.store.example";
// Where the feedback mail of the rating view goes.
inline constexpr const char* kSupportMailAddress = "support@quorvel.example";

}  // namespace ZPAppSettings
