/*
 * Counts uses in the user defaults and, once enough days and uses have passed, raises an alert
 * whose answer is stored or leads to the store. Launches and events go through incrementAndRate,
 * which checks the network, the stored answers and ratingConditionsMet before queueing
 * showRatingAlert; the tapped button returns through handleAlertButton, and rateApp picks the
 * system request, a store address or an in-app page. Counts, dates and answers outlast the
 * process, while the store identifier and the page-open flag are statics. Call setAppStoreID
 * before rateApp, or the address carries the identifier "0".
 */
#include "zpsdk/RatingPrompter.h"

#include <charconv>

#include "OtherScripts/SaturatingMath.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/NetworkReachability.h"
#include "zpsdk/AlertPresenter.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Held by shared_ptr because weak_from_this, used for the queued blocks and the store page
// delegate, yields an empty pointer for an object that no shared_ptr owns.
std::shared_ptr<RatingPrompter>& sharedSlot() {
    static std::shared_ptr<RatingPrompter> prompter;
    return prompter;
}

std::string& storeIdentifier() {
    static std::string identifier = "0";
    return identifier;
}

bool& storePageIsOpen() {
    static bool open = false;
    return open;
}

UserDefaults& store() { return UserDefaults::standard(); }

// A non-empty text of the information dictionary.
std::optional<std::string> infoText(const char* key) {
    const Value* v = Bundle::main().infoDictionary()->find(key);
    const std::string* text = v ? v->asText() : nullptr;
    if (!text || text->empty()) return std::nullopt;
    return *text;
}

// The system version as a decimal number (only the major part is known here, so "10" reads as
// 10.0, before 10.3).
double systemVersion() { return DeviceProfile::current().systemMajorVersion; }

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// expanded again: with the name "A%@", "Rate %@" becomes "Rate A%@" and the loop ends.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The strings table of this game holds no translations: every key is its own text.
std::string localized(const std::string& key, const std::string& applicationName) {
    std::string text = key;
    replaceAll(text, "%@", applicationName);
    return text;
}

bool isReachable() {
    NetworkReachability::SocketAddressIPv4 zeroAddress;  // 0.0.0.0, port 0
    const auto reference = NetworkReachability::createWithAddress(zeroAddress);
    if (!reference) return false;
    std::uint32_t flags = 0;
    if (!NetworkReachability::getFlags(*reference, flags)) return false;
    // A route that still needs a connection to be established counts as unreachable.
    return (flags & NetworkReachability::kReachable) && !(flags & NetworkReachability::kConnectionRequired);
}

// The controller the in-app store page goes on: the key window's root followed through what it
// presents.
std::shared_ptr<UIViewController> storePagePresenter() {
    UIWindow* window = UIWindow::keyWindow();
    if (!window) return nullptr;
    auto controller = window->rootViewController();
    while (controller && controller->presentedViewController()) controller = controller->presentedViewController();
    return controller;
}

}  // namespace

// ---- Shared instance and class-level values -----------------------------------------------------

RatingPrompter& RatingPrompter::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<RatingPrompter>();
    return *slot;
}

bool RatingPrompter::hasShared() { return sharedSlot() != nullptr; }

// The user defaults are left alone, so the next prompter carries on with the stored count, dates
// and answers.
void RatingPrompter::resetShared() {
    sharedSlot().reset();
    storeIdentifier() = "0";
    storePageIsOpen() = false;
}

void RatingPrompter::setAppStoreID(const std::string& identifier) { storeIdentifier() = identifier; }

const std::string& RatingPrompter::appStoreID() { return storeIdentifier(); }

bool RatingPrompter::storePageOpen() { return storePageIsOpen(); }

bool RatingPrompter::ratedThisVersion() { return store().boolean(kRatedCurrentVersionKey); }

void RatingPrompter::setRatedThisVersion(bool rated) {
    store().set(kRatedCurrentVersionKey, Value(rated));
    store().synchronize();
}

