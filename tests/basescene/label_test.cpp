// Drop-shadow labels (the scene pass and the label itself) and width-limited labels.
#include <ostream>
#include <string>
#include <vector>

#include "BaseSceneTestSupport.h"
#include "OtherFiles/Scripts/Labels/QVLLimitedLabel.h"
#include "OtherFiles/Scripts/Labels/SKDropShadowLabelNode.h"

namespace {

// The default size of 30 is the base of the shrink sums below, for example 30 * 2/3 = 20, so
// changing it breaks those expectations.
std::shared_ptr<SKLabelNode> makeLabel(const std::string& text, CGFloat size = 30) {
    auto label = SKNode::make<SKLabelNode>();
    label->setFontName("Helvetica");
    label->setFontSize(size);
    label->setText(text);
    return label;
}

// A label in a parent with a configuration child holding the user data.
std::shared_ptr<SKLabelNode> labelWithConfig(SKNode& parent, DictionaryPtr config, const char* name = "shadowConfig") {
    // The stroke tests look for this text again in the attributed text.
    auto label = makeLabel("Stamps");
    auto child = SKNode::make();
    child->setName(name);
    // This offset is expected back as the position of the shadow label.
    child->setPosition({3, -4});
    child->setUserData(std::move(config));
    label->addChild(child);
    parent.addChild(label);
    return label;
}

UIColor rgba(float r, float g, float b, float a) { return {r, g, b, a}; }

// The tolerance of 0.001 absorbs float rounding but is smaller than one 8-bit colour step, 1/255
// or about 0.004, so a channel that is off by one still fails.
void expectColor(UIColor actual, UIColor expected, const char* what) {
    EXPECT_NEAR(actual.red, expected.red, 1e-3) << what;
    EXPECT_NEAR(actual.green, expected.green, 1e-3) << what;
    EXPECT_NEAR(actual.blue, expected.blue, 1e-3) << what;
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-3) << what;
}

// ---- The scene's conversion pass ----------------------------------------------------------

TEST_F(BaseSceneTest, SceneConvertsLabelsWithAShadowConfigAndKeepsTheirPlaceAndData) {
    auto scene = loadGallery();
    ASSERT_TRUE(scene);
    auto oldTitle = scene->childNodeAs<SKLabelNode>("title");
    ASSERT_TRUE(oldTitle);
    // Taken before the scene is presented, because the pass replaces the node; the pointer is
    // compared later to show that the dictionary was handed over and not copied.
    const DictionaryPtr titleData = oldTitle->userDataIfAny();
    auto untouched = scene->childNodeAs<SKLabelNode>("panelLabel");
    // Presenting the scene runs the conversion pass. Lookups by name after this line find the new
    // nodes, while `oldTitle` still holds the replaced one.
    auto view = present(scene);

    auto title = scene->childNodeAs<SKDropShadowLabelNode>("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(oldTitle->parent(), nullptr);
    EXPECT_EQ(title->text(), "Label gallery");
    EXPECT_EQ(title->position(), (CGPoint{0, 520}));
    EXPECT_EQ(title->zPosition(), 5.f);
    EXPECT_EQ(title->fontName(), "BebasNeue");
    EXPECT_EQ(title->fontSize(), 72);
    EXPECT_EQ(title->userDataIfAny(), titleData) << "the very same user-data object";
    EXPECT_FALSE(title->childNode("shadowConfig"));
    auto shadow = title->shadowLabel();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->parent(), title.get());
    EXPECT_EQ(shadow->text(), "Label gallery");
    EXPECT_EQ(shadow->position(), (CGPoint{4, -5}));
    // Slightly negative, so the shadow is drawn just behind its parent label without reaching
    // other layers of the scene.
    EXPECT_FLOAT_EQ(shadow->zPosition(), -0.001f);
    EXPECT_EQ(shadow->userDataIfAny(), nullptr);
    // 0x99 is 153, and 153 / 255 gives an alpha of 0.6.
    expectColor(shadow->fontColor(), rgba(0, 0, 0, 0x99 / 255.f), "title shadow");

    // The label's own colour wins over the configuration's.
    auto own = scene->childNodeAs<SKDropShadowLabelNode>("ownShadow");
    ASSERT_TRUE(own && own->shadowLabel());
    expectColor(own->shadowLabel()->fontColor(), rgba(0, 0, 0, 1), "own shadow");

    // Empty configuration: converted, nothing added.
    auto plain = scene->childNodeAs<SKDropShadowLabelNode>("plainConfig");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->shadowLabel());
    EXPECT_FALSE(plain->strokeLabel());
    EXPECT_FALSE(plain->bitmapLabel());
    EXPECT_TRUE(plain->children().empty());

    // A bitmap font takes over the drawing.
    auto digits = scene->childNodeAs<SKDropShadowLabelNode>("bitmapDigits");
    ASSERT_TRUE(digits && digits->bitmapLabel());
    EXPECT_EQ(digits->bitmapLabel()->text(), "1234567890");
    EXPECT_EQ(digits->text(), "1234567890");
    // The qualified call goes past the override to the base label. Its text is empty so that the
    // system font does not draw the digits a second time under the bitmap font, while `text()`
    // still reports them.
    EXPECT_EQ(digits->SKLabelNode::text(), "");
    EXPECT_DOUBLE_EQ(digits->bitmapLabel()->xScale(), 0.8);

    EXPECT_EQ(scene->childNode("panelLabel"), untouched) << "a label without a config stays";
}

