// The SDK's horizontal progress bar. A scene file places a node of this class with named child
// sprites: "bg" (or a numbered series "bg0", "bg1", ...), "fillSprite", "headSprite" (rides on the
// end of the fill), "cropMask" (the shape the fill is clipped to) and "fillEffect" (a particle
// effect running inside the filled part; user data "effectName" names its emitter file).
// setUpUI turns those children into a working bar once; setProgress shows a value from 0 to 1.
//
// Ownership: the bar's children belong to the tree; the fields below are the bar's handles to
// them (the fill made by set-up when the file has none is held only here until a crop takes it).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKSpriteNode.h"

class ZPProgressBar : public SKNode {
public:
    // A separator point: the indicator (when there is one) shows once the value reaches the
    // threshold.
    struct SeparatePoint {
        std::shared_ptr<SKSpriteNode> sprite;
        double threshold = 0;
        std::shared_ptr<SKSpriteNode> indicator;
    };
    // A fill texture chosen by value: the entry with the largest threshold not above the value.
    struct FillTexture {
        std::string imageName;
        double threshold = 0;
        bool pulse = false;
    };

    ZPProgressBar() = default;
    ~ZPProgressBar() override;

    std::string_view className() const override { return "ZPProgressBar"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "ZPProgressBar" || SKNode::isKindOfClass(cls);
    }
    // Makes the class known to scene files (idempotent).
    static void registerClasses();

    // Builds the bar from its children; only the first call does anything.
    virtual void setUpUI();
    // Clips the fill twice: by the mask's shape and by a rectangle whose width shows the value.
    virtual void setUpFillCrop(std::shared_ptr<SKSpriteNode> mask);
    // Shows the value (clamped to 0...1 for display, stored as given). A duration of 0 or less
    // shows it at once; otherwise the fill, head and effect animate over that many seconds.
    virtual void setProgress(double value, double durationSeconds);

    double progress = 0;
    std::vector<std::shared_ptr<SKSpriteNode>> bgSprite;
    std::shared_ptr<SKSpriteNode> fillSprite;
    std::shared_ptr<SKSpriteNode> headSprite;
    std::optional<CGFloat> fullFillSize;  // the fill's unscaled width at set-up
    std::optional<CGFloat> fullScaleX;    // the fill's x scale at set-up (progress 1)
    std::shared_ptr<SKCropNode> fillCropNode;
    CGFloat maskFullSizeX = 0;
    std::vector<SeparatePoint> seperatePoints;  // filled by the owner before values are shown
    std::shared_ptr<SKCropNode> effectCropNode;
    std::shared_ptr<SKEmitterNode> effectNode;
    CGFloat effectMaskFullSizeX = 0;
    std::vector<FillTexture> fillTextureProgressArr;  // filled by the owner before values are shown
    std::function<void()> action;  // free for the owner; the bar never calls it
    const std::string kUpdateProgressAction = "kUpdateProgressAction";
    const std::string kAlphaFillAction = "kAlphaFillAction";
    bool didInitUI = false;

private:
    void setUpFillEffect(const std::string& effectName, std::shared_ptr<SKSpriteNode> mask);
    void applyFillTexture(double clamped);
    void startOrStopPulse(bool pulse);
    void stopPulse();
    std::shared_ptr<SKSpriteNode> fillCropRect() const;
    std::shared_ptr<SKSpriteNode> effectCropRect() const;
};
