// RatingPrompter: decides from how long and how often the game has been used when to ask the
// player for a rating, shows its own three-button alert, remembers the answer and opens the
// rating (the system review request once, then the store's review page). One shared instance,
// made on first use and kept for the program's life; everything runs on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/StoreKit.h"
#include "zpsdk/ZPAppSettings.h"

class RatingPrompter : public SKStoreProductViewControllerDelegate,
                       public std::enable_shared_from_this<RatingPrompter> {
public:
    // The shared prompter, made on first use (records the version and the first-use date).
    static RatingPrompter& shared();
    // True once the shared prompter exists.
    static bool hasShared();
    // Forgets the shared prompter and the class-level state (tests).
    static void resetShared();

    // Launch and significant events: each queues one block on the main queue that counts a use
    // and, when mayPrompt and the conditions hold, queues the rating alert.
    static void appLaunched(bool mayPrompt);
    static void userDidSignificantEvent(bool mayPrompt);
    // Marks this version as rated and opens the rating.
    static void rateApp();

    // The game's numeric store identifier, "0" until launch sets it.
    static void setAppStoreID(const std::string& identifier);
    static const std::string& appStoreID();

    // The rated-this-version flag, also set by the star rating view and read by the play-count
    // rating rule.
    static bool ratedThisVersion();
    static void setRatedThisVersion(bool rated);

    // Class-level settings, fixed in this game.
    static constexpr double kDaysUntilPrompt = 10.0;
    static constexpr int kUsesUntilPrompt = 10;
    static constexpr double kDaysBeforeReminding = 1.0;
    static constexpr bool kUseSystemReviewRequest = true;
    static constexpr bool kShowRemindButton = true;
    static constexpr bool kAnimated = true;

    // User-defaults keys of the persisted values.
    static constexpr const char* kCurrentVersionKey = "kRatingPrompterCurrentVersion";
    static constexpr const char* kFirstUseDateKey = "kRatingPrompterFirstUseDate";
    static constexpr const char* kUseCountKey = "kRatingPrompterUseCount";
    static constexpr const char* kDeclinedKey = "kRatingPrompterDeclinedToRate";
    static constexpr const char* kRatedCurrentVersionKey = "kRatingPrompterRatedCurrentVersion";
    static constexpr const char* kReminderRequestDateKey = "kRatingPrompterReminderRequestDate";
    static constexpr const char* kRatedWithSystemReviewKey = "kRatingPrompterRatedWithSystemReview";

    static constexpr const char* kUserRateAppNotification = "notificationUserRateApp";

    // Store-page delegate.
    void productViewControllerDidFinish(SKStoreProductViewController& controller) override;

    // Internals, reachable for tests.
    void incrementAndRate(bool mayPrompt);
    bool ratingConditionsMet() const;
    void showRatingAlert(bool showRemindButton);
    void handleAlertButton(int index, int cancelIndex);
    const std::string& applicationName();
    bool openInAppStore() const { return openInAppStore_; }
    // The store address rateApp opens on this system.
    static std::string storeReviewAddress();
    // True while the in-app store page this prompter presented is up.
    static bool storePageOpen();

    // Store hosts (settings of this game; nothing is launched from here, see URLOpener).
    static constexpr const char* kStoreAppHost = ZPAppSettings::kStoreAppHost;
    static constexpr const char* kStoreReviewHost = ZPAppSettings::kStoreReviewHost;
    static constexpr const char* kStoreWebHost = ZPAppSettings::kStoreWebHost;

    RatingPrompter(const RatingPrompter&) = delete;
    RatingPrompter& operator=(const RatingPrompter&) = delete;

    RatingPrompter();  // through shared() only

private:
    bool openStorePage();  // false when there was nothing to present it on

    std::optional<std::string> applicationName_;
    bool openInAppStore_ = false;
};
