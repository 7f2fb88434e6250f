#include "dev/QVLGameSupporterGallery.h"

#include <string>

#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKScene.h"
#include "zpsdk/Display.h"
#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPButton.h"

namespace {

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
        leaves->setZPosition(static_cast<float>(kStackShadowZ + 1));
        leaves->emitLeaves(4, false);
        leaves_ = leaves;
    }
    status_ = std::dynamic_pointer_cast<SKLabelNode>(root.childNode("//galleryStatus"));

    std::weak_ptr<SKNode> weakSelf = self();
    for (int i = 0; i < kQVLNoGameSupporterIndex; ++i) {
        const auto type = static_cast<QVLGameSupporterType>(i);
        const std::string raw(rawValue(type));
        auto sprite = std::dynamic_pointer_cast<SKSpriteNode>(root.childNode("//open_" + raw));
        if (!sprite) continue;
        ZPButton::makeButton(sprite, "hoverName", true, [weakSelf, type, raw] {
            auto self = std::static_pointer_cast<QVLGameSupporterGallery>(weakSelf.lock());
            if (!self) return;
            std::shared_ptr<SKNode> leaves = self->leaves_.lock();
            QVLGameSupporter::showInStack(*self, self->layer_, leaves, kStackShadowZ, type,
                                          [weakSelf, raw](const Value& result) {
                                              const std::string line = raw + " ended with " + describe(result);
                                              Console::line("popup gallery: " + line);
                                              auto me = std::static_pointer_cast<QVLGameSupporterGallery>(weakSelf.lock());
                                              if (!me) return;
                                              if (auto label = me->status_.lock()) label->setText(line);
                                          });
        });
    }
    setUpToggle("//toggleReady", ZPRewarded::kDebugVideoReadyKey, false);
    setUpToggle("//toggleReward", ZPRewarded::kDebugVideoRewardedKey, true);
    setUpToggle("//toggleFails", ZPRewarded::kDebugPresentFailsKey, false);
}

void QVLGameSupporterGallery::setUpToggle(const char* nodeName, const char* settingKey, bool defaultOn) {
    auto button = std::dynamic_pointer_cast<ZPButton>(scene()->childNode(nodeName));
    if (!button) return;
    UserDefaults& store = UserDefaults::standard();
    const bool on = store.object(settingKey) ? store.boolean(settingKey) : defaultOn;
    button->setState(on, "");
    std::weak_ptr<ZPButton> weakButton = button;
    const std::string key = settingKey;
    button->setUpWithHoverKey("hoverName", [weakButton, key, defaultOn] {
        auto b = weakButton.lock();
        if (!b) return;
        UserDefaults& defaults = UserDefaults::standard();
        const bool now = !(defaults.object(key) ? defaults.boolean(key) : defaultOn);
        defaults.set(key, Value(now));
        defaults.synchronize();
        b->setState(now, "");
        Console::line("popup gallery: " + key + " " + (now ? "on" : "off"));
    });
}
