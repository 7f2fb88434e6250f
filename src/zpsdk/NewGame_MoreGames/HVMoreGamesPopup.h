// HVMoreGamesPopup: a hidden popup holding a more-games strip, added to the node given as its
// place. It becomes visible and tells its delegate (held weakly) once the strip has shown its
// games; show slides it into view.
//
// The cross-promotion layer is not part of this build yet: create gives nothing (the scene then
// removes the button that would open the popup) unless a test installs a builder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "zpsdk/NewGame_MoreGames/HVMoreGamesNode.h"

class HVMoreGamesPopupDelegate {
public:
    virtual ~HVMoreGamesPopupDelegate() = default;
    virtual void moreGamesPopupDidShowGames() = 0;
};

class HVMoreGamesPopup : public SKNode, public HVMoreGamesDelegate {
public:
    using Builder = std::function<std::shared_ptr<HVMoreGamesPopup>(
        const SKNodePtr& place, const std::string& fileNamed,
        std::weak_ptr<HVMoreGamesPopupDelegate> delegate, float zPosition)>;

    // The popup, a hidden child of place at zPosition, or none when its strip cannot be built.
    static std::shared_ptr<HVMoreGamesPopup> create(const SKNodePtr& atPlace, std::string_view fileNamed,
                                                    std::weak_ptr<HVMoreGamesPopupDelegate> delegate,
                                                    float zPosition);
    static inline Builder builder;

    std::string_view className() const override { return "HVMoreGamesPopup"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "HVMoreGamesPopup" || SKNode::isKindOfClass(cls);
    }

    // Brings the popup into view.
    virtual void show();
    // The strip has shown its games: the popup becomes visible and tells its delegate.
    void moreGamesNodeDidShowGames() override;

    std::weak_ptr<HVMoreGamesNode> moreGamesNode;  // the strip, a descendant of the popup
    std::weak_ptr<HVMoreGamesPopupDelegate> delegate;
};
