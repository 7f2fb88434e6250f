// UIImageView: a view that shows one image (or nothing) in its bounds, drawn as a sprite by its
// content mode: stretched to the bounds, fitted inside them, or filling them with the overflow
// cut off. The image is a value; the view keeps the texture it makes from it until the image
// changes.
//
// UIImages::named finds an image of the resource folders by name (as sprites do: name.svg or
// name.png, SVG drawn at the screen scale).
#pragma once

#include <optional>
#include <string_view>

#include "platform/app/UIImage.h"
#include "platform/app/UIView.h"
#include "platform/scene/SKTexture.h"

enum class UIViewContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill };

namespace UIImages {
// None, with the texture loader's console line, when no such image is there.
std::optional<UIImage> named(std::string_view name);
}  // namespace UIImages

class UIImageView : public UIView {
public:
    UIImageView() = default;
    explicit UIImageView(CGRect frame) : UIView(frame) {}

    const std::optional<UIImage>& image() const { return image_; }
    // An image without a bitmap counts as none.
    void setImage(std::optional<UIImage> image);

    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode m) { contentMode_ = m; }

    // A sprite of the image placed by the content mode; none without an image or with an empty
    // bounds.
    SKNodePtr drawingNode() override;

private:
    std::optional<UIImage> image_;
    SKTexturePtr texture_;  // made from image_ on first draw
    UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
};
