// Board constants and slots: the process-wide cell pitch and board scale that place every cell of
// every board and piece, and the slot nodes marking the grid and the two stock rows.
#pragma once

#include <memory>
#include <optional>

#include "platform/scene/SKNode.h"
#include "platform/scene/SKSpriteNode.h"

class QVLCell;

// Names this file's values; it has no fields of its own.
class QVLBoardConst {};

// Distance between neighbouring cell centres before a board's own scale. A board built from a
// scene with a "distant" marker sets it; it then stays for every later board and piece.
inline CGSize cellPitch{84, 84};
// Factor a piece applies to the pitch when it lays out its cells (every board sets it to 1.0).
inline CGFloat boardScale = 1.0;

enum class QVLBoardCellMoldType : int {
    empty = 0,                    // a slot of the playing grid
    fire = 1,                     // declared only
    stock = 2,                    // a slot of the stock rows above the grid
    disableMoldForTutorial = 10,  // declared only
};

constexpr std::optional<QVLBoardCellMoldType> boardCellMoldTypeFromRaw(long long raw) {
    switch (raw) {
        case 0: return QVLBoardCellMoldType::empty;
        case 1: return QVLBoardCellMoldType::fire;
        case 2: return QVLBoardCellMoldType::stock;
        case 10: return QVLBoardCellMoldType::disableMoldForTutorial;
        default: return std::nullopt;
    }
}

// A slot of the grid or of a stock row: an invisible node, made in code only, owned by its board.
class QVLBoardCellMold : public SKNode {
public:
    explicit QVLBoardCellMold(QVLBoardCellMoldType type) : cellMoldType(type) {}
    static std::shared_ptr<QVLBoardCellMold> make(QVLBoardCellMoldType type) {
        return std::make_shared<QVLBoardCellMold>(type);
    }

    std::string_view className() const override { return "QVLBoardCellMold"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLBoardCellMold" || SKNode::isKindOfClass(cls);
    }

    int xPos = 0;  // column from 0 at the left
    int yPos = 0;  // row from 0 at the bottom
    QVLBoardCellMoldType cellMoldType;
    std::shared_ptr<QVLCell> isFilledByCell;  // never set by the engine
};

// A sprite of the "QVLMold" texture at its own size, with an optional rotate hint.
class QVLMold : public SKSpriteNode {
public:
    QVLMold();
    static std::shared_ptr<QVLMold> make() { return std::make_shared<QVLMold>(); }

    std::string_view className() const override { return "QVLMold"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLMold" || SKSpriteNode::isKindOfClass(cls);
    }

    std::shared_ptr<SKSpriteNode> rotatehint;
};
