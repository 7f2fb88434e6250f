/*
 * Shows the friends leaderboard for one mode at a time: the player and the friends with a score,
 * best first, in a scrolling list, plus a separate panel for the player. The row template is kept
 * as JSON while the scene file is read, initUI prepares the panel, the tabs and the scroll area,
 * and a visit or a tab choice goes through reloadLeaderboard, which ranks the entries and fills
 * the rows. Rows are built on demand and reused, so old content has to be overwritten or hidden.
 * Avatars arrive through callbacks, and avatarSlots_ remembers whose face each sprite is waiting
 * for.
 */
#include "ScenesAndNodes/QVLFacebookLeaderBoardObject.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "OtherFiles/Scripts/Labels/SKDropShadowLabelNode.h"
#include "OtherScripts/CustomScrollView.h"
#include "OtherScripts/ZPScrollView.h"
#include "ScenesAndNodes/QVLFacebookLBToggle.h"
#include "ScenesAndNodes/QVLHomeObject.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "libs_oxmira/ZPFakeButton.h"
#include "platform/app/UIImage.h"
#include "platform/foundation/Console.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SceneLoader.h"
#include "player/QVLFirebaseConfig.h"
#include "player/QVLSoundManager.h"
#include "player/QVLUserData.h"
#include "social/FacebookAccountManager.h"
#include "social/QVLGlobalFeature.h"
#include "social/UserProfile.h"
#include "zpsdk/ZPButton.h"

namespace {

constexpr float kBackCoverZ = 2;
constexpr CGSize kDefaultScrollArea{768, 1024};
constexpr const char* kBestStampPrefix = "beststamp";

// The node that holds a row's or the panel's content: its crop node when it has one.
SKNodePtr contentOf(const SKNodePtr& node) {
    if (!node) return nullptr;
    if (auto crop = node->childNode("cropNode")) return crop;
    return node;
}

void setLabelText(const SKNodePtr& content, const char* name, const std::string& text) {
    if (auto label = content->childNodeAs<SKLabelNode>(name)) label->setText(text);
}

// Puts a crop node named "cropNode" at the mask's place in the node, the mask at its origin as the
// crop node's mask, and every other child of the node inside it. `beforeMasking` runs once the
// crop node is in place and before the children move (the rows convert their labels there).
void cropByMask(const SKNodePtr& node, bool takeMaskZ, const std::function<void()>& beforeMasking = nullptr) {
    auto mask = node->childNodeAs<SKSpriteNode>("mask");
    if (!mask) {
        // Without a mask nothing is wrapped, but the caller's step still runs, so a row is placed
        // and its labels are converted either way.
        if (beforeMasking) beforeMasking();
        return;
    }
    auto crop = SKNode::make<SKCropNode>();
    crop->setName("cropNode");
    crop->setPosition(mask->position());
    if (takeMaskZ) crop->setZPosition(mask->zPosition());
    node->addChild(crop);
    // Detached here so that the loop below does not move it into the crop node as ordinary
    // content; its position is zeroed because the crop node has taken over its place.
    mask->removeFromParent();
    mask->setPosition({0, 0});
    if (beforeMasking) beforeMasking();
    crop->setMaskNode(mask);
    const std::vector<SKNodePtr> children = node->children();  // adding moves them out of node
    for (const SKNodePtr& child : children)
        if (child != crop) crop->addChild(child);
}

}  // namespace

// The row template as the scene file describes it; every row is built from it.
struct QVLFacebookLeaderBoardObject::RowJson {
    nlohmann::json object;
};

QVLFacebookLeaderBoardObject::QVLFacebookLeaderBoardObject()
    : scrollViewCropNode(SKNode::make<SKCropNode>()), scrollViewMoveableNode(SKNode::make<SKNode>()) {}

QVLFacebookLeaderBoardObject::~QVLFacebookLeaderBoardObject() = default;

