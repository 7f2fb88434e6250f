// One block of a piece: a coloured skin with its number (1 to 6) on top, or the rainbow block.
// A cell is a child node of its piece; once landed the board moves it onto the board node and
// records it in its grid. The cell draws itself in the three looks of a shadow piece and can be
// dimmed (the rainbow preview and the game-over sweep).
//
// Ownership: the piece (or, once landed, the board node) owns the cell; the cell refers back to
// its piece weakly. Cells are made in code only, never from scene files or archives.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "board/QVLCellInfo.h"
#include "platform/scene/SKSpriteNode.h"

class QVLShape;
enum class QVLShapeShadowType;  // QVLShape.h

class QVLCell : public SKSpriteNode {
public:
    // The skins by colour index; their count is also the range new pieces draw their colour from.
    static constexpr std::array<std::string_view, 6> kSkinTextures = {
        "QVL_Play_Cell_Skin_Cobalt", "QVL_Play_Cell_Skin_Green", "QVL_Play_Cell_Skin_Orange",
        "QVL_Play_Cell_Skin_Purple", "QVL_Play_Cell_Skin_Red",   "QVL_Play_Cell_Skin_Yellow"};
    static constexpr std::string_view kRainbowTexture = "QVL_Play_Cell_Skin_MultiColor";
    static constexpr std::string_view kRainbowGlowTexture = "QVL_Play_Cell_Skin_MultiColor_Shadow";
    // Tint of the dark tile of the black shadow look.
    static constexpr std::string_view kBlackShadowTint = "#955D32";

    // The skin of a colour index, taken modulo the skin count. A negative index (only a damaged
    // save can hold one) wraps the same way, so every index names a skin.
    static std::string_view skinTexture(int colorIndex);
    static std::string numberTexture(int value);        // "QVL_Play_Cell_Number_<n>"
    static std::string previewTexture(int value);       // "QVL_Play_PreviewCell_<n>"
    static std::string shadowNumberTexture(int value);  // "QVL_Play_ShadowCell_Number_<n>"

    // A new cell at z position 1. isPreview draws the faint preview tile instead of the skin and
    // number (the game always passes false; pieces take their preview look from
    // applyShadowStyle). A rainbow cell shows the rainbow skin with its pulsing glow, whatever
    // its value.
    QVLCell(int localX, int localY, int value, QVLCellType cellType, bool isPreview, int colorIndex);
    static std::shared_ptr<QVLCell> make(int localX, int localY, int value, QVLCellType cellType, bool isPreview,
                                         int colorIndex) {
        return std::make_shared<QVLCell>(localX, localY, value, cellType, isPreview, colorIndex);
    }

    std::string_view className() const override { return "QVLCell"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLCell" || SKSpriteNode::isKindOfClass(cls);
    }
    // Makes the class name known to node search; scene files may not create cells (idempotent).
    static void registerClasses();

    // Tints the cell and its direct sprite children black: lit clears the tint, not lit dims to
    // half. A duration of 0 or less acts at once (and stops a fade still running, so the last
    // call always wins); a positive one fades over that many seconds.
    void setDimmed(bool lit, CGFloat durationSeconds);
    // Redraws the cell in the look of a shadow piece: normal (faint preview tile), black (dark
    // tile tinted #955D32, added) or line (clear; the piece draws the outline). Children and
    // running actions go first.
    void applyShadowStyle(QVLShapeShadowType type);

    std::weak_ptr<QVLShape> shapeOwner;
    std::shared_ptr<SKSpriteNode> numberSpr;  // kept after a shadow look removes it from the tree
    CGPoint originPosition;                   // the laid-out point inside the piece
    bool touchIsEnable = true;
    int localXPosition = 0;  // column inside the piece
    int localYPosition = 0;  // row inside the piece, growing upwards
    int value = 0;           // 1 to 6 on a normal cell; the rainbow block carries 0
    QVLCellType cellType = QVLCellType::normal;
    int colorIndex = 0;      // the skin, 0 to 5
    CGFloat timeCount = 0;

private:
    // Shows a texture at its own size.
    void showTexture(std::string_view name);
    void addRainbowGlow();
};
