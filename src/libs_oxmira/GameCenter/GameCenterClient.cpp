/*
 * Wraps GameKit behind one shared client that handles sign-in, Game Center views, scores,
 * achievements and real-time matches. Callers bind a controller through sharedInstance; it is held
 * weakly, presents the views and, if it adopts the delegate protocol, hears about sign-in, caches
 * and matches. A sign-in notification starts the loading of the achievement caches, which the
 * achievement calls then read and change in place. Most calls first check the instance, the
 * network or the sign-in, and log a message when a check fails. Answers that arrive later hold the
 * client weakly and look it up again before touching its state.
 */
#include "libs_oxmira/GameCenter/GameCenterClient.h"

#include <algorithm>

#include "libs_oxmira/GameCenter/GameCenterClientDelegate.h"
#include "libs_oxmira/GameCenter/GameCenterPresenter.h"
#include "platform/foundation/Console.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/StoreKit.h"

// Sections: the shared instance | sign-in and the connection timer | views and banners | scores |
// achievements | matches | messages and checks

namespace {

using Kind = GameCenterClientError::Kind;

// The slot is the owning reference behind the static calls; while it is empty, most of them return
// early.
std::shared_ptr<GameCenterClient>& sharedSlot() {
    static std::shared_ptr<GameCenterClient> instance;
    return instance;
}

// Held weakly, so the client does not keep a closed screen alive. Users must lock it and handle
// null.
std::weak_ptr<GameCenterPresenter>& delegateSlot() {
    static std::weak_ptr<GameCenterPresenter> controller;
    return controller;
}

void print(Kind kind) { GameCenterClient::printDebugMessage(GameCenterClientError::message(kind)); }

// The bound controller when it adopts the delegate protocol; holder keeps it alive for the call.
struct Adopted {
    std::shared_ptr<GameCenterPresenter> holder;
    GameCenterClientDelegate* delegate = nullptr;
};

// Looks the controller up afresh on each call, so messages go to the one bound last. An empty
// holder means no controller is left; a holder without a delegate means the controller does not
// adopt the protocol. playerDidAcceptInvite treats these two cases differently.
Adopted adoptedDelegate() {
    Adopted a;
    a.holder = delegateSlot().lock();
    if (a.holder) a.delegate = dynamic_cast<GameCenterClientDelegate*>(a.holder.get());
    return a;
}

void tellMatchEnded() {
    // The variable lives until the end of the if statement, so the controller cannot be destroyed
    // during its own callback.
    if (auto a = adoptedDelegate(); a.delegate) a.delegate->GameCenterClientMatchEnded();
}

void tellMatchCancel() {
    if (auto a = adoptedDelegate(); a.delegate) a.delegate->GameCenterClientMatchCancel();
}

}  // namespace

// ---- The shared instance ----------------------------------------------------------------------

GameCenterClient::GameCenterClient() = default;

// Both callbacks hold the client weakly and would do nothing after this, but the observer and a
// repeating timer would otherwise stay registered.
GameCenterClient::~GameCenterClient() {
    if (authObserver_) NotificationCenter::defaultCenter().removeObserver(authObserver_);
    if (timerNetAndPlayer) MainQueue::main().cancel(*timerNetAndPlayer);
}

// The first call creates the client and starts the sign-in. Later calls just bind the new
// controller and return the same client; they do not try to sign in again.
std::shared_ptr<GameCenterClient> GameCenterClient::sharedInstance(const std::shared_ptr<GameCenterPresenter>& controller) {
    if (auto existing = sharedSlot()) {
        delegateSlot() = controller;
        return existing;
    }
    std::shared_ptr<GameCenterClient> client(new GameCenterClient());
    // The observer captures a weak pointer, so its registration does not keep the client alive and
    // the destructor can run and remove it.
    std::weak_ptr<GameCenterClient> weak = client;
    client->authObserver_ = NotificationCenter::defaultCenter().addObserver(
        GKPlayerAuthenticationDidChangeNotificationName, nullptr, [weak](const Notification&) {
            if (auto self = weak.lock()) self->authenticationChanged();
        });
    // Both slots must be filled before authenticatePlayer, which takes the controller from its
    // slot and logs through the shared instance. With the controller slot still empty it would
    // stop at the missing delegate.
    sharedSlot() = client;
    delegateSlot() = controller;
    client->authenticatePlayer();
    return client;
}

// Unlike sharedInstance, this neither creates a client nor changes the bound controller; it gives
// null before the first sharedInstance call and after a reset.
std::shared_ptr<GameCenterClient> GameCenterClient::existingInstance() { return sharedSlot(); }

std::shared_ptr<GameCenterPresenter> GameCenterClient::delegateViewController() { return delegateSlot().lock(); }

bool GameCenterClient::debugMode() {
    auto self = sharedSlot();
    return self && self->debugModeGetSet;
}