void QVLFacebookLeaderBoardObject::registerClasses() {
    static const bool registered = [] {
        QVLFacebookLBToggle::registerClasses();
        ClassRegistry::registerClass(
            "QVLFacebookLeaderBoardObject", "QVLObject", [] { return SKNode::make<QVLFacebookLeaderBoardObject>(); },
            {}, [](SKNode& node, SceneReader& in) {
                auto* screen = dynamic_cast<QVLFacebookLeaderBoardObject*>(&node);
                if (!screen) return;
                // The template is the child "scoreInView" of the child "scrollView".
                const auto named = [](const nlohmann::json& parent, const char* name) -> const nlohmann::json* {
                    const auto children = parent.find("children");
                    if (children == parent.end() || !children->is_array()) return nullptr;
                    for (const auto& child : *children)
                        if (child.is_object() && child.value("name", std::string()) == name) return &child;
                    return nullptr;
                };
                // Rows are built long after loading, so the template is copied out of the reader's
                // JSON rather than pointed to. A scene without it still loads and leaves rowJson_
                // empty.
                if (const auto* scrollView = named(in.json(), "scrollView"))
                    if (const auto* row = named(*scrollView, "scoreInView"))
                        screen->rowJson_ = std::make_shared<RowJson>(RowJson{*row});
            });
        return true;
    }();
    (void)registered;
}

std::weak_ptr<QVLFacebookLeaderBoardObject> QVLFacebookLeaderBoardObject::weakScreen() {
    return std::static_pointer_cast<QVLFacebookLeaderBoardObject>(shared_from_this());
}

// ---- Set-up --------------------------------------------------------------------------------------

void QVLFacebookLeaderBoardObject::initUI() {
    // A second pass would put the tabs into allModes twice and could record a loaded face as the
    // avatar's placeholder.
    if (didInitUI) return;
    didInitUI = true;
    QVLObject::initUI();
    objectType = QVLObjectType::gameover;  // the leaderboard shares the game-over kind
    const auto weak = weakScreen();

    if (uiNode) {
        for (const char* name : {"//FacebookLb_Btn_Home", "//FacebookLb_Btn_Close"}) {
            auto button = uiNode->childNodeAs<ZPButton>(name);
            if (!button) continue;
            button->setUpWithHoverKey(kHoverKey, [weak] {
                if (!weak.lock()) return;
                auto scene = QVLMainScene::shared();
                if (scene && scene->mainNode && scene->homeNode) scene->mainNode->presentObject(scene->homeNode, [] {});
            });
            if (auto cover = ZPFakeButton::make(button)) cover->setZPosition(kBackCoverZ);
        }
    }

    const std::pair<const char*, QVLGameMode> tabs[] = {{".//FacebookLb_Btn_Classic", QVLGameMode::classic},
                                                        {".//FacebookLb_Btn_Relax", QVLGameMode::relax}};
    for (const auto& [name, mode] : tabs) {
        auto tab = childNodeAs<QVLFacebookLBToggle>(name);
        if (!tab) continue;
        const std::weak_ptr<QVLFacebookLBToggle> weakTab = tab;
        // The tab owns this action, so it captures itself weakly to avoid a cycle. mode has an
        // explicit capture because a structured binding cannot be captured by name before C++20.
        tab->setUp([weak, weakTab, mode = mode] {
            QVLSoundManager::playSound(QVLSoundType::button);
            if (auto self = weak.lock()) self->selectTab(weakTab.lock(), mode);
        });
        // didPresent reloads whatever currentMode holds without touching the tabs, so the tab
        // marked here has to match the mode that field starts with.
        if (mode == QVLGameMode::classic) tab->showChosen();
        else tab->showChoosable();
        allModes.push_back(tab);
    }

    if (auto gameCenter = childNodeAs<ZPButton>("//FacebookLb_Btn_GameCenter"))
        gameCenter->setUpWithHoverKey(kHoverKey, [] { QVLGlobalFeature::leaderBoard(std::nullopt); });

    if ((inviteFriendButton = childNodeAs<ZPButton>("//FacebookLb_Btn_InviteFriend"))) {
        inviteFriendButton->setUpWithHoverKey(kHoverKey, [weak] {
            if (!weak.lock()) return;
            QVLScreenServices::shared().presentShareSheet(kShareText, nullptr, QVLFirebaseConfig::shareFBPath());
        });
    }

    if ((myScore = childNode("myScore"))) {
        cropByMask(myScore, false);
        // The texture from the scene file is noted before a face is shown; showAvatar puts it back
        // when the sprite is given to another person.
        if (auto avatar = contentOf(myScore)->childNodeAs<SKSpriteNode>("avatar"))
            avatarSlots_[avatar.get()].placeholder = avatar->texture();
    }

    auto scrollView = childNode("scrollView");
    if (!scrollView) return;
    scrollView->addChild(scrollViewCropNode);
    if (auto mask = scrollView->childNodeAs<SKSpriteNode>("scrollViewMask")) {
        mask->removeFromParent();
        scrollViewCropNode->setMaskNode(mask);
    }
    scrollViewCropNode->addChild(scrollViewMoveableNode);
    // The template node leaves the scene so that it is not seen as a row, but stays in
    // scoreInView: reloadLeaderboard reads the first row's position and the row distance from it.
    if ((scoreInView = scrollView->childNode("scoreInView"))) {
        scoreInView->removeFromParent();
        if (!rowJson_) Console::line("QVLFacebookLeaderBoardObject: the row template is not from a scene file; no rows");
    }
    bindScrollView();
}

