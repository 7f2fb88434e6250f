/*
 * Answers game-service requests from one JSON document held in memory, which store() loads lazily
 * and save() passes to a background writer. A load checks first for a configured error, then for
 * sign-in, then copies what it needs out of the document and queues the completion on the main
 * queue. A report or reset changes the document in place, saves once per call and queues its
 * completion without waiting for the write. Sign-in is kept in a single local player, whose
 * identifier selects the score entries and the achievement progress that belong to it. The Game
 * Center view reads the same document, so its panel shows reported values even before they reach
 * the disk.
 */
#include "platform/services/GameKit.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/app/ServicePanel.h"
#include "platform/foundation/BackgroundWriter.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Value.h"
#include "platform/services/DevSettings.h"

using json = nlohmann::json;

namespace {

constexpr const char* kNotAuthenticated =
    "The requested operation could not be completed because local player has not been authenticated.";
constexpr const char* kSignInFailed = "The requested operation has been cancelled or disabled by the user.";
constexpr std::size_t kMaxStoreBytes = std::size_t{4} << 20;  // a larger store file is refused unread

// The service's answers come "from its own thread": they wait for the main queue's next drain.
void answer(std::function<void()> work) { MainQueue::main().asyncFromAnyThread(std::move(work)); }

// All the service's state apart from the local player. Only doc goes to the file; the known
// players, settings and presenter last as long as the process or until reset(). generation is the
// value of Paths::generation() at the time doc was read.
struct Store {
    json doc = json::object();
    unsigned generation = 0;
    bool loaded = false;
    std::vector<GKPlayer> knownPlayers;
    GameKit::Settings settings;
    GameKit::BannerPresenter bannerPresenter;
};

Store& state() {
    static Store s;
    return s;
}

// Gives each section the type the rest of the code indexes it as, so callers can use
// store()["scores"] and the like without checks. Only the outer shape is repaired: single entries
// may still be malformed, which is why the loops below test each one. A section of the wrong type
// is replaced by an empty one, and the next save() writes it that way.
void normalise(json& doc) {
    if (!doc.is_object()) doc = json::object();
    if (!doc.contains("leaderboards") || !doc["leaderboards"].is_array()) doc["leaderboards"] = json::array();
    if (!doc.contains("scores") || !doc["scores"].is_object()) doc["scores"] = json::object();
    if (!doc.contains("achievementDescriptions") || !doc["achievementDescriptions"].is_array())
        doc["achievementDescriptions"] = json::array();
    if (!doc.contains("achievements") || !doc["achievements"].is_object()) doc["achievements"] = json::object();
}

// Gives access to the live document, reading the file on first use, after reset() and whenever the
// data folder's generation has changed. A reload replaces the whole document, so a reference into
// it must not be kept from one request to the next.
json& store() {
    Store& s = state();
    if (s.loaded && s.generation == Paths::generation()) return s.doc;
    // Set before the read, so a file that fails to load is not tried again at every access; the
    // empty document stands until the generation changes or reset() clears the flag.
    s.loaded = true;
    s.generation = Paths::generation();
    s.doc = json::object();
    const std::string path = GameKit::storePath();
    JsonReader::ObjectFile file = JsonReader::readObjectFile(path, kMaxStoreBytes, 16);
    // An outcome other than these three leaves the empty document without a console line.
    if (file.outcome == JsonReader::FileOutcome::Read)
        s.doc = std::move(file.object);
    else if (file.outcome == JsonReader::FileOutcome::Damaged)
        Console::line("GameKit: the store " + path + " could not be read; set aside, starting empty");
    else if (file.outcome == JsonReader::FileOutcome::Unreadable)
        Console::line("GameKit: the store " + path + " could not be read; starting empty");
    normalise(s.doc);
    return s.doc;
}

// Written on the background writer's thread, atomically and in turn with the other files (a
// burst of saves is one write); a failed write is said at the next save.
void save() {
    const std::string path = GameKit::storePath();
    BackgroundWriter& writer = BackgroundWriter::shared();
    // The ticket of the last failure that was reported. Without it, one failed write would be
    // announced again by each save() until another write finished.
    static BackgroundWriter::Ticket reported = 0;
    if (const auto last = writer.lastFinished(path); !last.ok && last.ticket != reported) {
        reported = last.ticket;
        Console::line("GameKit: the store could not be written: " + last.error);
    }
    // With an error code the call does not throw; a folder that cannot be made shows up as a
    // failed write instead.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The document is turned into text here, on the calling thread, so the writer gets its own
    // string and never reads the live document.
    writer.write(path, store().dump(2));
}

// A missing key, a value that is not a string and a j that is not an object all give an empty
// string, so callers treat empty as "not there".
std::string textOf(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool authenticated() { return GKLocalPlayer::local().isAuthenticated(); }

// The order matters: a configured error wins even when nobody is signed in, so a test sees the
// text it asked for. No value means the load may go on.
std::optional<GKError> loadError(const std::optional<std::string>& configured) {
    if (configured) return GKError{*configured};
    if (!authenticated()) return GKError{kNotAuthenticated};
    return std::nullopt;
}

// Finds the progress object under the local player's identifier and creates it in memory when it
// is missing or of the wrong type. Creating it does not save; it reaches the file with the next
// save(). There is no sign-in check here, so callers that need one make it first.
json& achievementsOfLocalPlayer() {
    json& all = store()["achievements"];
    const std::string& id = GKLocalPlayer::local().playerID();
    if (!all.contains(id) || !all[id].is_object()) all[id] = json::object();
    return all[id];
}

// The first entry with the identifier wins; text fields that are missing come back empty.
std::optional<GKAchievementDescription> descriptionFor(const std::string& identifier) {
    for (const json& d : store()["achievementDescriptions"])
        if (d.is_object() && textOf(d, "identifier") == identifier)
            return GKAchievementDescription{identifier, textOf(d, "title"), textOf(d, "achievedDescription"),
                                            textOf(d, "unachievedDescription")};
    return std::nullopt;
}

// True when the list changed: the board is new, or a known one whose title was only its
// identifier (a board a report made) is given a real one.
bool ensureLeaderboard(const std::string& identifier, const std::string& title) {
    json& list = store()["leaderboards"];
    for (json& l : list) {
        if (!l.is_object() || textOf(l, "identifier") != identifier) continue;
        const std::string known = textOf(l, "title");
        // A real title is never overwritten. With "top" stored under the title "top", adding "Top
        // scores" replaces it; a later report passes "top" as the title, finds "Top scores" and
        // changes nothing.
        if (title == known || (known != identifier && !known.empty())) return false;
        l["title"] = title;
        return true;
    }
    list.push_back({{"identifier", identifier}, {"title", title}});
    return true;
}

}  // namespace

// ---- Players ----------------------------------------------------------------------------------

void GKPlayer::loadPlayersForIdentifiers(std::vector<std::string> identifiers, LoadCompletion completion) {
    if (!completion) return;
    if (auto error = loadError(state().settings.playerLoadError)) {
        answer([completion, e = *error] { completion(std::nullopt, e); });
        return;
    }
    // The result follows the order of the request: an unknown identifier is skipped and one asked
    // for twice appears twice.
    std::vector<GKPlayer> found;
    for (const std::string& id : identifiers) {
        // The local player is checked first, so a registered player with the same identifier does
        // not take its place.
        if (id == GKLocalPlayer::local().playerID()) {
            found.push_back(GKLocalPlayer::local().player());
            continue;
        }
        auto& known = state().knownPlayers;
        auto it = std::find_if(known.begin(), known.end(), [&](const GKPlayer& p) { return p.playerID == id; });
        if (it != known.end()) found.push_back(*it);
    }
    // An empty result is always sent as no list here, whatever noListWhenEmpty says.
    std::optional<std::vector<GKPlayer>> list;
    if (!found.empty()) list = std::move(found);
    answer([completion, list] { completion(list, std::nullopt); });
}

// ---- Local player ----------------------------------------------------------------------------

GKLocalPlayer& GKLocalPlayer::local() {
    static GKLocalPlayer player;
    return player;
}

void GKLocalPlayer::setAuthenticateHandler(AuthenticateHandler handler) {
    handler_ = std::move(handler);
    // A player who is already signed in gets no call from the new handler, and a null handler only
    // clears the old one. Neither counts as an attempt.
    if (authenticated_ || !handler_) return;
    ++attempts_;
    const bool forcedFailure = DevSettings::boolean(GameKit::kDebugSignInFailsKey);
    // The outcome is fixed now and not when the queue drains, so changing the settings in between
    // affects only the next attempt.
    const GameKit::SignIn outcome = forcedFailure ? GameKit::SignIn::Fail : state().settings.signIn;
    // Capturing this works because the local player is a static object that is assigned to but not
    // replaced. handler_ is read when the work runs, so if another handler was set meanwhile, that
    // one gets the answer.
    answer([this, outcome] {
        switch (outcome) {
            case GameKit::SignIn::Succeed: completeSignIn(true); break;
            case GameKit::SignIn::Fail: completeSignIn(false); break;
            // The player is not signed in yet: the attempt ends only when the view's finish()
            // leads to completeSignIn().
            case GameKit::SignIn::NeedsSignInView:
                if (handler_) handler_(std::make_shared<GKSignInViewController>(), std::nullopt);
                break;
        }
    });
}

// Ends a sign-in, either directly from the queued attempt or through the sign-in view. A failure
// tells the handler and leaves the current authentication as it is.
void GKLocalPlayer::completeSignIn(bool signedIn) {
    if (!signedIn) {
        if (handler_) handler_(nullptr, GKError{kSignInFailed});
        return;
    }
    // A second success, for example from two attempts queued before one drain, calls the handler
    // again but posts no second notification. The flag and the player are set before the post, so
    // observers already see the new identity.
    if (!authenticated_) {
        authenticated_ = true;
        player_ = GKPlayer{state().settings.playerID, state().settings.alias};
        NotificationCenter::defaultCenter().post(GKPlayerAuthenticationDidChangeNotificationName, this);
    }
    if (handler_) handler_(nullptr, std::nullopt);
}

// Leaves player_ in place, so playerID() still gives the last player's identifier; use
// isAuthenticated() to tell whether anyone is signed in. The handler is kept but not called.
void GKLocalPlayer::signOut() {
    if (!authenticated_) return;
    authenticated_ = false;
    NotificationCenter::defaultCenter().post(GKPlayerAuthenticationDidChangeNotificationName, this);
}

void GKSignInViewController::finish(bool signedIn) {
    // The work captures only the result and not the view, so the view may be gone by the time it
    // runs.
    answer([signedIn] { GKLocalPlayer::local().completeSignIn(signedIn); });
}

// ---- Scores and leaderboards -----------------------------------------------------------------

void GKScore::reportScores(std::vector<GKScore> scores, ReportCompletion completion) {
    std::optional<GKError> error;
    if (!authenticated()) {
        error = GKError{kNotAuthenticated};
    } else {
        const GKPlayer me = GKLocalPlayer::local().player();
        for (const GKScore& score : scores) {
            // The identifier stands in as the title, which marks a board that no one has named
            // yet.
            ensureLeaderboard(score.leaderboardIdentifier, score.leaderboardIdentifier);
            json& entries = store()["scores"][score.leaderboardIdentifier];
            // For a board without scores, the lookup above has just inserted null, which becomes
            // an array here.
            if (!entries.is_array()) entries = json::array();
            auto it = std::find_if(entries.begin(), entries.end(),
                                   [&](const json& e) { return e.is_object() && textOf(e, "playerID") == me.playerID; });
            // One entry per player and board. With 12 stored, a report of 10 or 12 changes nothing
            // and 15 replaces it. The alias is refreshed only along with a better value, and a
            // stored value that is not an integer gives way to any report.
            if (it == entries.end()) {
                entries.push_back({{"playerID", me.playerID}, {"alias", me.alias}, {"value", score.value}});
            } else if (!(*it)["value"].is_number_integer() || (*it)["value"].get<std::int64_t>() < score.value) {
                (*it)["value"] = score.value;
                (*it)["alias"] = me.alias;
            }
        }
        save();
    }
    if (completion) answer([completion, error] { completion(error); });
}

void GKLeaderboard::loadLeaderboards(ListCompletion completion) {
    if (!completion) return;
    if (auto error = loadError(state().settings.leaderboardLoadError)) {
        answer([completion, e = *error] { completion(std::nullopt, e); });
        return;
    }
    std::vector<GKLeaderboard> list;
    for (const json& l : store()["leaderboards"])
        if (l.is_object()) list.push_back(GKLeaderboard{textOf(l, "identifier"), textOf(l, "title"), std::nullopt});
    std::optional<std::vector<GKLeaderboard>> result;
    // An empty list is sent as such unless noListWhenEmpty asks for no list; in both cases there
    // is no error.
    if (!list.empty() || !state().settings.noListWhenEmpty) result = std::move(list);
    answer([completion, result] { completion(result, std::nullopt); });
}

// Unlike the other loads, this one does its work without a completion too, because it also fills
// localPlayerScore. That field is set before this call returns, not at the drain; an error returns
// without touching it.
void GKLeaderboard::loadScores(ScoresCompletion completion) {
    if (auto error = loadError(state().settings.scoreLoadError)) {
        if (completion) answer([completion, e = *error] { completion(std::nullopt, e); });
        return;
    }
    std::vector<GKScore> scores;
    // value() returns a copy, kept alive by the reference, and an empty array for an unknown
    // board. Indexing with [] would add the board's key to the store.
    const json& entries = store()["scores"].value(identifier, json::array());
    for (const json& e : entries)
        if (e.is_object() && e.value("value", json()).is_number_integer())
            scores.push_back(GKScore{identifier, e["value"].get<std::int64_t>(), false, 0,
                                     GKPlayer{textOf(e, "playerID"), textOf(e, "alias")}});
    // A stable sort keeps equal values in stored order.
    std::stable_sort(scores.begin(), scores.end(), [](const GKScore& a, const GKScore& b) { return a.value > b.value; });
    localPlayerScore.reset();
    for (size_t i = 0; i < scores.size(); ++i) {
        // Ranks are positions, so ties do not share one: 50, 50, 40 are ranked 1, 2, 3.
        scores[i].rank = static_cast<std::int64_t>(i) + 1;
        if (scores[i].player.playerID == GKLocalPlayer::local().playerID()) localPlayerScore = scores[i];
    }
    std::optional<std::vector<GKScore>> result;
    if (!scores.empty() || !state().settings.noListWhenEmpty) result = std::move(scores);
    if (completion) answer([completion, result] { completion(result, std::nullopt); });
}

// ---- Achievements ----------------------------------------------------------------------------

void GKAchievementDescription::loadAchievementDescriptions(LoadCompletion completion) {
    if (!completion) return;
    if (auto error = loadError(state().settings.descriptionLoadError)) {
        answer([completion, e = *error] { completion(std::nullopt, e); });
        return;
    }
    std::vector<GKAchievementDescription> list;
    // The dereference always has a value, because the entry being visited matches its own
    // identifier. If two entries share an identifier, both results carry the texts of the first.
    for (const json& d : store()["achievementDescriptions"])
        if (d.is_object() && !textOf(d, "identifier").empty())
            list.push_back(*descriptionFor(textOf(d, "identifier")));
    std::optional<std::vector<GKAchievementDescription>> result;
    if (!list.empty() || !state().settings.noListWhenEmpty) result = std::move(list);
    answer([completion, result] { completion(result, std::nullopt); });
}

std::shared_ptr<GKAchievement> GKAchievement::make(const std::string& identifier) {
    if (identifier.empty()) return nullptr;
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<GKAchievement>(new GKAchievement(identifier));
}

// Builds new objects on each call; changing one has no effect on the store until it is reported.
void GKAchievement::loadAchievements(LoadCompletion completion) {
    if (!completion) return;
    if (auto error = loadError(state().settings.achievementLoadError)) {
        answer([completion, e = *error] { completion(std::nullopt, e); });
        return;
    }
    List list;
    for (auto& [id, percent] : achievementsOfLocalPlayer().items()) {
        // An entry that is not a number or has an empty key is left out, and the rest still load.
        if (!percent.is_number()) continue;
        auto a = make(id);
        if (!a) continue;
        a->percentComplete = percent.get<double>();
        list.push_back(std::move(a));
    }
    std::optional<List> result;
    if (!list.empty() || !state().settings.noListWhenEmpty) result = std::move(list);
    answer([completion, result] { completion(result, std::nullopt); });
}

void GKAchievement::reportAchievements(List achievements, Completion completion) {
    std::optional<GKError> error;
    if (!authenticated()) {
        error = GKError{kNotAuthenticated};
    } else {
        json& mine = achievementsOfLocalPlayer();
        for (const auto& a : achievements) {
            if (!a) continue;
            auto known = mine.find(a->identifier());
            const double before = known != mine.end() && known->is_number() ? known->get<double>() : 0.0;
            // Progress never goes down and stays within 0 to 100: with 60 stored, a report of 40
            // keeps 60 and one of 130 stores 100.
            const double after = std::clamp(std::max(before, a->percentComplete), 0.0, 100.0);
            mine[a->identifier()] = after;
            // Only the step across 100 shows a banner. Going from 60 to 100 does; reporting 100
            // again does not, not even twice in one list, since the second pass reads the value
            // just stored. An achievement without a description completes silently.
            if (a->showsCompletionBanner && before < 100.0 && after >= 100.0) {
                if (auto d = descriptionFor(a->identifier()))
                    answer([d = *d] { GKNotificationBanner::show(d.title, d.achievedDescription, nullptr); });
            }
        }
        save();
    }
    if (completion) answer([completion, error] { completion(error); });
}

// A configured error wins over the sign-in check, as in the loads.
void GKAchievement::resetAchievements(Completion completion) {
    std::optional<GKError> error;
    if (state().settings.resetError) {
        error = GKError{*state().settings.resetError};
    } else if (!authenticated()) {
        error = GKError{kNotAuthenticated};
    } else {
        // Assigns through the returned reference, so only the local player's progress is emptied
        // and other players' stays.
        achievementsOfLocalPlayer() = json::object();
        save();
    }
    if (completion) answer([completion, error] { completion(error); });
}

// ---- Banners and the Game Center view --------------------------------------------------------

void GKNotificationBanner::show(const std::string& title, const std::string& message,
                                std::function<void()> completion) {
    // The presenter runs at once, inside this call; only the completion waits for the queue.
    if (state().bannerPresenter)
        state().bannerPresenter(title, message);
    else
        Console::line("Game Center banner: " + title + " - " + message);
    if (completion) answer(std::move(completion));
}

std::string GKGameCenterViewController::describe() const {
    switch (viewState) {
        case ViewState::Leaderboards:
            return leaderboardIdentifier ? "Game Center view (leaderboard " + *leaderboardIdentifier + ")"
                                         : "Game Center view (leaderboards)";
        case ViewState::Achievements: return "Game Center view (achievements)";
        case ViewState::Challenges: return "Game Center view (challenges)";
        // Falls out to the general text below.
        case ViewState::Default: break;
    }
    return "Game Center view";
}

void GKGameCenterViewController::finish() {
    // A delegate that no longer exists is skipped. The view must be owned by a shared_ptr, since
    // shared_from_this() throws otherwise.
    if (auto d = gameCenterDelegate.lock()) d->gameCenterViewControllerDidFinish(shared_from_this());
}

namespace {

using Row = ServicePanelView::Row;

// One board: its title, then its scores best first (equal values in the order they came), the
// local player's marked.
void addLeaderboardRows(const std::string& identifier, const std::string& title, std::vector<Row>& rows) {
    rows.push_back({title.empty() ? identifier : title, "", false, true});
    struct Entry {
        std::string playerID, alias;
        std::int64_t value;
    };
    std::vector<Entry> entries;
    for (const json& e : store()["scores"].value(identifier, json::array()))
        if (e.is_object() && e.value("value", json()).is_number_integer())
            entries.push_back({textOf(e, "playerID"), textOf(e, "alias"), e["value"].get<std::int64_t>()});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value > b.value; });
    if (entries.empty()) rows.push_back({"No scores yet", "", false, false});
    const std::string& me = GKLocalPlayer::local().playerID();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // Before any sign-in the local identifier is empty and would match entries that lack a
        // playerID, hence the first test.
        const bool mine = !me.empty() && e.playerID == me;
        const std::string name = e.alias.empty() ? e.playerID : e.alias;
        rows.push_back({std::to_string(i + 1) + ".  " + name + (mine ? "  (you)" : ""), std::to_string(e.value), mine,
                        false});
    }
}

