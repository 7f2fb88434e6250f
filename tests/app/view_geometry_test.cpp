// Aspect fill between the view (points, y down) and the scene (design units, y up).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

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

// A drawable of another shape than the view: the view is fitted and centred in whole pixels,
// and a drawable pixel maps back to the view point shown there.
struct LetterboxCase {
    const char* what;
    int drawableW, drawableH;
    SKView::PixelRect content;
};

void PrintTo(const LetterboxCase& c, std::ostream* os) { *os << c.what; }

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, FitsTheViewAndMapsPixelsBack) {
    const LetterboxCase& c = GetParam();
    auto view = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
    auto scene = SKNode::make<SKScene>(CGSize{768, 1024});
    view->presentScene(scene);
    view->setDrawableSize(c.drawableW, c.drawableH);

    const SKView::PixelRect box = view->contentPixels();
    EXPECT_EQ(box.x, c.content.x) << c.what;
    EXPECT_EQ(box.y, c.content.y) << c.what;
    EXPECT_EQ(box.width, c.content.width) << c.what;
    EXPECT_EQ(box.height, c.content.height) << c.what;
    EXPECT_NEAR(view->pixelsPerPoint(), c.content.width / 375.0, 1e-12) << c.what;

    // The view's corners and centre sit on the rectangle's, and come back from there.
    const CGPoint corners[] = {{0, 0}, {375, 667}, {187.5, 333.5}};
    for (const CGPoint v : corners) {
        const CGPoint px{box.x + v.x * box.width / 375, box.y + v.y * box.height / 667};
        const CGPoint shown = view->sceneToPixels().apply(scene->convertPointFromView(v));
        EXPECT_NEAR(shown.x, px.x, 1e-6) << c.what;
        EXPECT_NEAR(shown.y, px.y, 1e-6) << c.what;
        const CGPoint back = view->pointAtPixel(px);
        EXPECT_NEAR(back.x, v.x, 1e-9) << c.what;
        EXPECT_NEAR(back.y, v.y, 1e-9) << c.what;
    }
    // A pixel in a bar lies outside the view's bounds.
    if (box.x > 0) { EXPECT_LT(view->pointAtPixel({box.x - 1.0, c.drawableH / 2.0}).x, 0) << c.what; }
    if (box.y > 0) { EXPECT_LT(view->pointAtPixel({c.drawableW / 2.0, box.y - 1.0}).y, 0) << c.what; }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Letterbox,
    ::testing::Values(
        LetterboxCase{"the device's own pixels", 750, 1334, {0, 0, 750, 1334}},
        // 700 / 667 points: 393.5 pixels wide, bars of 253 pixels at the sides.
        LetterboxCase{"wide window", 900, 700, {253, 0, 394, 700}},
        // 360 / 375: 640 pixels tall, bars of 180 above and below.
        LetterboxCase{"tall window", 360, 1000, {0, 180, 360, 640}},
        // The first window of a phone: 518 wide is a third of a pixel short of the shape.
        LetterboxCase{"a pixel off the shape", 518, 922, {0, 0, 518, 922}},
        LetterboxCase{"odd remainder", 401, 667, {13, 0, 375, 667}}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
