// The whole game launched in this process the way the binary does it (the application delegate,
// the game's root view controller with its banner strip, the main scene), headless on a device
// profile, with a banner filled; plus the geometry the layout checks read off the live scene:
// node frames in scene points, which nodes a player sees and can touch, and the banner strip's
// place in the scene.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OtherScripts/ZPScrollView.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "app/AppDelegate.h"
#include "app/QVLGameViewController.h"
#include "board/QVLBoard.h"
#include "libs_oxmira/GameCenter/GameCenterClient.h"
#include "platform/app/Application.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/UIWindow.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/AdClients.h"
#include "platform/services/FacebookPlatform.h"
#include "platform/services/GameKit.h"
#include "ScenesAndNodes/QVLFacebookLBToggle.h"
#include "support/LaunchWorld.h"
#include "support/Scratch.h"
#include "zpsdk/HVAppClient.h"
#include "zpsdk/RatingPrompter.h"
#include "zpsdk/ZPAds/ZPAdNetworksStart.h"
#include "zpsdk/ZPAds/ZPBannerView.h"
#include "zpsdk/ZPAds/ZPInterstitial.h"
#include "zpsdk/ZPButton.h"

namespace layout {

// A node's frame (its own content, or with its children) in the scene's points.
inline CGRect sceneRect(const SKNode& node, const SKScene& scene, bool withChildren = false) {
    const CGRect r = withChildren ? node.calculateAccumulatedFrame() : node.frame();
    const SKNode* parent = node.parent();
    if (!parent) return r;
    CGFloat x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (CGPoint c : {CGPoint{r.minX(), r.minY()}, CGPoint{r.maxX(), r.minY()}, CGPoint{r.minX(), r.maxY()},
                      CGPoint{r.maxX(), r.maxY()}}) {
        const CGPoint p = parent->convertPointTo(c, &scene);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline bool overlaps(CGRect a, CGRect b) {
    return a.width() > 0 && a.height() > 0 && b.width() > 0 && b.height() > 0 && a.minX() < b.maxX() &&
           b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Not hidden, and neither it nor any parent hidden or see-through.
inline bool seen(const SKNode& node) {
    for (const SKNode* n = &node; n; n = n->parent())
        if (n->isHidden() || n->alpha() < 0.02f) return false;
    return true;
}

inline std::string describe(const SKNode& node, CGRect r) {
    char box[96];
    std::snprintf(box, sizeof box, " [%.0f..%.0f x %.0f..%.0f]", r.minX(), r.maxX(), r.minY(), r.maxY());
    std::string path = node.name().empty() ? std::string(node.className()) : node.name();
    for (const SKNode* p = node.parent(); p && p->parent(); p = p->parent())
        if (!p->name().empty()) {
            path = p->name() + "/" + path;
            break;
        }
    return path + box;
}

// What a player reads or touches on a screen: buttons, tabs, labels with text, and every picture
// of a board (its cards and tray hold the score, the speed and the sums).
struct Item {
    const SKNode* node;
    CGRect rect;
};

inline void collectControls(const SKNode& node, const SKScene& scene, bool inBoard, std::vector<Item>& out) {
    if (!seen(node)) return;
    const bool board = inBoard || dynamic_cast<const QVLBoard*>(&node);
    const auto* label = dynamic_cast<const SKLabelNode*>(&node);
    const bool control = dynamic_cast<const ZPButton*>(&node) || dynamic_cast<const QVLFacebookLBToggle*>(&node) ||
                         (label && label->text() && !label->text()->empty()) || (board && dynamic_cast<const SKSpriteNode*>(&node));
    if (control) out.push_back({&node, sceneRect(node, scene)});
    for (const auto& child : node.children()) collectControls(*child, scene, board, out);
}

// A launch of the game, its frames run at 60 a second, every AdMob banner load filled (what the
// stand-in's development switch for AdMob banners does).
class Game {
public:
    Game(const std::filesystem::path& dir, const std::string& device) : world_(dir / "data") {
        DeviceProfile::current() = *DeviceProfile::parse(device);
        QVLScreenServices::install(nullptr);
        QVLMainScene::resetLaunchStateForTesting();
        QVLLeavesNode::resetSharedForTesting();
        ZPScrollView::forgetSharedScrollView();
        GameCenterClient::resetSharedInstance();
        GameKit::reset();
        FacebookPlatform::reset();
        AdClients::resetAll();
        AdClientSettings::setLoadOverride(AdNetworkId::AdMob, AdFormat::Banner, AdClientSettings::LoadOutcome::fill());
        AudioEngine::start(AudioEngine::Output::Recording);
        Application::setDelegate(std::make_shared<AppDelegate>());
        Application::setRootViewControllerFactory([] { return std::make_shared<QVLGameViewController>(); });
        Application::setSceneFactory([] { return SceneLoader::loadScene(QVLGameViewController::kMainSceneFile); });
        AppOptions o;
        o.headless = true;
        o.fixedStep = 1.0 / 60;
        app_ = std::make_unique<Application>(o);
        started_ = app_->start();
        if (started_) app_->view().setDrawsEveryStep(false);
    }
    ~Game() {
        if (app_) app_->terminate();
        app_.reset();
        Application::setSceneFactory(nullptr);
        Application::setRootViewControllerFactory(nullptr);
        Application::setDelegate(nullptr);
        adKeysDelegate = nullptr;
        adsStarted = false;
        sharedGameViewController.reset();
        currentRootViewController.reset();
        ZPInterstitial::resetShared();
        ZPRewarded::resetShared();
        HVAppClient::resetShared();
        RatingPrompter::resetShared();
        GameCenterClient::resetSharedInstance();
        GameKit::reset();
        FacebookPlatform::reset();
        AdClients::resetAll();
        ZPScrollView::forgetSharedScrollView();
        QVLLeavesNode::resetSharedForTesting();
        QVLScreenServices::install(nullptr);
        AudioEngine::shutdown();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool started() const { return started_ && scene() && controller(); }
    std::shared_ptr<QVLMainScene> scene() const { return QVLMainScene::shared(); }
    std::shared_ptr<QVLGameViewController> controller() const {
        return std::dynamic_pointer_cast<QVLGameViewController>(app_->mainWindow().rootViewController());
    }
    void run(double seconds) {
        for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) {
            app_->pumpEvents();
            app_->frame(1.0 / 60);
        }
    }

    // The banner strip with the border drawn above it, in scene points; none while it shows no ad.
    std::optional<CGRect> bannerBand() const {
        auto vc = controller();
        auto strip = vc ? vc->bannerView : nullptr;
        if (!strip || strip->isHidden() || !strip->showsAd()) return std::nullopt;
        CGRect f = strip->frame();
        if (strip->topBorderBannerView) {
            const CGFloat border = strip->topBorderBannerView->frame().height();
            f = {f.minX(), f.minY() - border, f.width(), f.height() + border};
        }
        const CGPoint a = scene()->convertPointFromView({f.minX(), f.minY()});
        const CGPoint b = scene()->convertPointFromView({f.maxX(), f.maxY()});
        return CGRect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // The part of the scene the view shows, in scene points.
    CGRect visibleScene() const {
        const CGSize s = app_->view().bounds().size;
        const CGPoint a = scene()->convertPointFromView({0, 0}), b = scene()->convertPointFromView({s.width, s.height});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }

    // What the presented screen shows a player: the screen itself and its buttons in the shared
    // interface layer.
    std::vector<Item> controls() const {
        std::vector<Item> out;
        auto s = scene();
        if (!s || !s->mainNode || !s->mainNode->objectPresenting) return out;
        collectControls(*s->mainNode->objectPresenting, *s, false, out);
        if (auto ui = s->mainNode->childNode("uiNode")) collectControls(*ui, *s, false, out);
        return out;
    }

    // Writes the view as a PNG.
    bool screenshot(const std::filesystem::path& file) {
        SKView& view = app_->view();
        if (!view.render()) return false;
        const auto pixels = view.readPixels();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()),
                                                                  view.drawableWidth(), view.drawableHeight(), 32,
                                                                  view.drawableWidth() * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return false;
        std::filesystem::create_directories(file.parent_path());
        const bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
        SDL_FreeSurface(surface);
        return ok;
    }

private:
    LaunchWorld world_;
    std::unique_ptr<Application> app_;
    bool started_ = false;
};

}  // namespace layout