// The flag lives in the instance, so setting it before the client exists has no effect, and a
// reset loses it.
void GameCenterClient::setDebugMode(bool on) {
    if (auto self = sharedSlot()) self->debugModeGetSet = on;
}


// Drops the slot's reference. The client is destroyed here unless a caller still holds it, and the
// next sharedInstance call builds a new one.
void GameCenterClient::resetSharedInstance() {
    sharedSlot().reset();
    delegateSlot().reset();
}

// ---- Sign-in and the connection timer -----------------------------------------------------

void GameCenterClient::authenticatePlayer() {
    GKLocalPlayer& player = GKLocalPlayer::local();
    if (player.isAuthenticated()) return;
    auto controller = delegateSlot().lock();
    if (!controller) return print(Kind::noDelegate);
    if (!isConnectedToNetwork()) return print(Kind::noConnection);  // no retry from here
    // The handler keeps the controller of this moment: the platform may call it much later.
    player.setAuthenticateHandler([controller](std::shared_ptr<GKViewController> signInView,
                                               std::optional<GKError> error) {
        if (error) return printDebugMessage("User has canceled authentication");
        // Presentation is moved to the main queue, and the captured pointers keep the controller
        // and the view alive until it runs.
        if (signInView)
            MainQueue::main().async([controller, signInView] { controller->presentGameKitView(signInView, true, nullptr); });
    });
}

// Runs on each authentication notification, for sign-in and sign-out alike. On sign-in the
// delegate is told before the caches are loaded, so it must wait for GameCenterClientInCache
// before it relies on achievements. Without a delegate nothing is loaded here.
void GameCenterClient::authenticationChanged() {
    Adopted a = adoptedDelegate();
    if (!a.delegate) return;
    if (isPlayerIdentified()) {
        a.delegate->GameCenterClientAuthentified(true);
        loadAchievementCaches();
    } else {
        a.delegate->GameCenterClientAuthentified(false);
    }
}

// Defers the work to the main queue, where the timer is created and cancelled. The weak pointer
// lets a queued check lapse if the client has gone by then.
void GameCenterClient::checkupNetAndPlayer() {
    std::weak_ptr<GameCenterClient> weak = weak_from_this();
    MainQueue::main().async([weak] {
        if (auto self = weak.lock()) self->checkupWork();
    });
}

void GameCenterClient::checkupWork() {
    // The timer is created only when none is running, so repeated requests share one. It fires
    // each second and comes back here through checkupNetAndPlayer until the network is up.
    if (!timerNetAndPlayer) {
        std::weak_ptr<GameCenterClient> weak = weak_from_this();
        timerNetAndPlayer = MainQueue::main().scheduleTimer(1.0, true, [weak] {
            if (auto self = weak.lock()) self->checkupNetAndPlayer();
        });
    }
    if (!isConnectedToNetwork()) return;
    // The timer exists at this point because the block above has made sure of it. It is cancelled
    // before the sign-in attempt, so one successful check ends the polling; authenticatePlayer
    // itself returns at once if the player is already signed in.
    MainQueue::main().cancel(*timerNetAndPlayer);
    timerNetAndPlayer.reset();
    authenticatePlayer();
}

// ---- Views and banners ----------------------------------------------------------------------

void GameCenterClient::present(const std::shared_ptr<GameCenterPresenter>& controller,
                               const std::shared_ptr<GKViewController>& view, std::function<void()> completion) {
    // The parent, when there is one, presents in place of the controller. The pair is recorded so
    // that dismiss can ask the same presenter, even if another controller has been bound since.
    std::shared_ptr<GameCenterPresenter> on = controller->parentPresenter();
    if (!on) on = controller;
    // Entries whose view no longer exists are dropped here, so the list does not grow with views
    // that went away without passing through dismiss.
    std::erase_if(presented_, [](const auto& p) { return p.first.expired(); });
    presented_.emplace_back(view, on);
    on->presentGameKitView(view, true, std::move(completion));
}

void GameCenterClient::dismiss(const std::shared_ptr<GKViewController>& view) {
    std::shared_ptr<GameCenterPresenter> on;
    // The entry is removed as soon as it is found, and the loop must stop there because erasing
    // invalidates the iterator. The presenter may have expired, in which case the lookup below
    // takes over.
    for (auto it = presented_.begin(); it != presented_.end(); ++it) {
        if (it->first.lock() == view) {
            on = it->second.lock();
            presented_.erase(it);
            break;
        }
    }
    // A view the controller presented itself (an accepted invite) goes back the same way.
    if (!on) {
        if (auto controller = delegateSlot().lock()) {
            on = controller->parentPresenter();
            if (!on) on = controller;
        }
    }
    if (on) on->dismissGameKitView(view, true);
}

