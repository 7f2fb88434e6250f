// GameCenterClientDelegate: what the Game Center client tells the view controller it was bound
// to, when that controller adopts this protocol (derives from it besides GameCenterPresenter).
// Every operation is optional: the defaults do nothing, so a controller overrides only what it
// wants to hear. All calls come on the main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

class GKMatch;
class GKMatchmakerViewController;
struct GKInvite;

class GameCenterClientDelegate {
public:
    virtual ~GameCenterClientDelegate() = default;

    // The local player's sign-in changed: signedIn tells the new state.
    virtual void GameCenterClientAuthentified(bool signedIn) {}
    // Both achievement caches hold entries after a load.
    virtual void GameCenterClientInCache() {}
    // The players of a new match are known.
    virtual void GameCenterClientMatchStartedWithMatch(const std::shared_ptr<GKMatch>& match) {}
    // Data from a player of the current match.
    virtual void GameCenterClientMatchRecept(const std::shared_ptr<GKMatch>& match, const Data& data,
                                             const std::string& fromPlayerID) {}
    // The current match was disconnected, or sending data to it failed.
    virtual void GameCenterClientMatchEnded() {}
    // The matchmaking view was cancelled or failed.
    virtual void GameCenterClientMatchCancel() {}
    // An invite was accepted. Return true to present the matchmaking view yourself; the default
    // (false) leaves it to the client, which presents it on this controller's parent or on it.
    virtual bool GameCenterClientDidAcceptInviteWithGmkVC(const std::shared_ptr<GKMatchmakerViewController>& view,
                                                          const GKInvite& invite) {
        return false;
    }
};