// Every board the service holds, or the one asked for; false when there is none to show.
bool addLeaderboards(const std::optional<std::string>& only, std::vector<Row>& rows) {
    bool any = false;
    for (const json& l : store()["leaderboards"]) {
        if (!l.is_object()) continue;
        const std::string id = textOf(l, "identifier");
        if (only && id != *only) continue;
        addLeaderboardRows(id, textOf(l, "title"), rows);
        any = true;
    }
    if (only && !any) {
        addLeaderboardRows(*only, "", rows);  // a board the list does not name yet
        any = true;
    }
    return any;
}

// The achievements the service describes, then any the player has progress on without one.
bool addAchievements(std::vector<Row>& rows) {
    const json& mine = achievementsOfLocalPlayer();
    // No value means nothing usable is stored; the row shows that the same way as 0.
    auto progress = [&mine](const std::string& id) -> std::optional<double> {
        auto it = mine.find(id);
        if (it == mine.end() || !it->is_number()) return std::nullopt;
        return it->get<double>();
    };
    auto row = [](const std::string& name, std::optional<double> percent) {
        const double p = percent.value_or(0);
        // The cast drops the fraction, so 99.9 shows as "99 %" and only 100 or more as "Done"; 0.5
        // shows as "0 %", not as "Not started".
        const std::string value = p >= 100 ? "Done" : p > 0 ? std::to_string(static_cast<int>(p)) + " %" : "Not started";
        return Row{name, value, p >= 100, false};
    };
    std::vector<std::string> described;
    for (const json& d : store()["achievementDescriptions"]) {
        const std::string id = d.is_object() ? textOf(d, "identifier") : "";
        if (id.empty()) continue;
        described.push_back(id);
        const std::string title = textOf(d, "title");
        rows.push_back(row(title.empty() ? id : title, progress(id)));
    }
    // Progress without a description is listed under its identifier, so it is not lost from the
    // page.
    for (const auto& [id, percent] : mine.items())
        if (percent.is_number() && std::find(described.begin(), described.end(), id) == described.end())
            rows.push_back(row(id, percent.get<double>()));
    return !described.empty() || !mine.empty();
}

}  // namespace