// The switch must hold a Boolean. It is changed before `present`, since the pass runs when the
// scene is presented.
TEST_F(BaseSceneTest, SceneWithoutATrueSwitchConvertsNothing) {
    auto scene = loadGallery();
    ASSERT_TRUE(scene);
    scene->userData()->set("autoConvertDropShadow", "true");  // a text, not a Boolean
    auto view = present(scene);
    EXPECT_FALSE(scene->childNodeAs<SKDropShadowLabelNode>("title"));
    // The configuration child is still in place, so the label was not even partly converted.
    EXPECT_TRUE(scene->childNode("title/shadowConfig"));
}

// ---- Conversion of one label --------------------------------------------------------------

TEST_F(BaseSceneTest, ConversionMovesChildrenAndCopiesPlaceButNotOtherLabelsConfig) {
    auto parent = SKNode::make();
    auto config = Dictionary::make();
    config->set("shadowColor", "#FFFFFF");
    auto label = labelWithConfig(*parent, config);
    label->setAlpha(0.5);
    label->setHidden(true);
    label->setName("score");
    label->setXScale(2);
    auto extra = SKNode::make();
    extra->setName("extra");
    label->addChild(extra);

    // Without a child of the given name the same label comes back unchanged, which is why the next
    // call can still convert it.
    EXPECT_EQ(convertDropShadowIfNeed(label, "customShadowConfig"), label) << "no child of that name";

    auto result = std::dynamic_pointer_cast<SKDropShadowLabelNode>(convertDropShadowIfNeed(label, "shadowConfig"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->parent(), parent.get());
    // The converted label takes the old one's place in the parent; the old node is left without a
    // parent.
    EXPECT_EQ(label->parent(), nullptr);
    EXPECT_EQ(result->name(), "score");
    EXPECT_EQ(result->alpha(), 0.5);
    EXPECT_TRUE(result->isHidden());
    // The same pointer as before: children are moved to the new label, not copied. Only the
    // configuration child is dropped.
    EXPECT_EQ(result->childNode("extra"), extra);
    EXPECT_FALSE(result->childNode("shadowConfig"));
    ASSERT_TRUE(result->shadowLabel());
    EXPECT_EQ(result->shadowLabel()->xScale(), 2) << "the shadow repeats the label's scale";
    EXPECT_EQ(result->shadowLabel()->position(), (CGPoint{3, -4}));
}

// One strokeWidth value and the outlines it should give. Widths are written as positive numbers
// here; the test negates them before comparing.
struct StrokeCase {
    const char* what;
    Value strokeWidth;
    int systemVersion;
    CGFloat labelWidth;                 // 0: no outline on the label
    std::optional<CGFloat> layerWidth;  // the second layer's outline
};
void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.what; }

class StrokeWidths : public BaseSceneTest, public ::testing::WithParamInterface<StrokeCase> {};

