/*
 * Passes the screens' requests on to the services that do the work. A single slot holds the
 * current instance: shared() fills it on first use and install() replaces it, so a substitute
 * receives the requests that follow. Requests that need a view controller look it up at the moment
 * of the call and, when there is none, do nothing or fall back to the console or a file.
 * Continuations are moved into the service that will run them, so the screen's flow goes on from
 * there.
 */
#include "ScenesAndNodes/QVLScreenServices.h"

#include <filesystem>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/UIImage.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "app/QVLGameViewController.h"
#include "platform/services/FacebookPlatform.h"
#include "social/FacebookAccountManager.h"
#include "zpsdk/HVAppClient.h"
#include "zpsdk/RatingPrompter.h"
#include "social/QVLGlobalFeature.h"
#include "social/QVLShareImage.h"
#include "zpsdk/ZPAds/ZPInterstitial.h"
#include "zpsdk/TopMostViewController.h"
#include "zpsdk/ZPShareAndMail.h"

namespace {

// The static sits inside a function, so it is built on first use and does not depend on the order
// in which other files set up their statics.
std::shared_ptr<QVLScreenServices>& slot() {
    static std::shared_ptr<QVLScreenServices> services;
    return services;
}

}  // namespace

// The slot owns the instance behind this reference. An install() can destroy it, so fetch the
// services anew instead of storing the reference.
QVLScreenServices& QVLScreenServices::shared() {
    auto& s = slot();
    if (!s) s = std::make_shared<QVLScreenServices>();
    return *s;
}

void QVLScreenServices::install(std::shared_ptr<QVLScreenServices> services) { slot() = std::move(services); }

void QVLScreenServices::increasePlayCountAndAskRating(Continuation continuation) {
    HVAppClient::increasePlayCountAndAskRating(std::move(continuation));
}

void QVLScreenServices::logButtonSelected(const std::string& buttonName) { HVAppClient::logButtonSelected(buttonName); }

void QVLScreenServices::rateApp() { RatingPrompter::rateApp(); }

void QVLScreenServices::presentWebPage(const std::string& pageName) {
    // The controller is held weakly. lock() keeps it alive for the length of the call and gives
    // null once it is gone.
    if (auto controller = sharedGameViewController.lock()) return controller->presentWebViewController(pageName);
    Console::line("web page: " + pageName + ".html would open here");
}

void QVLScreenServices::removeBackgroundOverlay() {
    if (auto controller = sharedGameViewController.lock()) controller->removeBackgroundOverlay();
}

// The bool from showAtMoment is dropped here and at the end of a game, because the continuation
// alone moves the flow on. The replay gate hands it to its caller.
void QVLScreenServices::showHomeInterstitial(Continuation bringHome) {
    ZPInterstitial::shared().showAtMoment(HVAppConfig::Key::InterstitialHomePercent, "ads_interstitial_home",
                                          std::move(bringHome));
}

bool QVLScreenServices::showReplayInterstitial(Continuation restart) {
    return ZPInterstitial::shared().showAtMoment(HVAppConfig::Key::InterstitialReplayPercent,
                                                 "ads_interstitial_replay", std::move(restart));
}

void QVLScreenServices::showEndGameInterstitial(Continuation presentGameOver) {
    ZPInterstitial::shared().showAtMoment(HVAppConfig::Key::InterstitialEndPercent, "ads_interstitial_endgame",
                                          std::move(presentGameOver));
}

void QVLScreenServices::openLeaderboard(std::optional<int> gameType) {
    // The test asks whether a value is present, not whether it is nonzero, so type 0 goes through
    // gameModeFromRaw just as 1 does.
    QVLGlobalFeature::leaderBoard(gameType ? gameModeFromRaw(*gameType) : std::nullopt);
}

void QVLScreenServices::reportScore(int stampCount, QVLGameMode mode) { QVLGlobalFeature::reportScore(stampCount, mode); }

bool QVLScreenServices::isFacebookLoggedIn() {
    FacebookAccountManager::shared();
    // Both are required: a token without a profile counts as logged out.
    return FacebookPlatform::currentAccessToken() && FacebookPlatform::currentProfile();
}

void QVLScreenServices::logInFacebook(LoginCompletion completion) {
    FacebookAccountManager::shared().logIn([completion = std::move(completion)](const std::optional<FacebookLoginError>& error) {
        // The wrapper itself is never empty, so a login without a completion still runs and its
        // outcome is dropped here.
        if (!completion) return;
        if (error)
            completion(error->localizedDescription);
        else
            completion(std::nullopt);
    });
}

std::optional<UIImage> QVLScreenServices::renderSharePicture(int score, const UIImage& screenshot) {
    // The card is drawn through the host's renderer, at the screen's density.
    Application* app = Application::current();
    // Without a host there is no view to draw with, so this returns none before the renderer is
    // reached and without a console line.
    if (!app) return std::nullopt;
    auto picture = QVLShareImage::renderPicture(app->view(), score, screenshot, DeviceProfile::current().scale);
    if (!picture) Console::line("share picture: no score card drawn; the screenshot is shared as it is");
    return picture;
}

std::string QVLScreenServices::shareFilePath() {
    // With a data folder of "/data" this gives "/data/Shared/QVLShareScore.png".
    return (std::filesystem::path(Paths::dataDir()) / kShareFolder / kShareFileName).string();
}

void QVLScreenServices::presentShareSheet(const std::string& initialText, const UIImage* image,
                                          const std::optional<std::string>& link) {
    // The system's sheet on the controller on top; its "Post" keeps the picture as this file.
    if (auto top = findTopMostViewController()) {
        // stem() drops the extension, so the name passed on is "QVLShareScore". It is set before
        // the sheet is presented.
        SLComposeViewController::setFileName(std::filesystem::path(kShareFileName).stem().string());
        ZPShareAndMail::presentShareSheet(*top, SLServiceType::Facebook, image, link, initialText, nullptr);
        return;
    }
    // An image without a bitmap is treated like no image: the text and link are logged and no file
    // is touched.
    if (!image || !image->hasBitmap()) {
        Console::line("share sheet: \"" + initialText + "\" with the link " + link.value_or("(none)"));
        return;
    }
    const std::string path = shareFilePath();
    std::error_code error;
    // The error_code overload keeps a failed folder creation from throwing. The code is not read,
    // since writing the picture into a missing folder fails in turn and is logged.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (!image->writePNG(path)) {
        Console::line("share sheet: the picture could not be written to " + path);
        return;
    }
    Console::line("share sheet: \"" + initialText + "\" with the picture written to " + path);
}
