/*
 * Cuts a texture into a grid of sprites and works out where each belongs. Counts become cut
 * positions first, so both kinds of request meet in the ratio overload, which builds the pieces
 * around the anchor point. The sprite overloads then shift those pieces into the coordinates of
 * the sprite's parent.
 */
#include "OtherScripts/SpriteSlicing.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Random.h"

namespace {

// Gives the count - 1 inner cuts: 4 even parts yield 0.25, 0.5 and 0.75, and a count of 1 or less
// yields none, meaning one undivided part.
std::vector<CGFloat> cutsFor(int count, bool random) {
    std::vector<CGFloat> cuts;
    for (int k = 1; k < count; ++k) {
        if (random) {
            constexpr float kTwoToMinus32 = 1.0f / 4294967296.0f;
            // Random cuts come unsorted, and a draw near 2^32 rounds up to exactly 1 as a float;
            // normalizedSliceRatios deals with both.
            cuts.push_back(static_cast<float>(Random::uniform32()) * kTwoToMinus32);
        } else {
            cuts.push_back(1.0 / count * k);
        }
    }
    return cuts;
}

void placeInParent(const SKSpriteNode& sprite, const SlicePieces& pieces) {
    for (const auto& piece : pieces) {
        piece->setZPosition(piece->zPosition() + sprite.zPosition());
        piece->setPosition({piece->x() + sprite.x(), piece->y() + sprite.y()});
    }
}

}  // namespace

// {0.7, -0.2, 0.3, 1} becomes {0, 0.3, 0.7, 1}, and an empty list becomes {0, 1}. Equal cuts are
// kept and give a part of zero width. Sorting must come first, as both trims work from the ends.
std::vector<CGFloat> normalizedSliceRatios(std::vector<CGFloat> ratios) {
    std::sort(ratios.begin(), ratios.end());
    const auto first = std::find_if(ratios.begin(), ratios.end(), [](CGFloat r) { return r > 0; });
    ratios.erase(ratios.begin(), first);
    while (!ratios.empty() && ratios.back() >= 1) ratios.pop_back();
    ratios.insert(ratios.begin(), 0);
    ratios.push_back(1);
    return ratios;
}

// The texture must not be null; the sprite overloads check before calling. For a width of 200, a
// cut at 0.25 and anchor x 0.5, the piece centres lie at 200 * (0.125 - 0.5) = -75 and 200 *
// (0.625 - 0.5) = 25.
SlicePieces sliceSprite(const SKTexturePtr& texture, std::vector<CGFloat> columnRatio,
                        std::vector<CGFloat> rowRatio, CGPoint anchor) {
    const std::vector<CGFloat> c = normalizedSliceRatios(std::move(columnRatio));
    const std::vector<CGFloat> r = normalizedSliceRatios(std::move(rowRatio));
    const CGSize size = texture->size();
    SlicePieces pieces;
    pieces.reserve((c.size() - 1) * (r.size() - 1));
    for (size_t i = 1; i < c.size(); ++i) {
        const CGFloat x = c[i - 1], w = c[i] - c[i - 1];
        for (size_t j = 0; j + 1 < r.size(); ++j) {
            const CGFloat y = r[j], h = r[j + 1] - r[j];
            auto piece = SKSpriteNode::withTexture(SKTexture::subTexture(CGRect{x, y, w, h}, texture));
            // The centre of its part of the picture, measured from the anchor point.
            piece->setPosition({size.width * (x + w / 2 - anchor.x), size.height * (y + h / 2 - anchor.y)});
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

SlicePieces sliceSprite(const SKTexturePtr& texture, int column, int row, bool randomRatio,
                        CGPoint anchor) {
    // Separate statements fix the order of the random draws, columns before rows; as call
    // arguments their order would be unspecified.
    auto columns = cutsFor(column, randomRatio);
    auto rows = cutsFor(row, randomRatio);
    return sliceSprite(texture, std::move(columns), std::move(rows), anchor);
}

SlicePieces sliceSprite(const SKSpriteNode& sprite, std::vector<CGFloat> columnRatio,
                        std::vector<CGFloat> rowRatio) {
    if (!sprite.texture()) return {};
    SlicePieces pieces =
        sliceSprite(sprite.texture(), std::move(columnRatio), std::move(rowRatio), sprite.anchorPoint());
    if (std::abs(sprite.zRotation()) <= 0.001) {
        placeInParent(sprite, pieces);
        return pieces;
    }
    // Let the scene graph turn each piece's offset by the sprite's rotation.
    auto outer = SKNode::make();
    // outer stays unrotated and stands in for the sprite's parent. With a quarter turn to the
    // left, an offset of (10, 0) reads as (0, 10) there.
    auto turned = SKNode::make();
    turned->setZRotation(sprite.zRotation());
    outer->addChild(turned);
    for (const auto& piece : pieces) {
        turned->addChild(piece);
        const CGPoint offset = piece->convertPointTo(CGPoint{0, 0}, outer.get());
        // The piece needed a parent only for the conversion. Detaching it loses the inherited
        // turn, so its own rotation is set below.
        piece->removeFromParent();
        piece->setPosition({sprite.x() + offset.x, sprite.y() + offset.y});
        piece->setZRotation(sprite.zRotation());
    }
    return pieces;
}

SlicePieces sliceSprite(const SKSpriteNode& sprite, int column, int row, bool randomRatio) {
    if (!sprite.texture()) return {};
    SlicePieces pieces = sliceSprite(sprite.texture(), column, row, randomRatio, sprite.anchorPoint());
    placeInParent(sprite, pieces);
    return pieces;
}
