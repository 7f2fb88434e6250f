/*
 * Builds the social share sheet and the feedback mail and presents both on a controller supplied
 * by the caller. A share sheet reports back through a completion handler that logs the outcome and
 * then passes the result on. The mail path first asks whether the device can send, then builds
 * subject and body as plain strings and hands them to a composer whose delegate dismisses it. The
 * one piece of shared state is a static list keeping fallback delegates alive, which has no lock
 * and so relies on being used from one thread.
 */
#include "zpsdk/ZPShareAndMail.h"

#include <utility>
#include <vector>

#include "platform/app/DeviceProfile.h"
#include "platform/app/UIAlertController.h"
#include "platform/app/UIImage.h"
#include "platform/app/UIViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/MessageUI.h"
#include "platform/services/SystemLocale.h"
#include "zpsdk/DeviceModelName.h"
#include "zpsdk/HVAppClient.h"
#include "zpsdk/NewGame_MoreGames/HVAPIClient.h"
#include "zpsdk/ZPAds/ZPInterstitial.h"
#include "zpsdk/ZPStorePage.h"

namespace {

constexpr bool kAnimated = true;
constexpr const char* kUnknown = "unknown";

// Dismisses the composer for a presenter that does not take the mail delegate role itself; kept
// alive here while its composer exists (the composer holds its delegate weakly).
class MailCloser : public MFMailComposeViewControllerDelegate {
public:
    explicit MailCloser(std::weak_ptr<UIViewController> presenter) : presenter_(std::move(presenter)) {}
    void mailComposeControllerDidFinish(MFMailComposeViewController&, MFMailComposeResult,
                                        const std::optional<std::string>&) override {
        // The presenter is held weakly, so a controller released before the composer finishes
        // makes this a no-op.
        if (auto p = presenter_.lock()) ZPShareAndMail::finishMail(*p);
    }

private:
    std::weak_ptr<UIViewController> presenter_;
};

// Each entry pairs a weak reference to a composer with the strong reference that keeps its closer
// alive. Without the strong half the closer would be destroyed when composeFeedbackMail returns
// and nobody would dismiss the composer. Expired entries are swept when the next composer is made,
// not when one closes.
std::vector<std::pair<std::weak_ptr<UIViewController>, std::shared_ptr<MailCloser>>>& closers() {
    static std::vector<std::pair<std::weak_ptr<UIViewController>, std::shared_ptr<MailCloser>>> list;
    return list;
}

std::string infoText(const Dictionary& info, const char* key) { return info.text(key).value_or(kUnknown); }

}  // namespace

