// The scene node of one piece: its cells laid out around the piece's own origin, its place on
// the board grid and its extent in rows and columns. A playable piece also carries its landing
// shadow, a second piece made from the same record; a piece made with a shadow type is itself a
// shadow (or the tutorial's dark shadow, or its dashed landing outline) and has none.
//
// A piece is always made from a saved-piece record and turns back into one at any time, which is
// how the board generates, saves, restores and copies pieces.
//
// Ownership: the board owns every piece. A piece owns its cells (as children) and its shadow
// piece (by shadowShape only: the board adds the shadow to the board node while it shows). Each
// cell refers back to its piece weakly.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "board/QVLCell.h"
#include "board/QVLShapeInfo.h"
#include "board/ShapeDescription.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/SKSpriteNode.h"

// The look of a shadow piece: the landing shadow, the tutorial's dark shadow, or the dashed
// landing outline.
enum class QVLShapeShadowType { normal, black, line };

class QVLShape : public SKNode {
public:
    // The invisible frame of a playable piece: its cells plus half a cell pitch on every side.
    class fakeFrontSprite : public SKSpriteNode {
    public:
        std::string_view className() const override { return "QVLShape.fakeFrontSprite"; }
        bool isKindOfClass(std::string_view cls) const override {
            return cls == "QVLShape.fakeFrontSprite" || SKSpriteNode::isKindOfClass(cls);
        }
    };

    // The outline's dash pattern (on, off) and how fast the dashes travel along it.
    static constexpr CGFloat kDashLength = 8;
    static constexpr double kDashStepSeconds = 0.05;
    static constexpr CGFloat kDashPointsPerSecond = 10;

    // A piece from its record: cells in the record's order, grid place and colour from the record
    // (its shapeIndex is not taken). No shadow type: a playable piece with its own landing shadow
    // (look normal, z position 0.01). A shadow type: a shadow piece in that look.
    static std::shared_ptr<QVLShape> make(const QVLShapeInfo& shapeInfo,
                                          std::optional<QVLShapeShadowType> shadowType = std::nullopt);
    // The record of a freshly drawn piece: its normal cells in the description's order, at grid
    // place (0, 0), in the colour the generator drew (no second colour draw).
    static QVLShapeInfo shapeInfoFromDescription(const ShapeDescription& description);

    std::string_view className() const override { return "QVLShape"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLShape" || SKNode::isKindOfClass(cls);
    }
    // Makes the piece and cell class names known to node search; scene files may create neither
    // (idempotent).
    static void registerClasses();

    // The piece as a record: one cell record per cell in order, the grid place, shapeIndex and
    // the piece's colour (the cells' own colour indices are not part of it).
    QVLShapeInfo shapeInfo() const;

    // Gives the piece a look; on a playable piece it restyles the shadow piece instead (nothing
    // without one). The line look replaces any earlier outline.
    void setShadowStyle(QVLShapeShadowType type);
    // Recomputes the extents and places every cell so that their bounding box is centred on the
    // piece's origin; the shadow's cells follow at once. Nothing happens without cells.
    void layoutCells();

    bool shapeIsOnGround = true;
    std::vector<std::shared_ptr<QVLCell>> cells;  // in record order; each is also a child
    int shapeXPosition = 0;     // board column of the local origin
    int shapeYPosition = 0;     // board row of the local origin
    int rowsCount = 0;          // rows the cells span
    int columnsCount = 0;       // columns the cells span
    int rowLowestIndex = 0;     // lowest local row of any cell
    int columnLowestIndex = 0;  // lowest local column of any cell
    CGFloat shapeLocalScale = 1.0;
    int shapeIndex = 0;         // carried into the record; never set by the game
    int colorIndex = 0;         // colour of every cell, 0 to 5
    double rotateDuration = 0.07;
    std::shared_ptr<QVLShape> shadowShape;        // the landing shadow of a playable piece
    std::optional<QVLShapeShadowType> shadowType;  // none: a playable piece
    std::shared_ptr<SKShapeNode> line;            // the dashed outline of the line look
    std::shared_ptr<fakeFrontSprite> fakeSprite;
    CGSize _shapeSize;          // columnsCount x rowsCount cell pitches, design units
    CGFloat timeCount = 0;      // clock of the outline's dashes, seconds
    bool enable = true;
    bool inMagicHatZone = false;

    // Use make(): the cells' back references and the outline's animation need the piece to be
    // owned already.
    struct Token {
    private:
        Token() = default;
        friend class QVLShape;
    };
    explicit QVLShape(Token) {}

private:
    void build(const QVLShapeInfo& shapeInfo, std::optional<QVLShapeShadowType> type);
    void drawOutline();
};
