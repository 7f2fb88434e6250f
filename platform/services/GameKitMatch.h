// GameKitMatch: the local stand-in for real-time matches. There is no network: a match is an
// object on this computer whose other players are driven by whoever holds it (a test, a tool):
// they connect, disconnect, send data to the local player or make the match fail through the
// simulate* calls, which reach the match's delegate at once. What the local player sends is kept
// in sentPackets; setSendFails makes sending fail.
//
// The matchmaking view finds nothing by itself either: its owner finishes it with found, cancel
// or fail, which reach its matchmaking delegate.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/services/GameKit.h"

struct GKMatchRequest {
    int minPlayers = 2;
    int maxPlayers = 4;
    int playerGroup = 0;
    std::uint32_t playerAttributes = 0;
};

struct GKInvite {
    GKPlayer sender;
    int playerGroup = 0;
    std::uint32_t playerAttributes = 0;
};

enum class GKMatchSendDataMode { Reliable = 0, Unreliable = 1 };
enum class GKPlayerConnectionState { Unknown = 0, Connected = 1, Disconnected = 2 };

class GKMatch;
class GKMatchDelegate {
public:
    virtual ~GKMatchDelegate() = default;
    virtual void matchDidReceiveData(const std::shared_ptr<GKMatch>& match, const Data& data,
                                     const std::string& fromPlayerID) {}
    virtual void matchPlayerDidChangeState(const std::shared_ptr<GKMatch>& match, const GKPlayer& player,
                                           GKPlayerConnectionState state) {}
    virtual void matchDidFail(const std::shared_ptr<GKMatch>& match, const std::optional<GKError>& error) {}
};

class GKMatch : public std::enable_shared_from_this<GKMatch> {
public:
    // A match with these other players connected, still waiting for expectedPlayerCount more.
    // Its players become known to player loads.
    static std::shared_ptr<GKMatch> make(std::vector<GKPlayer> players, int expectedPlayerCount = 0);

    const std::vector<GKPlayer>& players() const { return players_; }
    int expectedPlayerCount() const { return expected_; }
    std::weak_ptr<GKMatchDelegate> delegate;

    void disconnect() { disconnected_ = true; }
    bool isDisconnected() const { return disconnected_; }
    // False (error filled when given) once disconnected or while sending is set to fail.
    bool sendDataToAllPlayers(const Data& data, GKMatchSendDataMode mode, GKError* error = nullptr);

    struct Packet {
        Data data;
        GKMatchSendDataMode mode;
    };
    const std::vector<Packet>& sentPackets() const { return sent_; }
    void setSendFails(bool fails) { sendFails_ = fails; }

    // The other side: a player connects (joins the players, one fewer expected) or disconnects
    // (leaves them), sends data, or the match fails.
    void simulateStateChange(const GKPlayer& player, GKPlayerConnectionState state);
    void simulateData(const Data& data, const std::string& fromPlayerID);
    void simulateFailure(std::optional<GKError> error);

private:
    std::vector<GKPlayer> players_;
    int expected_ = 0;
    bool disconnected_ = false;
    bool sendFails_ = false;
    std::vector<Packet> sent_;
};

class GKMatchmakerViewController;
class GKMatchmakerViewControllerDelegate {
public:
    virtual ~GKMatchmakerViewControllerDelegate() = default;
    virtual void matchmakerViewControllerDidFindMatch(const std::shared_ptr<GKMatchmakerViewController>& view,
                                                      const std::shared_ptr<GKMatch>& match) = 0;
    virtual void matchmakerViewControllerWasCancelled(const std::shared_ptr<GKMatchmakerViewController>& view) = 0;
    virtual void matchmakerViewControllerDidFail(const std::shared_ptr<GKMatchmakerViewController>& view,
                                                 const GKError& error) = 0;
};

class GKMatchmakerViewController : public GKViewController,
                                   public std::enable_shared_from_this<GKMatchmakerViewController> {
public:
    // None unless 2 <= minPlayers <= maxPlayers <= 4.
    static std::shared_ptr<GKMatchmakerViewController> withRequest(const GKMatchRequest& request);
    // None for an invite without a sender.
    static std::shared_ptr<GKMatchmakerViewController> withInvite(const GKInvite& invite);

    std::weak_ptr<GKMatchmakerViewControllerDelegate> matchmakerDelegate;
    const std::optional<GKMatchRequest>& request() const { return request_; }
    const std::optional<GKInvite>& invite() const { return invite_; }

    std::string describe() const override;

    // The outcome of the view, told to its delegate.
    void found(const std::shared_ptr<GKMatch>& match);
    void cancel();
    void fail(const GKError& error);

private:
    std::optional<GKMatchRequest> request_;
    std::optional<GKInvite> invite_;
};

// Invites and match requests that reach the local player.
class GKLocalPlayerListener {
public:
    virtual ~GKLocalPlayerListener() = default;
    virtual void playerDidAcceptInvite(const GKPlayer& player, const GKInvite& invite) {}
    virtual void playerDidRequestMatchWithRecipients(const GKPlayer& player,
                                                     const std::vector<GKPlayer>& recipients) {}
    virtual void playerDidRequestMatchWithOtherPlayers(const GKPlayer& player,
                                                       const std::vector<GKPlayer>& others) {}
    virtual void playerDidRequestMatchWithPlayers(const GKPlayer& player,
                                                  const std::vector<std::string>& playerIDs) {}
};

class GKMatchmaker {
public:
    static GKMatchmaker& shared();
    void finishMatchmakingForMatch(const std::shared_ptr<GKMatch>& match);
    // How many times matchmaking was finished for the match.
    int finishedCount(const std::shared_ptr<GKMatch>& match) const;
    void reset() { finished_.clear(); }

private:
    std::vector<std::weak_ptr<GKMatch>> finished_;
};
