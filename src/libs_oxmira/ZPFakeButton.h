// ZPFakeButton: a cover of a button's own size, laid over the button's other children, that
// hands every touch it receives to the button (held weakly; the button owns the cover as its
// child). It does nothing once the button is gone or has touches off. Never made from a scene
// file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/scene/SKSpriteNode.h"

class ZPButton;

class ZPFakeButton : public SKSpriteNode {
public:
    // A clear sprite (or the named image) of the button's current size, added to the button at
    // z 1; callers raise z above the button's other children. The cover's own touch switch stays
    // as every new node has it. None when there is no button.
    static std::shared_ptr<ZPFakeButton> make(const std::shared_ptr<ZPButton>& handleTo,
                                              const std::optional<std::string>& imageNamed = std::nullopt);

    std::string_view className() const override { return "ZPFakeButton"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "ZPFakeButton" || SKSpriteNode::isKindOfClass(cls);
    }
    // Marks the class as one scene files may not hold (ZPButton::registerClasses calls it).
    static void registerForSceneFiles();

    std::weak_ptr<ZPButton> handleTo;

    // Each passes the touches to the same handler of the button, unchanged.
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

private:
    // The button while it exists and takes touches; none otherwise.
    std::shared_ptr<ZPButton> target() const;
};
