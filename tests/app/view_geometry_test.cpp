// Aspect fill between the view (points, y down) and the scene (design units, y up).
#include <gtest/gtest.h>

#include "platform/app/SKView.h"
#include "support/CaseNames.h"

namespace {

struct FillCase {
    const char* what;
    CGSize view;
    CGSize design;
    CGPoint designPoint;
    CGPoint viewPoint;  // where designPoint is shown
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.what; }

class AspectFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(AspectFill, MapsDesignPointsAndBack) {
    const FillCase& c = GetParam();
    auto view = std::make_shared<SKView>(CGRect{{0, 0}, c.view});
    auto scene = SKNode::make<SKScene>(c.design);
    view->presentScene(scene);

    const CGPoint shown = scene->convertPointToView(c.designPoint);
    EXPECT_NEAR(shown.x, c.viewPoint.x, 1e-3) << c.what;
    EXPECT_NEAR(shown.y, c.viewPoint.y, 1e-3) << c.what;
    const CGPoint back = scene->convertPointFromView(c.viewPoint);
    EXPECT_NEAR(back.x, c.designPoint.x, 1e-3) << c.what;
    EXPECT_NEAR(back.y, c.designPoint.y, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AspectFill,
    ::testing::Values(
        // s = H / h = 0.6513671875: the height governs, the sides are cut.
        FillCase{"phone 375x667", {375, 667}, {768, 1024}, {100, 200}, {252.63671875, 203.2265625}},
        FillCase{"phone 375x667 origin", {375, 667}, {768, 1024}, {0, 0}, {187.5, 333.5}},
        // s = 0.6506410256410257 on the tall design size.
        FillCase{"tall phone 375x812", {375, 812}, {768, 1248}, {100, 200}, {252.5641026, 275.8717949}},
        FillCase{"tall phone landscape", {812, 375}, {1248, 768}, {100, 200}, {471.0641026, 57.3717949}},
        // s = 1: only the origin and the direction of y differ.
        FillCase{"pad 768x1024", {768, 1024}, {768, 1024}, {100, 200}, {484, 312}},
        // s = 1.333984375, the height governs by a hair.
        FillCase{"pad 1024x1366", {1024, 1366}, {768, 1024}, {-384, 512}, {512 - 384 * 1.333984375, 0}},
        // A wide window shows the full width and cuts the top and bottom.
        FillCase{"wide window", {1000, 500}, {768, 1024}, {384, 0}, {1000, 250}}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(AspectFill, VisibleRectIsTheCoveredPartOfTheScene) {
    auto view = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
    auto scene = SKNode::make<SKScene>(CGSize{768, 1024});
    view->presentScene(scene);
    const CGRect r = scene->visibleRect();
    const double s = 667.0 / 1024;
    EXPECT_NEAR(r.width(), 375 / s, 1e-6);
    EXPECT_NEAR(r.height(), 1024, 1e-6);
    EXPECT_NEAR(r.midX(), 0, 1e-6);
    EXPECT_NEAR(r.midY(), 0, 1e-6);
}

TEST(AspectFill, AnchorAtTheCornerKeepsTheSceneCentred) {
    auto view = std::make_shared<SKView>(CGRect{0, 0, 768, 1024});
    auto scene = SKNode::make<SKScene>(CGSize{768, 1024});
    scene->setAnchorPoint({0, 0});
    view->presentScene(scene);
    // The scene's bottom-left corner is its origin now.
    const CGPoint p = scene->convertPointToView({0, 0});
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 1024, 1e-9);
}

TEST(AspectFill, ResizingTheViewRefitsTheScene) {
    auto view = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
    auto scene = SKNode::make<SKScene>(CGSize{768, 1024});
    view->presentScene(scene);
    view->setFrame({0, 0, 768, 1024});
    const CGPoint p = scene->convertPointToView({100, 200});
    EXPECT_NEAR(p.x, 484, 1e-9);
    EXPECT_NEAR(p.y, 312, 1e-9);
}

TEST(AspectFill, PixelsFollowTheDrawable) {
    // A HiDPI drawable of twice the points: every view point is two pixels.
    auto view = std::make_shared<SKView>(CGRect{0, 0, 768, 1024});
    auto scene = SKNode::make<SKScene>(CGSize{768, 1024});
    view->presentScene(scene);
    view->setDrawableSize(1536, 2048);
    const CGPoint p = view->sceneToPixels().apply({100, 200});
    EXPECT_NEAR(p.x, 968, 1e-9);
    EXPECT_NEAR(p.y, 624, 1e-9);
}

}  // namespace
