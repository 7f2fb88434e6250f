/*
 * Draws a bar that fills from its left edge, built out of named child nodes. setUpUI runs first:
 * it finds the children, records the fill's full width and scale, and builds crop nodes for the
 * masks it finds. setProgress works from those full sizes: it resizes the crop rectangles or,
 * without a crop mask, scales the fill, and also places the head, picks the texture and flips the
 * indicators.
 */
#include "zpsdk/ZPProgressBar.h"

#include <algorithm>
#include <cmath>

#include "OtherScripts/ProgressBarParticleSystem.h"
#include "platform/foundation/Console.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKAction.h"
#include "zpsdk/ZPScene.h"

namespace {

constexpr CGFloat kDefaultWidth = 300;
constexpr CGFloat kDefaultHeight = 100;
constexpr float kFillCropZ = 0.01f;
constexpr float kEffectZ = 0.5f;
constexpr double kPulseHalfSeconds = 0.35;

// Position, scale and anchor are not taken over, so the caller has to place the copy.
std::shared_ptr<SKSpriteNode> copyOf(const SKSpriteNode& s) {
    return SKSpriteNode::withTexture(s.texture(), s.color(), s.size());
}

// Anchored at the left middle, so a change of width moves only the right edge. As a crop mask its
// opacity counts, not its colour.
std::shared_ptr<SKSpriteNode> blackRect(CGSize size) {
    auto r = SKSpriteNode::withColor(UIColor::black(), size);
    r->setAnchorPoint({0, 0.5});
    return r;
}

}  // namespace

ZPProgressBar::~ZPProgressBar() { Console::line("deinit  progressbar"); }

void ZPProgressBar::registerClasses() {
    static const bool registered = [] {
        ClassRegistry::registerClass("ZPProgressBar", "SKNode",
                                     [] { return SKNode::make<ZPProgressBar>(); });
        return true;
    }();
    (void)registered;
}

// ---- Set-up ---------------------------------------------------------------------------------

void ZPProgressBar::setUpUI() {
    // A second run would find the mask and effect children already removed, and could take as full
    // a scale that progress had reduced.
    if (didInitUI) return;
    didInitUI = true;

    // Backgrounds: one "bg", or the series "bg0", "bg1", ... (a missing first index is allowed;
    // the first gap after it ends the series).
    if (auto bg = childNodeAs<SKSpriteNode>("bg")) {
        bgSprite.push_back(bg);
    } else {
        // With "bg1" and "bg2" but no "bg0" both are taken; with "bg0" and "bg2" only "bg0" is.
        // With neither "bg0" nor "bg1" the list stays empty.
        for (int i = 0;; ++i) {
            auto bgi = childNodeAs<SKSpriteNode>("bg" + std::to_string(i));
            if (!bgi) {
                if (i == 0) continue;
                break;
            }
            bgSprite.push_back(bgi);
        }
    }
    for (const auto& bg : bgSprite) setScaling9Slice(*bg, bg->size());

    CGFloat width = kDefaultWidth;
    CGFloat height = kDefaultHeight;
    if (!bgSprite.empty()) {
        const auto& first = bgSprite.front();
        width = first->width() * first->xScale();
        height = first->height() * first->yScale();
    }

    if (auto fill = childNodeAs<SKSpriteNode>("fillSprite")) {
        setScaling9Slice(*fill, fill->size());
        fillSprite = fill;
        width = fill->width();
    } else {
        // Enters the bar only through a crop mask.
        fillSprite = SKSpriteNode::withColor(UIColor::white(), {width, height});
    }

    // Taken before any progress is applied: these are the values at 1.0 that setProgress
    // multiplies, so a scale of 2 becomes 0.5 at 0.25.
    fullScaleX = fillSprite->xScale();
    fullFillSize = fillSprite->width();
    fillSprite->setAnchorPoint({0, 0.5});
    fillSprite->setX(-width / 2);  // grows from the left edge

    // The head, the crop and the effect all read the fill's position, so they come after the fill
    // is placed.
    if (auto head = childNodeAs<SKSpriteNode>("headSprite")) {
        head->setX(fillSprite->x() + fillSprite->width());
        headSprite = head;
    }

    if (auto mask = childNodeAs<SKSpriteNode>("cropMask")) {
        setUpFillCrop(copyOf(*mask));
        mask->removeFromParent();
    }

    if (auto effect = childNodeAs<SKSpriteNode>("fillEffect")) {
        const auto data = effect->userDataIfAny();
        if (auto name = data ? data->text("effectName") : std::nullopt)
            setUpFillEffect(*name, copyOf(*effect));
        effect->removeFromParent();
    }
}

