// HVNewGameNode: the cross-promotion new-game button that a scene builds wherever its file holds
// a "//newGameNode" placeholder. It shows the icon and name of the game that remote configuration
// promotes ("NewGame": a bundle identifier and an optional name), learnt from a store lookup and
// cached (store identifier and name in the user defaults, icon as a PNG in the Documents folder),
// so the last known game shows before, or without, an answer. It stays hidden until it has an
// icon; a tap opens the game's store page.
//
// Ownership: the node lives in the scene tree (added to the placeholder's parent) and owns its
// mainNode, the content taken out of its scene file; scenes only remember it weakly. Lookup and
// download callbacks hold it weakly. Main thread only.
//
// HVNewGameGifNode derives from it and stores under its own keys: every key and file name below
// goes through the virtual key properties.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app/UIImage.h"
#include "platform/foundation/Value.h"
#include "platform/scene/SKNode.h"

class UIViewController;
class ZPButton;

// The store identifier of the maker's page that the our-games buttons open; empty unless the
// game gives it a value.
inline std::string ourGamesAppId;

class HVNewGameNode : public SKNode {
public:
    using Builder = std::function<std::shared_ptr<HVNewGameNode>(const SKNodePtr& place,
                                                                 const std::string& fileNamed)>;

    static constexpr const char* kEffectActionKey = "effectAction";

    // The node built from the scene file at the placeholder (taking its position, z and name,
    // added to its parent), or none when the file does not load or has no "mainNode".
    static std::shared_ptr<HVNewGameNode> create(const SKNodePtr& atPlace, std::string_view fileNamed);
    // When set, stands in for the factory above (tests of the scenes that host the node).
    static inline Builder builder;

    HVNewGameNode() = default;
    ~HVNewGameNode() override;

    std::string_view className() const override { return "HVNewGameNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "HVNewGameNode" || SKNode::isKindOfClass(cls);
    }

    // ---- Where this class keeps its cache (the subclass answers its own).
    virtual std::string kHVDocumentNewGameSavedImage() const { return "kHVDocumentNewGameSavedImage"; }
    virtual std::string kHVUserDefaultNewGameImageURL() const { return "kHVUserDefaultNewGameImageURL"; }
    virtual std::string kHVUserDefaultNewGameAppID() const { return "kHVUserDefaultNewGameAppID"; }
    virtual std::string kHVUserDefaultNewGameName() const { return "kHVUserDefaultNewGameName"; }

    SKNodePtr mainNode;
    std::shared_ptr<ZPButton> button;  // made from ".//holderFrame"
    std::string appId;                 // opened on a tap
    std::optional<UIImage> icon;
    std::optional<std::string> _gameName;
    std::optional<bool> _scaleActionEnable;
    // Handed to the store page; unset, the store page finds its own presenter.
    std::weak_ptr<UIViewController> topMostViewController;

    // _scaleActionEnable, else mainNode's Boolean "scaleActionEnable", else true.
    bool scaleActionEnable() const;
    // _gameName, else the stored name, else "".
    std::string gameName() const;
    // Also stores the name and synchronises the user defaults.
    void setGameName(std::string name);

    // The buttons, the cached store identifier and icon, then loadGameInfo.
    virtual void setUpNewGame();
    // The remote value and the store lookup.
    virtual void loadGameInfo();
    // Schedules the display update on the main queue and returns at once.
    virtual void showIcon();
    // (Re)starts the pulse under kEffectActionKey.
    virtual void runEffectAction();
    // "click_on_newgamenode", then the store page of appId.
    virtual void newGameTapped();

protected:
    // Takes the scene file's "mainNode" into the node and places the node at the placeholder.
    // False when the file does not load or has no "mainNode".
    static bool build(HVNewGameNode& node, const SKNodePtr& atPlace, std::string_view fileNamed, bool hideMainNode);
    // What showIcon runs on the main queue.
    void updateDisplay();
    // The icon part of a lookup answer: the cached file when the address is the stored one,
    // else a download that replaces the cache on success; showIcon in every case that ends.
    void useIconAddress(const std::string& address);
    std::optional<UIImage> cachedIcon() const;
    template <class T>
    std::weak_ptr<T> weakAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    void handleLookup(const DictionaryPtr& reply, const std::optional<std::string>& remoteName);
};
