/*
 * Builds shape nodes from paths and measures them. The rectangle, ellipse and circle factories all
 * end in withPath, so the path is the only geometry a node keeps.
 */
#include "platform/scene/SKShapeNode.h"

std::shared_ptr<SKShapeNode> SKShapeNode::withPath(CGPath path) {
    auto s = SKNode::make<SKShapeNode>();
    s->setPath(std::move(path));
    return s;
}

std::shared_ptr<SKShapeNode> SKShapeNode::withRect(CGRect rect, CGFloat cornerRadius) {
    return withPath(cornerRadius > 0 ? CGPath::roundedRect(rect, cornerRadius, cornerRadius) : CGPath::rect(rect));
}

std::shared_ptr<SKShapeNode> SKShapeNode::withRectOfSize(CGSize size) {
    // Centred on the node's origin, so the shape turns and scales about its middle.
    return withRect({-size.width / 2, -size.height / 2, size.width, size.height});
}

std::shared_ptr<SKShapeNode> SKShapeNode::withEllipseIn(CGRect rect) { return withPath(CGPath::ellipse(rect)); }

std::shared_ptr<SKShapeNode> SKShapeNode::withCircleOfRadius(CGFloat r) {
    return withEllipseIn({-r, -r, 2 * r, 2 * r});
}

std::optional<CGRect> SKShapeNode::contentRect() const {
    if (path_.isEmpty()) return std::nullopt;
    CGRect r = path_.boundingBox();
    if (lineWidth_ > 0) {
        // Half the line width is added on each side: a 10 x 10 path with line width 2 measures 12
        // x 12.
        const CGFloat h = lineWidth_ / 2;
        r = {r.minX() - h, r.minY() - h, r.width() + lineWidth_, r.height() + lineWidth_};
    }
    return r;
}
