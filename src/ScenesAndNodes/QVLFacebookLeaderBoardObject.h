// QVLFacebookLeaderBoardObject: the friends leaderboard screen. It ranks the signed-in player
// among the Facebook friends by the best stamp count of one mode (a tab each for classic and
// relax), shows the player's own panel with the player's rank, and offers back, invite and the
// game service's leaderboards. The rows scroll in the shared scroll view laid over the game view;
// they are copies of the row template in the scene file, made on demand (at most
// kMaxRows) and refilled by every later reload.
//
// Ownership: the screen owns its crop node, the moveable node that carries the rows (the shared
// scroll view holds it too, as the node it moves) and the detached row template. Button, tab and
// avatar closures hold the screen weakly and do nothing once it is gone.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ScenesAndNodes/QVLObject.h"
#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKTexture.h"
#include "player/QVLGameMode.h"

class QVLFacebookLBToggle;
class UserProfile;
class ZPButton;

class QVLFacebookLeaderBoardObject : public QVLObject {
public:
    static constexpr size_t kMaxRows = 20;
    static constexpr double kDefaultRowSpacing = 100;
    static constexpr double kDefaultListWidth = 150;
    static constexpr const char* kShareText = "#lumenfold";
    static constexpr const char* kHoverKey = "hoverName";
    static constexpr const char* kShadowConfigName = "customShadowConfig";

    QVLFacebookLeaderBoardObject();
    ~QVLFacebookLeaderBoardObject() override;

    std::string_view className() const override { return "QVLFacebookLeaderBoardObject"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLFacebookLeaderBoardObject" || QVLObject::isKindOfClass(cls);
    }
    // The screen and its tab class for scene files; a screen loaded from a file keeps its row
    // template's description so that rows are built exactly as the file lays the template out.
    // Idempotent.
    static void registerClasses();

    // ---- Fields.
    QVLGameMode currentMode = QVLGameMode::classic;
    std::vector<std::shared_ptr<QVLFacebookLBToggle>> allModes;  // classic, then relax
    SKNodePtr myScore;                                            // the player's panel
    std::shared_ptr<SKCropNode> scrollViewCropNode;
    SKNodePtr scrollViewMoveableNode;
    SKNodePtr scoreInView;                                        // the row template
    std::vector<SKNodePtr> scoreNodesList;
    std::shared_ptr<ZPButton> inviteFriendButton;

    // ---- Operations.
    // Binds the buttons, tabs, panel, list and shared scroll view; once.
    void initUI() override;
    // The base moves; then the shared scroll view is shown (in) or hidden (out).
    void moveIn(CGPoint target, double seconds, Completion completion) override;
    void moveOut(CGPoint target, double seconds, Completion completion) override;
    // Reloads the list of the current mode.
    void didPresent() override;
    // Rebuilds the list for the mode (none keeps the current one).
    virtual void reloadLeaderboard(std::optional<QVLGameMode> mode = std::nullopt);

    // The score a profile has in the current mode: the whole number under "beststamp_<mode>" of
    // its cloud data; none without one.
    std::optional<long long> cloudScore(const UserProfile& profile) const;
    // The player's score: the cloud one, else the local best stamp count of the current mode.
    long long playerScore(const UserProfile& player) const;

private:
    struct RowJson;
    // What an avatar sprite shows: the look it came with, and whose picture it waits for or
    // shows, so a picture that arrives after the row moved on to somebody else is dropped.
    struct AvatarSlot {
        SKTexturePtr placeholder;
        std::string shownFor;
    };

    std::weak_ptr<QVLFacebookLeaderBoardObject> weakScreen();
    void bindScrollView();
    void selectTab(const std::shared_ptr<QVLFacebookLBToggle>& tab, QVLGameMode mode);
    SKNodePtr makeRow(size_t index, CGPoint origin, double spacing);
    void fillRow(const SKNodePtr& row, const std::shared_ptr<UserProfile>& profile, long long score, size_t rank);
    void updateMyScore(const std::shared_ptr<UserProfile>& profile, size_t rank);
    void showAvatar(const SKNodePtr& content, const std::shared_ptr<UserProfile>& profile);
    static void showRank(size_t rank, const SKNodePtr& rankingNode);

    std::shared_ptr<RowJson> rowJson_;  // the template's description in the scene file
    // Every avatar sprite of the rows and the panel (they live as long as the screen).
    std::map<const SKSpriteNode*, AvatarSlot> avatarSlots_;
};