// Builds two nested crops: the inner one gives the fill the mask's shape, the outer one cuts it to
// a rectangle whose width follows the progress. The fill keeps its full scale, so it is uncovered
// rather than squeezed.
void ZPProgressBar::setUpFillCrop(std::shared_ptr<SKSpriteNode> mask) {
    if (!mask || !fillSprite) return;
    mask->setAnchorPoint({0, 0.5});
    mask->setX(fillSprite->x());

    auto rect = blackRect(mask->size());
    rect->setX(fillSprite->x());
    fillCropNode = SKNode::make<SKCropNode>();
    fillCropNode->setMaskNode(rect);
    maskFullSizeX = mask->width();
    fillCropNode->setZPosition(kFillCropZ);
    addChild(fillCropNode);

    auto shaped = SKNode::make<SKCropNode>();
    shaped->setMaskNode(mask);
    shaped->addChild(fillSprite);  // moves the fill out of its old parent
    fillCropNode->addChild(shaped);
}

// Nested like setUpFillCrop, except that the outer crop node carries the fill's position and the
// masks stay at zero inside it. When no emitter comes back the crop nodes are still built, empty.
void ZPProgressBar::setUpFillEffect(const std::string& effectName, std::shared_ptr<SKSpriteNode> mask) {
    effectCropNode = SKNode::make<SKCropNode>();
    effectNode = ProgressBarParticleSystem::createEmitter(effectName, {mask->width() / 2, 0}, kEffectZ, 0);

    mask->setAnchorPoint({0, 0.5});
    auto shaped = SKNode::make<SKCropNode>();
    shaped->setMaskNode(mask);
    if (effectNode) effectNode->targetNode = shaped;

    effectCropNode->setPosition(fillSprite->position());
    effectCropNode->setZPosition(fillSprite->zPosition() + kEffectZ);
    effectCropNode->addChild(shaped);
    if (effectNode) shaped->addChild(effectNode);

    effectCropNode->setMaskNode(blackRect(mask->size()));
    effectMaskFullSizeX = mask->width();
    addChild(effectCropNode);
}

// ---- Values ---------------------------------------------------------------------------------

std::shared_ptr<SKSpriteNode> ZPProgressBar::fillCropRect() const {
    return fillCropNode ? std::dynamic_pointer_cast<SKSpriteNode>(fillCropNode->maskNode()) : nullptr;
}

std::shared_ptr<SKSpriteNode> ZPProgressBar::effectCropRect() const {
    return effectCropNode ? std::dynamic_pointer_cast<SKSpriteNode>(effectCropNode->maskNode()) : nullptr;
}

void ZPProgressBar::stopPulse() {
    // Without a running pulse the blend factor is left alone, so a tint set on the fill survives.
    if (!fillSprite->actionForKey(kAlphaFillAction)) return;
    fillSprite->removeActionForKey(kAlphaFillAction);
    // Back to the pulse's resting look, not wherever the cycle was cut off.
    fillSprite->setColorBlendFactor(0);
}

void ZPProgressBar::startOrStopPulse(bool pulse) {
    if (!pulse) {
        stopPulse();
        return;
    }
    // A pulse already running goes on, so a series of progress updates does not restart its 0.7
    // second cycle.
    if (fillSprite->actionForKey(kAlphaFillAction)) return;
    auto cycle = SKAction::sequence({SKAction::colorize(UIColor::white(), 0.5, kPulseHalfSeconds),
                                     SKAction::colorize(UIColor::clear(), 0, kPulseHalfSeconds)});
    fillSprite->run(SKAction::repeatForever(cycle), kAlphaFillAction);
}

