// SKShapeNode: a filled and/or stroked path. Thick strokes are drawn as quads; a dashed stroke is
// a path made with CGPath::dashed. Fill and stroke can each carry a custom shader.
#pragma once

#include "platform/scene/CGPath.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKShader.h"
#include "platform/scene/SKSpriteNode.h"

class SKShapeNode : public SKNode {
public:
    SKShapeNode() : SKNode(DrawKind::Shape) {}
    static std::shared_ptr<SKShapeNode> withPath(CGPath path);
    static std::shared_ptr<SKShapeNode> withRect(CGRect rect, CGFloat cornerRadius = 0);
    static std::shared_ptr<SKShapeNode> withRectOfSize(CGSize size);  // centred on the origin
    static std::shared_ptr<SKShapeNode> withEllipseIn(CGRect rect);
    static std::shared_ptr<SKShapeNode> withCircleOfRadius(CGFloat r);

    std::string_view className() const override { return "SKShapeNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "SKShapeNode" || SKNode::isKindOfClass(cls);
    }

    const CGPath& path() const { return path_; }
    void setPath(CGPath p) { path_ = std::move(p); ++generation_; }
    UIColor fillColor() const { return fillColor_; }
    void setFillColor(UIColor c) { fillColor_ = c; }
    UIColor strokeColor() const { return strokeColor_; }
    void setStrokeColor(UIColor c) { strokeColor_ = c; }
    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat w) { lineWidth_ = w; ++generation_; }
    CGFloat glowWidth() const { return glowWidth_; }
    void setGlowWidth(CGFloat w) { glowWidth_ = w; }
    SKBlendMode blendMode() const { return blendMode_; }
    void setBlendMode(SKBlendMode m) { blendMode_ = m; }
    const SKShaderPtr& fillShader() const { return fillShader_; }
    void setFillShader(SKShaderPtr s) { fillShader_ = std::move(s); }
    const SKShaderPtr& strokeShader() const { return strokeShader_; }
    void setStrokeShader(SKShaderPtr s) { strokeShader_ = std::move(s); }

    std::optional<CGRect> contentRect() const override;
    // Bumps whenever the geometry changes (the renderer caches triangulations by it).
    unsigned generation() const { return generation_; }

private:
    CGPath path_;
    UIColor fillColor_ = UIColor::clear();
    UIColor strokeColor_ = UIColor::white();
    CGFloat lineWidth_ = 1;
    CGFloat glowWidth_ = 0;
    SKBlendMode blendMode_ = SKBlendMode::Alpha;
    SKShaderPtr fillShader_;
    SKShaderPtr strokeShader_;
    unsigned generation_ = 0;
};
