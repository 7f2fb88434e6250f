/*
 * Turns a piece record into a node tree, lays its cells out around the piece's origin and switches
 * the look of shadow pieces. Making a playable piece builds a second piece from the same record as
 * its shadow, and the two cell lists are matched by index from then on. Layout on the playable
 * piece therefore carries its cells' places over to the shadow. Style changes are forwarded to the
 * shadow too, while a shadow piece applies them to its own cells and, for the line look, draws an
 * animated outline.
 */
#include "board/QVLShape.h"

#include <algorithm>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKAction.h"
#include "player/QVLBoardConst.h"

namespace {

constexpr float kShapeZ = 1.7f;
constexpr float kFrameZ = 0.01f;
constexpr float kShadowZ = 0.01f;

// The laid-out pitch: the shared cell pitch under the board scale.
CGFloat pitchAcross() { return cellPitch.width * boardScale; }
CGFloat pitchUp() { return cellPitch.height * boardScale; }

}  // namespace

void QVLShape::registerClasses() {
    ClassRegistry::registerNonArchivable("QVLShape");
    QVLCell::registerClasses();
}

std::shared_ptr<QVLShape> QVLShape::make(const QVLShapeInfo& shapeInfo, std::optional<QVLShapeShadowType> shadowType) {
    auto piece = std::make_shared<QVLShape>(Token{});
    // Building is a separate step because it calls shared_from_this, which throws until a
    // shared_ptr owns the piece.
    piece->build(shapeInfo, shadowType);
    return piece;
}

QVLShapeInfo QVLShape::shapeInfoFromDescription(const ShapeDescription& description) {
    QVLShapeInfo info;
    info.cells.reserve(description.cells.size());
    for (const ShapeCellDescription& c : description.cells) {
        // Every cell gets the normal type, so a rainbow piece cannot come from this conversion.
        info.cells.push_back({c.localX, c.localY, c.number, QVLCellType::normal});
    }
    info.colorIndex = description.colorIndex;
    return info;
}

void QVLShape::build(const QVLShapeInfo& info, std::optional<QVLShapeShadowType> type) {
    // Created before layoutCells, which resizes it without a null check. The starting size is that
    // of a one-cell piece, and a record without cells keeps it.
    fakeSprite = std::make_shared<fakeFrontSprite>();
    fakeSprite->setColor(UIColor::clear());
    fakeSprite->setSize({2 * pitchAcross(), 2 * pitchUp()});

    shapeXPosition = info.shapeXPosition;
    shapeYPosition = info.shapeYPosition;
    colorIndex = info.colorIndex;
    setZPosition(kShapeZ);

    const auto self = std::static_pointer_cast<QVLShape>(shared_from_this());
    cells.reserve(info.cells.size());
    for (const QVLCellInfo& c : info.cells) {
        auto cell = QVLCell::make(c.localXPositionOnShape, c.localYPositionOnShape, c.number, c.cellType, false,
                                  colorIndex);
        // Replaces the 1 set by the cell's constructor, so the frame at 0.01 lies above the cells.
        cell->setZPosition(0);
        addChild(cell);
        cells.push_back(cell);
        cell->shapeOwner = self;
    }
    // No shadow exists yet, so this pass places only the piece's own cells; the shadow lays itself
    // out when it is made below.
    layoutCells();

    // Set before setShadowStyle, which takes a piece without a type as playable and would forward
    // the call instead of styling this one.
    shadowType = type;
    if (!shadowType) {
        fakeSprite->setZPosition(kFrameZ);
        addChild(fakeSprite);
        // The recursion stops after one level, because a piece made with a type takes the other
        // branch.
        shadowShape = make(info, QVLShapeShadowType::normal);
        shadowShape->setZPosition(kShadowZ);
    } else {
        setShadowStyle(*shadowType);
    }
}

QVLShapeInfo QVLShape::shapeInfo() const {
    QVLShapeInfo info;
    info.cells.reserve(cells.size());
    for (const auto& cell : cells) {
        // Positions come from the cells as they are now, not from the record the piece was made
        // from.
        info.cells.push_back({cell->localXPosition, cell->localYPosition, cell->value, cell->cellType});
    }
    info.shapeXPosition = shapeXPosition;
    info.shapeYPosition = shapeYPosition;
    info.shapeIndex = shapeIndex;
    info.colorIndex = colorIndex;
    return info;
}

