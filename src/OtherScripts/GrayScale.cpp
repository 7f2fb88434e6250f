#include "OtherScripts/GrayScale.h"

#include "OtherScripts/ColorUtils.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/SKSpriteNode.h"

namespace {

SKShaderPtr& sharedShader() {
    static SKShaderPtr shader;
    return shader;
}

// Luminance of the colour, alpha kept. White-level colours carry their level in red, green and
// blue alike, so they gray to their own level.
UIColor grayOf(const UIColor& c) {
    const float level = 0.299f * c.red + 0.587f * c.green + 0.114f * c.blue;
    return UIColor::withWhite(level, c.alpha);
}

void applyToLabel(SKLabelNode& label, bool on) {
    if (on) {
        // Remember the colour from before the first switch, so a second switch keeps it.
        DictionaryPtr data = label.userDataIfAny() ? label.userDataIfAny()->copy() : Dictionary::make();
        const std::optional<std::string> stored = data->text(kGrayScaleOriginalColorKey);
        const UIColor original = stored ? colorFromRGBA(*stored) : label.fontColor();
        data->set(kGrayScaleOriginalColorKey, hexString(original));
        label.setUserData(data);
        label.setFontColor(grayOf(original));
        return;
    }
    if (const DictionaryPtr data = label.userDataIfAny()) {
        if (const std::optional<std::string> stored = data->text(kGrayScaleOriginalColorKey))
            label.setFontColor(colorFromRGBA(*stored));
    }
}

void apply(SKNode& node, bool on, const SKShaderPtr& shader) {
    if (auto* sprite = dynamic_cast<SKSpriteNode*>(&node)) {
        sprite->setShader(on ? shader : nullptr);
    } else if (auto* shape = dynamic_cast<SKShapeNode*>(&node)) {
        shape->setFillShader(on ? shader : nullptr);
        shape->setStrokeShader(on ? shader : nullptr);
    } else if (auto* label = dynamic_cast<SKLabelNode*>(&node)) {
        applyToLabel(*label, on);
    }
    for (const SKNodePtr& child : node.children()) apply(*child, on, shader);
}

}  // namespace

const SKShaderPtr& grayScaleShader() {
    SKShaderPtr& shader = sharedShader();
    if (!shader) shader = SKShader::withSource(kGrayScaleShaderSource);
    return shader;
}

void setGrayScale(SKNode& node, bool on) {
    // Switching off never needs the shader, so it is made only by the first switch on.
    static const SKShaderPtr none;
    apply(node, on, on ? grayScaleShader() : none);
}
