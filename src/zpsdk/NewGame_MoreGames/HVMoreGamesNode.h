// HVMoreGamesNode: the strip of the maker's other games, a row of game buttons ("//game_0",
// "//game_1", ... of its scene file) each showing one game's icon ("icon") and name ("lbName")
// from the shared game list. A tap opens that game's store page. The strip stays hidden (alpha 0)
// until every button has its icon, then fades in once and tells its delegate.
//
// Built at a "//moreGamesNode" placeholder by the base scene, or inside the more-games popup.
// The strip lives in the tree beside its placeholder; the game list and the delegate are held
// weakly in both directions, and the button closures hold the strip weakly.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SKNode.h"
#include "zpsdk/NewGame_MoreGames/HVMoreGameManager.h"

class UIViewController;
class ZPButton;

class HVMoreGamesDelegate {
public:
    virtual ~HVMoreGamesDelegate() = default;
    // The strip has started showing its games.
    virtual void moreGamesNodeDidShow() = 0;
};

class HVMoreGamesNode : public SKNode, public HVMoreGameManagerDelegate {
public:
    using Builder = std::function<std::shared_ptr<HVMoreGamesNode>(
        const SKNodePtr& place, const std::string& fileNamed, std::weak_ptr<HVMoreGamesDelegate> delegate)>;

    // The strip built from the scene file, already added to the placeholder's parent with the
    // placeholder's position, z position and name; none (and one console line) when the file is
    // missing or holds no "game_0" sprite. The strip becomes the game list's listener.
    static std::shared_ptr<HVMoreGamesNode> create(const SKNodePtr& atPlace, std::string_view fileNamed,
                                                   std::weak_ptr<HVMoreGamesDelegate> delegate);
    // When set, create hands its work to this instead (tests of the scenes that host strips).
    static inline Builder builder;

    // A bare strip with no content; create is the way to make a working one.
    HVMoreGamesNode() = default;
    ~HVMoreGamesNode() override;

    std::string_view className() const override { return "HVMoreGamesNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "HVMoreGamesNode" || SKNode::isKindOfClass(cls);
    }

    // Turns "btnPlayOurGames" (opens ourGamesAppId, HVNewGameNode.h) and the game sprites into
    // buttons.
    void setUpGameNodes();
    // Shows the game's icon and name when the list has its icon.
    void updateGame(int index);
    // Logs the tap and opens the game's store page.
    void gameTapped(int index);
    // Fits the name into the button's "lbName": whole words (split at spaces and hyphens) while
    // the text, with its leading space, stays under 21 characters; scaled down from 13 on.
    void fitGameName(const std::string& name, int index);
    // Fades the strip in (once) and tells the delegate.
    void showMoreGames();
    void hideMoreGames();
    // Retries the buttons still without an icon; shows the strip when all have one.
    void showWhenAllReady();
    void moreGameIconDidDownload(int index) override;

    // ---- Fields.
    std::vector<std::shared_ptr<ZPButton>> gameNodes;  // index = game list index
    std::vector<bool> gameNodesAreReady;               // per button: icon and name shown
    SKNodePtr mainNode;                                // the content taken from the file
    bool isShowing = false;
    std::weak_ptr<UIViewController> topMostViewController;  // none: store pages find their own
    std::weak_ptr<HVMoreGamesDelegate> delegate;

    static constexpr double kFadeInSeconds = 1;
};