// A single width is used as it is, so 3 gives 3. A pair is doubled: "2-4" gives 4 on the label and
// 8 on a second layer. Two equal widths need no second layer, so "3-3" gives just 6 on the label.
TEST_P(StrokeWidths, ComeFromANumberOrATextOfOneOrTwoNumbers) {
    const StrokeCase& c = GetParam();
    // Set before the conversion, which reads the system version; the fixture restores the profile
    // afterwards.
    DeviceProfile::current().systemMajorVersion = c.systemVersion;
    auto parent = SKNode::make();
    auto config = Dictionary::make();
    config->set("shadowColor", "#000000");
    config->set("strokeColor", "#FF0000");
    config->set("strokeWidth", c.strokeWidth);
    auto result = std::dynamic_pointer_cast<SKDropShadowLabelNode>(
        convertDropShadowIfNeed(labelWithConfig(*parent, config), "shadowConfig"));
    ASSERT_TRUE(result);
    const auto& attributed = result->attributedText();
    if (c.labelWidth == 0) {
        EXPECT_FALSE(attributed) << c.what;
    } else {
        ASSERT_TRUE(attributed) << c.what;
        // In attributed text a negative stroke width draws both the fill and the outline, while a
        // positive one would leave the letters hollow.
        EXPECT_DOUBLE_EQ(attributed->strokeWidth, -c.labelWidth) << c.what;
        EXPECT_EQ(attributed->text, "Stamps");
        expectColor(*attributed->strokeColor, rgba(1, 0, 0, 1), c.what);
    }
    EXPECT_EQ(result->strokeLabel() != nullptr, c.layerWidth.has_value()) << c.what;
    if (c.layerWidth && result->strokeLabel()) {
        ASSERT_TRUE(result->strokeLabel()->attributedText());
        EXPECT_DOUBLE_EQ(result->strokeLabel()->attributedText()->strokeWidth, -*c.layerWidth) << c.what;
        // The second layer lies just in front of the label, the opposite side from the shadow at
        // -0.001.
        EXPECT_FLOAT_EQ(result->strokeLabel()->zPosition(), 0.001f);
    }
    // A usable width list replaces the shadow; an unusable one leaves it.
    const bool stroked = c.labelWidth != 0 || c.systemVersion < 11;
    EXPECT_EQ(result->shadowLabel() == nullptr, stroked) << c.what;
}

// The number 3 and the text "3" are separate cases because a configuration may hold either kind; a
// Boolean is not taken as a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrokeWidths,
    ::testing::Values(StrokeCase{"number", Value(3), 12, 3, std::nullopt},
                      StrokeCase{"text of one number", Value("3"), 12, 3, std::nullopt},
                      StrokeCase{"two equal widths double", Value("3-3"), 12, 6, std::nullopt},
                      StrokeCase{"two widths joined by -", Value("2-4"), 12, 4, 8.0},
                      StrokeCase{"two widths joined by ;", Value("2;4"), 12, 4, 8.0},
                      StrokeCase{"words give no outline", Value("thin-thick"), 12, 0, std::nullopt},
                      StrokeCase{"a Boolean gives no outline", Value(true), 12, 0, std::nullopt},
                      StrokeCase{"before system 11 no outline is drawn", Value(3), 10, 0, std::nullopt}));

// ---- The label's own behaviour ------------------------------------------------------------

TEST_F(BaseSceneTest, MaxWidthShrinksWideTextsAndRestoresTheSizeForShortOnes) {
    auto parent = SKNode::make();
    auto config = Dictionary::make();
    config->set("shadowColor", "#000000");
    auto result = std::dynamic_pointer_cast<SKDropShadowLabelNode>(
        convertDropShadowIfNeed(labelWithConfig(*parent, config), "shadowConfig"));
    ASSERT_TRUE(result);
    const std::string wide = "A wide line of text";
    result->setText(wide);
    // The natural width at size 30. Later limits are fractions of it, so the expected sizes do not
    // depend on the metrics of the font.
    const CGFloat width = result->frame().width();
    ASSERT_GT(width, 0);
    EXPECT_EQ(result->originalFontSize(), 30);

    // The limit applies at once, without a new text: two thirds of the width gives 30 * 2/3 = 20.
    result->setMaxWidth(width * 2 / 3);
    EXPECT_NEAR(result->fontSize(), 20, 1e-9);
    EXPECT_NEAR(result->shadowLabel()->fontSize(), 20, 1e-9) << "the shadow follows the fit";

    // The fit starts from the original size and not from the current 20, so a text that fits
    // returns to the full 30.
    result->setText("ab");
    EXPECT_EQ(result->fontSize(), 30);

    result->setText(wide);
    result->setFontSize(40);  // becomes the original size and refits
    EXPECT_EQ(result->originalFontSize(), 40);
    // At 40 the text is 4/3 of the measured width and the limit is 2/3 of it, so the fit halves
    // the size to about 20. The wide tolerance allows for text widths that do not grow exactly
    // with the size.
    EXPECT_NEAR(result->fontSize(), 20, 0.5) << "the text at 40 is refitted to the same width";

    // An empty text has no width to fit, and the shadow has to be emptied along with the label.
    result->setText(std::string());
    EXPECT_EQ(result->text(), "");
    EXPECT_EQ(result->shadowLabel()->text(), "");
}