RatingPrompter::RatingPrompter() {
    // Settles rateApp's last choice for the prompter's lifetime: true hands a store address to
    // URLOpener, false presents the product page through openStorePage.
    openInAppStore_ = systemVersion() >= 7.0;

    const std::optional<std::string> version = infoText("CFBundleVersion");
    if (!version) return;  // nothing to compare the recorded version with
    std::optional<std::string> recorded = store().string(kCurrentVersionKey);
    // Written only when nothing is stored. On a first run both versions therefore match and the
    // first-use date is set below; after a change from "1.0" to "1.1" the stored "1.0" stays.
    if (!recorded) {
        store().set(kCurrentVersionKey, Value(*version));
        recorded = version;
    }
    // A version change keeps the first-use date, the use count and every answer.
    if (*recorded == *version && !(store().doubleValue(kFirstUseDateKey) > 0))
        store().set(kFirstUseDateKey, Value(Date::now()));
}

// Looked up once and then kept, so the returned reference stays valid as long as the prompter
// lives.
const std::string& RatingPrompter::applicationName() {
    // No localised information dictionary here: the plain one is the only place to look.
    if (!applicationName_) {
        applicationName_ = infoText("CFBundleDisplayName");
        if (!applicationName_) applicationName_ = infoText("CFBundleName");
        if (!applicationName_) applicationName_ = "App";
    }
    return *applicationName_;
}

// ---- Uses and conditions ------------------------------------------------------------------------

void RatingPrompter::appLaunched(bool mayPrompt) {
    // shared() is called inside the block, so a first launch creates the prompter when the main
    // queue runs it, not during this call.
    MainQueue::main().async([mayPrompt] { shared().incrementAndRate(mayPrompt); });
}

void RatingPrompter::userDidSignificantEvent(bool mayPrompt) {
    MainQueue::main().async([mayPrompt] { shared().incrementAndRate(mayPrompt); });
}

void RatingPrompter::incrementAndRate(bool mayPrompt) {
    // Counted before any test, so uses made offline or with mayPrompt false still add up, and the
    // tenth use can itself bring the alert.
    store().set(kUseCountKey, Value(static_cast<long long>(saturatingIncrement(store().integer(kUseCountKey)))));
    store().synchronize();

    if (!mayPrompt || !isReachable()) return;
    // Declining is permanent here: no code in this class clears the flag once handleAlertButton
    // has set it.
    if (store().boolean(kDeclinedKey) || ratedThisVersion() || !ratingConditionsMet()) return;
    const std::weak_ptr<RatingPrompter> weak = weak_from_this();
    // The weak pointer drops the alert if resetShared runs before this block does.
    MainQueue::main().async([weak] {
        if (auto self = weak.lock()) self->showRatingAlert(kShowRemindButton);
    });
}

// Both waits are inclusive and counted in seconds. With a first use at 1,000,000 the answer is no
// until 1,864,000 (10 days of 86,400); a reminder requested at 2,000,000 then holds it back until
// 2,086,400.
bool RatingPrompter::ratingConditionsMet() const {
    const double now = Date::now();
    const double firstUse = store().doubleValue(kFirstUseDateKey);
    if (now < firstUse + kDaysUntilPrompt * kSecondsPerDay) return false;
    if (store().integer(kUseCountKey) < kUsesUntilPrompt) return false;
    if (const auto reminder = store().object(kReminderRequestDateKey)) {
        const auto asked = reminder->asNumber();
        return now >= asked.value_or(0) + kDaysBeforeReminding * kSecondsPerDay;
    }
    return true;
}

// ---- The prompter's alert -----------------------------------------------------------------------

void RatingPrompter::showRatingAlert(bool showRemindButton) {
    const std::string& name = applicationName();
    std::vector<std::string> buttons{localized("Rate %@", name)};
    if (showRemindButton) buttons.push_back(localized("Remind me later", name));
    buttons.push_back(localized("No, Thanks", name));
    // The refusal comes last, so its index is 2 with the remind button and 1 without it;
    // handleAlertButton needs the value to tell the two layouts apart.
    const int cancelIndex = static_cast<int>(buttons.size()) - 1;

    const std::weak_ptr<RatingPrompter> weak = weak_from_this();
    AlertPresenter::alert(
        localized("Rate %@", name),
        localized("If you enjoy using %@, would you mind taking a moment to rate it? It won't take more than a "
                  "minute. Thanks for your support!",
                  name),
        buttons, [weak, cancelIndex](UIAlertAction&, size_t index) {
            MainQueue::main().async([weak, cancelIndex, index] {
                if (auto self = weak.lock()) self->handleAlertButton(static_cast<int>(index), cancelIndex);
            });
        });
}