// Common path of the four show calls. A failed check completes with false at once, while true is
// sent only from the presentation's own completion, after this function has handed the view over.
void GameCenterClient::presentGameCenterView(GKGameCenterViewController::ViewState state,
                                             std::optional<std::string> leaderboardIdentifier, bool showMessage,
                                             BoolCompletion completion) {
    auto finish = [&completion](bool ok) {
        if (completion) completion(ok);
    };
    // An empty leaderboard name is refused, but an absent one passes and the view is shown without
    // a chosen leaderboard.
    if (state == GKGameCenterViewController::ViewState::Leaderboards && leaderboardIdentifier &&
        leaderboardIdentifier->empty()) {
        print(Kind::empty);
        return finish(false);
    }
    if (!isConnectedToNetwork()) {
        finish(false);
        return print(Kind::noConnection);
    }
    if (!isPlayerIdentified()) {
        finish(false);
        return print(Kind::notLogin);
    }
    auto self = sharedSlot();
    auto controller = delegateSlot().lock();
    if (!self || !controller) {
        print(Kind::noDelegate);
        return finish(false);
    }
    auto view = std::make_shared<GKGameCenterViewController>();
    // Makes the client receive gameCenterViewControllerDidFinish, which takes the view down again.
    view->gameCenterDelegate = self;
    view->viewState = state;
    if (state == GKGameCenterViewController::ViewState::Leaderboards) view->leaderboardIdentifier = leaderboardIdentifier;
    if (showMessage) printDebugMessage("Show Game Center");
    // The completion is captured by value because it may run after this function has returned;
    // finish refers to the local parameter and must not be used here.
    self->present(controller, view, [completion] {
        if (completion) completion(true);
    });
}

void GameCenterClient::showGameCenter(BoolCompletion completion) {
    presentGameCenterView(GKGameCenterViewController::ViewState::Default, std::nullopt, true, std::move(completion));
}

void GameCenterClient::showGameCenterAchievements(BoolCompletion completion) {
    presentGameCenterView(GKGameCenterViewController::ViewState::Achievements, std::nullopt, false,
                          std::move(completion));
}

void GameCenterClient::showGameCenterLeaderboard(std::optional<std::string> leaderboardIdentifier,
                                                 BoolCompletion completion) {
    presentGameCenterView(GKGameCenterViewController::ViewState::Leaderboards, std::move(leaderboardIdentifier), false,
                          std::move(completion));
}

void GameCenterClient::showGameCenterChallenges(BoolCompletion completion) {
    presentGameCenterView(GKGameCenterViewController::ViewState::Challenges, std::nullopt, false,
                          std::move(completion));
}

void GameCenterClient::gameCenterViewControllerDidFinish(const std::shared_ptr<GKGameCenterViewController>& view) {
    dismiss(view);
}

void GameCenterClient::showCustomBanner(const std::string& title, const std::string& description,
                                        std::function<void()> completion) {
    // When the player is not signed in, neither the banner nor the completion follows, just the
    // log message.
    if (!isPlayerIdentified()) return print(Kind::notLogin);
    GKNotificationBanner::show(title, description, std::move(completion));
}

void GameCenterClient::showGameCenterAuthentication(BoolCompletion completion) {
    if (!completion) return;
    const std::string url = "gamecenter:";
    // The caller receives the result of opening the link, which says nothing about whether the
    // player then signs in.
    completion(URLOpener::open(url));
}

// ---- Scores ------------------------------------------------------------------------------------

void GameCenterClient::reportScoreLeaderboard(const std::string& leaderboardIdentifier, std::int64_t score) {
    if (!isConnectedToNetwork()) return print(Kind::noConnection);
    if (!isPlayerIdentified()) return print(Kind::notLogin);
    GKScore report;
    report.leaderboardIdentifier = leaderboardIdentifier;
    report.value = score;
    report.shouldSetDefaultLeaderboard = true;
    GKScore::reportScores({report});
}

void GameCenterClient::getGKLeaderboard(std::function<void(std::optional<std::vector<GKLeaderboard>>)> completion) {
    if (!completion) return;
    if (!isConnectedToNetwork()) {
        completion(std::nullopt);
        return print(Kind::noConnection);
    }
    if (!isPlayerIdentified()) {
        completion(std::nullopt);
        return print(Kind::notLogin);
    }
    GKLeaderboard::loadLeaderboards([completion](std::optional<std::vector<GKLeaderboard>> list,
                                                 std::optional<GKError> error) {
        // The sign-in is checked a second time because the player may have signed out while the
        // request was under way.
        if (!isPlayerIdentified()) {
            completion(std::nullopt);
            return print(Kind::notLogin);
        }
        // A list wins even if an error came with it. Without a list the caller gets none, and the
        // error text, or "nil" if there is none, goes to the log.
        if (list) return completion(std::move(list));
        completion(std::nullopt);
        printDebugMessage(error ? error->localizedDescription : "nil");
    });
}

