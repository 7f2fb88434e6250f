/*
 * Turns a named texture into an image value, and an image value into a sprite sized for the view.
 * The texture is made on the first draw and reused until setImage clears it, while the nodes are
 * built anew on each call. Bounds and content mode are read at draw time, so changing them needs
 * no reset.
 */
#include "platform/app/UIImageView.h"

#include <algorithm>

#include "platform/scene/SKSpriteNode.h"

namespace UIImages {

std::optional<UIImage> named(std::string_view name) {
    const SKTexturePtr texture = SKTexture::imageNamed(name);
    if (!texture || texture->missing() || !texture->image()) return std::nullopt;
    TextureImage& pixels = *texture->image();
    // Asked before pixels() is called, so that only pixels not already held are dropped
    // afterwards.
    const bool held = pixels.hasPixels();
    UIImage image(pixels.pixelWidth, pixels.pixelHeight, pixels.pixels(), pixels.scale);
    if (!held) pixels.dropPixels();  // the image keeps its own copy
    if (!image.hasBitmap()) return std::nullopt;
    return image;
}

}  // namespace UIImages

void UIImageView::setImage(std::optional<UIImage> image) {
    if (image && !image->hasBitmap()) image.reset();
    image_ = std::move(image);
    // Without this the next draw would still show the previous image.
    texture_.reset();
}

SKNodePtr UIImageView::drawingNode() {
    const CGSize bounds = this->bounds().size;
    if (!image_ || bounds.width <= 0 || bounds.height <= 0) return nullptr;
    if (!texture_) texture_ = SKTexture::fromRGBA(image_->pixelWidth(), image_->pixelHeight(), image_->rgba(), image_->scale());

    const CGSize natural{static_cast<CGFloat>(image_->pixelWidth()) / image_->scale(),
                         static_cast<CGFloat>(image_->pixelHeight()) / image_->scale()};
    SKTexturePtr texture = texture_;
    CGSize drawn = bounds;
    if (natural.width > 0 && natural.height > 0) {
        // For a 200 x 100 point image in 100 x 100 bounds, sx is 0.5 and sy is 1. Fitting takes
        // 0.5 and draws 100 x 50; filling takes 1 and shows the middle half, x from 0.25 to 0.75
        // of the texture.
        const CGFloat sx = bounds.width / natural.width, sy = bounds.height / natural.height;
        if (contentMode_ == UIViewContentMode::ScaleAspectFit) {
            const CGFloat s = std::min(sx, sy);
            drawn = {natural.width * s, natural.height * s};
        } else if (contentMode_ == UIViewContentMode::ScaleAspectFill) {
            // The middle part of the image with the bounds' proportions.
            const CGFloat s = std::max(sx, sy);
            const CGFloat uw = bounds.width / (natural.width * s), uh = bounds.height / (natural.height * s);
            // Only the local variable gets the cut texture; texture_ stays whole for later draws
            // with other bounds or another mode.
            texture = SKTexture::subTexture(CGRect{(1 - uw) / 2, (1 - uh) / 2, uw, uh}, texture_);
        }
    }
    auto sprite = SKSpriteNode::withTexture(texture);
    sprite->setSize(drawn);
    sprite->setPosition({bounds.width / 2, bounds.height / 2});
    // The drawing's root is its coordinate space, so the sprite goes below one.
    auto root = SKNode::make();
    root->addChild(std::move(sprite));
    return root;
}
