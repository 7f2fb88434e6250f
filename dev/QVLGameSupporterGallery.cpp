/*
 * Waits for its scene to be in a view, then gives the scene the design size and wires the page
 * once. Each sprite named after a popup kind becomes a button that opens that popup, and the
 * popup's answer goes to the console and the status label. Three toggles read and write the ad
 * client settings that the popups' videos depend on. Callbacks hold the page and its buttons
 * weakly, since they can run after the page is gone.
 */
#include "dev/QVLGameSupporterGallery.h"

#include <string>

#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "platform/foundation/Console.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKScene.h"
#include "platform/services/AdClients.h"
#include "zpsdk/Display.h"
#include "zpsdk/ZPButton.h"

namespace {

// Only a boolean is spelled out; null reads "no result", and a number or text is reported just as
// "a result".
std::string describe(const Value& result) {
    if (result.isBool()) return *result.asBool() ? "true" : "false";
    return result.isNull() ? "no result" : "a result";
}

}  // namespace

void QVLGameSupporterGallery::registerClasses() {
    static const bool registered = [] {
        ClassRegistry::registerClass("QVLGameSupporterGallery", "SKNode",
                                     [] { return SKNode::make<QVLGameSupporterGallery>(); });
        return true;
    }();
    (void)registered;
}

void QVLGameSupporterGallery::advance(double) {
    SKScene* scene = this->scene();
    // Polled on each frame because the set-up needs both the scene and its view; once it has run,
    // the flag ends the polling.
    if (pageReady_ || !scene || !scene->view()) return;
    pageReady_ = true;
    // The game's own canvas: 768 x 1024, or 768 x 1248 on elongated phones.
    scene->setSize(Display::designSize());
    setUpPage();
}

void QVLGameSupporterGallery::setUpPage() {
    SKScene& root = *scene();
    if (auto leaves = std::dynamic_pointer_cast<QVLLeavesNode>(root.childNode("//leavesNode"))) {
        leaves->fallingEffectName = "QVLLeavesFalling.sks";
        leaves->fallingEffect_BundleName = "QVLLeavesBundle.sks";
        // 35 + 1 = 36, one step above the stack's shadow layer, so the leaves are drawn over it.
        leaves->setZPosition(static_cast<float>(kStackShadowZ + 1));
        leaves->emitLeaves(4, false);
        leaves_ = leaves;
    }
    status_ = std::dynamic_pointer_cast<SKLabelNode>(root.childNode("//galleryStatus"));

    std::weak_ptr<SKNode> weakSelf = self();
    // Relies on the kinds being numbered from 0 without gaps up to kQVLNoGameSupporterIndex, which
    // itself is not a kind.
    for (int i = 0; i < kQVLNoGameSupporterIndex; ++i) {
        const auto type = static_cast<QVLGameSupporterType>(i);
        // An owned copy, because the callbacks below keep the name long after this loop has ended.
        const std::string raw(rawValue(type));
        auto sprite = std::dynamic_pointer_cast<SKSpriteNode>(root.childNode("//open_" + raw));
        if (!sprite) continue;
        ZPButton::makeButton(sprite, "hoverName", true, [weakSelf, type, raw] {
            auto self = std::static_pointer_cast<QVLGameSupporterGallery>(weakSelf.lock());
            if (!self) return;
            // Looked up at the tap and not at set-up; a page without leaves passes a null pointer.
            std::shared_ptr<SKNode> leaves = self->leaves_.lock();
            QVLGameSupporter::showInStack(*self, self->layer_, leaves, kStackShadowZ, type,
                                          [weakSelf, raw](const Value& result) {
                                              const std::string line = raw + " ended with " + describe(result);
                                              // Written before the page is looked up, so the
                                              // answer reaches the console even when the page has
                                              // gone in the meantime.
                                              Console::line("popup gallery: " + line);
                                              auto me = std::static_pointer_cast<QVLGameSupporterGallery>(weakSelf.lock());
                                              if (!me) return;
                                              if (auto label = me->status_.lock()) label->setText(line);
                                          });
        });
    }
    // The stand-in ad clients' own controls, for this run only: the page starts from the
    // development settings and writes nothing anywhere.
    AdClientSettings::setRewardedFill(std::nullopt);
    AdClientSettings::setRewardedPaysOverride(std::nullopt);
    AdClientSettings::setRewardedPresentFailsOverride(std::nullopt);
    // Wired after the three resets above, because setUpToggle calls read at once to choose the
    // button's first look. This one asks for the outcome of a load, so the button shows what a
    // request would really get.
    setUpToggle(
        "//toggleReady", "video ready",
        [] { return AdClientSettings::loadOutcome(AdNetworkId::AdMob, AdFormat::RewardedVideo).fills; },
        [](bool on) { AdClientSettings::setRewardedFill(on); });
    setUpToggle("//toggleReward", "video pays", [] { return AdClientSettings::rewardedPays(); },
                [](bool on) { AdClientSettings::setRewardedPaysOverride(on); });
    setUpToggle("//toggleFails", "presenting fails", [] { return AdClientSettings::rewardedPresentFails(); },
                [](bool on) { AdClientSettings::setRewardedPresentFailsOverride(on); });
}

// The setting itself is the only state: every tap reads it again, writes the opposite and then
// shows that. If read gives false, write gets true and the button turns on, even if something else
// changed the setting since the last tap.
void QVLGameSupporterGallery::setUpToggle(const char* nodeName, const char* caption, std::function<bool()> read,
                                          std::function<void(bool)> write) {
    auto button = std::dynamic_pointer_cast<ZPButton>(scene()->childNode(nodeName));
    if (!button) return;
    button->setState(read(), "");
    // The button stores this handler, so a shared pointer to the button inside it would keep the
    // button alive for ever.
    std::weak_ptr<ZPButton> weakButton = button;
    button->setUpWithHoverKey("hoverName", [weakButton, what = std::string(caption), read, write] {
        auto b = weakButton.lock();
        if (!b) return;
        const bool now = !read();
        write(now);
        b->setState(now, "");
        Console::line("popup gallery: " + what + " " + (now ? "on" : "off"));
    });
}