// Points the one shared scroll view at this screen's list. Its frame takes the mask's size, or 768
// by 1024 without a mask, and it stays hidden until moveIn shows it. Without a shared view or a
// "scrollView" child nothing is bound.
void QVLFacebookLeaderBoardObject::bindScrollView() {
    const auto view = ZPScrollView::sharedScrollView();
    auto scrollView = childNode("scrollView");
    if (!view || !scrollView) return;
    auto mask = std::dynamic_pointer_cast<SKSpriteNode>(scrollViewCropNode->maskNode());
    const ZPScrollView handle(ScrollDirection::vertical, {0, 0}, {0, 0});  // refers to the shared one
    handle.setFrame(mask ? mask->size() : kDefaultScrollArea, scrollView->position());
    view->moveableNode = scrollViewMoveableNode;
    view->scrollViewDidScroll(*view);
    view->setHidden(true);
    view->setShowsVerticalScrollIndicator(false);
}

// ---- Coming and going ----------------------------------------------------------------------------

void QVLFacebookLeaderBoardObject::moveIn(CGPoint target, double seconds, Completion completion) {
    QVLObject::moveIn(target, seconds, std::move(completion));
    if (const auto view = ZPScrollView::sharedScrollView()) view->setHidden(false);
}

// Hides the shared scroll view right after the move is started, without waiting for the
// completion.
void QVLFacebookLeaderBoardObject::moveOut(CGPoint target, double seconds, Completion completion) {
    QVLObject::moveOut(target, seconds, std::move(completion));
    if (const auto view = ZPScrollView::sharedScrollView()) view->setHidden(true);
}

// No mode is passed, so a return to the screen refreshes the mode chosen last.
void QVLFacebookLeaderBoardObject::didPresent() { reloadLeaderboard(std::nullopt); }

void QVLFacebookLeaderBoardObject::selectTab(const std::shared_ptr<QVLFacebookLBToggle>& tab, QVLGameMode mode) {
    // The reset comes first, since it would otherwise undo the mark on the chosen tab.
    for (const auto& each : allModes)
        if (each) each->showChoosable();
    if (tab) tab->showChosen();
    reloadLeaderboard(mode);
}

// ---- The list ------------------------------------------------------------------------------------

std::optional<long long> QVLFacebookLeaderBoardObject::cloudScore(const UserProfile& profile) const {
    // nullopt means no cloud data or no integer for this mode, which differs from a stored 0:
    // playerScore falls back to the local best only for nullopt.
    if (!profile.firebaseData) return std::nullopt;
    const auto score = profile.firebaseData->integer(modeKey(kBestStampPrefix, currentMode));
    if (!score) return std::nullopt;
    return static_cast<long long>(*score);
}

long long QVLFacebookLeaderBoardObject::playerScore(const UserProfile& player) const {
    if (const auto score = cloudScore(player)) return *score;
    return QVLUserData::shared().bestStamp(currentMode);
}