ServicePanelView::Content GKGameCenterViewController::panelContent() const {
    ServicePanelView::Content c;
    switch (viewState) {
        case ViewState::Leaderboards:
            c.title = "Leaderboards";
            c.lines.push_back("The scores the game service on this computer holds, best first.");
            if (!addLeaderboards(leaderboardIdentifier, c.rows)) c.lines.push_back("No leaderboard holds a score yet.");
            break;
        case ViewState::Achievements:
            c.title = "Achievements";
            c.lines.push_back("The achievements the game service on this computer holds, with your progress.");
            if (!addAchievements(c.rows)) c.lines.push_back("It holds no achievements yet.");
            break;
        case ViewState::Challenges:
            c.title = "Challenges";
            c.lines.push_back("The game service on this computer keeps no challenges.");
            break;
        case ViewState::Default: {
            c.title = "Game Center";
            c.lines.push_back("What the game service on this computer holds.");
            if (!addLeaderboards(std::nullopt, c.rows)) c.lines.push_back("No leaderboard holds a score yet.");
            // Collected separately because the heading must come first and is wanted only when
            // there is something to put under it.
            std::vector<Row> achievements;
            if (addAchievements(achievements)) {
                c.rows.push_back({"Achievements", "", false, true});
                c.rows.insert(c.rows.end(), achievements.begin(), achievements.end());
            }
            break;
        }
    }
    return c;
}

