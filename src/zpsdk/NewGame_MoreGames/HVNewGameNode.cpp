/*
 * Puts the content of a scene file where a placeholder stands and turns its sprites into buttons
 * that open store pages. setUpNewGame restores the remembered identifier and icon, then starts a
 * lookup whose answer runs through handleLookup and useIconAddress to showIcon, and from there to
 * updateDisplay on the main queue. Failed lookups and downloads also end in showIcon, so the
 * remembered icon can stand in for a new one. The storage keys come from virtual methods, which
 * lets a subclass run the same steps on its own stored values.
 */
#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"

#include "OtherFiles/Scripts/Labels/SKDropShadowLabelNode.h"
#include "platform/app/UIViewController.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKScene.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Analytics.h"
#include "platform/services/SystemLog.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/NewGame_MoreGames/HVAPIClient.h"
#include "zpsdk/ZPButton.h"
#include "zpsdk/ZPStorePage.h"

namespace {

bool userDataIsTrue(const SKNodePtr& node, const char* key) {
    const DictionaryPtr data = node ? node->userDataIfAny() : nullptr;
    // A missing node, missing user data and a missing key all count as false.
    return data && data->boolean(key).value_or(false);
}

SKTexturePtr textureOf(const UIImage& image) {
    // An image without pixels gives no texture, which updateDisplay treats like having no icon.
    if (!image.hasBitmap()) return nullptr;
    return SKTexture::fromRGBA(image.pixelWidth(), image.pixelHeight(), image.rgba(), image.scale());
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------

bool HVNewGameNode::build(HVNewGameNode& node, const SKNodePtr& atPlace, std::string_view fileNamed,
                          bool hideMainNode) {
    const std::shared_ptr<SKScene> file = SceneLoader::loadScene(fileNamed);
    if (!file) return false;
    const SKNodePtr content = file->childNode("mainNode");
    if (!content) return false;
    // The labels must be converted while the content still hangs in the file's tree; once it is
    // detached below, a search from the file would no longer reach them.
    for (const SKNodePtr& found : file->findAll(".//SKLabelNode"))
        if (auto label = std::dynamic_pointer_cast<SKLabelNode>(found)) convertDropShadowIfNeed(label, "shadowConfig");

    content->removeFromParent();
    if (hideMainNode) content->setHidden(true);
    content->setPaused(false);
    node.mainNode = content;
    node.addChild(content);

    node.setPosition(atPlace->position());
    node.setZPosition(atPlace->zPosition());
    node.setName(atPlace->name());
    // The node becomes a sibling of the placeholder, so the copied position means the same spot.
    // shared_from_this requires that a shared pointer already owns the node. Without a parent the
    // node is still built, but stands in no tree.
    if (const SKNodePtr parent = atPlace->parentPtr()) parent->addChild(node.shared_from_this());
    return true;
}

std::shared_ptr<HVNewGameNode> HVNewGameNode::create(const SKNodePtr& atPlace, std::string_view fileNamed) {
    if (builder) return atPlace ? builder(atPlace, std::string(fileNamed)) : nullptr;
    if (!atPlace) return nullptr;
    auto node = SKNode::make<HVNewGameNode>();
    if (!build(*node, atPlace, fileNamed, true)) return nullptr;
    // Comes after construction because the set-up takes weak references to the node, which need an
    // owning shared pointer.
    node->setUpNewGame();
    return node;
}

HVNewGameNode::~HVNewGameNode() { Console::line("deinit HVNewGameNode"); }

// ---- Properties ----------------------------------------------------------------------------------

bool HVNewGameNode::scaleActionEnable() const {
    // A value set in code wins over the content's user data, and without either the effect is on.
    if (_scaleActionEnable) return *_scaleActionEnable;
    const DictionaryPtr data = mainNode ? mainNode->userDataIfAny() : nullptr;
    if (data)
        if (auto value = data->boolean("scaleActionEnable")) return *value;
    return true;
}

std::string HVNewGameNode::gameName() const {
    // The name set during this run comes first, then the one stored by an earlier run, then empty
    // text.
    if (_gameName) return *_gameName;
    if (auto stored = UserDefaults::standard().object(kHVUserDefaultNewGameName()); stored && stored->isText())
        return *stored->asText();
    return "";
}

void HVNewGameNode::setGameName(std::string name) {
    auto& defaults = UserDefaults::standard();
    defaults.set(kHVUserDefaultNewGameName(), Value(name));
    defaults.synchronize();
    // Moved from last, since the stored value above is still made from it.
    _gameName = std::move(name);
}

std::optional<UIImage> HVNewGameNode::cachedIcon() const {
    return HVAPIClient::loadImage(kHVDocumentNewGameSavedImage());
}

// ---- Set-up and lookup -------------------------------------------------------------------------

void HVNewGameNode::setUpNewGame() {
    if (mainNode) {
        const std::weak_ptr<HVNewGameNode> weak = weakAs<HVNewGameNode>();
        // The buttons sit in this node's own tree, so a strong reference in their closures would
        // form a cycle and the node would never be freed.
        const auto tapped = [weak] {
            if (auto self = weak.lock()) self->newGameTapped();
        };
        if (auto holder = mainNode->childNodeAs<SKSpriteNode>(".//holderFrame"))
            button = ZPButton::makeButton(holder, "hoverName", true, tapped);
        if (auto play = mainNode->childNodeAs<SKSpriteNode>(".//btnPlayNewGame"))
            ZPButton::makeButton(play, "hoverName", true, tapped);
        if (auto ourGames = mainNode->childNodeAs<SKSpriteNode>(".//btnPlayOurGames"))
            ZPButton::makeButton(ourGames, "hoverName", true, [weak] {
                if (weak.lock()) openAppStorePage(ourGamesAppId);
            });
    }
    // The remembered identifier gives a tap a page to open even if the lookup brings nothing new.
    if (auto stored = UserDefaults::standard().object(kHVUserDefaultNewGameAppID()); stored && stored->isText())
        appId = *stored->asText();
    icon = cachedIcon();
    if (!mainNode) return;
    // The content stays out of sight until updateDisplay has a texture for it.
    mainNode->setHidden(true);
    loadGameInfo();
}

void HVNewGameNode::loadGameInfo() {
    const auto info = HVAppConfig::newGameInfo();
    // Without a configured game no lookup starts and showIcon is not called, so the content stays
    // hidden even when an icon is cached.
    if (!info) return;
    const std::weak_ptr<HVNewGameNode> weak = weakAs<HVNewGameNode>();
    HVAPIClient::lookup(info->bundleIdentifier, [weak, name = info->name](DictionaryPtr reply) {
        MainQueue::main().asyncFromAnyThread([weak, name, reply] {
            if (auto self = weak.lock()) self->handleLookup(reply, name);
        });
    });
}

void HVNewGameNode::handleLookup(const DictionaryPtr& reply, const std::optional<std::string>& remoteName) {
    const DictionaryPtr result = HVAPIClient::firstResult(reply);
    const auto storeId = result ? HVAPIClient::trackId(*result) : std::nullopt;
    const auto address = result ? result->text("artworkUrl512") : std::nullopt;
    const auto storeName = result ? result->text("trackName") : std::nullopt;
    // All three values are required, the store's name too, even when the configuration brings a
    // name of its own. If one is missing, nothing stored changes and the remembered game is shown.
    if (!storeId || !address || !storeName) {
        showIcon();
        return;
    }
    // The configured name takes precedence over the store's.
    setGameName(remoteName ? *remoteName : *storeName);
    appId = *storeId;
    UserDefaults::standard().set(kHVUserDefaultNewGameAppID(), Value(appId));
    useIconAddress(*address);
}

void HVNewGameNode::useIconAddress(const std::string& address) {
    const auto stored = UserDefaults::standard().string(kHVUserDefaultNewGameImageURL());
    // The same address as last time means the saved file is current, so it is read from disk and
    // nothing is downloaded.
    if (stored && *stored == address) {
        icon = cachedIcon();
        showIcon();
        return;
    }
    if (!HVAPIClient::isValidURL(address)) {
        showIcon();
        return;
    }
    Console::line("Download Started");
    const std::weak_ptr<HVNewGameNode> weak = weakAs<HVNewGameNode>();
    HVAPIClient::downloadImage(address, [weak, address](std::optional<UIImage> image, bool failed) {
        auto self = weak.lock();
        if (!self) return;
        if (!image || failed) {
            self->showIcon();
            SystemLog::log("GameIcon Download Error " + Url::printable(address));
            return;
        }
        // The address is remembered only with its file, or a later answer would take the missing
        // file for current and never fetch the icon again.
        if (HVAPIClient::saveImage(*image, self->kHVDocumentNewGameSavedImage()))
            UserDefaults::standard().set(self->kHVUserDefaultNewGameImageURL(), Value(address));
        // Moved only after saveImage has read it. The icon is used for this run even when saving
        // failed.
        self->icon = std::move(image);
        self->showIcon();
    });
}

// ---- Display -----------------------------------------------------------------------------------

void HVNewGameNode::showIcon() {
    const std::weak_ptr<HVNewGameNode> weak = weakAs<HVNewGameNode>();
    // Callers may be on another thread, while the nodes are changed on the main queue.
    MainQueue::main().asyncFromAnyThread([weak] {
        if (auto self = weak.lock()) self->updateDisplay();
    });
}

void HVNewGameNode::updateDisplay() {
    if (!mainNode) return;
    if (auto sprite = mainNode->childNodeAs<SKSpriteNode>(".//newGameImage")) {
        // The icon in memory is preferred and the saved file is the fallback. If neither gives a
        // texture, the content is hidden and the name label is left alone.
        std::optional<UIImage> image = icon ? icon : cachedIcon();
        const SKTexturePtr texture = image ? textureOf(*image) : nullptr;
        if (!texture) {
            mainNode->setHidden(true);
            return;
        }
        sprite->setTexture(texture);
        mainNode->setHidden(false);
        mainNode->setPaused(false);
        // Optional entrance, 1.3 s in all: a wait of 1.0 s, then 0.2 s growing to 1.1 while the
        // fade takes the first 0.1 s, then 0.1 s back to normal size. Its last step starts the
        // repeating pulse.
        if (userDataIsTrue(mainNode, "appearActionEnable")) {
            const std::weak_ptr<HVNewGameNode> weak = weakAs<HVNewGameNode>();
            mainNode->setAlpha(0);
            mainNode->run(SKAction::sequence({
                SKAction::wait(1.0),
                SKAction::group({SKAction::fadeIn(0.1), SKAction::scaleTo(1.1, 0.2)}),
                SKAction::scaleTo(1.0, 0.1),
                SKAction::run([weak] {
                    if (auto self = weak.lock()) self->runEffectAction();
                }),
            }));
        }
    }
    // Also reached when the content has no image sprite, so a layout with text only still gets its
    // name.
    if (auto label = mainNode->childNodeAs<SKLabelNode>(".//lbName")) label->setText(gameName());
}

void HVNewGameNode::runEffectAction() {
    // Asked again on every round, so switching the effect off lets the current round finish and
    // starts no other.
    if (!scaleActionEnable()) return;
    removeActionForKey(kEffectActionKey);
    const std::weak_ptr<HVNewGameNode> weak = weakAs<HVNewGameNode>();
    // The action restarts itself instead of repeating forever, so that each round draws a new
    // wait. A draw of 0.5 gives 4 + 2 x 0.5 = 5 s, followed by 0.6 s of scaling that ends at
    // normal size.
    run(SKAction::sequence({
            SKAction::wait(4.0 + 2.0 * Random::unitClosed()),
            SKAction::scaleTo(1.3, 0.2),
            SKAction::scaleTo(0.9, 0.1),
            SKAction::scaleTo(1.15, 0.2),
            SKAction::scaleTo(1.0, 0.1),
            SKAction::run([weak] {
                if (auto self = weak.lock()) self->runEffectAction();
            }),
        }),
        kEffectActionKey);
}

void HVNewGameNode::newGameTapped() {
    Analytics::logEvent("click_on_newgamenode");
    // The identifier is the latest looked up or else the remembered one; the view controller is
    // held weakly and may be null here.
    openAppStorePage(appId, topMostViewController.lock());
}
