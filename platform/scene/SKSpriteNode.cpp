/*
 * Funnels the sprite factories into the three-argument withTexture, and answers a few numeric keys
 * itself before falling back to SKNode.
 */
#include "platform/scene/SKSpriteNode.h"

std::shared_ptr<SKSpriteNode> SKSpriteNode::withImageNamed(std::string_view name) {
    return withTexture(SKTexture::imageNamed(name));
}

std::shared_ptr<SKSpriteNode> SKSpriteNode::withTexture(SKTexturePtr tex) {
    // Read the size before the next line moves tex away; a null texture gets a default CGSize.
    const CGSize size = tex ? tex->size() : CGSize{};
    return withTexture(std::move(tex), UIColor::white(), size);
}

std::shared_ptr<SKSpriteNode> SKSpriteNode::withTexture(SKTexturePtr tex, UIColor color, CGSize size) {
    auto s = SKNode::make<SKSpriteNode>();
    s->texture_ = std::move(tex);
    s->color_ = color;
    s->size_ = size;
    return s;
}

std::shared_ptr<SKSpriteNode> SKSpriteNode::withColor(UIColor color, CGSize size) {
    return withTexture(nullptr, color, size);
}

std::optional<CGRect> SKSpriteNode::contentRect() const {
    // The anchor is a fraction of the size and sits at the node's origin: 100 x 40 anchored at
    // (0.5, 0.5) gives origin (-50, -20).
    return CGRect{-anchorPoint_.x * size_.width, -anchorPoint_.y * size_.height, size_.width, size_.height};
}

std::optional<double> SKSpriteNode::valueForKey(std::string_view key) const {
    if (key == "width") return size_.width;
    if (key == "height") return size_.height;
    if (key == "colorBlendFactor") return colorBlendFactor_;
    return SKNode::valueForKey(key);
}

bool SKSpriteNode::setValueForKey(std::string_view key, double value) {
    // Values are stored as given, without clamping; keep these keys matched with valueForKey.
    if (key == "width") size_.width = value;
    else if (key == "height") size_.height = value;
    else if (key == "colorBlendFactor") colorBlendFactor_ = value;
    else return SKNode::setValueForKey(key, value);
    return true;
}