// Shared by the two score calls below. The completion is called without a test, so callers must
// pass a non-empty one; both check this first.
void GameCenterClient::loadLocalPlayerScore(const std::string& leaderboardIdentifier,
                                            std::function<void(std::optional<GKScore>)> completion) {
    if (leaderboardIdentifier.empty()) {
        print(Kind::empty);
        return completion(std::nullopt);
    }
    if (!isConnectedToNetwork()) {
        print(Kind::noConnection);
        return completion(std::nullopt);
    }
    if (!isPlayerIdentified()) {
        print(Kind::notLogin);
        return completion(std::nullopt);
    }
    auto query = std::make_shared<GKLeaderboard>();
    query->identifier = leaderboardIdentifier;
    // The callback captures the query itself, which keeps it alive during the load and lets
    // localPlayerScore be read from it afterwards. The list of scores is not passed on; its
    // absence just counts as a failure.
    query->loadScores([query, completion](std::optional<std::vector<GKScore>> scores, std::optional<GKError> error) {
        if (!scores || error) return completion(std::nullopt);
        completion(query->localPlayerScore);
    });
}

void GameCenterClient::getGKScoreLeaderboard(const std::string& leaderboardIdentifier,
                                             std::function<void(std::optional<GKScore>)> completion) {
    if (!completion) return;
    loadLocalPlayerScore(leaderboardIdentifier, std::move(completion));
}

void GameCenterClient::getHighScore(const std::string& leaderboardIdentifier,
                                    std::function<void(std::optional<HighScore>)> completion) {
    if (!completion) return;
    // Reduces the score to alias, value and rank. The alias comes from the local player at the
    // time of the answer, and a missing score stays missing instead of becoming zero.
    loadLocalPlayerScore(leaderboardIdentifier, [completion](std::optional<GKScore> score) {
        if (!score) return completion(std::nullopt);
        completion(HighScore{GKLocalPlayer::local().alias(), score->value, score->rank});
    });
}

// ---- Achievements ------------------------------------------------------------------------------

void GameCenterClient::loadAchievementCaches() {
    if (!isConnectedToNetwork()) return print(Kind::noConnection);
    if (!isPlayerIdentified()) return print(Kind::notLogin);
    std::weak_ptr<GameCenterClient> weak = weak_from_this();
    GKAchievementDescription::loadAchievementDescriptions(
        [weak](std::optional<std::vector<GKAchievementDescription>> descriptions, std::optional<GKError> error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) return printDebugMessage(error->localizedDescription);
            if (!descriptions) return;
            // An empty list of descriptions is treated as an error, and reportClientError answers
            // this kind by starting the connection check.
            if (descriptions->empty()) return reportClientError(GameCenterClientError(Kind::cantCachingGKAchievementDescription));
            self->fillAchievementCaches(*descriptions);
            GKAchievement::loadAchievements([weak](std::optional<GKAchievement::List> achievements,
                                                   std::optional<GKError> loadError) {
                auto self = weak.lock();
                if (!self) return;
                // A failed or empty second load is not fatal. The fresh entries made from the
                // descriptions remain, and the caches are still reported as ready.
                if (!loadError && achievements && !achievements->empty()) self->fillAchievementCaches(*achievements);
                self->reportCachesReady();
            });
        });
}

void GameCenterClient::fillAchievementCaches(const std::vector<GKAchievementDescription>& descriptions) {
    for (const GKAchievementDescription& d : descriptions) {
        // An entry already in the cache is kept, so loading the descriptions again does not wipe
        // its progress. The description itself is replaced each time.
        if (!achievementsCache.count(d.identifier)) {
            if (auto fresh = GKAchievement::make(d.identifier)) achievementsCache[d.identifier] = fresh;
        }
        achievementsDescriptionCache[d.identifier] = d;
    }
}

// Overwrites entries of the same identifier and skips null ones. Afterwards the cache refers to
// the loaded objects, so pointers handed out earlier no longer follow it.
void GameCenterClient::fillAchievementCaches(const GKAchievement::List& achievements) {
    for (const auto& a : achievements)
        if (a) achievementsCache[a->identifier()] = a;
}

void GameCenterClient::reportCachesReady() {
    // The delegate is told only when both caches hold something, since showing an achievement's
    // banner needs its entry and its description.
    if (achievementsCache.empty() || achievementsDescriptionCache.empty()) return;
    if (auto a = adoptedDelegate(); a.delegate) a.delegate->GameCenterClientInCache();
}