std::shared_ptr<UIViewController> GKGameCenterViewController::screen() {
    // While the panel is up, the same one is returned with the content it was built with; later
    // reports show only in a panel made after it is gone.
    if (auto up = screen_.lock()) return up;
    // The panel holds the view: nothing else keeps a presented Game Center view.
    auto self = shared_from_this();
    auto panel = std::make_shared<ServicePanel>(panelContent(), [self] { self->finish(); });
    // Held weakly because the panel's close action already owns the view; a strong pointer back
    // would keep both alive for good.
    screen_ = panel;
    return panel;
}

// ---- Service settings ------------------------------------------------------------------------

namespace GameKit {

// The live settings: a change applies to requests made after it. The reference stays valid across
// reset(), which assigns new defaults in place.
Settings& settings() { return state().settings; }

// Worked out on each call, so it follows the data folder when that moves.
std::string storePath() { return (std::filesystem::path(Paths::dataDir()) / kStoreFileName).string(); }

void addLeaderboard(const std::string& identifier, const std::string& title) {
    if (ensureLeaderboard(identifier, title)) save();
}

// Replaces any description with the same identifier. The new one goes to the end, so adding one
// again also changes its place in loads and on the achievements page.
void addAchievementDescription(GKAchievementDescription description) {
    json& list = store()["achievementDescriptions"];
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const json& d) { return textOf(d, "identifier") == description.identifier; }),
               list.end());
    list.push_back({{"identifier", description.identifier},
                    {"title", description.title},
                    {"achievedDescription", description.achievedDescription},
                    {"unachievedDescription", description.unachievedDescription}});
    save();
}