void QVLFacebookLeaderBoardObject::reloadLeaderboard(std::optional<QVLGameMode> mode) {
    // The mode is stored before the early returns, so a choice made without a profile or while the
    // friends are still loading is kept for the later reload.
    if (mode) currentMode = *mode;
    FacebookAccountManager& manager = FacebookAccountManager::shared();
    const UserProfilePtr me = manager.myProfile();
    if (!me) return;
    if (!manager.myFriends()) {
        // The list waits for the friends; a failed request is asked again by the next visit.
        const auto weak = weakScreen();
        manager.fetchFriends([weak](bool) {
            if (auto self = weak.lock()) self->reloadLeaderboard(std::nullopt);
        });
        updateMyScore(me, 1);
        return;
    }

    // Best first; a friend never passes an entry with the same score, so the player stays ahead
    // of equal friends and equal friends keep their order.
    struct Entry {
        UserProfilePtr profile;
        long long score;
    };
    // The player starts the list and stays in it even with a score of 0, while friends need a
    // score above 0.
    std::vector<Entry> entries{{me, playerScore(*me)}};
    for (const UserProfilePtr& friendProfile : *manager.myFriends()) {
        if (!friendProfile) continue;
        const auto score = cloudScore(*friendProfile);
        if (!score || *score <= 0) continue;
        // Finds the first entry with a lower score and inserts in front of it. With the player at
        // 50 and friends at 70, 50 and 60 in that order, the list grows to 70, 50, then 70, 50,
        // 50, then 70, 60, 50, 50, and the player ranks third, ahead of the equal friend.
        const auto place = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.score < *score; });
        entries.insert(place, Entry{friendProfile, *score});
    }

    const CGPoint origin = scoreInView ? scoreInView->position() : CGPoint{0, 0};
    double spacing = kDefaultRowSpacing;
    if (scoreInView)
        if (const DictionaryPtr data = scoreInView->userDataIfAny())
            if (const auto distance = data->number("heightDistant")) spacing = *distance;
    const auto listMask = std::dynamic_pointer_cast<SKSpriteNode>(scrollViewCropNode->maskNode());
    const double width = listMask ? listMask->size().width : kDefaultListWidth;
    if (ZPScrollView::sharedScrollView()) {
        const ZPScrollView handle(ScrollDirection::vertical, {0, 0}, {0, 0});
        handle.setContentSize({width, spacing * static_cast<double>(entries.size())});
    }

    const size_t wanted = std::min(entries.size(), kMaxRows);
    // A new row's index is the current count, so scoreNodesList[i] stands for rank i + 1. A null
    // from makeRow has to end the loop, as the count would otherwise never reach wanted.
    while (scoreNodesList.size() < wanted)
        if (!makeRow(scoreNodesList.size(), origin, spacing)) break;

    // Runs over all entries, not just the rows, so the player's panel gets its rank even when the
    // list is longer than the rows shown.
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (entry.profile->fb_id == me->fb_id) updateMyScore(entry.profile, i + 1);
        if (i < scoreNodesList.size()) fillRow(scoreNodesList[i], entry.profile, entry.score, i + 1);
    }
    // Rows left over from a longer list are hidden, not deleted: after 8 entries, a mode with 5
    // hides the rows at indexes 5 to 7, and fillRow shows them again when needed.
    for (size_t i = entries.size(); i < scoreNodesList.size(); ++i) scoreNodesList[i]->setHidden(true);
}

SKNodePtr QVLFacebookLeaderBoardObject::makeRow(size_t index, CGPoint origin, double spacing) {
    if (!scoreInView || !rowJson_) return nullptr;
    SKNodePtr row = SceneLoader::nodeFromJson(rowJson_->object);
    if (!row) return nullptr;
    scrollViewMoveableNode->addChild(row);
    cropByMask(row, true, [&] {
        // This step runs before the children move into the crop node, so the label paths below
        // still start at the row itself. Rows go downwards: with the origin at y 400 and a spacing
        // of 100, index 3 lands at y 100.
        row->setPosition({origin.x, origin.y - spacing * static_cast<double>(index)});
        for (const char* name : {"nameLb", "scoreLb", "rankingNode/number"})
            if (auto label = row->childNodeAs<SKLabelNode>(name)) convertDropShadowIfNeed(label, kShadowConfigName);
    });
    if (auto avatar = contentOf(row)->childNodeAs<SKSpriteNode>("avatar"))
        avatarSlots_[avatar.get()].placeholder = avatar->texture();
    scoreNodesList.push_back(row);
    return row;
}