void GameCenterClient::getTupleGKAchievementAndDescription(
    const std::string& achievementIdentifier, std::function<void(std::optional<AchievementPair>)> completion) {
    if (!completion) return;
    auto self = sharedSlot();
    if (!self) return completion(std::nullopt);
    if (!isPlayerIdentified()) {
        print(Kind::notLogin);
        return completion(std::nullopt);
    }
    auto a = self->achievementsCache.find(achievementIdentifier);
    auto d = self->achievementsDescriptionCache.find(achievementIdentifier);
    // Both halves must be cached; an achievement without its description counts as not found. The
    // completion runs before this function returns.
    if (a == self->achievementsCache.end() || d == self->achievementsDescriptionCache.end())
        return completion(std::nullopt);
    completion(AchievementPair{a->second, d->second});
}

// Returns the cached object itself, not a copy. A change made through the pointer changes the
// cache, which reportAchievement relies on.
std::shared_ptr<GKAchievement> GameCenterClient::getAchievementForIndentifier(const std::string& identifierAchievement) {
    auto self = sharedSlot();
    if (!self) return nullptr;
    if (identifierAchievement.empty()) {
        print(Kind::empty);
        return nullptr;
    }
    if (!isPlayerIdentified()) {
        print(Kind::notLogin);
        return nullptr;
    }
    auto it = self->achievementsCache.find(identifierAchievement);
    return it == self->achievementsCache.end() ? nullptr : it->second;
}

bool GameCenterClient::isAchievementCompleted(const std::string& achievementIdentifier) {
    if (!sharedSlot()) return false;
    if (!isPlayerIdentified()) {
        print(Kind::notLogin);
        return false;
    }
    auto a = getAchievementForIndentifier(achievementIdentifier);
    // Either sign is enough: the achievement's own completed state, or a percentage of exactly 100
    // set locally by reportAchievement.
    return a && (a->completed() || a->percentComplete == 100.0);
}

void GameCenterClient::reportAchievement(double progress, const std::string& achievementIdentifier,
                                         bool showBannnerIfCompleted, bool addToExisting) {
    auto self = sharedSlot();
    if (!self) return;
    if (achievementIdentifier.empty()) return print(Kind::empty);
    if (!isPlayerIdentified()) return print(Kind::notLogin);
    // A completed achievement stops here, so it is neither reported again nor given a second
    // banner.
    if (isAchievementCompleted(achievementIdentifier)) return printDebugMessage("Achievement is already completed");
    auto achievement = getAchievementForIndentifier(achievementIdentifier);
    if (!achievement) return printDebugMessage("No Achievement for identifier");

    // With 40 stored and a progress of 25, adding gives 65 and replacing gives 25. The cached
    // object changes before the report is sent, so getProgressForAchievement sees the new value at
    // once.
    achievement->percentComplete = addToExisting ? achievement->percentComplete + progress : progress;
    const bool completed = achievement->completed() || achievement->percentComplete == 100.0;
    if (completed && showBannnerIfCompleted) {
        printDebugMessage("Achievement " + achievementIdentifier + " completed");
        if (isConnectedToNetwork()) {
            achievement->showsCompletionBanner = true;  // the service shows it when the report arrives
        } else {
            // Without a network the banner is built from the cached title and text, so it does not
            // have to wait for the report.
            getTupleGKAchievementAndDescription(achievementIdentifier, [](std::optional<AchievementPair> pair) {
                if (!pair) return;
                if (!isPlayerIdentified()) return print(Kind::notLogin);
                GKNotificationBanner::show(pair->second.title, pair->second.achievedDescription, nullptr);
            });
        }
    }
    // Remembers a completion whose banner the caller did not want yet, for
    // showAllBannerAchievementCompleteForBannerNotShowing. The identifier is the key, so a repeat
    // does not add a second entry.
    if (completed && !showBannnerIfCompleted) self->achievementsCacheShowAfter[achievementIdentifier] = achievementIdentifier;
    // Sent for partial progress as well as for completion, and whichever way the banner was
    // handled.
    GKAchievement::reportAchievements({achievement});
}

void GameCenterClient::getGKAllAchievementDescription(
    std::function<void(std::optional<std::vector<GKAchievementDescription>>)> completion) {
    if (!completion) return;
    auto self = sharedSlot();
    if (!self) return completion(std::nullopt);
    if (!isPlayerIdentified()) return print(Kind::notLogin);
    if (self->achievementsDescriptionCache.empty()) return print(Kind::noAchievement);
    std::vector<GKAchievementDescription> all;
    for (const auto& [id, d] : self->achievementsDescriptionCache) all.push_back(d);
    completion(std::move(all));
}

// No list means that nothing is waiting or the checks failed. An empty list is also possible, when
// entries are waiting but none of them passes the test in the loop.
std::optional<GKAchievement::List> GameCenterClient::getAchievementCompleteAndBannerNotShowing() {
    auto self = sharedSlot();
    if (!self) return std::nullopt;
    if (!isPlayerIdentified()) {
        print(Kind::notLogin);
        return std::nullopt;
    }
    if (self->achievementsCacheShowAfter.empty()) return std::nullopt;
    GKAchievement::List list;
    for (const auto& [id, same] : self->achievementsCacheShowAfter) {
        auto a = getAchievementForIndentifier(id);
        if (a && a->completed() && !a->showsCompletionBanner) list.push_back(a);
    }
    return list;
}

