#include "ScenesAndNodes/QVLScreenServices.h"

#include <filesystem>
#include <system_error>

#include "platform/app/UIImage.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "social/FacebookAccountManager.h"

namespace {

std::shared_ptr<QVLScreenServices>& slot() {
    static std::shared_ptr<QVLScreenServices> services;
    return services;
}

}  // namespace

QVLScreenServices& QVLScreenServices::shared() {
    auto& s = slot();
    if (!s) s = std::make_shared<QVLScreenServices>();
    return *s;
}

void QVLScreenServices::install(std::shared_ptr<QVLScreenServices> services) { slot() = std::move(services); }

void QVLScreenServices::increasePlayCountAndAskRating(Continuation continuation) {
    UserDefaults& store = UserDefaults::standard();
    store.set(kPlayCountKey, Value(static_cast<long long>(store.integer(kPlayCountKey) + 1)));
    store.synchronize();
    if (continuation) continuation();
}

void QVLScreenServices::logButtonSelected(const std::string& buttonName) {
    Analytics::logEvent("button_selected", {{"buttonName", Value(buttonName)}});
}

void QVLScreenServices::rateApp() {
    Console::line("rating: the store's review page would open here");
    NotificationCenter::defaultCenter().post("notificationUserRateApp");
}

void QVLScreenServices::presentWebPage(const std::string& pageName) {
    Console::line("web page: " + pageName + ".html would open here");
}

void QVLScreenServices::showHomeInterstitial(Continuation bringHome) {
    if (bringHome) bringHome();
}

bool QVLScreenServices::showReplayInterstitial(Continuation restart) {
    if (restart) restart();
    return false;
}

void QVLScreenServices::showEndGameInterstitial(Continuation presentGameOver) {
    if (presentGameOver) presentGameOver();
}

void QVLScreenServices::openLeaderboard(std::optional<int> gameType) {
    logButtonSelected("Button_LeaderBoard");
    const char* which = "the list of leaderboards";
    if (gameType == 0) which = "the classic leaderboard";
    else if (gameType == 1) which = "the relax leaderboard";
    else if (gameType == 2 || gameType == 3) which = "the leaderboard \"unused\"";
    Console::line(std::string("leaderboard: ") + which + " would open here");
}

void QVLScreenServices::reportScore(int stampCount, QVLGameMode mode) {
    if (stampCount <= 0) return;
    Console::line("leaderboard: report " + std::to_string(stampCount) + " stamps of " + std::string(modeWord(mode)));
}

bool QVLScreenServices::isFacebookLoggedIn() { return FacebookAccountManager::shared().myProfile() != nullptr; }

void QVLScreenServices::logInFacebook(LoginCompletion completion) {
    if (completion) completion(std::string("Processing Error. Please try again!"));
}

std::optional<UIImage> QVLScreenServices::renderSharePicture(int, const UIImage&) { return std::nullopt; }

std::string QVLScreenServices::shareFilePath() {
    return (std::filesystem::path(Paths::dataDir()) / kShareFolder / kShareFileName).string();
}

void QVLScreenServices::presentShareSheet(const std::string& initialText, const UIImage* image,
                                          const std::optional<std::string>& link) {
    if (!image || !image->hasBitmap()) {
        Console::line("share sheet: \"" + initialText + "\" with the link " + link.value_or("(none)"));
        return;
    }
    const std::string path = shareFilePath();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (!image->writePNG(path)) {
        Console::line("share sheet: the picture could not be written to " + path);
        return;
    }
    Console::line("share sheet: \"" + initialText + "\" with the picture written to " + path);
}
