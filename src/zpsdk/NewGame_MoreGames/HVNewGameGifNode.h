// HVNewGameGifNode: the new-game button with an animated icon, built at a "//newGameGifNode"
// placeholder when remote configuration names a game with an animated icon. It starts hidden and
// reports through onLoaded whether its icon could be shown (false: the scene falls back to the
// static new-game node).
//
// Like HVNewGameNode, create gives nothing in this build unless a test installs a builder.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"

// The remote-configuration entry of the animated new-game icon: the value of
// "Quorvel_NewGameGif" split at commas; none unless it has at least three parts.
struct NewGameGifInfo {
    std::string bundleIdentifier;
    std::string title;
    std::string gifLink;
};
std::optional<NewGameGifInfo> newGameGifInfo();

class HVNewGameGifNode : public HVNewGameNode {
public:
    using Builder = std::function<std::shared_ptr<HVNewGameGifNode>(const SKNodePtr& place,
                                                                    const std::string& fileNamed)>;

    static std::shared_ptr<HVNewGameGifNode> create(const SKNodePtr& atPlace, std::string_view fileNamed);
    static inline Builder builder;

    std::string_view className() const override { return "HVNewGameGifNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "HVNewGameGifNode" || HVNewGameNode::isKindOfClass(cls);
    }

    // Called with false when the animated icon cannot be obtained, else with whether showing it
    // worked. The closure must hold its owner weakly.
    std::function<void(bool success)> onLoaded;
};