void GameCenterClient::showAllBannerAchievementCompleteForBannerNotShowing(AchievementCompletion completion) {
    auto done = [&completion](std::shared_ptr<GKAchievement> a) {
        if (completion) completion(std::move(a));
    };
    auto self = sharedSlot();
    if (!self) return done(nullptr);
    if (!isPlayerIdentified()) {
        print(Kind::notLogin);
        return done(nullptr);
    }
    auto list = getAchievementCompleteAndBannerNotShowing();
    if (!list) return done(nullptr);
    // The completion is passed on to each banner, so it can run several times, once for each
    // achievement. The waiting entries are cleared after the loop so that the next call does not
    // show them again.
    for (const auto& a : *list) self->showBannerForAchievement(a->identifier(), completion);
    self->achievementsCacheShowAfter.clear();
}

void GameCenterClient::showBannerForAchievement(const std::string& identifier, const AchievementCompletion& completion) {
    auto done = [&completion](std::shared_ptr<GKAchievement> a) {
        if (completion) completion(std::move(a));
    };
    if (!isPlayerIdentified()) {
        print(Kind::notLogin);
        return done(nullptr);
    }
    auto a = achievementsCache.find(identifier);
    auto d = achievementsDescriptionCache.find(identifier);
    if (a == achievementsCache.end() || d == achievementsDescriptionCache.end()) return done(nullptr);
    std::shared_ptr<GKAchievement> achievement = a->second;
    // The achievement and the completion are copied into the callback because it may run after
    // this function has returned.
    showCustomBanner(d->second.title, d->second.achievedDescription, [completion, achievement] {
        if (completion) completion(achievement);
    });
}

// Tells an unknown achievement from one not yet started: the first gives no value, the second
// gives 0.
std::optional<double> GameCenterClient::getProgressForAchievement(const std::string& achievementIdentifier) {
    auto self = sharedSlot();
    if (!self) return std::nullopt;
    if (achievementIdentifier.empty()) {
        print(Kind::empty);
        return std::nullopt;
    }
    if (!isPlayerIdentified()) {
        print(Kind::notLogin);
        return std::nullopt;
    }
    auto it = self->achievementsCache.find(achievementIdentifier);
    if (it != self->achievementsCache.end()) return it->second->percentComplete;
    printDebugMessage("No Achievement for achievementIdentifier : " + achievementIdentifier);
    print(Kind::noAchievement);
    return std::nullopt;
}

// The cache is left alone until the service confirms the reset, so a failed request keeps the
// progress as it was.
void GameCenterClient::resetAllAchievements(AchievementCompletion completion) {
    auto self = sharedSlot();
    if (!self) {
        if (completion) completion(nullptr);
        return;
    }
    if (!isPlayerIdentified()) {
        print(Kind::notLogin);
        if (completion) completion(nullptr);
        return;
    }
    std::weak_ptr<GameCenterClient> weak = self;
    GKAchievement::resetAchievements([weak, completion](std::optional<GKError> error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) return printDebugMessage("Couldn't Reset achievement (Send data error)");
        // The entries are set back in place, so pointers already handed out show 0 as well. The
        // completion runs once for each cached achievement, not once for the whole reset.
        for (const auto& [id, achievement] : self->achievementsCache) {
            achievement->percentComplete = 0;
            achievement->showsCompletionBanner = false;
            if (completion) completion(achievement);
            printDebugMessage("Reset achievement (" + id + ")");
        }
    });
}

// ---- Matches -----------------------------------------------------------------------------------

void GameCenterClient::findMatchWithMinPlayers(int minPlayers, int maxPlayers, int playerGroup,
                                               std::uint32_t playerAttributes) {
    GKMatchRequest request;
    request.minPlayers = minPlayers;
    request.maxPlayers = maxPlayers;
    request.playerGroup = playerGroup;
    request.playerAttributes = playerAttributes;
    findMatchWithRequest(request);
}

void GameCenterClient::findMatchWithRequest(const GKMatchRequest& request) {
    auto self = sharedSlot();
    if (!self) return;
    if (!isPlayerIdentified()) return print(Kind::notLogin);
    auto controller = delegateSlot().lock();
    if (!controller) return print(Kind::noDelegate);
    // Leaves a current match before looking for another, which also tells the delegate that it
    // ended. The checks above come first, so a search that cannot start for lack of a controller
    // does not cost the player the running match.
    disconnectMatch();
    auto view = GKMatchmakerViewController::withRequest(request);
    if (!view) return;
    // The client must be the view's delegate before it is shown, since finding, cancelling and
    // failing are reported through it.
    view->matchmakerDelegate = self;
    self->present(controller, view, nullptr);
}

