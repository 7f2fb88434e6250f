// SKSpriteNode: a textured (or plain coloured) rectangle. The colour tints the texture by the
// colour blend factor: rgb = mix(texel.rgb, color.rgb, factor), alpha kept. An untextured sprite
// is a rectangle of its colour. centerRect (unit texture coordinates) makes it a 9-slice sprite:
// the corners keep their size, the edges stretch one way and the centre both ways when the
// sprite's size or scale differs from the texture's.
#pragma once

#include "platform/scene/SKNode.h"
#include "platform/scene/SKShader.h"
#include "platform/scene/SKTexture.h"

enum class SKBlendMode { Alpha, Add, Multiply, Replace };

class SKSpriteNode : public SKNode {
public:
    SKSpriteNode() : SKNode(DrawKind::Sprite) {}
    static std::shared_ptr<SKSpriteNode> withImageNamed(std::string_view name);  // size = texture size
    static std::shared_ptr<SKSpriteNode> withTexture(SKTexturePtr tex);
    static std::shared_ptr<SKSpriteNode> withTexture(SKTexturePtr tex, UIColor color, CGSize size);
    static std::shared_ptr<SKSpriteNode> withColor(UIColor color, CGSize size);

    std::string_view className() const override { return "SKSpriteNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "SKSpriteNode" || SKNode::isKindOfClass(cls);
    }

    const SKTexturePtr& texture() const { return texture_; }
    void setTexture(SKTexturePtr t) { texture_ = std::move(t); }  // size unchanged
    CGSize size() const { return size_; }
    void setSize(CGSize s) { size_ = s; }
    CGFloat width() const { return size_.width; }
    CGFloat height() const { return size_.height; }
    void setWidth(CGFloat w) { size_.width = w; }
    void setHeight(CGFloat h) { size_.height = h; }
    UIColor color() const { return color_; }
    void setColor(UIColor c) { color_ = c; }
    CGFloat colorBlendFactor() const { return colorBlendFactor_; }
    void setColorBlendFactor(CGFloat f) { colorBlendFactor_ = f; }
    SKBlendMode blendMode() const { return blendMode_; }
    void setBlendMode(SKBlendMode m) { blendMode_ = m; }
    CGPoint anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(CGPoint a) { anchorPoint_ = a; }
    CGRect centerRect() const { return centerRect_; }
    void setCenterRect(CGRect r) { centerRect_ = r; }
    const SKShaderPtr& shader() const { return shader_; }
    void setShader(SKShaderPtr s) { shader_ = std::move(s); }

    std::optional<CGRect> contentRect() const override;
    std::optional<double> valueForKey(std::string_view key) const override;
    bool setValueForKey(std::string_view key, double value) override;

private:
    SKTexturePtr texture_;
    CGSize size_;
    UIColor color_ = UIColor::white();
    CGFloat colorBlendFactor_ = 0;
    SKBlendMode blendMode_ = SKBlendMode::Alpha;
    CGPoint anchorPoint_{0.5, 0.5};
    CGRect centerRect_{0, 0, 1, 1};
    SKShaderPtr shader_;
};
