// What overlay views draw lands over the scene, in the view's own place and under its transform.
#include <memory>

#include "platform/app/SKView.h"
#include "platform/scene/SKShapeNode.h"
#include "render/RenderTestSupport.h"

namespace {

// Draws a red square over the bottom-left quarter of its bounds (y up from the bottom left).
class SquareView : public UIView {
public:
    explicit SquareView(CGRect frame) : UIView(frame) {
        square_ = SKShapeNode::withRect({0, 0, frame.size.width / 2, frame.size.height / 2});
        square_->setFillColor(UIColor(1, 0, 0, 1));
        square_->setStrokeColor(UIColor(0, 0, 0, 0));
        square_->setLineWidth(0);
    }
    SKNodePtr drawingNode() override { return square_; }

private:
    std::shared_ptr<SKShapeNode> square_;
};

TEST(OverlayDrawing, OverlaysDrawOverTheSceneWhereTheyStand) {
    ASSERT_TRUE(GlWindow::ready()) << GlWindow::error();
    // 128 points shown on 256 pixels; the overlay is the view's top-right quarter.
    auto view = std::make_shared<SKView>(CGRect{0, 0, 128, 128});
    auto scene = SKNode::make<SKScene>(CGSize{128, 128});
    scene->setBackgroundColor(UIColor(0, 0, 1, 1));
    view->presentScene(scene);
    view->setDrawableSize(256, 256);
    auto overlay = std::make_shared<SquareView>(CGRect{64, 0, 64, 64});
    view->addSubview(overlay);

    const auto pixel = [&](int x, int y) {  // drawable pixels, from the top left
        const auto px = view->readPixels();
        const std::uint8_t* p = px.data() + (static_cast<size_t>(y) * 256 + x) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};

    ASSERT_TRUE(view->render());
    // The square covers view points x 64...96, y 32...64.
    EXPECT_TRUE(near(pixel(140, 100), red)) << pixel(140, 100);
    EXPECT_TRUE(near(pixel(220, 100), blue)) << "right half of the overlay: the scene shows through";
    EXPECT_TRUE(near(pixel(140, 40), blue)) << "top half of the overlay";
    EXPECT_TRUE(near(pixel(40, 200), blue)) << "the scene outside the overlay";

    overlay->setTransform(CGAffineTransform::scale(-1, 1));  // mirrored: now x 96...128
    ASSERT_TRUE(view->render());
    EXPECT_TRUE(near(pixel(220, 100), red)) << pixel(220, 100);
    EXPECT_TRUE(near(pixel(140, 100), blue));

    overlay->setHidden(true);
    ASSERT_TRUE(view->render());
    EXPECT_TRUE(near(pixel(220, 100), blue));
}

}  // namespace
