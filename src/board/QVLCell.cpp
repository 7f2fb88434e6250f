/*
 * Chooses the textures, tint, alpha and child sprites that make up a cell's picture. The
 * constructor settles the base look from the cell type, the preview flag and the colour, then
 * hangs a number or a glow on the node as a child sprite. Later changes work on that same node:
 * dimming moves the colour blend factor of the cell and its sprite children together, while a
 * shadow look strips children and actions before it rebuilds what it needs.
 */
#include "board/QVLCell.h"

#include "OtherScripts/ColorUtils.h"
#include "board/QVLShape.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKAction.h"

namespace {

// The fade of setDimmed, keyed so that an instant call can stop it.
constexpr const char* kDimActionKey = "QVLCellDim";

// Both offsets are relative to the cell: the number lies just above the skin, the glow just behind
// it.
constexpr float kNumberZ = 0.0001f;
constexpr float kGlowZ = -0.001f;

std::string numbered(std::string_view prefix, int value) {
    std::string name(prefix);
    name += std::to_string(value);
    return name;
}

}  // namespace

std::string_view QVLCell::skinTexture(int colorIndex) {
    constexpr int count = static_cast<int>(kSkinTextures.size());
    // C++ remainders take the sign of the dividend, so the count is added before a second
    // remainder: -1 gives -1, then 5, then 5, while 7 gives 1, then 7, then 1.
    const int index = ((colorIndex % count) + count) % count;
    return kSkinTextures[static_cast<size_t>(index)];
}

std::string QVLCell::numberTexture(int value) { return numbered("QVL_Play_Cell_Number_", value); }
std::string QVLCell::previewTexture(int value) { return numbered("QVL_Play_PreviewCell_", value); }
std::string QVLCell::shadowNumberTexture(int value) { return numbered("QVL_Play_ShadowCell_Number_", value); }

void QVLCell::registerClasses() { ClassRegistry::registerNonArchivable("QVLCell"); }

QVLCell::QVLCell(int localX, int localY, int value_, QVLCellType cellType_, bool isPreview, int colorIndex_)
    : value(value_), cellType(cellType_), colorIndex(colorIndex_) {
    const bool rainbow = cellType == QVLCellType::detroySameColor;
    if (rainbow) {
        showTexture(kRainbowTexture);
    } else if (isPreview) {
        showTexture(previewTexture(value));
    } else {
        showTexture(skinTexture(colorIndex));
    }
    setColor(UIColor::white());

    // A normal cell with value 0 gets no number sprite, so numberSpr can be null on any kind of
    // cell.
    if (!rainbow && value > 0 && !isPreview) {
        numberSpr = SKSpriteNode::withImageNamed(numberTexture(value));
        numberSpr->setZPosition(kNumberZ);
        addChild(numberSpr);
    }
    if (rainbow) addRainbowGlow();

    localXPosition = localX;
    localYPosition = localY;
    // QVLShape::build sets this to 0 again for the cells of a piece.
    setZPosition(1);
}

void QVLCell::showTexture(std::string_view name) {
    auto texture = SKTexture::imageNamed(name);
    setTexture(texture);
    // The size is set with each texture; without a texture it becomes zero instead of keeping the
    // size of the previous look.
    setSize(texture ? texture->size() : CGSize{});
}

void QVLCell::addRainbowGlow() {
    auto glow = SKSpriteNode::withImageNamed(kRainbowGlowTexture);
    glow->setZPosition(kGlowZ);
    // One pulse takes two seconds. It runs without the dim key, so an instant setDimmed leaves it
    // going.
    glow->run(SKAction::repeatForever(
        SKAction::sequence({SKAction::scaleTo(0.9, 1.0), SKAction::scaleTo(1.1, 1.0)})));
    addChild(glow);
}

void QVLCell::setDimmed(bool lit, CGFloat durationSeconds) {
    const CGFloat factor = lit ? 0 : 0.5;
    // Only the blend factor is animated or set below, so the colour must be black first; the
    // constructor leaves it white. At factor 0 the colour does not show.
    setColor(UIColor::black());
    if (durationSeconds <= 0) {
        // A fade left running would go on changing the factor after it is set here.
        removeActionForKey(kDimActionKey);
        setColorBlendFactor(factor);
        for (const auto& child : children()) {
            if (auto sprite = std::dynamic_pointer_cast<SKSpriteNode>(child)) {
                sprite->removeActionForKey(kDimActionKey);
                sprite->setColor(UIColor::black());
                sprite->setColorBlendFactor(factor);
            }
        }
        return;
    }
    auto fade = SKAction::colorize(factor, durationSeconds);
    run(fade, kDimActionKey);
    for (const auto& child : children()) {
        if (auto sprite = std::dynamic_pointer_cast<SKSpriteNode>(child)) {
            sprite->setColor(UIColor::black());
            sprite->run(fade, kDimActionKey);
        }
    }
}

void QVLCell::applyShadowStyle(QVLShapeShadowType type) {
    // This comes before the switch because the normal look may add a new glow, which has to
    // survive.
    removeAllChildren();
    removeAllActions();
    const bool rainbow = cellType == QVLCellType::detroySameColor;
    switch (type) {
        case QVLShapeShadowType::normal:
            if (rainbow) {
                showTexture(kRainbowTexture);
                addRainbowGlow();
                setColor(UIColor::black());
                setColorBlendFactor(0.5);
            } else {
                // Only texture, size and alpha: a tint left by an earlier look stays.
                showTexture(previewTexture(value));
            }
            setAlpha(0.8);
            break;
        case QVLShapeShadowType::black:
            if (rainbow) break;  // keeps its skin, now without the glow
            showTexture(shadowNumberTexture(value));
            setColor(colorFromRGBA(kBlackShadowTint));
            setColorBlendFactor(1);
            setAlpha(0.5);
            setBlendMode(SKBlendMode::Add);
            break;
        case QVLShapeShadowType::line:
            // Texture and size stay as they were; QVLShape::setShadowStyle also sets the alpha to
            // 0.
            setColor(UIColor::clear());
            setColorBlendFactor(1);
            break;
    }
}
