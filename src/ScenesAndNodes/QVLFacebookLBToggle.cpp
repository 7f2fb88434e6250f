/*
 * Switches a leaderboard tab between its two looks, keeping the texture, the touch setting and the
 * enable flag in step so that the chosen tab ignores touches.
 */
#include "ScenesAndNodes/QVLFacebookLBToggle.h"

#include "platform/scene/ClassRegistry.h"

void QVLFacebookLBToggle::registerClasses() {
    static const bool registered = [] {
        ClassRegistry::registerClass("QVLFacebookLBToggle", "SKSpriteNode",
                                     [] { return SKNode::make<QVLFacebookLBToggle>(); });
        return true;
    }();
    (void)registered;
}

void QVLFacebookLBToggle::setUp(Action newAction) {
    setUserInteractionEnabled(true);
    action = std::move(newAction);
    // The texture shown now is taken as the normal look, so this has to run before showChosen
    // changes it.
    textureNormal = texture();
    textureDisable = texture();
    if (const DictionaryPtr data = userDataIfAny())
        if (const auto offImage = data->text(kOffImageKey)) textureDisable = SKTexture::imageNamed(*offImage);
}

void QVLFacebookLBToggle::showChosen() {
    setTexture(textureDisable);
    setUserInteractionEnabled(false);
    enable = false;
}

void QVLFacebookLBToggle::showChoosable() {
    setTexture(textureNormal);
    setUserInteractionEnabled(true);
    enable = true;
}

void QVLFacebookLBToggle::touchesBegan(const TouchSet& touches) {
    SKSpriteNode::touchesBegan(touches);
    if (!enable || !action) return;
    // A copy: the action may replace the tab's action while it runs.
    const Action run = action;
    // The action may also drop the tab itself; this reference keeps the node alive until the call
    // has returned.
    const auto keepAlive = weak_from_this().lock();
    run();
}