void QVLShape::layoutCells() {
    if (cells.empty()) return;
    int minX = cells.front()->localXPosition, maxX = minX;
    int minY = cells.front()->localYPosition, maxY = minY;
    for (const auto& cell : cells) {
        minX = std::min(minX, cell->localXPosition);
        maxX = std::max(maxX, cell->localXPosition);
        minY = std::min(minY, cell->localYPosition);
        maxY = std::max(maxY, cell->localYPosition);
    }
    rowsCount = maxY - minY + 1;
    columnsCount = maxX - minX + 1;
    rowLowestIndex = minY;
    columnLowestIndex = minX;

    const CGFloat pw = pitchAcross(), ph = pitchUp();
    // One pitch more than the span in each direction leaves half a pitch on every side.
    fakeSprite->setSize({(columnsCount + 1) * pw, (rowsCount + 1) * ph});
    _shapeSize = {columnsCount * pw, rowsCount * ph};

    // Half the span in cells, in floating point: an even span centres between two cells.
    const CGFloat halfWidth = (maxX - minX) / 2.0, halfHeight = (maxY - minY) / 2.0;
    for (size_t i = 0; i < cells.size(); ++i) {
        QVLCell& cell = *cells[i];
        // Subtracting the minimum makes the result independent of where the local columns start:
        // columns 2 and 3 give a half width of 0.5 and points at -0.5 and 0.5 pitches, the same as
        // columns 0 and 1.
        const CGPoint point{(cell.localXPosition - minX - halfWidth) * pw, (cell.localYPosition - minY - halfHeight) * ph};
        cell.setScale(boardScale);
        // Cells are paired by index, so both lists must keep the record's order; the bound covers
        // a shadow with fewer cells.
        if (shadowShape && i < shadowShape->cells.size()) {
            QVLCell& twin = *shadowShape->cells[i];
            twin.localXPosition = cell.localXPosition;
            twin.localYPosition = cell.localYPosition;
            twin.originPosition = point;
            twin.setPosition(point);
        }
        cell.originPosition = point;
        cell.setPosition(point);
    }
}

void QVLShape::setShadowStyle(QVLShapeShadowType type) {
    if (!shadowType) {
        // The shadow has a type of its own, so the forwarded call does not forward again.
        if (shadowShape) shadowShape->setShadowStyle(type);
        return;
    }
    shadowType = type;
    // Done for every look, so changing from line to normal or black also takes the outline and its
    // running animation away.
    if (line) {
        line->removeFromParent();
        line.reset();
    }
    switch (type) {
        case QVLShapeShadowType::normal:
        case QVLShapeShadowType::black:
            for (const auto& cell : cells) cell->applyShadowStyle(type);
            break;
        case QVLShapeShadowType::line:
            // Restarts the dash clock, so a new outline begins from phase 0.
            timeCount = 0;
            for (const auto& cell : cells) {
                cell->applyShadowStyle(type);
                cell->setColor(UIColor::clear());
                cell->setColorBlendFactor(1);
                // Alpha 0 hides the cells only; the outline is a child of the piece, not of a
                // cell, and stays visible.
                cell->setAlpha(0);
            }
            drawOutline();
            break;
    }
}

void QVLShape::drawOutline() {
    // One cell pitch wide whatever the piece's width, as tall as its rows, 2 points inside.
    const CGFloat pw = pitchAcross();
    const CGFloat w = pw - 4, h = pw * rowsCount - 4;
    CGPath outline;
    // The first corner is repeated to close the rectangle, which is centred on the origin as the
    // cells are.
    outline.addLines({{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}});

    line = SKShapeNode::withPath(outline);
    line->setLineWidth(3);
    line->setStrokeColor(UIColor::white());
    line->setZPosition(0);
    addChild(line);

    // The dashes travel along the outline; a step does nothing once the piece is gone.
    std::weak_ptr<QVLShape> weakPiece = std::static_pointer_cast<QVLShape>(shared_from_this());
    std::weak_ptr<SKShapeNode> weakLine = line;
    // The references are weak because the line owns this action and the piece owns the line;
    // strong ones would form a cycle and keep both alive. The plain outline is captured by value
    // so that each step dashes the original path, not one already dashed.
    auto dashStep = SKAction::run([weakPiece, weakLine, outline] {
        auto piece = weakPiece.lock();
        auto node = weakLine.lock();
        if (!piece || !node) return;
        piece->timeCount += kDashStepSeconds;
        // The phase is worked out from the total time: each step adds 0.05 seconds, or 0.5 points,
        // so the dashes move 10 points in 20 steps.
        node->setPath(outline.dashed(-kDashPointsPerSecond * piece->timeCount, {kDashLength}));
    });
    // The wait comes first, so the outline is solid until the first step.
    line->run(SKAction::repeatForever(SKAction::sequence({SKAction::wait(kDashStepSeconds), dashStep})));
}
