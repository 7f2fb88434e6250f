/*
 * Drives a progress bar through set-up, immediate values and animated values, and reads the
 * results from its nodes. Set-up finds the child sprites by name and rebuilds them into crops;
 * after that setProgress moves the mask or scales the fill, places the head, flips separator
 * indicators and picks the fill texture. Most tests build a small bar in code, and one loads a
 * scene file. An animated bar must hang under a root whose frames are run, while a duration of 0
 * takes effect without any frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ProgressTestSupport.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKScene.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SceneLoader.h"
#include "zpsdk/ZPProgressBar.h"

namespace {

using SpritePtr = std::shared_ptr<SKSpriteNode>;

SpritePtr sprite(const std::string& name, CGSize size) {
    auto s = SKSpriteNode::withColor(UIColor::gray(), size);
    s->setName(name);
    return s;
}

// The defaults give a bar without a crop, whose fill is scaled; tests that read the mask have to
// ask for crop.
struct Parts {
    bool bg = true;
    bool fill = true;
    bool head = true;
    bool crop = false;
    bool effect = false;
};

// A 420-wide background, a 400 x 32 fill and a head, optionally clipped and with the effect.
std::shared_ptr<ZPProgressBar> makeBar(Parts p) {
    // The children go in before setUpUI, because set-up looks them up by name and a second call
    // does nothing.
    auto bar = SKNode::make<ZPProgressBar>();
    if (p.bg) bar->addChild(sprite("bg", {420, 48}));
    if (p.fill) bar->addChild(sprite("fillSprite", {400, 32}));
    if (p.head) bar->addChild(sprite("headSprite", {20, 20}));
    if (p.crop) bar->addChild(sprite("cropMask", {400, 32}));
    if (p.effect) {
        auto e = sprite("fillEffect", {400, 32});
        // The effect child is only a placeholder: its user data names the emitter that set-up
        // creates.
        e->userData()->set("effectName", "QVLProgressBarEffect");
        bar->addChild(e);
    }
    bar->setUpUI();
    return bar;
}

// Needs a bar that was set up with a crop, since fillCropNode is dereferenced here. The result is
// null when the mask is not a sprite.
std::shared_ptr<SKSpriteNode> cropRect(const ZPProgressBar& bar) {
    return std::dynamic_pointer_cast<SKSpriteNode>(bar.fillCropNode->maskNode());
}

class ProgressBar : public EffectsTest {};

}  // namespace

TEST_F(ProgressBar, SetUpFromTheSceneFileClipsTheFillAndRunsTheEffectInside) {
    ZPProgressBar::registerClasses();
    QVLLeavesNode::registerClasses();
    auto scene = SceneLoader::loadScene("GalleryProgress");
    ASSERT_TRUE(scene);
    auto bar = scene->childNodeAs<ZPProgressBar>("fancyBar");
    ASSERT_TRUE(bar);
    bar->setUpUI();

    // The background is 9-sliced from its user data: texture size, scaled to 420 x 48.
    ASSERT_EQ(bar->bgSprite.size(), 1u);
    // A 9-sliced sprite keeps the size of its texture and is stretched by its scale, so only width
    // times scale gives the 420.
    EXPECT_NEAR(bar->bgSprite[0]->width() * bar->bgSprite[0]->xScale(), 420, 1e-9);
    ASSERT_TRUE(bar->fillSprite && bar->fullFillSize && bar->fullScaleX);
    EXPECT_EQ(*bar->fullFillSize, 400);
    EXPECT_EQ(*bar->fullScaleX, 1);
    // The anchor moves to the middle of the left edge, so the fill grows to the right from a fixed
    // end. A centred width of 400 puts that end at -400 / 2 = -200.
    EXPECT_EQ(bar->fillSprite->anchorPoint(), CGPoint(0, 0.5));
    EXPECT_EQ(bar->fillSprite->x(), -200);
    ASSERT_TRUE(bar->headSprite);
    // Right after set-up the head stands at the full end, -200 + 400 = 200.
    EXPECT_EQ(bar->headSprite->x(), 200);

    // The mask and effect children are consumed; the fill sits in the shaped crop inside the
    // rectangle crop.
    EXPECT_FALSE(bar->childNode("cropMask"));
    EXPECT_FALSE(bar->childNode("fillEffect"));
    ASSERT_TRUE(bar->fillCropNode);
    EXPECT_EQ(bar->fillCropNode->parent(), bar.get());
    EXPECT_FLOAT_EQ(bar->fillCropNode->zPosition(), 0.01f);
    auto* shaped = dynamic_cast<SKCropNode*>(bar->fillSprite->parent());
    ASSERT_NE(shaped, nullptr);
    // The two crops are nested: the outer rectangle is cut to the value, and the inner mask keeps
    // the rounded shape whatever the value is.
    EXPECT_EQ(shaped->parent(), bar->fillCropNode.get());
    auto shapedMask = std::dynamic_pointer_cast<SKSpriteNode>(shaped->maskNode());
    ASSERT_TRUE(shapedMask);
    ASSERT_TRUE(shapedMask->texture());
    EXPECT_EQ(shapedMask->texture()->name(), SKTexture::imageNamed("progress/mask")->name());
    EXPECT_EQ(shapedMask->x(), -200);
    auto rect = cropRect(*bar);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->color(), UIColor::black());
    EXPECT_EQ(rect->anchorPoint(), CGPoint(0, 0.5));
    // Rectangle, shaped mask and fill share the left end at -200; otherwise a width of value * 400
    // would not uncover the matching part of the fill.
    EXPECT_EQ(rect->x(), -200);
    EXPECT_EQ(bar->maskFullSizeX, 400);

    ASSERT_TRUE(bar->effectCropNode && bar->effectNode);
    // The effect has a pair of crops of its own, laid exactly over the fill and half a unit above
    // it, so it is cut to the same value.
    EXPECT_EQ(bar->effectCropNode->position(), bar->fillSprite->position());
    EXPECT_FLOAT_EQ(bar->effectCropNode->zPosition(), bar->fillSprite->zPosition() + 0.5f);
    EXPECT_EQ(bar->effectMaskFullSizeX, 400);
    SKNode* effectShaped = bar->effectNode->parent();
    ASSERT_NE(effectShaped, nullptr);
    EXPECT_EQ(effectShaped->parent(), bar->effectCropNode.get());
    // Particles belong to the target node, so they have to stay under the crop to be clipped. The
    // emitter keeps only a weak reference to it, hence the lock.
    EXPECT_EQ(bar->effectNode->targetNode.lock().get(), effectShaped);
    // Counted from the left end of the fill, 200 is the middle of its 400 width.
    EXPECT_EQ(bar->effectNode->position(), CGPoint(200, 0));
    EXPECT_FALSE(bar->effectNode->isPaused());

    // Only the first set-up counts.
    const size_t children = bar->children().size();
    bar->setUpUI();
    EXPECT_EQ(bar->children().size(), children);

    // The scene owns the bar as a child, so both references have to go. The console line then
    // shows that the crops, the emitter and the bar do not keep one another alive.
    bar.reset();
    scene.reset();
    EXPECT_TRUE(Console::contains("deinit  progressbar"));
}

TEST_F(ProgressBar, BackgroundSeriesAndTheWorkingSize) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> used;
    };
    // A plain "bg" is used alone. Otherwise the series starts at bg0 or bg1 and ends at the first
    // gap, so bg4 is left out when bg3 is missing.
    const Case cases[] = {
        {{"bg", "bg0"}, {"bg"}},
        {{"bg1", "bg2"}, {"bg1", "bg2"}},
        {{"bg0", "bg2"}, {"bg0"}},
        {{"bg0", "bg1", "bg2", "bg4"}, {"bg0", "bg1", "bg2"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        auto bar = SKNode::make<ZPProgressBar>();
        for (const auto& n : c.names) bar->addChild(sprite(n, {100, 20}));
        bar->setUpUI();
        std::vector<std::string> used;
        for (const auto& b : bar->bgSprite) used.push_back(b->name());
        EXPECT_EQ(used, c.used) << c.names.size();
    }

    // No fill: a white fill of the scaled background's size, outside the tree unless a crop
    // mask takes it; without a background 300 x 100.
    auto scaled = SKNode::make<ZPProgressBar>();
    auto bg = sprite("bg", {100, 20});
    bg->setXScale(2);
    bg->setYScale(3);
    scaled->addChild(bg);
    scaled->setUpUI();
    ASSERT_TRUE(scaled->fillSprite);
    // The scale counts: 100 * 2 by 20 * 3 gives 200 x 60, and the left end is at -200 / 2 = -100.
    EXPECT_EQ(scaled->fillSprite->size(), CGSize(200, 60));
    EXPECT_EQ(scaled->fillSprite->x(), -100);
    EXPECT_EQ(scaled->fillSprite->parent(), nullptr);

    auto bare = makeBar({.bg = false, .fill = false, .head = false});
    EXPECT_EQ(bare->fillSprite->size(), CGSize(300, 100));
    EXPECT_EQ(bare->fillSprite->color(), UIColor::white());
    EXPECT_EQ(bare->fillSprite->parent(), nullptr);
    // The same bar with a crop mask: the made-up fill now has to hang below the bar, inside the
    // crops.
    auto cropped = makeBar({.bg = false, .fill = false, .head = false, .crop = true});
    ASSERT_NE(cropped->fillSprite->parent(), nullptr);
    EXPECT_TRUE(cropped->fillSprite->inParentHierarchy(cropped.get()));
}

TEST_F(ProgressBar, AnimatedValueMovesMaskHeadAndLightsSeparatorsOnTime) {
    auto root = SKNode::make();
    auto bar = makeBar({.crop = true, .effect = true});
    // The animation advances only when the root's frames run, so the bar has to be in its tree.
    root->addChild(bar);
    struct Sep {
        double threshold;
        bool shownBefore;
        int flipFrame;  // -1: left alone
    };
    // From 0.2 to 0.8 over 1 s: 0.5 is reached at 0.5 s, 0.7 at 0.833 s; 0.1 is already shown.
    const Sep seps[] = {{0.5, false, 30}, {0.7, false, 50}, {0.1, true, -1}, {0.9, false, -1}};
    for (const auto& s : seps) {
        auto indicator = sprite("ind", {10, 10});
        // Each indicator starts in the state that fits the value 0.2 set below, so a flip can only
        // come from the animation.
        indicator->setHidden(!s.shownBefore);
        bar->addChild(indicator);
        bar->seperatePoints.push_back({sprite("sep", {4, 30}), s.threshold, indicator});
    }
    // This entry comes last so that the loop over seps, which reads the indicators by index, never
    // reaches its null. Each setProgress still has to cope with it.
    bar->seperatePoints.push_back({sprite("sep", {4, 30}), 0.3, nullptr});  // no indicator

    bar->setProgress(0.2, 0);
    // 0.2 of 400 is a mask 80 wide, and the head follows its edge to -200 + 80 = -120.
    EXPECT_EQ(cropRect(*bar)->width(), 80);
    EXPECT_EQ(bar->headSprite->x(), -120);
    bar->setProgress(0.8, 1);
    // The target is stored at once, before any frame has run; the nodes catch up later.
    EXPECT_EQ(bar->progress, 0.8);

    // 70 frames run past the 60 of the animation, so a late flip or an overshoot would show as
    // well.
    for (int frame = 1; frame <= 70; ++frame) {
        runFrames(*root, 1);
        for (size_t i = 0; i < std::size(seps); ++i) {
            const Sep& s = seps[i];
            const bool shown = !bar->seperatePoints[i].indicator->isHidden();
            if (s.flipFrame < 0) {
                EXPECT_EQ(shown, s.shownBefore) << s.threshold << " at frame " << frame;
            } else if (frame != s.flipFrame) {  // the boundary frame may go either way
                EXPECT_EQ(shown, frame > s.flipFrame) << s.threshold << " at frame " << frame;
            }
        }
        if (frame == 30) {
            // Halfway in time the value is 0.2 + 0.6 / 2 = 0.5: a mask 200 wide and the head at
            // -200 + 200 = 0.
            EXPECT_NEAR(cropRect(*bar)->width(), 200, 1e-6);
            EXPECT_NEAR(bar->headSprite->x(), 0, 1e-6);
        }
    }
    EXPECT_NEAR(cropRect(*bar)->width(), 320, 1e-9);
    EXPECT_NEAR(bar->headSprite->x(), 120, 1e-9);
    // The effect's mask is a separate sprite and has to end at the same width as the fill's.
    auto effectRect = std::dynamic_pointer_cast<SKSpriteNode>(bar->effectCropNode->maskNode());
    EXPECT_NEAR(effectRect->width(), 320, 1e-9);

    // Back down: the 0.5 indicator goes out halfway, the 0.7 one after a sixth.
    bar->setProgress(0.2, 1);
    runFrames(*root, 9);
    EXPECT_FALSE(bar->seperatePoints[1].indicator->isHidden());
    runFrames(*root, 2);
    EXPECT_TRUE(bar->seperatePoints[1].indicator->isHidden());
    EXPECT_FALSE(bar->seperatePoints[0].indicator->isHidden());
    runFrames(*root, 20);
    EXPECT_TRUE(bar->seperatePoints[0].indicator->isHidden());
}

TEST_F(ProgressBar, SeparatorOutOfStepWithAnUnchangedValueFlipsAtOnce) {
    auto root = SKNode::make();
    auto bar = makeBar({.crop = true});
    root->addChild(bar);
    bar->setProgress(0.6, 0);
    // Added after the value was shown, so both are out of step with it.
    auto below = sprite("ind", {10, 10});
    below->setHidden(true);
    auto above = sprite("ind", {10, 10});
    bar->addChild(below);
    bar->addChild(above);
    bar->seperatePoints.push_back({sprite("sep", {4, 30}), 0.4, below});
    bar->seperatePoints.push_back({sprite("sep", {4, 30}), 0.6, above});
    above->setHidden(true);  // threshold equal to the value: shown

    // The value does not change, so no moment of crossing exists inside the second; the indicators
    // must be put right immediately instead of being timed.
    bar->setProgress(0.6, 1);
    EXPECT_FALSE(below->isHidden());
    EXPECT_FALSE(above->isHidden());
    // No action may be left behind, as it could flip the indicator again later; the 1.5 s below
    // run past the given duration to show this.
    EXPECT_FALSE(below->hasActions());
    EXPECT_FALSE(above->hasActions());
    runSeconds(*root, 1.5);
    EXPECT_FALSE(below->isHidden());
    EXPECT_FALSE(above->isHidden());
}

TEST_F(ProgressBar, ValuesOutsideTheRangeShowClampedButAreStoredAsGiven) {
    struct Case {
        double value;
        double shown;
    };
    for (const Case c : {Case{1.3, 1}, Case{-0.2, 0}, Case{0.25, 0.25}}) {
        auto cropped = makeBar({.crop = true, .effect = true});
        auto ind = sprite("ind", {10, 10});
        // A threshold of 1.2 can be reached only by the value as given. 1.3 lights the indicator
        // although the bar shows 1, so separators are not compared with the clamped value.
        cropped->seperatePoints.push_back({sprite("sep", {4, 30}), 1.2, ind});
        cropped->setProgress(c.value, 0);
        EXPECT_EQ(cropped->progress, c.value);
        EXPECT_NEAR(cropRect(*cropped)->width(), 400 * c.shown, 1e-9) << c.value;
        // The head is clamped with the mask: 1.3 leaves it at 200 and -0.2 at -200.
        EXPECT_NEAR(cropped->headSprite->x(), -200 + 400 * c.shown, 1e-9) << c.value;
        EXPECT_EQ(ind->isHidden(), !(c.value >= 1.2)) << c.value;

        // Without a crop the fill is scaled instead.
        auto plain = makeBar({});
        plain->setProgress(c.value, 0);
        EXPECT_NEAR(plain->fillSprite->xScale(), c.shown, 1e-9) << c.value;
    }

    // Animated without a crop: the fill scales over the duration; an immediate value cuts the
    // running animation short.
    auto root = SKNode::make();
    auto plain = makeBar({});
    root->addChild(plain);
    plain->setProgress(0, 0);
    plain->setProgress(1, 1);
    runSeconds(*root, 0.5);
    EXPECT_NEAR(plain->fillSprite->xScale(), 0.5, 1e-6);
    // The second run of frames matters: an animation still alive would carry the scale on from 0.5
    // towards 1.
    plain->setProgress(0.1, 0);
    runSeconds(*root, 1);
    EXPECT_NEAR(plain->fillSprite->xScale(), 0.1, 1e-12);

    // Before set-up there is no fill: the call is ignored.
    auto early = SKNode::make<ZPProgressBar>();
    early->setProgress(0.5, 0);
    // The value is not even stored, so a value given before set-up has to be given again
    // afterwards.
    EXPECT_EQ(early->progress, 0);
}

TEST_F(ProgressBar, FillTextureByValueAndItsPulse) {
    using Entry = ZPProgressBar::FillTexture;
    struct Case {
        std::vector<Entry> entries;
        double value;
        std::string shown;
        bool pulse;
    };
    // Two entries share the threshold 0.5, and the cases below expect the earlier one to win.
    const std::vector<Entry> abc = {{"progress/fill", 0, false}, {"progress/fillHot", 0.5, true},
                                    {"progress/bg", 0.5, false}};
    // The entry with the highest threshold not above the value is shown: 0.7 picks 0.5, 0.4 picks
    // 0. When the value is below every threshold, the first entry is used, as with 0.1 against 0.3
    // and 0.6.
    const Case cases[] = {
        {abc, 0.7, "progress/fillHot", true},
        {abc, 0.4, "progress/fill", false},
        {abc, 1.6, "progress/fillHot", true},  // compared with the clamped value
        {{{"progress/fillHot", 0.3, true}, {"progress/fill", 0.6, false}}, 0.1, "progress/fillHot", true},
        {{{"progress/fillHot", 0.9, false}}, 0.1, "progress/fillHot", false},
        {{{"progress/fillHot", 0.9, true}}, 0.1, "progress/fillHot", true},
    };
    for (const auto& c : cases) {
        auto bar = makeBar({});
        bar->fillTextureProgressArr = c.entries;
        bar->setProgress(c.value, 0);
        // The fill takes the name of its texture entry, so after this it can no longer be found as
        // "fillSprite".
        EXPECT_EQ(bar->fillSprite->name(), c.shown) << c.value;
        ASSERT_TRUE(bar->fillSprite->texture()) << c.value;
        EXPECT_EQ(bar->fillSprite->texture()->name(), SKTexture::imageNamed(c.shown)->name());
        EXPECT_EQ(bar->fillSprite->actionForKey(bar->kAlphaFillAction) != nullptr, c.pulse) << c.value;
    }

    // The pulse starts once and goes on; an empty list leaves the fill's texture alone.
    auto root = SKNode::make();
    auto bar = makeBar({});
    root->addChild(bar);
    bar->setProgress(0.3, 0);
    EXPECT_FALSE(bar->fillSprite->texture());
    bar->fillTextureProgressArr = abc;
    bar->setProgress(0.6, 0);
    // The action is kept to compare it by identity later: a restarted pulse would be a different
    // object and would jump back to its beginning.
    const auto pulse = bar->fillSprite->actionForKey(bar->kAlphaFillAction);
    ASSERT_TRUE(pulse);
    runSeconds(*root, 0.35);
    EXPECT_NEAR(bar->fillSprite->colorBlendFactor(), 0.5, 1e-6);
    EXPECT_EQ(bar->fillSprite->color(), UIColor::white());
    // 0.9 picks the same entry as 0.6, so the running pulse must be left alone.
    bar->setProgress(0.9, 0.5);
    EXPECT_EQ(bar->fillSprite->actionForKey(bar->kAlphaFillAction), pulse);
    runSeconds(*root, 0.2);
    EXPECT_GT(bar->fillSprite->colorBlendFactor(), 0.1);
    // Stopped mid-cycle, the fill is left untinted.
    bar->setProgress(0.2, 0);
    EXPECT_FALSE(bar->fillSprite->actionForKey(bar->kAlphaFillAction));
    EXPECT_EQ(bar->fillSprite->colorBlendFactor(), 0);
    EXPECT_EQ(bar->fillSprite->name(), "progress/fill");
}