// Reads the store directly, with no sign-in check and no queue; an entry whose value is not an
// integer counts as no score.
std::optional<std::int64_t> storedScore(const std::string& leaderboard, const std::string& playerID) {
    for (const json& e : store()["scores"].value(leaderboard, json::array()))
        if (e.is_object() && textOf(e, "playerID") == playerID && e.value("value", json()).is_number_integer())
            return e["value"].get<std::int64_t>();
    return std::nullopt;
}

// Looks under the local player's current identifier, which still names the last player after a
// sign-out.
std::optional<double> storedAchievementPercent(const std::string& identifier) {
    const json& mine = achievementsOfLocalPlayer();
    auto it = mine.find(identifier);
    if (it == mine.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

void registerPlayer(GKPlayer player) {
    auto& known = state().knownPlayers;
    // Players compare equal by playerID alone, so registering one again updates the alias in place
    // instead of adding a second entry.
    auto it = std::find(known.begin(), known.end(), player);
    if (it == known.end())
        known.push_back(std::move(player));
    else
        *it = std::move(player);
}

void setBannerPresenter(BannerPresenter presenter) { state().bannerPresenter = std::move(presenter); }

bool openGameCenterURL(const std::string& url) {
    // rfind with position 0 tests only the start of the string, so this is a case-sensitive prefix
    // check.
    if (url.rfind("gamecenter:", 0) != 0) return false;
    Console::line("GameKit: opened the Game Center page (" + url + ")");
    return true;
}

void reset() {
    // Assigns over the single object, so references to it stay valid. Handler and attempt count
    // are cleared too, and no notification is posted.
    GKLocalPlayer::local() = GKLocalPlayer();
    Store& s = state();
    s.settings = Settings();
    s.knownPlayers.clear();
    s.bannerPresenter = nullptr;
    // Makes the next store() call read the file again; the file itself is not touched here.
    s.loaded = false;
}

}  // namespace GameKit