void GameCenterClient::matchmakerViewControllerDidFindMatch(const std::shared_ptr<GKMatchmakerViewController>& view,
                                                            const std::shared_ptr<GKMatch>& found) {
    dismiss(view);
    match = found;
    if (!match) return;
    match->delegate = weak_from_this();
    // Zero expected players means everyone is connected and the match can start. Otherwise
    // matchPlayerDidChangeState calls lookupPlayers when the last one has joined.
    if (match->expectedPlayerCount() == 0) lookupPlayers();
}

// Last step before a match starts: it turns the player identifiers into full player records, and
// only a successful answer stores them and tells the delegate.
void GameCenterClient::lookupPlayers() {
    if (!match) return printDebugMessage("No Match");
    std::vector<std::string> identifiers;
    for (const GKPlayer& p : match->players()) identifiers.push_back(p.playerID);
    std::weak_ptr<GameCenterClient> weak = weak_from_this();
    // Remembers which match the question was about, so that the answer can be compared with the
    // current one.
    std::shared_ptr<GKMatch> asked = match;
    GKPlayer::loadPlayersForIdentifiers(identifiers, [weak, asked](std::optional<std::vector<GKPlayer>> players,
                                                                   std::optional<GKError> error) {
        auto self = weak.lock();
        // An answer for a match that is no longer the current one would start or end the wrong match.
        if (!self || self->match != asked) return;
        if (error) {
            printDebugMessage("Error retrieving player info: " + error->localizedDescription);
            return disconnectMatch();
        }
        if (!players) return printDebugMessage("Error retrieving players; returned nil");
        if (self->debugModeGetSet)
            for (const GKPlayer& p : *players) printDebugMessage("Found player: " + p.alias);
        // The set is filled before the delegate is told, so getPlayerInMatch already answers
        // inside the start callback. Building it anew drops the players of an earlier match.
        self->playersInMatch = std::set<GKPlayer>(players->begin(), players->end());
        GKMatchmaker::shared().finishMatchmakingForMatch(asked);
        if (auto a = adoptedDelegate(); a.delegate) a.delegate->GameCenterClientMatchStartedWithMatch(asked);
    });
}

void GameCenterClient::matchPlayerDidChangeState(const std::shared_ptr<GKMatch>& changed, const GKPlayer& player,
                                                 GKPlayerConnectionState state) {
    // Events from a match that has been replaced or left are ignored, so they cannot end the
    // current one.
    if (!changed || changed != match) return;
    // One player leaving ends the match for the local player too, however many others remain.
    if (state == GKPlayerConnectionState::Disconnected) return disconnectMatch();
    if (state == GKPlayerConnectionState::Connected && match->expectedPlayerCount() == 0) lookupPlayers();
}

void GameCenterClient::matchDidReceiveData(const std::shared_ptr<GKMatch>& from, const Data& data,
                                           const std::string& fromPlayerID) {
    // Data from any match but the current one is dropped, and so is data that arrives when no
    // delegate is bound.
    if (!from || from != match) return;
    if (auto a = adoptedDelegate(); a.delegate) a.delegate->GameCenterClientMatchRecept(from, data, fromPlayerID);
}

void GameCenterClient::matchDidFail(const std::shared_ptr<GKMatch>& failed, const std::optional<GKError>& error) {
    if (!failed || failed != match || !error) return;
    printDebugMessage("Match failed with error: Optional(\"" + error->localizedDescription + "\")");
    disconnectMatch();
}

// Common way out of a match, used before a new search and after errors. Without a match it returns
// before telling the delegate, so calling it again has no further effect.
void GameCenterClient::disconnectMatch() {
    auto self = sharedSlot();
    if (!self) return;
    if (!isPlayerIdentified()) return print(Kind::notLogin);
    if (!self->match) return;
    printDebugMessage("Disconnect from match");
    self->match->disconnect();
    // The match is cleared before the delegate is told, so getMatch gives none inside that
    // callback and a nested disconnectMatch stops early. It must come after the disconnect call,
    // which still needs the object.
    self->match.reset();
    tellMatchEnded();
}

std::shared_ptr<GKMatch> GameCenterClient::getMatch() {
    auto self = sharedSlot();
    if (!self) return nullptr;
    if (!isPlayerIdentified()) {
        print(Kind::notLogin);
        return nullptr;
    }
    // Gives the match as soon as it is found, which can be before all players have joined; the
    // delegate's start message is the sign that it is ready.
    if (!self->match) {
        printDebugMessage("No Match");
        return nullptr;
    }
    return self->match;
}