namespace ZPShareAndMail {

void presentShareSheet(UIViewController& presenter, const std::string& serviceType, const UIImage* image,
                       const std::optional<std::string>& link, const std::optional<std::string>& text,
                       ShareCompletion completion) {
    auto sheet = SLComposeViewController::composeViewController(serviceType);
    if (!sheet) return;
    if (text) sheet->setInitialText(*text);
    // A picture takes precedence, so a link passed along with it is ignored. Without a picture a
    // valid link is used, then the game's own store page; if that is missing too, the sheet opens
    // with just the text, if any.
    if (image) {
        sheet->addImage(*image);
    } else if (link && HVAPIClient::isValidURL(*link)) {
        sheet->addURL(*link);
    } else if (auto own = ZPStorePage::ownStorePageAddress()) {
        sheet->addURL(*own);
    }
    // The handler owns copies of the service type and the completion and does not capture the
    // presenter, so it does not depend on the caller's arguments still existing when the sheet
    // ends.
    sheet->completionHandler = [serviceType, completion = std::move(completion)](SLComposeViewControllerResult r) {
        handleShareResult(static_cast<int>(r), serviceType, completion);
    };
    // Reached only once a sheet exists, so an unavailable service leaves the flag as it was.
    ZPInterstitial::shared().shouldShowSplash = false;
    presenter.present(sheet, kAnimated);
}

void handleShareResult(int result, const std::string& serviceType, const ShareCompletion& completion) {
    // The result travels as an int and is compared with the enum's values. For a service type
    // "abc", Done logs "share_done" and then "share_done_abc".
    if (result == static_cast<int>(SLComposeViewControllerResult::Done)) {
        Analytics::logEvent("share_done");
        Analytics::logEvent("share_done_" + serviceType);
    } else if (result == static_cast<int>(SLComposeViewControllerResult::Cancelled)) {
        Analytics::logEvent("share_cancelled");
        Analytics::logEvent("share_cancelled_" + serviceType);
    }
    // An empty std::function throws when called, so a caller that passes no completion depends on
    // this test.
    if (completion) completion(result);
}

// Missing bundle entries read "unknown" instead of failing. With name "Game", version "1.2" and
// build "34" the subject is "[Game v1.2] Feedbacks" and the body's version line says "1.2 (build
// 34)".
FeedbackMail feedbackMail(int starCount) {
    const DictionaryPtr info = Bundle::main().infoDictionary();
    const std::string appName = infoText(*info, "CFBundleDisplayName");
    const std::string version = infoText(*info, "CFBundleShortVersionString");
    const std::string build = infoText(*info, "CFBundleVersion");
    const std::string versionText = version + " (build " + build + ")";
    const auto languages = SystemLocale::preferredLanguages();
    const std::string language = languages.empty() ? kUnknown : languages.front();
    const std::string country = SystemLocale::currentLocaleIdentifier();
    const std::string& model = UIDevice::modelName();
    const std::string systemVersion = std::to_string(DeviceProfile::current().systemMajorVersion);
    std::optional<std::string> userId;
    // The id is taken only if something is stored and it is text; otherwise userId stays empty and
    // the "User Id" line is left out.
    if (auto stored = UserDefaults::standard().object(HVAppClient::kFirebaseUserIDKey); stored && stored->isText())
        userId = *stored->asText();

    std::string body;
    // A count of 3 gives three star characters; zero or a negative count gives none.
    for (int i = 0; i < starCount; ++i) body += "\u2605";
    // The first newline ends the star line and the other eight leave blank lines above the device
    // details.
    body += std::string(9, '\n');
    body += "App Name: " + appName;
    body += " \nModel: " + model;
    body += " \nSystem Version: " + systemVersion;
    body += " \nLanguage: " + language;
    body += " \nCountry: " + country;
    body += " \nApp Version: " + versionText + " ";
    if (userId) body += "\nUser Id: " + *userId;
    body += "\nAds Status: Enable";
    return {"[" + appName + " v" + version + "] Feedbacks", body};
}

void composeFeedbackMail(UIViewController& presenter, const std::string& recipient, int starCount) {
    if (!MFMailComposeViewController::canSendMail()) {
        auto alert = UIAlertController::make(
            "Unable to Send Email", "Your device could not send e-mail.  Please check e-mail configuration and try again.",
            UIAlertControllerStyle::Alert);
        alert->addAction(UIAlertAction::withTitle("Ok", UIAlertActionStyle::Cancel));
        presenter.present(alert, kAnimated);
        return;
    }
    const FeedbackMail mail = feedbackMail(starCount);
    auto composer = std::make_shared<MFMailComposeViewController>();
    auto& list = closers();
    // Sweeping before adding keeps the list from growing by one entry with every mail sent.
    std::erase_if(list, [](const auto& entry) { return entry.first.expired(); });
    // shared_from_this needs a presenter that is already owned by a shared_ptr.
    auto self = presenter.shared_from_this();
    // The cast checks the presenter's real type at run time. A ZPViewController has the delegate
    // role, so it becomes the delegate itself and no closer is stored.
    if (auto delegate = std::dynamic_pointer_cast<MFMailComposeViewControllerDelegate>(self)) {
        composer->setMailComposeDelegate(delegate);
    } else {
        auto closer = std::make_shared<MailCloser>(self);
        composer->setMailComposeDelegate(closer);
        list.emplace_back(composer, closer);
    }
    composer->setToRecipients({recipient});
    composer->setSubject(mail.subject);
    composer->setMessageBody(mail.body, false);
    presenter.present(composer, kAnimated);
}

void finishMail(UIViewController& presenter) { presenter.dismiss(kAnimated); }

}  // namespace ZPShareAndMail
