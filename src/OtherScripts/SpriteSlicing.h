// Cutting a texture, or a sprite's texture, into a grid of pieces that together cover the whole
// picture, so a screen can scatter or drop them to shatter an image. Pieces come column by column
// from the left, within a column row by row from the bottom, and are not added to any parent.
//
// Ratios are cut positions in unit coordinates of the texture: across the width from the left
// edge for columns, up the height from the bottom edge for rows.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"

using SlicePieces = std::vector<std::shared_ptr<SKSpriteNode>>;

// Sorted, without values at or beyond the edges, with 0 in front and 1 at the end.
std::vector<CGFloat> normalizedSliceRatios(std::vector<CGFloat> ratios);

// Pieces positioned relative to the anchor point (unit coordinates of the whole picture).
SlicePieces sliceSprite(const SKTexturePtr& texture, std::vector<CGFloat> columnRatio,
                        std::vector<CGFloat> rowRatio, CGPoint anchorPoint);
// Even cuts, or cuts at random places (a cut that lands on an edge is dropped).
SlicePieces sliceSprite(const SKTexturePtr& texture, int column, int row, bool randomRatio,
                        CGPoint anchorPoint);

// Pieces of a sprite's texture in the coordinates of the sprite's parent, ready to be added to it.
// A rotated sprite's pieces are placed and turned with it (and keep z 0); the sprite's scale is not
// applied and the sprite itself is left alone. A sprite without a texture gives no pieces.
SlicePieces sliceSprite(const SKSpriteNode& sprite, std::vector<CGFloat> columnRatio,
                        std::vector<CGFloat> rowRatio);
// Counts: the pieces are placed as if the sprite were not rotated, whatever its rotation.
SlicePieces sliceSprite(const SKSpriteNode& sprite, int column, int row, bool randomRatio);