void QVLFacebookLeaderBoardObject::fillRow(const SKNodePtr& row, const UserProfilePtr& profile, long long score,
                                           size_t rank) {
    row->setHidden(false);
    const SKNodePtr content = contentOf(row);
    setLabelText(content, "nameLb", profile->name);
    setLabelText(content, "scoreLb", std::to_string(score));
    showAvatar(content, profile);
    showRank(rank, content->childNode("rankingNode"));
}

void QVLFacebookLeaderBoardObject::updateMyScore(const UserProfilePtr& profile, size_t rank) {
    if (!myScore || !profile) return;
    const SKNodePtr content = contentOf(myScore);
    setLabelText(content, "nameLb", profile->name);
    // Goes through playerScore, so a player without a cloud score still sees the local best.
    setLabelText(content, "scoreLb", std::to_string(playerScore(*profile)));
    showAvatar(content, profile);
    showRank(rank, content->childNode("rankingNode"));
}

void QVLFacebookLeaderBoardObject::showAvatar(const SKNodePtr& content, const UserProfilePtr& profile) {
    auto avatar = content->childNodeAs<SKSpriteNode>("avatar");
    if (!avatar || !profile) return;
    // Slots are keyed by the sprite's address and created on first use. The placeholder returns
    // only when the person changes, so a reload for the same person keeps the face on show.
    AvatarSlot& slot = avatarSlots_[avatar.get()];
    if (slot.shownFor != profile->fb_id) {
        // Somebody else now: the earlier face goes until the new one is there.
        slot.shownFor = profile->fb_id;
        avatar->setTexture(slot.placeholder);
    }
    const auto weak = weakScreen();
    const std::weak_ptr<SKSpriteNode> weakAvatar = avatar;
    const std::string forID = profile->fb_id;
    profile->loadAvatar([weak, weakAvatar, forID](const std::optional<UIImage>& image) {
        auto self = weak.lock();
        auto sprite = weakAvatar.lock();
        if (!self || !sprite || !image || !image->hasBitmap()) return;
        // A row that asked for one friend may have been given to another before the image came;
        // shownFor then holds the other id and the late image is dropped. The slot is looked up
        // with find, so a late reply adds none.
        const auto slot = self->avatarSlots_.find(sprite.get());
        if (slot == self->avatarSlots_.end() || slot->second.shownFor != forID) return;
        sprite->setTexture(SKTexture::fromRGBA(image->pixelWidth(), image->pixelHeight(), image->rgba(), image->scale()));
    });
}

void QVLFacebookLeaderBoardObject::showRank(size_t rank, const SKNodePtr& rankingNode) {
    if (!rankingNode) return;
    const std::string digits = std::to_string(rank);
    auto medal = rankingNode->childNodeAs<SKSpriteNode>("medal");
    auto number = rankingNode->childNodeAs<SKLabelNode>("number");
    // The medal's user data maps a rank, written as digits, to an image name. With an entry for
    // "1" but none for "4", rank 1 shows the medal and hides the number, and rank 4 shows the
    // plain number. Both paths set the visibility of both nodes, because a reused row may have
    // shown the other one.
    if (medal)
        if (const DictionaryPtr data = medal->userDataIfAny())
            if (const auto image = data->text(digits)) {
                if (number) number->setHidden(true);
                medal->setHidden(false);
                SKTexturePtr texture = SKTexture::imageNamed(*image);
                medal->setTexture(texture);
                // The sprite takes the size of the new texture, so medal images of different sizes
                // are not stretched.
                if (texture) medal->setSize(texture->size());
                return;
            }
    if (number) {
        number->setHidden(false);
        number->setText(digits);
    }
    if (medal) medal->setHidden(true);
}
