/*
 * Builds a strip of game buttons from a scene file, fills each with an icon and a fitted name, and
 * reveals the strip once every button has its icon. create collects the buttons, attaches the
 * strip beside the given place, registers it as the manager's listener and makes a first pass;
 * each later icon runs updateGame and showWhenAllReady again. A button's number is its index in
 * gameNodes, in gameNodesAreReady and in the manager's lists, so these must stay in step.
 */
#include "zpsdk/NewGame_MoreGames/HVMoreGamesNode.h"

#include <utility>

#include "platform/foundation/Console.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKScene.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Analytics.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"  // ourGamesAppId
#include "zpsdk/ZPButton.h"
#include "zpsdk/ZPStorePage.h"

namespace {

constexpr const char* kHoverKey = "hoverName";

// Characters as the player sees them: UTF-8 continuation bytes do not count.
size_t characterCount(std::string_view text) {
    size_t n = 0;
    // A byte of the form 10xxxxxx continues a character: "é" is 0xC3 0xA9, of which only the first
    // is counted.
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The words of a name, split at every space and every hyphen; empty words are kept.
std::vector<std::string> wordsOf(const std::string& name) {
    // Starts with one empty word, so words[0] exists even for an empty name. "A - B" gives "A",
    // "", "", "B".
    std::vector<std::string> words(1);
    for (const char c : name) {
        if (c == ' ' || c == '-')
            words.emplace_back();
        else
            words.back() += c;
    }
    return words;
}

}  // namespace

std::shared_ptr<HVMoreGamesNode> HVMoreGamesNode::create(const SKNodePtr& atPlace, std::string_view fileNamed,
                                                         std::weak_ptr<HVMoreGamesDelegate> delegate) {
    // A set builder replaces the whole construction below; a null place gives null either way.
    if (builder) return atPlace ? builder(atPlace, std::string(fileNamed), std::move(delegate)) : nullptr;
    if (!atPlace) return nullptr;

    auto strip = SKNode::make<HVMoreGamesNode>();
    const SKNodePtr file = SceneLoader::loadNode(fileNamed);
    if (!file) {
        Console::line("Warring: create HVMoreGamesNode failed, because can't not found the scene " +
                      std::string(fileNamed) + " ");
        return nullptr;
    }
    if (SKNodePtr content = file->childNode("mainNode")) {
        // The local pointer keeps the content alive while it changes parents.
        content->removeFromParent();
        content->setPaused(false);
        strip->mainNode = content;
        strip->addChild(content);
    }
    strip->delegate = std::move(delegate);
    strip->setPosition(atPlace->position());
    strip->setZPosition(atPlace->zPosition());
    strip->setName(atPlace->name());

    strip->setUpGameNodes();
    // Checked before the strip joins the scene or becomes the listener, so a failed creation
    // leaves both as they were.
    if (strip->gameNodes.empty()) {
        Console::line("Warring: create HVMoreGamesNode failed, because no game_ node found. maybe the scene " +
                      std::string(fileNamed) + " is wrong format");
        return nullptr;
    }

    // The place lends its position, depth and name and stays in the tree. If it has no parent, the
    // strip is returned unattached.
    if (const SKNodePtr parent = atPlace->parentPtr()) parent->addChild(strip);
    strip->setHidden(true);
    strip->setAlpha(0);

    HVMoreGameManager::shared()->listener = strip;
    for (size_t i = 0; i < strip->gameNodes.size(); ++i) strip->updateGame(static_cast<int>(i));
    // When all icons are already on file the strip shows at once, so the delegate can be called
    // before create has returned.
    strip->showWhenAllReady();
    return strip;
}

HVMoreGamesNode::~HVMoreGamesNode() { Console::line("deinit HVMoreGamesNode"); }

void HVMoreGamesNode::setUpGameNodes() {
    // The strip holds the buttons and the buttons hold their handlers; a strong pointer here would
    // close a cycle. It also means a shared_ptr must already own the strip.
    const std::weak_ptr<HVMoreGamesNode> weakSelf = std::static_pointer_cast<HVMoreGamesNode>(shared_from_this());

    if (auto ourGames = childNodeAs<SKSpriteNode>(".//btnPlayOurGames"))
        ZPButton::makeButton(ourGames, kHoverKey, true, [] { openAppStorePage(ourGamesAppId); });

    if (mainNode) {
        // Numbering starts at 0 and ends at the first gap: game_0, game_1 and game_3 give two
        // buttons.
        for (int i = 0;; ++i) {
            auto sprite = mainNode->childNodeAs<SKSpriteNode>("//game_" + std::to_string(i));
            if (!sprite) break;
            auto button = ZPButton::makeButton(sprite, kHoverKey, true, [weakSelf, i] {
                if (auto self = weakSelf.lock()) self->gameTapped(i);
            });
            gameNodes.push_back(std::move(button));
        }
    }
    gameNodesAreReady.assign(gameNodes.size(), false);
}

void HVMoreGamesNode::updateGame(int index) {
    if (index < 0 || static_cast<size_t>(index) >= gameNodes.size()) return;
    const auto i = static_cast<size_t>(index);
    const auto list = HVMoreGameManager::shared();
    const HVMoreGameManager::Icon icon = list->icon(index);
    // Readiness depends on the icon alone. A button beyond the end of the manager's list gets
    // none, so a scene with more buttons than games keeps the strip hidden.
    if (!icon) {
        gameNodesAreReady[i] = false;
        return;
    }
    if (auto iconSprite = gameNodes[i]->childNodeAs<SKSpriteNode>("icon"))
        iconSprite->setTexture(
            SKTexture::fromRGBA(icon->pixelWidth(), icon->pixelHeight(), icon->rgba(), icon->scale()));
    std::string name;
    if (i < list->gameNames.size())
        name = list->gameNames[i];
    else
        Console::line("out of range");
    fitGameName(name, index);
    gameNodesAreReady[i] = true;
}

void HVMoreGamesNode::gameTapped(int index) {
    Analytics::logEvent("click_on_moregamenode");
    const auto list = HVMoreGameManager::shared();
    std::string storeId;
    // Read at the moment of the tap, so an identifier that arrived after the button was made is
    // used.
    if (index >= 0 && static_cast<size_t>(index) < list->appIDs.size())
        storeId = list->appIDs[static_cast<size_t>(index)];
    else
        Console::line("out of range");
    openAppStorePage(storeId, topMostViewController.lock());
}

// Takes whole words while they fit, then shrinks long results. "Hex Bloom Garden Deluxe" grows to
// 4, 10 and 17 characters with the leading space; "Deluxe" would reach 23, so the text is " Hex
// Bloom Garden" at scale 12/17, about 0.71. A first word of more than 20 characters leaves the
// label empty.
void HVMoreGamesNode::fitGameName(const std::string& name, int index) {
    if (index < 0 || static_cast<size_t>(index) >= gameNodes.size()) return;
    auto label = gameNodes[static_cast<size_t>(index)]->childNodeAs<SKLabelNode>("lbName");
    if (!label) return;

    const std::vector<std::string> words = wordsOf(name);
    std::string text;
    size_t length = 0;
    if (characterCount(words[0]) <= 20) {
        text = " " + words[0];
        length = 1 + characterCount(words[0]);
        for (size_t w = 1; w < words.size(); ++w) {
            const size_t n = characterCount(words[w]);
            // Stops at the first word that does not fit, so a shorter one after it is not pulled
            // forward. The joining space is not in the test, so the text can reach 21 characters.
            if (length + n >= 21) break;
            text += " " + words[w];
            length += n + 1;
        }
    }
    label->setText(text);
    // Set for short names as well, so a label shrunk earlier returns to full size.
    label->setScale(length >= 13 ? 12.0 / static_cast<double>(length) : 1.0);
}

void HVMoreGamesNode::showMoreGames() {
    // An icon arriving while the strip is visible comes through here too; it must neither restart
    // the fade nor tell the delegate again.
    if (isShowing) return;
    isShowing = true;
    removeAllActions();
    setHidden(false);
    auto fade = SKAction::fadeIn(kFadeInSeconds);
    fade->setTimingMode(SKActionTimingMode::EaseOut);
    run(fade);
    if (auto d = delegate.lock()) d->moreGamesNodeDidShow();
}

// Stopping the actions keeps a running fade from raising the alpha again, and alpha 0 gives the
// next fade its starting point.
void HVMoreGamesNode::hideMoreGames() {
    isShowing = false;
    removeAllActions();
    setHidden(true);
    setAlpha(0);
}

void HVMoreGamesNode::showWhenAllReady() {
    // Without this, a strip with no buttons would count as all ready and be shown.
    if (gameNodes.empty()) return;
    for (size_t i = 0; i < gameNodesAreReady.size(); ++i)
        if (!gameNodesAreReady[i]) updateGame(static_cast<int>(i));
    bool allReady = true;
    for (const bool ready : gameNodesAreReady) allReady = allReady && ready;
    if (allReady)
        showMoreGames();
    else
        hideMoreGames();
}

void HVMoreGamesNode::moreGameIconDidDownload(int index) {
    // Needed even for a ready button, whose picture may have been replaced; showWhenAllReady
    // refreshes only those not ready. An index beyond the buttons is ignored.
    updateGame(index);
    showWhenAllReady();
}
