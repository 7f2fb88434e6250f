// Layout files: the views they build, their outlets, and what a bad file or value does.
#include <memory>
#include <string>

#include "ShareImageTestSupport.h"
#include "platform/app/UIImageView.h"
#include "platform/app/UILabel.h"
#include "platform/app/UINib.h"
#include "social/QVLShareImage.h"

namespace {

using UINibTest = ShareImageWorld;

// These tests write a layout as JSON with addLayout, load it by name through UINib::nibWithName
// and call instantiate to get the top-level views. They then check the view tree, the outlets of
// QVLShareImage and the console. Outlets do not own their views, so they are read with lock() or
// expired() while the returned list keeps the tree alive. Problems in a layout are reported on the
// console, which is why the line count is checked as well as the result.
TEST_F(UINibTest, GoodFileBuildsTheViewsWithTheirPropertiesAndOutlets) {
    addPicture("TestGlow", solidImage(4, 4, 250, 240, 120));
    addLayout("Card", R"({"views": [
      {"class": "QVLShareImage", "frame": [0, 0, 200, 300], "subviews": [
        {"class": "UIImageView", "outlet": "lightEffect", "frame": [10, 20, 30, 40], "image": "TestGlow",
         "contentMode": "aspectFit", "hidden": true, "tag": 4},
        {"class": "UIView", "frame": [0, 100, 200, 100], "subviews": [
          {"class": "UILabel", "outlet": "bestScoreLabel", "frame": [5, 5, 190, 60], "text": "0",
           "font": "BebasNeue", "fontSize": 48, "textColor": "#FF8000", "alignment": "right",
           "adjustsFontSizeToFitWidth": true, "minimumScaleFactor": 0.25}
        ]}
      ]},
      {"class": "UILabel", "text": "second"}
    ]})");
    // The layout was added as "Card", so this also shows that a ".nib" ending on the name is
    // accepted.
    const auto nib = UINib::nibWithName("Card.nib");
    ASSERT_NE(nib, nullptr);
    const auto views = nib->instantiate();
    // Just the two entries of the outer "views" list come back, in file order; nested views are
    // reached through their parent.
    ASSERT_EQ(views.size(), 2u);
    auto card = std::dynamic_pointer_cast<QVLShareImage>(views[0]);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->frame().size.height, 300);
    ASSERT_NE(std::dynamic_pointer_cast<UILabel>(views[1]), nullptr);

    auto glow = card->lightEffect.lock();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->superview(), card.get());
    EXPECT_EQ(glow->frame().origin.y, 20);
    EXPECT_TRUE(glow->isHidden());
    EXPECT_EQ(glow->tag(), 4);
    EXPECT_EQ(glow->contentMode(), UIViewContentMode::ScaleAspectFit);
    ASSERT_TRUE(glow->image().has_value());
    // The picture's 250, 240, 120 are FA, F0, 78 in hex, so a pixel packs red in the top byte and
    // alpha, here FF, in the lowest.
    EXPECT_EQ(glow->image()->pixelAt(0, 0), 0xFAF078FFu);

    auto score = card->bestScoreLabel.lock();
    ASSERT_NE(score, nullptr);
    EXPECT_NE(score->superview(), card.get()) << "an outlet deeper down still reaches the top-level view";
    EXPECT_EQ(score->text(), std::optional<std::string>("0"));
    EXPECT_EQ(score->fontName(), "BebasNeue");
    EXPECT_EQ(score->fontSize(), 48);
    // "#FF8000" splits into FF, 80 and 00: 255 gives 1, 128 gives 128/255 and 0 gives 0. With no
    // alpha digits the colour is opaque.
    EXPECT_EQ(score->textColor(), UIColor(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(score->textAlignment(), NSTextAlignment::Right);
    EXPECT_TRUE(score->adjustsFontSizeToFitWidth());
    EXPECT_EQ(score->minimumScaleFactor(), 0.25);
    // No view in this layout names screenShot, so the outlet stays empty, and the next check shows
    // that this costs no console line.
    EXPECT_TRUE(card->screenShot.expired());
    EXPECT_EQ(Console::lines().size(), 0u);

    // Each instantiation is a fresh tree.
    EXPECT_NE(nib->instantiate().front(), views.front());
}

TEST_F(UINibTest, MissingOrDamagedFileGivesNoLayoutAndOneLine) {
    struct Row {
        const char* name;
        const char* json;  // null: no file
        const char* line;
    };
    // The last two rows differ: one has "views" holding an object, the other is a bare list with
    // no "views" key at all.
    const Row rows[] = {
        {"Absent", nullptr, "no layout \"layouts/Absent.json\""},
        {"../Escape", nullptr, "is refused"},
        {"Broken", R"({"views": [)", "is not valid JSON"},
        {"NotAList", R"({"views": {"class": "UIView"}})", "has no list \"views\""},
        {"NoViews", R"([{"class": "UIView"}])", "has no list \"views\""},
    };
    for (const Row& row : rows) {
        Console::clear();
        if (row.json) addLayout(row.name, row.json);
        // Presence is not validity: the three damaged files exist, yet nibWithName still gives
        // null for them.
        EXPECT_EQ(UINib::exists(row.name), row.json != nullptr) << row.name;
        EXPECT_EQ(UINib::nibWithName(row.name), nullptr) << row.name;
        // The count covers both calls above, so a line printed by exists as well would fail the
        // row.
        EXPECT_EQ(Console::lines().size(), 1u) << row.name;
        EXPECT_EQ(consoleLinesContaining(row.line), 1) << row.name;
    }
}

TEST_F(UINibTest, BadValuesKeepDefaultsAndBadViewsAreSkipped) {
    addLayout("Odd", R"({"views": [
      {"class": "QVLShareImage", "frame": [0, 0, 100], "subviews": [
        {"class": "UILabel", "outlet": "bestScoreLabel", "fontSize": "big", "alignment": "middle", "text": 5},
        {"class": "NoSuchView", "subviews": [{"class": "UILabel", "outlet": "dotLabel"}]},
        {"class": "UILabel", "outlet": "medal"},
        {"class": "UILabel", "outlet": "noSuchOutlet"},
        {"frame": [0, 0, 1, 1]},
        7
      ]}
    ]})");
    const auto nib = UINib::nibWithName("Odd");
    ASSERT_NE(nib, nullptr);
    const auto views = nib->instantiate();
    ASSERT_EQ(views.size(), 1u);
    auto card = std::dynamic_pointer_cast<QVLShareImage>(views[0]);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->frame().size.width, 0) << "a bad frame keeps the default";
    // Six entries are listed and three are dropped. The labels whose outlets are refused still
    // count, because a refused outlet does not remove its view.
    EXPECT_EQ(card->subviews().size(), 3u) << "the unknown class (with its subviews), the classless view and 7 are skipped";

    auto score = card->bestScoreLabel.lock();
    ASSERT_NE(score, nullptr);
    // Compared with a new UILabel rather than a number, so the test follows the class if its
    // default changes.
    EXPECT_EQ(score->fontSize(), UILabel().fontSize());
    EXPECT_EQ(score->textAlignment(), NSTextAlignment::Left);
    EXPECT_FALSE(score->text().has_value());
    // The label that names dotLabel sits inside the unknown class and is dropped with it.
    EXPECT_TRUE(card->dotLabel.expired());
    EXPECT_TRUE(card->medal.expired()) << "a label is not an image view";

    for (const char* line : {"\"frame\" is not [x, y, width, height]", "\"fontSize\" is not a number",
                             "\"alignment\" is not one of", "\"text\" is not a text", "unknown class \"NoSuchView\"",
                             "the outlet \"medal\" is not taken", "the outlet \"noSuchOutlet\" is not taken",
                             "has no class", "is not an object"})
        EXPECT_EQ(consoleLinesContaining(line), 1) << line;
}

// No layout is added here, so the one found under kNibName is tested. Renaming an outlet in just
// one of the layout and the class fails this test.
TEST_F(UINibTest, ShippedShareLayoutConnectsEveryOutlet) {
    ASSERT_TRUE(UINib::exists(QVLShareImage::kNibName));
    const auto nib = UINib::nibWithName(QVLShareImage::kNibName);
    ASSERT_NE(nib, nullptr);
    const auto views = nib->instantiate();
    ASSERT_FALSE(views.empty());
    auto card = std::dynamic_pointer_cast<QVLShareImage>(views.front());
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->screenShot.expired());
    EXPECT_FALSE(card->iconImage.expired());
    EXPECT_FALSE(card->bestScoreLabel.expired());
    EXPECT_FALSE(card->lightEffect.expired());
    EXPECT_FALSE(card->medal.expired());
    // This one is an ASSERT because the next line dereferences lock(), which is null for an
    // expired outlet.
    ASSERT_FALSE(card->dotLabel.expired());
    EXPECT_TRUE(card->dotLabel.lock()->isHidden());
    EXPECT_EQ(Console::lines().size(), 0u) << (Console::lines().empty() ? "" : Console::lines().front());
}

}  // namespace