void ZPProgressBar::applyFillTexture(double clamped) {
    if (fillTextureProgressArr.empty()) return;
    const FillTexture* chosen = &fillTextureProgressArr.front();
    if (fillTextureProgressArr.size() == 1) {
        stopPulse();
        fillSprite->setTexture(SKTexture::imageNamed(chosen->imageName));
        fillSprite->setName(chosen->imageName);
        startOrStopPulse(chosen->pulse);
        return;
    }
    // The first entry is the starting choice whatever its threshold; a later one replaces it with
    // a higher threshold that the progress has reached. With thresholds 0, 0.5 and 0.8, a progress
    // of 0.6 picks 0.5.
    for (const auto& entry : fillTextureProgressArr)
        if (entry.threshold > chosen->threshold && entry.threshold <= clamped) chosen = &entry;
    // The sprite's name records which image it shows, so an unchanged choice loads nothing. The
    // fill therefore stops being called "fillSprite".
    if (fillSprite->name() != chosen->imageName) {
        fillSprite->setTexture(SKTexture::imageNamed(chosen->imageName));
        fillSprite->setName(chosen->imageName);
    }
    startOrStopPulse(chosen->pulse);
}

void ZPProgressBar::setProgress(double value, double durationSeconds) {
    if (!fillSprite || !fullFillSize || !fullScaleX) return;  // before set-up
    // Fill, head, masks and texture follow the clamped value, while the indicators and the stored
    // progress use the value as given.
    const double c = std::clamp(value, 0.0, 1.0);
    const bool animated = durationSeconds > 0;

    applyFillTexture(c);

    if (headSprite) {
        const CGFloat x = fillSprite->x() + c * *fullFillSize;
        // An immediate set leaves a move still running on the head alone.
        if (animated)
            headSprite->run(SKAction::moveToX(x, durationSeconds), kUpdateProgressAction);
        else
            headSprite->setX(x);
    }

    const auto cropRect = fillCropRect();
    const auto effectRect = effectCropRect();
    if (!animated) {
        if (cropRect) {
            // The resize of an earlier animated call has to go first, or it would overwrite the
            // width set here.
            cropRect->removeActionForKey(kUpdateProgressAction);
            cropRect->setWidth(c * maskFullSizeX);
        } else {
            fillSprite->removeActionForKey(kUpdateProgressAction);
            fillSprite->setXScale(c * *fullScaleX);
        }
        if (effectRect) {
            effectRect->removeActionForKey(kUpdateProgressAction);
            effectRect->setWidth(c * effectMaskFullSizeX);
        }
        for (const auto& point : seperatePoints)
            if (point.indicator) point.indicator->setHidden(!(value >= point.threshold));
    } else {
        if (cropRect)
            cropRect->run(SKAction::resizeToWidth(c * maskFullSizeX, durationSeconds), kUpdateProgressAction);
        else
            fillSprite->run(SKAction::scaleXTo(c * *fullScaleX, durationSeconds), kUpdateProgressAction);
        if (effectRect)
            effectRect->run(SKAction::resizeToWidth(c * effectMaskFullSizeX, durationSeconds),
                            kUpdateProgressAction);

        const double old = progress;
        for (const auto& point : seperatePoints) {
            const auto& indicator = point.indicator;
            if (!indicator) continue;
            const bool show = value >= point.threshold;
            if (!indicator->isHidden() == show) continue;
            indicator->removeAllActions();
            // The indicator flips when the animated value passes its threshold. With no change
            // of value there is no such moment: it flips at once.
            if (old == value) {
                indicator->setHidden(!show);
                continue;
            }
            // Going from 0.2 to 0.8 in 2 seconds, a threshold of 0.5 is passed after 0.3 / 0.6 * 2
            // = 1 second.
            const double delay = std::abs(old - point.threshold) / std::abs(old - value) * durationSeconds;
            // The indicator runs the action that holds this closure, so a strong pointer would
            // keep the indicator alive through itself.
            std::weak_ptr<SKSpriteNode> weak = indicator;
            indicator->run(SKAction::wait(delay), [weak, show] {
                if (auto i = weak.lock()) i->setHidden(!show);
            });
        }
    }

    progress = value;
}
