// HVMoreGamesNode: the strip of the maker's other games, built at a "//moreGamesNode"
// placeholder or inside the more-games popup. isShowing turns true once the strip has shown its
// games; at that moment it tells its delegate (held weakly).
//
// The cross-promotion layer is not part of this build yet: create gives nothing unless a test
// installs a builder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/SKNode.h"

class HVMoreGamesDelegate {
public:
    virtual ~HVMoreGamesDelegate() = default;
    virtual void moreGamesNodeDidShowGames() = 0;
};

class HVMoreGamesNode : public SKNode {
public:
    using Builder = std::function<std::shared_ptr<HVMoreGamesNode>(
        const SKNodePtr& place, const std::string& fileNamed, std::weak_ptr<HVMoreGamesDelegate> delegate)>;

    static std::shared_ptr<HVMoreGamesNode> create(const SKNodePtr& atPlace, std::string_view fileNamed,
                                                   std::weak_ptr<HVMoreGamesDelegate> delegate);
    static inline Builder builder;

    std::string_view className() const override { return "HVMoreGamesNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "HVMoreGamesNode" || SKNode::isKindOfClass(cls);
    }

    bool isShowing = false;
    std::weak_ptr<HVMoreGamesDelegate> delegate;
};