TEST_F(BaseSceneTest, MaxWidthRefitsAnOutlinedLabelAndItsAttributedText) {
    auto parent = SKNode::make();
    auto config = Dictionary::make();
    config->set("strokeColor", "#000000");
    config->set("strokeWidth", 4);
    // A negative width counts as no limit, so `maxWidth()` stays empty below and the label keeps
    // its size until a real limit is set.
    config->set("maxWidth", -20);  // not a usable width
    auto result = std::dynamic_pointer_cast<SKDropShadowLabelNode>(
        convertDropShadowIfNeed(labelWithConfig(*parent, config), "shadowConfig"));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->maxWidth());
    result->setText("An outlined line of text");
    const CGFloat width = result->frame().width();
    result->setMaxWidth(width / 2);
    // Half the natural width halves the size, from 30 to about 15.
    EXPECT_NEAR(result->fontSize(), 15, 0.5);
    ASSERT_TRUE(result->attributedText());
    // The attributed text carries a font size of its own, so the refit must update it together
    // with the label's.
    EXPECT_EQ(result->attributedText()->fontSize, result->fontSize());
    EXPECT_EQ(result->attributedText()->text, "An outlined line of text");
    // The outline width is not scaled with the font; it stays at the configured 4.
    EXPECT_DOUBLE_EQ(result->attributedText()->strokeWidth, -4);
}

// ---- Width-limited label ------------------------------------------------------------------

TEST_F(BaseSceneTest, LimitedLabelShrinksToItsMaximumWidthAndGrowsBack) {
    auto label = SKNode::make<QVLLimitedLabel>();
    label->setFontName("Helvetica");
    label->setText("A wide line of text");
    const CGFloat width = label->frame().width();
    ASSERT_GT(width, 0);
    EXPECT_EQ(label->fontSize(), 30) << "never shrinks without a maximum";

    // The new maximum takes effect with the next `setText`, so the same text is set again: 30 *
    // 0.75 = 22.5.
    label->setMaxWidthSize(width * 0.75);
    label->setText("A wide line of text");
    EXPECT_NEAR(label->fontSize(), 22.5, 1e-9);
    EXPECT_NEAR(label->scaleRatio(), 0.75, 1e-9);
    label->setText("ab");
    // The short text fits, so the original size comes back in spite of the earlier shrink.
    EXPECT_EQ(label->fontSize(), 30);

    // The same value a label has when no usable maximum is given. It lifts the limit first, so
    // that size 40 is not shrunk.
    label->setMaxWidthSize(3000000);
    label->setFontSize(40);
    label->setText("A wide line of text");
    EXPECT_EQ(label->fontSize(), 40);
}

TEST_F(BaseSceneTest, ConvertedLimitedLabelKeepsItsSceneTextUntilTheNextOne) {
    auto scene = loadGallery();
    ASSERT_TRUE(scene);
    auto original = scene->childNodeAs<SKLabelNode>("limitedLabel");
    ASSERT_TRUE(original);
    // Alpha and a child are added so that the checks below can tell what the conversion carries
    // over: the child moves along, the alpha does not. The drop-shadow conversion, in contrast,
    // copies alpha.
    original->setAlpha(0.4);
    original->addChild(SKNode::make());
    const DictionaryPtr data = original->userDataIfAny();

    auto label = QVLLimitedLabel::convertLabel(original);
    ASSERT_TRUE(label);
    // Converting twice is harmless: a label that is already limited is returned as it is.
    EXPECT_EQ(QVLLimitedLabel::convertLabel(label), label) << "already limited";
    EXPECT_EQ(original->parent(), nullptr);
    EXPECT_EQ(label->parent(), scene.get());
    EXPECT_EQ(label->name(), "limitedLabel");
    EXPECT_EQ(label->position(), (CGPoint{0, -520}));
    EXPECT_EQ(label->userDataIfAny(), data);
    EXPECT_EQ(label->children().size(), 1u);
    EXPECT_EQ(label->alpha(), 1) << "alpha is not copied";
    EXPECT_EQ(label->maxWidthSize(), 300);
    EXPECT_EQ(label->originalFontSize(), 40);

    label->setMaxWidthSize(10);  // narrower than the scene's text, which stays as it is
    EXPECT_EQ(label->text(), "Limited label");
    EXPECT_EQ(label->fontSize(), 40);
    // Setting even the same text again triggers the fit, and now the maximum of 10 applies.
    label->setText("Limited label");
    EXPECT_LT(label->fontSize(), 40);
}

TEST_F(BaseSceneTest, LimitedLabelIgnoresAMaximumWidthOfTheWrongKind) {
    // A text, a negative number and a Boolean are each ignored. The maximum then stays at 3000000,
    // which the test text never reaches, so its size remains 30.
    for (const Value& bad : {Value("150"), Value(-5.0), Value(true)}) {
        auto label = makeLabel("A wide line of text");
        label->userData()->set("maxWidthSize", bad);
        // This label has no parent, so the conversion must also work outside a scene.
        auto limited = QVLLimitedLabel::convertLabel(label);
        limited->setText("A wide line of text");
        EXPECT_EQ(limited->maxWidthSize(), 3000000);
        EXPECT_EQ(limited->fontSize(), 30);
    }
}

}  // namespace