void RatingPrompter::handleAlertButton(int index, int cancelIndex) {
    // Has to be tested first: without a remind button the refusal is index 1, which the next
    // branch would record as a reminder request.
    if (index == cancelIndex) {
        store().set(kDeclinedKey, Value(true));
        store().synchronize();
    } else if (index == 1) {
        store().set(kReminderRequestDateKey, Value(Date::now()));
        store().synchronize();
    } else if (index == 0) {
        rateApp();
    }
}

// ---- Rating -------------------------------------------------------------------------------------

std::string RatingPrompter::storeReviewAddress() {
    const std::string id = appStoreID();
    const double version = systemVersion();
    // systemVersion gives whole numbers, so system 10 fails this test and takes the 8.0 address;
    // 11 is the first to get the write-review page.
    if (version >= 10.3) return std::string(kStoreWebHost) + "/app/id" + id + "?action=write-review";
    if (version >= 8.0)
        return std::string("itms-apps://") + kStoreAppHost +
               "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" + id +
               "&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type=Purple+Software";
    if (version >= 7.0) return std::string("itms-apps://") + kStoreAppHost + "/app/id" + id;
    return std::string("itms-apps://") + kStoreReviewHost +
           "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" + id;
}

void RatingPrompter::rateApp() {
    RatingPrompter& self = shared();
    // Set before anything opens, so incrementAndRate stops asking whether or not the player goes
    // on to leave a rating.
    setRatedThisVersion(true);

    const bool reviewedBefore = store().boolean(kRatedWithSystemReviewKey);
    // Taken once per stored flag: on system 11 the first call ends here without posting the
    // notification, and the next one goes on to the store.
    if (!reviewedBefore && kUseSystemReviewRequest && systemVersion() >= 10.3) {
        SKStoreReviewController::requestReview();
        store().set(kRatedWithSystemReviewKey, Value(true));
        store().synchronize();
        return;
    }
    if (self.openInAppStore_) {
        URLOpener::open(storeReviewAddress());
    } else if (!self.openStorePage()) {
        return;  // nothing was opened
    }
    NotificationCenter::defaultCenter().post(kUserRateAppNotification);
}

bool RatingPrompter::openStorePage() {
    auto presenter = storePagePresenter();
    if (!presenter) {
        Console::line("rating: no view controller to show the store page on");
        return false;
    }
    long long item = 0;
    const std::string& id = appStoreID();
    // Text that does not start with a number, or a number too large for the type, leaves item at
    // 0.
    std::from_chars(id.data(), id.data() + id.size(), item);
    auto page = std::make_shared<SKStoreProductViewController>();
    page->loadProduct(item);
    page->setDelegate(weak_from_this());
    // The flag is raised on completion, so productViewControllerDidFinish does nothing until the
    // page is fully presented.
    presenter->present(page, kAnimated, [] { storePageIsOpen() = true; });
    return true;
}

void RatingPrompter::productViewControllerDidFinish(SKStoreProductViewController&) {
    if (!storePageIsOpen()) return;
    // Cleared before dismissing, so a repeated call for the same page returns above and cannot
    // dismiss another controller.
    storePageIsOpen() = false;
    UIWindow* window = UIWindow::keyWindow();
    if (!window || !window->rootViewController()) return;
    // Starts at what the root presents, not at the root, so last is null when nothing is presented
    // and the root is never dismissed.
    auto last = window->rootViewController()->presentedViewController();
    while (last && last->presentedViewController()) last = last->presentedViewController();
    if (last) last->dismiss(kAnimated, [] {});
}
