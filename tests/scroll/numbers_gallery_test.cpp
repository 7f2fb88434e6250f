// The gallery's numbers page: its list rides the shared scroll view while the page is shown, and
// only then.
#include <gtest/gtest.h>

#include <memory>

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "OtherScripts/CustomScrollView.h"
#include "OtherScripts/ZPScrollView.h"
#include "dev/DevClasses.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/SKView.h"
#include "platform/foundation/FrameClock.h"
#include "platform/scene/SceneLoader.h"

namespace {

constexpr double kFrame = 1.0 / 60;

TEST(NumbersGallery, TheListScrollsAndItsRowsTakeTapsOnlyWhileThePageIsShown) {
    const DeviceProfile saved = DeviceProfile::current();
    DeviceProfile::current() = DeviceProfile{};  // a 375 x 667 phone
    ZPScrollView::forgetSharedScrollView();
    registerDevClasses();
    FrameClock::reset(0);

    auto view = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
    auto page = SceneLoader::loadScene("GalleryNumbers");
    ASSERT_TRUE(page);
    view->presentScene(page);
    view->step(kFrame);

    const auto scroll = ZPScrollView::sharedScrollView();
    ASSERT_TRUE(scroll);
    const auto list = page->childNode("//galleryList");
    EXPECT_EQ(scroll->moveableNode, list);
    EXPECT_EQ(scroll->superview(), view.get());
    EXPECT_FALSE(scroll->isHidden());
    // The window sits on the list area: 510 x 470 design units centred at (0, -225).
    const CGFloat s = ZPScrollView::designScale();
    EXPECT_NEAR(scroll->frame().size.width, 510 * s, 1e-9);
    EXPECT_NEAR(scroll->center().y, 667 * (0.5 + 225.0 / 1024), 1e-9);
    EXPECT_NEAR(scroll->maximumContentOffset().y, 880 * s, 1e-6) << "15 rows of 90 less the window";

    for (int i = 0; i < 30; ++i) view->step(kFrame);
    const auto score = page->childNodeAs<QVLScoreLabel>("//galleryScore");
    ASSERT_TRUE(score);
    EXPECT_EQ(score->value, 25) << "one count of the half-second clock";
    EXPECT_EQ(score->label.lock()->text().value_or(""), "25");

    // A tap on row 3 goes through the scroll view to the row's button.
    const CGPoint row3 = page->convertPointToView({0, -215});
    view->touchDown(row3);
    view->step(kFrame);
    view->touchUp(row3);
    const auto tapped = page->childNodeAs<SKLabelNode>("//galleryTapped");
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->text().value_or(""), "tapped row 3");

    // Another page: the scroll view gets out of the way; back again, it returns.
    view->presentScene(SKNode::make<SKScene>(CGSize{768, 1024}));
    view->step(kFrame);
    EXPECT_TRUE(scroll->isHidden());
    EXPECT_FALSE(view->offerTouchToSubviews(row3, {}));
    view->presentScene(page);
    view->step(kFrame);
    EXPECT_FALSE(scroll->isHidden());
    EXPECT_EQ(scroll->moveableNode, list);

    ZPScrollView::forgetSharedScrollView();
    DeviceProfile::current() = saved;
}

}  // namespace