std::optional<std::set<GKPlayer>> GameCenterClient::getPlayerInMatch() {
    auto self = sharedSlot();
    if (!self) return std::nullopt;
    if (!isPlayerIdentified()) {
        print(Kind::notLogin);
        return std::nullopt;
    }
    if (!self->match || self->playersInMatch.empty()) {
        printDebugMessage("No Match");
        return std::nullopt;
    }
    return self->playersInMatch;
}

void GameCenterClient::sendDataToAllPlayers(const std::optional<Data>& data, GKMatchSendDataMode modeSend) {
    auto self = sharedSlot();
    if (!self) return;
    if (!isPlayerIdentified()) return print(Kind::notLogin);
    if (!self->match) return printDebugMessage("No Match");
    if (!data) return;
    GKError error;
    // Success means that the match accepted the data for sending; it does not confirm that the
    // players received it.
    if (self->match->sendDataToAllPlayers(*data, modeSend, &error)) return printDebugMessage("Succes sending data all Player");
    disconnectMatch();
    tellMatchEnded();
    printDebugMessage("Fail sending data all Player");
}

// The view is taken down before the delegate hears of it, so the delegate can put up something
// else in its callback.
void GameCenterClient::matchmakerViewControllerWasCancelled(const std::shared_ptr<GKMatchmakerViewController>& view) {
    dismiss(view);
    tellMatchCancel();
    printDebugMessage("Player cancels the matchmaking request");
}

// The delegate gets the same message as for a cancelled search; the error text goes to the debug
// log only.
void GameCenterClient::matchmakerViewControllerDidFail(const std::shared_ptr<GKMatchmakerViewController>& view,
                                                       const GKError& error) {
    dismiss(view);
    tellMatchCancel();
    printDebugMessage("Error finding match: " + error.localizedDescription + "\n");
}

void GameCenterClient::playerDidAcceptInvite(const GKPlayer& player, const GKInvite& accepted) {
    auto view = GKMatchmakerViewController::withInvite(accepted);
    if (!view) return printDebugMessage("GKMatchmakerViewController invite to accept nil");
    // Set before the view is handed out, so the client gets its events whether the delegate or the
    // client presents it.
    view->matchmakerDelegate = weak_from_this();
    Adopted a = adoptedDelegate();
    if (!a.holder) return print(Kind::noDelegate);
    if (!a.delegate) return;  // a controller that does not listen is not shown invites
    // True from the delegate means that it shows the view itself, so the client must not present
    // it as well. Such a view has no entry in presented_, and dismiss then goes through the bound
    // controller.
    if (!a.delegate->GameCenterClientDidAcceptInviteWithGmkVC(view, accepted)) present(a.holder, view, nullptr);
}

void GameCenterClient::playerDidRequestMatchWithRecipients(const GKPlayer&, const std::vector<GKPlayer>&) {
    Console::line("didRequestMatchWithRecipients");
}

void GameCenterClient::playerDidRequestMatchWithOtherPlayers(const GKPlayer&, const std::vector<GKPlayer>&) {
    Console::line("didRequestMatchWithOtherPlayers");
}

void GameCenterClient::playerDidRequestMatchWithPlayers(const GKPlayer&, const std::vector<std::string>&) {
    Console::line("didRequestMatchWithPlayers");
}

// ---- Messages and checks -----------------------------------------------------------------------

bool GameCenterClient::isPlayerIdentified() { return GKLocalPlayer::local().isAuthenticated(); }

// Asks the system for its present routing state and sends nothing, so a positive answer does not
// prove that a given server responds. Failing to get the state counts as not connected.
bool GameCenterClient::isConnectedToNetwork() {
    NetworkReachability::SocketAddressIPv4 zeroAddress;  // 0.0.0.0, port 0: "any route out"
    auto reference = NetworkReachability::createWithAddress(zeroAddress);
    if (!reference) return false;
    std::uint32_t flags = 0;
    if (!NetworkReachability::getFlags(*reference, flags)) return false;
    // Both bits are tested at once: reachable must be set and connection-required must be clear.
    // If both are set, the masked value differs from kReachable and the result is false, because a
    // connection would still have to be set up.
    return (flags & (NetworkReachability::kReachable | NetworkReachability::kConnectionRequired)) ==
           NetworkReachability::kReachable;
}

// Prints only in debug mode and only while the shared instance exists. The text is copied into the
// queued block, so it appears later than the call, on the main queue.
void GameCenterClient::printDebugMessage(const std::string& message) {
    auto self = sharedSlot();
    if (!self || !self->debugModeGetSet) return;
    MainQueue::main().async([message] { Console::line("\n[GameCenterClient] " + message + "\n"); });
}

// Only the failure to cache descriptions starts the connection check; other kinds are just logged.
void GameCenterClient::reportClientError(const GameCenterClientError& error) {
    if (error.kind() == Kind::cantCachingGKAchievementDescription)
        if (auto self = sharedSlot()) self->checkupNetAndPlayer();
    printDebugMessage(error.message());
}
