/*
 * Lays a sprite over a button and passes the touches it gets to that button. Building the cover
 * ties the two together, and each touch handler first asks for a usable button, dropping the touch
 * when there is none.
 */
#include "libs_oxmira/ZPFakeButton.h"

#include "platform/scene/ClassRegistry.h"
#include "zpsdk/ZPButton.h"

std::shared_ptr<ZPFakeButton> ZPFakeButton::make(const std::shared_ptr<ZPButton>& button,
                                                 const std::optional<std::string>& imageNamed) {
    if (!button) return nullptr;
    auto cover = SKNode::make<ZPFakeButton>();
    if (imageNamed) cover->setTexture(SKTexture::imageNamed(*imageNamed));
    cover->setColor(UIColor::clear());
    // The size is copied once, so a button resized later keeps a cover of the old size.
    cover->setSize(button->size());
    // A strong pointer here would form a cycle, since the button owns the cover as its child.
    cover->handleTo = button;
    cover->setZPosition(1);
    button->addChild(cover);
    return cover;
}

void ZPFakeButton::registerForSceneFiles() { ClassRegistry::registerNonArchivable("ZPFakeButton"); }

std::shared_ptr<ZPButton> ZPFakeButton::target() const {
    // The locked pointer keeps the button alive until the forwarded handler returns.
    std::shared_ptr<ZPButton> button = handleTo.lock();
    if (!button || !button->isUserInteractionEnabled()) return nullptr;
    return button;
}

// The cover has no behaviour of its own: it neither runs the sprite's handlers nor looks at the
// touch, the button decides everything.
void ZPFakeButton::touchesBegan(const TouchSet& touches) {
    if (const auto button = target()) button->touchesBegan(touches);
}

void ZPFakeButton::touchesMoved(const TouchSet& touches) {
    if (const auto button = target()) button->touchesMoved(touches);
}

void ZPFakeButton::touchesEnded(const TouchSet& touches) {
    if (const auto button = target()) button->touchesEnded(touches);
}

void ZPFakeButton::touchesCancelled(const TouchSet& touches) {
    if (const auto button = target()) button->touchesCancelled(touches);
}
