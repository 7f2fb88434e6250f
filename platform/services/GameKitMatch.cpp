/*
 * Runs a match and its matchmaking view as plain objects driven by hand. A simulated event changes
 * the match's players where it has to and then calls the delegate directly, while outgoing packets
 * are just appended to a list. Delegates are held weakly and locked for each event, so an event
 * with no live delegate is dropped. Match and view hand themselves out through shared_from_this,
 * so they must be owned by a shared_ptr, which the factories see to.
 */
#include "platform/services/GameKitMatch.h"

#include <algorithm>

std::shared_ptr<GKMatch> GKMatch::make(std::vector<GKPlayer> players, int expectedPlayerCount) {
    auto match = std::make_shared<GKMatch>();
    // Registration comes before the move below, which leaves the parameter without its players.
    for (const GKPlayer& p : players) GameKit::registerPlayer(p);
    match->players_ = std::move(players);
    match->expected_ = std::max(0, expectedPlayerCount);
    return match;
}

bool GKMatch::sendDataToAllPlayers(const Data& data, GKMatchSendDataMode mode, GKError* error) {
    if (disconnected_ || sendFails_) {
        // Disconnection wins when both flags are set, and a refused packet is not recorded.
        if (error) error->localizedDescription = disconnected_ ? "The match is disconnected." : "The data could not be sent.";
        return false;
    }
    sent_.push_back(Packet{data, mode});
    return true;
}

void GKMatch::simulateStateChange(const GKPlayer& player, GKPlayerConnectionState state) {
    auto it = std::find(players_.begin(), players_.end(), player);
    // A repeated Connected leaves the list and the count alone but is still reported below. With
    // one player expected, two newcomers take the count from 1 to 0 and leave it there.
    if (state == GKPlayerConnectionState::Connected && it == players_.end()) {
        GameKit::registerPlayer(player);
        players_.push_back(player);
        if (expected_ > 0) --expected_;
    } else if (state == GKPlayerConnectionState::Disconnected && it != players_.end()) {
        players_.erase(it);
    }
    if (auto d = delegate.lock()) d->matchPlayerDidChangeState(shared_from_this(), player, state);
}

void GKMatch::simulateData(const Data& data, const std::string& fromPlayerID) {
    if (auto d = delegate.lock()) d->matchDidReceiveData(shared_from_this(), data, fromPlayerID);
}

void GKMatch::simulateFailure(std::optional<GKError> error) {
    if (auto d = delegate.lock()) d->matchDidFail(shared_from_this(), error);
}

std::shared_ptr<GKMatchmakerViewController> GKMatchmakerViewController::withRequest(const GKMatchRequest& request) {
    if (request.minPlayers < 2 || request.maxPlayers < request.minPlayers || request.maxPlayers > 4) return nullptr;
    auto view = std::make_shared<GKMatchmakerViewController>();
    view->request_ = request;
    return view;
}

std::shared_ptr<GKMatchmakerViewController> GKMatchmakerViewController::withInvite(const GKInvite& invite) {
    if (invite.sender.playerID.empty()) return nullptr;
    auto view = std::make_shared<GKMatchmakerViewController>();
    view->invite_ = invite;
    return view;
}

std::string GKMatchmakerViewController::describe() const {
    if (invite_) return "matchmaking view (invite from " + invite_->sender.alias + ")";
    if (request_)
        return "matchmaking view (" + std::to_string(request_->minPlayers) + "-" +
               std::to_string(request_->maxPlayers) + " players)";
    return "matchmaking view";
}

void GKMatchmakerViewController::found(const std::shared_ptr<GKMatch>& match) {
    if (auto d = matchmakerDelegate.lock()) d->matchmakerViewControllerDidFindMatch(shared_from_this(), match);
}

void GKMatchmakerViewController::cancel() {
    if (auto d = matchmakerDelegate.lock()) d->matchmakerViewControllerWasCancelled(shared_from_this());
}

void GKMatchmakerViewController::fail(const GKError& error) {
    if (auto d = matchmakerDelegate.lock()) d->matchmakerViewControllerDidFail(shared_from_this(), error);
}

GKMatchmaker& GKMatchmaker::shared() {
    static GKMatchmaker matchmaker;
    return matchmaker;
}

void GKMatchmaker::finishMatchmakingForMatch(const std::shared_ptr<GKMatch>& match) {
    // Weak entries do not keep a match alive. Finishing the same match twice adds two entries, and
    // both are counted.
    if (match) finished_.push_back(match);
}

int GKMatchmaker::finishedCount(const std::shared_ptr<GKMatch>& match) const {
    // Compares object identity. A dead entry locks to null, so it cannot be mistaken for a live
    // match that reuses its address.
    return static_cast<int>(std::count_if(finished_.begin(), finished_.end(),
                                          [&](const std::weak_ptr<GKMatch>& w) { return w.lock() == match; }));
}
