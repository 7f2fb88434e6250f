// Every screen of the game on every device class, launched as the binary launches it, with a
// banner filled: no button, no label and no part of the board lies under the banner strip (and
// the border drawn above it), and no decoration (the vines, the trophy by "BEST", the wood bands)
// crosses a label, a button or the board. On the way: the "new" badge of a first game, and the
// service screens (leaderboards, review, the review page's notice, a failed login). A picture of
// each is kept in <build>/screen-layout/ for a person to look at.
#include "layout/LayoutSupport.h"

#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLHomeObject.h"
#include "ScenesAndNodes/QVLTutorialObject.h"
#include "platform/app/ServiceNotice.h"
#include "platform/app/ServicePanel.h"
#include "social/QVLGlobalFeature.h"

namespace fs = std::filesystem;

namespace {

using layout::Game;
using layout::Item;

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

std::optional<CGRect> intersection(CGRect a, CGRect b) {
    if (!layout::overlaps(a, b)) return std::nullopt;
    const CGFloat x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    return CGRect{x0, y0, std::min(a.maxX(), b.maxX()) - x0, std::min(a.maxY(), b.maxY()) - y0};
}

// The art drawn over or around the screens that is there only to look at.
std::vector<Item> decorations(Game& game) {
    std::vector<Item> out;
    auto scene = game.scene();
    auto add = [&](const SKNodePtr& node) {
        if (node && layout::seen(*node)) out.push_back({node.get(), layout::sceneRect(*node, *scene)});
    };
    if (auto leaves = scene->mainNode->leavesNode)
        for (const auto& branch : leaves->children())
            if (std::dynamic_pointer_cast<SKSpriteNode>(branch)) add(branch);
    add(scene->childNode("//bandTop"));
    add(scene->childNode("//bandBottom"));
    if (scene->mainNode->objectPresenting == scene->gameObject) add(scene->gameObject->childNode("mainCup"));
    return out;
}

class ScreenLayout : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("qv-layout");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { removeScratchFolder(dir_); }

    // Both checks on the screen on show, and its picture.
    void check(Game& game, const std::string& screen) {
        const std::string device = GetParam();
        SCOPED_TRACE(device + ", " + screen);
        const auto band = game.bannerBand();
        ASSERT_TRUE(band) << "a banner is on show";
        const CGRect visible = game.visibleScene();
        const auto controls = game.controls();
        ASSERT_FALSE(controls.empty());

        std::vector<std::string> under, crossed;
        for (const Item& c : controls)
            if (layout::overlaps(c.rect, *band)) under.push_back(layout::describe(*c.node, c.rect));
        for (const Item& d : decorations(game))
            for (const Item& c : controls)
                if (auto both = intersection(d.rect, c.rect); both && layout::overlaps(*both, visible))
                    crossed.push_back(layout::describe(*d.node, d.rect) + " crosses " +
                                      layout::describe(*c.node, c.rect));
        EXPECT_TRUE(under.empty()) << "under the banner band " << layout::describe(*game.scene(), *band) << ":"
                                   << joined(under);
        EXPECT_TRUE(crossed.empty()) << joined(crossed);

        shoot(game, screen);
    }
    void shoot(Game& game, const std::string& screen) {
        std::string file = std::string(GetParam()) + "-" + screen + ".png";
        std::replace(file.begin(), file.end(), ' ', '-');
        EXPECT_TRUE(game.screenshot(fs::path(QV_BINARY_DIR) / "screen-layout" / file)) << file;
    }

    fs::path dir_;
};

}  // namespace

TEST_P(ScreenLayout, EveryScreenKeepsTheBannerBandFreeAndItsArtOffTheControls) {
    Game game(dir_, GetParam());
    ASSERT_TRUE(game.started());
    auto scene = game.scene();
    game.run(3.0);
    // The game is whole: the view shows the full height of the portrait scene, on a device held
    // sideways too (the game stays upright there, letterboxed in the landscape window).
    ASSERT_GE(game.visibleScene().height(), scene->size().height - 1)
        << "the view shows only " << game.visibleScene().height() << " of the scene's " << scene->size().height
        << " points";
    check(game, "home-first-launch");

    // A returning player is offered the Facebook login and the guided game.
    UserDefaults::standard().set("kQVLUserDefaultBestStamp10_classic", Value(5));
    scene->homeNode->refreshHome();
    game.run(0.1);
    check(game, "home");

    scene->openSettingsFromHome();
    game.run(1.5);
    check(game, "settings");
    scene->closeSettings();
    game.run(1.5);

    // A first match3 game: no "NEW" until its first stamp has beaten the best of 0.
    scene->startGameWithoutTutorial(QVLGameMode::match3);
    game.run(2.5);
    auto badge = scene->gameObject->childNode("mainCup/new");
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isHidden());
    check(game, "game-match3-first");
    scene->gameObject->stampCountDidChange(1);
    game.run(0.1);
    EXPECT_FALSE(badge->isHidden());
    check(game, "game-match3-first-stamp");

    for (QVLGameMode mode : {QVLGameMode::classic, QVLGameMode::relax}) {
        scene->goHome();
        game.run(1.5);
        scene->startGameWithoutTutorial(mode);
        game.run(2.5);
        check(game, std::string("game-") + std::string(modeWord(mode)));
    }

    scene->showGameOver(12, QVLGameMode::relax, nullptr);
    game.run(2.0);
    check(game, "game-over");
    scene->goHome();
    game.run(1.5);

    scene->mainNode->presentObject(scene->tutorialNode);
    game.run(2.0);
    check(game, "tutorial");
    scene->goHome();
    game.run(1.5);

    // The service screens over the home screen, each closed before the next.
    auto vc = game.controller();
    auto closePanel = [&] {
        auto panel = std::dynamic_pointer_cast<ServicePanel>(vc->presentedViewController());
        ASSERT_TRUE(panel);
        panel->close();
        game.run(0.6);
        EXPECT_FALSE(vc->presentedViewController());
    };
    QVLGlobalFeature::reportScore(7, QVLGameMode::relax);
    QVLGlobalFeature::leaderBoard(std::nullopt);
    game.run(0.6);
    shoot(game, "panel-leaderboards");
    closePanel();
    RatingPrompter::rateApp();
    game.run(0.6);
    shoot(game, "panel-review");
    closePanel();
    RatingPrompter::rateApp();  // the review was asked for: the store's review page now
    game.run(0.3);
    EXPECT_TRUE(ServiceNotice::current());
    shoot(game, "notice-review-page");
    QVLScreenServices::shared().logInFacebook(nullptr);
    game.run(0.6);
    shoot(game, "panel-login-failed");
    closePanel();

    FacebookPlatform::LoginDialogAnswer signIn;
    signIn.kind = FacebookPlatform::LoginDialogAnswer::Kind::succeed;
    FacebookPlatform::setLoginDialogAnswer(signIn);
    QVLScreenServices::shared().logInFacebook(nullptr);
    game.run(1.0);
    ASSERT_TRUE(QVLScreenServices::shared().isFacebookLoggedIn());
    scene->showFacebookLeaderboard();
    game.run(2.0);
    check(game, "friends");
}

INSTANTIATE_TEST_SUITE_P(DeviceClasses, ScreenLayout,
                         ::testing::Values("phone", "tall-phone", "pad", "phone landscape"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
