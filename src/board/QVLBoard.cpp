// Sections:
//   [Construction]     defaults, release, class registration, the factory
//   [Set-up]           binding the board scene's nodes, congratulation names
//   [Board info]       the game from its board info: crop, sum labels, slots, saved pieces
//   [Geometry]         grid positions and the snapped position of a piece
//   [Landing]          slots, landing rows, reachable columns, the drop move, line sums
//   [Touch, rainbow]   enabling touch, touch cancel, taking the rainbow piece
#include "board/QVLBoard.h"

#include <algorithm>
#include <cmath>

#include "OtherFiles/Scripts/Labels/SKDropShadowLabelNode.h"
#include "OtherScripts/ColorUtils.h"
#include "board/QVLBoardMatch3.h"
#include "board/QVLBoardRelax.h"
#include "board/QVLBoardTetris.h"
#include "board/QVLLandingShadow.h"
#include "libs_oxmira/ZPFakeButton.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/TextFields.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SceneLoader.h"
#include "player/QVLUserData.h"
#include "zpsdk/ZPAds/ZPRewarded.h"

namespace {

// SpriteKit adds a node's zPosition to its parent's. Among the board's own children this puts
// slots at 0, sum labels at 0.01, the crop at 0.999 just under the cells at 1, and waiting pieces
// at 2. The rainbow grid and particle values apply inside the bar, so they cannot be compared with
// the others directly.
constexpr float kSlotZ = 0;
constexpr float kNumberLabelZ = 0.01f;
constexpr float kBoardCellZ = 1;
constexpr float kWaitingShapeZ = 2;
constexpr float kCropZ = 0.999f;
constexpr float kTempBoardZ = 2.1f;
constexpr float kRainbowBarZ = 1.1f;
constexpr float kRainbowGridZ = 1;
constexpr float kRainbowEffectParticleZ = 0.2f;
constexpr float kFakeButtonZ = 2;
constexpr double kLandingSecondsPerRow = 0.035;
constexpr double kLandingInstantSeconds = 0.000035;

bool isVideoReady() { return ZPRewarded::shared().isVideoReady(); }

void missingNode(std::string_view what) { Console::line("QVLBoard: the board scene has no " + std::string(what)); }

// Split at every comma, nothing trimmed; an absent key gives no names.
std::vector<std::string> splitNames(const std::optional<std::string>& text) {
    if (!text) return {};
    return splitFieldsCopied(*text, ',');
}

}  // namespace

// ---- [Construction] -----------------------------------------------------------------------------

QVLBoard::QVLBoard()
    : shapeSpeedLevelsDetail(QVLFirebaseConfig::boardSpeedLevels()),
      magicShapeLimit(QVLFirebaseConfig::numberOfStampsForEachRainbow()) {}

QVLBoard::~QVLBoard() { Console::line("deinit QVLBoard"); }

void QVLBoard::registerClasses() {
    static const bool registered = [] {
        for (const char* name : {"QVLBoard", "QVLBoardRelax", "QVLBoardTetris", "QVLBoardMatch3"})
            ClassRegistry::registerNonArchivable(name);
        // What a board scene holds.
        QVLShape::registerClasses();
        ZPButton::registerClasses();
        ZPProgressBar::registerClasses();
        QVLScoreLabel::registerClasses();
        SKDropShadowLabelNode::registerClasses();
        return true;
    }();
    (void)registered;
}

// Makes the board class for the mode, moves the children of the scene's mainNode onto it and then
// binds them by name. Without a file name, or when the file or its mainNode is absent, the board
// is still returned, but the set-up finds no scene nodes.
std::shared_ptr<QVLBoard> QVLBoard::makeBoard(QVLGameMode mode, const std::optional<std::string>& sceneFileName) {
    std::shared_ptr<QVLBoard> board;
    switch (mode) {
        case QVLGameMode::relax: board = SKNode::make<QVLBoardRelax>(); break;
        case QVLGameMode::tetris: board = SKNode::make<QVLBoardTetris>(); break;
        case QVLGameMode::match3: board = SKNode::make<QVLBoardMatch3>(); break;
        default: board = SKNode::make<QVLBoard>(); break;
    }

    if (sceneFileName) {
        // A file that does not load has been reported by the loader.
        if (auto scene = SceneLoader::loadNode(*sceneFileName)) {
            if (auto mainNode = scene->childNode("mainNode")) {
                // Done while the labels still hang under the scene: the search starts there and
                // would miss them once the children have moved to the board.
                for (const auto& node : scene->findAll(".//SKLabelNode"))
                    if (auto label = std::dynamic_pointer_cast<SKLabelNode>(node))
                        convertDropShadowIfNeed(label, "shadowConfig");
                // A copy of the list, because removeFromParent changes mainNode's own children
                // while the loop runs. The removal comes before addChild since SpriteKit does not
                // accept a node that already has a parent.
                const std::vector<SKNodePtr> children = mainNode->children();
                for (const auto& child : children) {
                    child->removeFromParent();
                    board->addChild(child);
                    child->setPaused(false);
                }
                board->setPaused(false);
            } else {
                Console::line("QVLBoard: " + *sceneFileName + " has no mainNode; the board has no scene nodes");
            }
        }
    }

    board->setUpBoardNodes();
    return board;
}

// ---- [Set-up] -----------------------------------------------------------------------------------

void QVLBoard::setUpBoardNodes() {
    Console::line("init QVLBoard");
    loadCongratulationSystem();

    if (auto label = childNodeAs<QVLScoreLabel>("//scoreLabel")) {
        scoreLabel = label;
        label->bindMainLabel();
        label->setPaused(false);
    }

    // The speed-level display is used by the level-up without a test of its own, so a scene
    // without it is reported here.
    if (auto label = childNodeAs<QVLScoreLabel>("//levelLabel")) {
        levelLabel = label;
        if (auto text = label->childNodeAs<SKLabelNode>("mainLabel")) {
            label->label = text;
            text->setText("0");
        } else {
            missingNode("mainLabel under //levelLabel");
        }
        label->setPaused(false);
    } else {
        missingNode("//levelLabel");
    }

    // This mold and the next one only mark a place: the position is kept and the node removed, so
    // they are not drawn.
    if (auto mold = childNode("//repareShapeMold")) {
        repareShapePosition = mold->position();
        mold->removeFromParent();
    }
    if (auto mold = childNode("//magicShapeMold")) {
        magicShapePosition = mold->position();
        mold->removeFromParent();
    }
    if (auto mold = childNode("//nextShapeMold")) {
        nextShapeMold = mold;
        if (auto data = mold->userDataIfAny())
            if (auto ratio = data->number("scaleRatio")) nextShapeScaleRatio = *ratio;
    }
    // The whole-number positionOfGrid reads this node's position on every call, even for grid
    // rows, and without a null test, so it must be bound before the board is built.
    if (auto mold = childNode("//currentShapeMold")) currentShapeMold = mold;
    if (auto decoration = childNode("//tempBoard")) decoration->setZPosition(kTempBoardZ);

    magicShapeProgressBar = setUpProgressBar("rainBowProgressBar", true);
    levelProgressBar = setUpProgressBar("levelProgressBar", false);
    if (!levelProgressBar) missingNode("//levelProgressBar");

    // The board holds the buttons and they hold these closures, so a strong reference would make a
    // cycle and the board would not be freed.
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    if (auto button = childNodeAs<ZPButton>("//magicShape_RewardVideoButton")) {
        button->setUpWithHoverKey("hoverName", [weakBoard] {
            if (auto board = weakBoard.lock()) board->rainbowVideoButtonTapped();
        });
        magicShapeRewardButton = button;
    }
    if (auto button = childNodeAs<ZPButton>("//magicShape_GetBlock")) {
        button->setUpWithHoverKey("hoverName", [weakBoard] {
            if (auto board = weakBoard.lock()) board->takeRainbowPiece();
        });
        magicShapeGetButton = button;
        button->setHidden(true);
        if (auto cover = ZPFakeButton::make(button)) cover->setZPosition(kFakeButtonZ);
    } else {
        missingNode("//magicShape_GetBlock");
    }

    if (auto icon = childNode(".//stamp10Icon")) stamp10Icon = icon;
    if (auto icon = childNode(".//levelIcon")) levelIcon = icon;

    updateRainbowOffer(isVideoReady());
}

// Finds and prepares one named bar, or returns null for a scene without it. The head sprite is
// moved into a crop node of its own so that the head and its particles are cut to the bar's shape,
// and the bar starts at 0.
std::shared_ptr<ZPProgressBar> QVLBoard::setUpProgressBar(std::string_view name, bool isRainbowBar) {
    auto bar = childNodeAs<ZPProgressBar>("//" + std::string(name));
    if (!bar) return nullptr;
    // The bar's set-up takes its mask away; the head's crop is cut from the same shape.
    auto cropMask = bar->childNodeAs<SKSpriteNode>("cropMask");
    bar->setUpUI();
    if (isRainbowBar) {
        if (bar->effectNode) bar->effectNode->particleZPosition = kRainbowEffectParticleZ;
        bar->setZPosition(kRainbowBarZ);
        if (auto grid = bar->childNode("grid")) {
            magicShapeGrid = grid;
            grid->setZPosition(kRainbowGridZ);
        }
    }
    if (auto head = bar->headSprite; cropMask && head) {
        auto crop = SKNode::make<SKCropNode>();
        crop->setMaskNode(SKSpriteNode::withTexture(cropMask->texture(), cropMask->color(), cropMask->size()));
        // The crop takes over the head's depth and the head goes to 0 inside it, which leaves the
        // sum as it was: a head at 0.5 becomes 0.5 + 0.
        crop->setZPosition(head->zPosition());
        head->setZPosition(0);
        head->removeFromParent();
        if (auto data = head->userDataIfAny()) {
            if (auto particleName = data->text("particleName")) {
                if (auto emitter = SKEmitterNode::fileNamed(*particleName)) {
                    emitter->setPosition({0, 0});
                    emitter->setZPosition(0);
                    emitter->particleZPosition = 0;
                    emitter->setUserInteractionEnabled(false);
                    head->addChild(emitter);
                }
            }
        }
        crop->addChild(head);
        bar->addChild(crop);
    }
    bar->setProgress(0, 0);
    return bar;
}

void QVLBoard::loadCongratulationSystem() {
    // The index equals the number of lines or the streak: entries 0 and 1 stay empty and the loop
    // appends 2 to 5, so multiLine3 is found at index 3. Without the scene node or its data the
    // lists keep just those two empty entries, so a lookup has to check the size first.
    congratulationMultilineNames.assign(2, {});
    congratulationComboStreakNames.assign(2, {});
    congratulationMultilineIndexes.assign(2, {});
    congratulationComboStreakIndexes.assign(2, {});
    auto node = childNode(".//congratulationSystem");
    auto data = node ? node->userDataIfAny() : nullptr;
    if (!data) return;
    for (int count = 2; count <= 5; ++count) {
        congratulationMultilineNames.push_back(splitNames(data->text("multiLine" + std::to_string(count))));
        congratulationComboStreakNames.push_back(splitNames(data->text("comboStreak" + std::to_string(count))));
        congratulationMultilineIndexes.emplace_back();
        congratulationComboStreakIndexes.emplace_back();
    }
    if (auto name = data->text("particleName")) congratulationParticleName = *name;
    if (auto names = data->text("clearAll")) congratulationClearAllNames = splitNames(names);
}

// ---- [Board info] -----------------------------------------------------------------------------

void QVLBoard::applyBoardInfo() {
    if (!boardInfo) {
        Console::line("QVLBoard: applyBoardInfo without a board info; nothing built");
        return;
    }
    QVLBoardInfo& info = *boardInfo;
    // The first game of a mode counts as a new best from its start.
    if (QVLUserData::shared().bestStamp(info.gameMode) == 0) info.isNewHighScore = true;
    widthMapSize = info.widthSize;
    heightMapSize = info.heightSize;
    magicShapeRewardVideoAllow = info.magicShapeRewardVideoAllow;
    magicShapeCreatedCount = info.magicShapeCreatedCount;
    totalPlayTime = info.totalPlayTime;
    // The score the player sees is the stamp count.
    if (scoreLabel) scoreLabel->setValue(info.stamp10);
    buildBoard();
    updateRainbowOffer(isVideoReady());
}

// The order matters: the crop step reads the first cell's position and the pitch that
// positionOfGrid uses for labels and slots, the slot step creates the grid that the saved pieces
// are written into, and the sums are counted last. The label, slot and cell lists are appended to,
// so they must be empty when this runs.
void QVLBoard::buildBoard() {
    setUpBoardCrop();
    buildNumberLabels();
    buildSlots();

    if (startWithGameSupporter && boardInfo) {
        // The guided game always opens with a 3-over-6 pair, then a 5|4 pair, on an empty board.
        auto current = QVLShapeInfo::fromCells({QVLCellInfo{0, 1, 3, QVLCellType::normal},
                                                QVLCellInfo{0, 0, 6, QVLCellType::normal}});
        current.colorIndex = 3;
        auto next = QVLShapeInfo::fromCells({QVLCellInfo{0, 0, 5, QVLCellType::normal},
                                             QVLCellInfo{1, 0, 4, QVLCellType::normal}});
        next.colorIndex = 0;
        // Written into the board info so the code below builds them like the pieces of a saved
        // game. Clearing shapesOnBoard leaves placeSavedPieces nothing to add.
        boardInfo->currentShape = current;
        boardInfo->nextShape = next;
        boardInfo->shapesOnBoard.clear();
    }

    placeSavedPieces();

    if (boardInfo && boardInfo->currentShape) {
        currentShape = QVLShape::make(*boardInfo->currentShape);
        addChild(currentShape);
        currentShape->setZPosition(kWaitingShapeZ);
        currentShape->setPosition(currentShapeMold->position());
    }
    if (boardInfo && boardInfo->nextShape) {
        nextShape = QVLShape::make(*boardInfo->nextShape);
        addChild(nextShape);
        nextShape->setZPosition(kWaitingShapeZ);
        nextShape->setPosition(nextShapeMold->position());
    }

    updateLineSums();
}

void QVLBoard::setUpBoardCrop() {
    // The node marks the position of grid cell (0, 0), and the size of its child "distant" is the
    // step from cell to cell. Once both are read the node can go. Without it the values set before
    // stay in use.
    if (auto firstCell = childNodeAs<SKSpriteNode>("firstCell")) {
        positionOfFirstCell = firstCell->position();
        if (auto distant = firstCell->childNodeAs<SKSpriteNode>("distant")) cellPitch = distant->size();
        firstCell->removeFromParent();
    }
    scaleRatio = 1.0;
    boardScale = scaleRatio;
    boardSize = {widthMapSize * cellPitch.width * scaleRatio, heightMapSize * cellPitch.height * scaleRatio};

    boardCropNode->setMaskNode(SKSpriteNode::withColor(UIColor::black(), boardSize));
    if (auto crop = childNodeAs<SKSpriteNode>("boardCrop")) {
        boardCropNode->setMaskNode(SKSpriteNode::withColor(UIColor::black(), crop->size()));
        boardCropNode->setPosition(crop->position());
        crop->removeFromParent();
    }
    // Children of the centre node use board coordinates inside the crop.
    const CGPoint cropAt = boardCropNode->position();
    // With the crop at (0, 100) the centre node sits at (0, -100), so a child at (30, 50) appears
    // at (30, 50) on the board.
    boardCropCenterNode->setPosition({-cropAt.x, -cropAt.y});
    boardCropNode->addChild(boardCropCenterNode);
    boardCropNode->setZPosition(kCropZ);
    addChild(boardCropNode);
}

// The template label supplies the text attributes, the shadow and one coordinate for each
// direction: its y for the column sums, its x for the row sums. The other coordinate comes from
// the grid. Without a template the labels keep their own look and are placed next to the grid's
// edge.
void QVLBoard::buildNumberLabels() {
    auto templateLabel = childNodeAs<SKLabelNode>("tempNumberNode");
    UIColor shadowColor = UIColor::gray();
    CGPoint shadowOffset{0, 0};
    if (templateLabel) {
        if (auto config = templateLabel->childNode("customShadowConfig")) {
            shadowOffset = config->position();
            if (auto data = config->userDataIfAny())
                if (auto hex = data->text("shadowColor")) shadowColor = colorFromRGBA(*hex);
        }
    }

    auto styled = [&](QVLNumberNode& node) {
        if (!templateLabel || !node.numberLabel || !node.numberLabel->rootLabel) return;
        // The attributes are copied first because the shadow label is made from the already styled
        // one, which it then replaces as rootLabel.
        copyAttribute(*node.numberLabel->rootLabel, *templateLabel);
        node.numberLabel->rootLabel =
            SKDropShadowLabelNode::makeFromLabel(node.numberLabel->rootLabel, shadowColor, shadowOffset);
    };
    auto made = [&](bool isVertical) {
        auto node = QVLNumberNode::create(isVertical);
        node->value = 0;
        if (node->numberLabel) node->numberLabel->setValue(0, false, false);
        addChild(node);
        return node;
    };
    auto backgroundSize = [](const QVLNumberNode& node) {
        return node.background ? node.background->size() : CGSize{0, 0};
    };

    // Without a template and at scale 1, a label 40 high on a pitch of 80 has its centre (40 + 80)
    // / 2 + 5 = 65 below the bottom cell's: half a cell, a gap of 5, half the label.
    for (int x = 0; x < widthMapSize; ++x) {
        auto node = made(true);
        columnNumberLabels.push_back(node);
        const CGPoint p = positionOfGrid(x, 0);
        if (templateLabel)
            node->setPosition({p.x, templateLabel->y()});
        else
            node->setPosition({p.x, p.y - scaleRatio * (backgroundSize(*node).height + cellPitch.height) / 2 - 5});
        node->setScale(scaleRatio);
        node->setZPosition(kNumberLabelZ);
        styled(*node);
    }
    for (int y = 0; y < heightMapSize; ++y) {
        auto node = made(false);
        rowNumberLabels.push_back(node);
        const CGPoint p = positionOfGrid(widthMapSize - 1, y);
        if (templateLabel)
            node->setPosition({templateLabel->x(), p.y});
        else
            node->setPosition({p.x + scaleRatio * (backgroundSize(*node).width + cellPitch.width) / 2 + 6, p.y});
        node->setScale(scaleRatio);
        node->setZPosition(kNumberLabelZ);
        styled(*node);
    }
    if (templateLabel) templateLabel->removeFromParent();
}

// Fills map and cellsOnBoard, both indexed by column and then row with row 0 at the bottom, and
// adds two stock rows above the grid in stockMap. The stock rows have slots but no entries in
// cellsOnBoard, so a cell there does not count in the line sums.
void QVLBoard::buildSlots() {
    const auto& kinds = boardInfo ? boardInfo->map : std::vector<std::vector<QVLBoardCellMoldType>>{};
    for (int x = 0; x < widthMapSize; ++x) {
        std::vector<std::shared_ptr<QVLBoardCellMold>> column;
        std::vector<std::shared_ptr<QVLCell>> cells;
        for (int y = 0; y < heightMapSize; ++y) {
            const bool known = x < int(kinds.size()) && y < int(kinds[x].size());
            auto slot = QVLBoardCellMold::make(known ? kinds[x][y] : QVLBoardCellMoldType::empty);
            slot->setZPosition(kSlotZ);
            addChild(slot);
            slot->xPos = x;
            slot->yPos = y;
            slot->setPosition(positionOfGrid(x, y));
            column.push_back(slot);
            cells.push_back(nullptr);
        }
        map.push_back(std::move(column));
        cellsOnBoard.push_back(std::move(cells));
    }
    for (int x = 0; x < widthMapSize; ++x) {
        std::vector<std::shared_ptr<QVLBoardCellMold>> column;
        for (int j = 0; j < 2; ++j) {
            auto slot = QVLBoardCellMold::make(QVLBoardCellMoldType::stock);
            slot->setZPosition(kSlotZ);
            addChild(slot);
            slot->xPos = x;
            // With a height of 8 the stock rows are 8 and 9, while their index in stockMap is 0
            // and 1.
            slot->yPos = heightMapSize + j;
            slot->setPosition(positionOfGrid(x, heightMapSize + j));
            column.push_back(slot);
        }
        stockMap.push_back(std::move(column));
    }
}

// Rebuilds the pieces of a saved game. The shape objects stay in shapesOnBoard as groups but are
// not added to the scene; their cells become children of the board, each at its own grid position.
void QVLBoard::placeSavedPieces() {
    if (!boardInfo) return;
    for (const QVLShapeInfo& info : boardInfo->shapesOnBoard) {
        auto piece = QVLShape::make(info);
        if (piece->cells.empty()) {
            Console::line("====== warring ====== shape empty");
            continue;
        }
        // A cell outside the grid has no slot to stand in: it leaves its piece instead of being
        // written past the grid's end.
        const auto outside = std::remove_if(piece->cells.begin(), piece->cells.end(), [&](const auto& cell) {
            const int gx = piece->shapeXPosition + cell->localXPosition;
            const int gy = piece->shapeYPosition + cell->localYPosition;
            if (gx >= 0 && gx < widthMapSize && gy >= 0 && gy < heightMapSize) return false;
            Console::line("====== warring ====== cell outside the board at " + std::to_string(gx) + ", " +
                          std::to_string(gy));
            // The node is detached here because erasing it from the cells list alone would leave
            // it under its parent.
            cell->removeFromParent();
            return true;
        });
        piece->cells.erase(outside, piece->cells.end());
        if (piece->cells.empty()) continue;

        shapesOnBoard.push_back(piece);
        for (const auto& cell : piece->cells) {
            const int gx = piece->shapeXPosition + cell->localXPosition;
            const int gy = piece->shapeYPosition + cell->localYPosition;
            if (cellsOnBoard[gx][gy]) Console::line("====== warring ====== duplicate cell on same position");
            cellsOnBoard[gx][gy] = cell;
            cell->removeFromParent();
            addChild(cell);
            cell->setZPosition(kBoardCellZ);
            cell->setPosition(positionOfGrid(gx, gy));
            cell->setScale(scaleRatio);
        }
    }
}

// ---- [Geometry] ---------------------------------------------------------------------------------

CGPoint QVLBoard::positionOfGrid(int x, int y) const {
    const CGFloat w = cellPitch.width, h = cellPitch.height, s = scaleRatio;
    const CGPoint mold = currentShapeMold->position();
    CGFloat py;
    // The two stock rows hang on the waiting piece's mold instead of following the grid's spacing:
    // with a height of 8, a mold at y 500 and a pitch of 80, row 8 is at 460 and row 9 at 540.
    if (y == heightMapSize)
        py = mold.y - 0.5 * h * s;
    else if (y == heightMapSize + 1)
        py = mold.y + 0.5 * h * s;
    else
        py = positionOfFirstCell.y + y * h * s;
    return {positionOfFirstCell.x + x * w * s, py};
}

CGPoint QVLBoard::positionOfGrid(double x, double y) const {
    const CGFloat w = cellPitch.width, h = cellPitch.height, s = scaleRatio;
    const CGFloat px = positionOfFirstCell.x + w * x * s;
    if (y >= heightMapSize) return {px, currentShapeMold->position().y + (y - heightMapSize - 0.5) * h * s};
    return {px, positionOfFirstCell.y + s * h * y};
}

CGPoint QVLBoard::snappedPositionOfShape(const QVLShape& piece) const {
    return snappedPosition(piece, piece.shapeXPosition, piece.shapeYPosition, piece.parent());
}

// Gives the piece position, in the coordinates of into (the board if null), that puts its cells on
// their slots. One reference cell is enough: a slot at (200, 300) and a reference at (40, -40) in
// the piece give (160, 340). An empty piece, or a reference cell without a slot, gives (0, 0).
CGPoint QVLBoard::snappedPosition(const QVLShape& piece, int shapeX, int shapeY, const SKNode* into) const {
    if (piece.cells.empty()) return {0, 0};
    // The last cell of the lowest row, in cell order.
    const QVLCell* reference = nullptr;
    for (const auto& cell : piece.cells)
        if (cell->localYPosition == piece.rowLowestIndex) reference = cell.get();
    if (!reference) reference = piece.cells.front().get();

    auto slot = cellMoldAt(shapeX + reference->localXPosition, shapeY + reference->localYPosition);
    if (!slot) return {0, 0};
    // A piece or slot without a parent is taken to stand on the board.
    const SKNode* from = slot->parent() ? slot->parent() : this;
    const SKNode* to = into ? into : this;
    const CGPoint p = from == to ? slot->position() : to->convertPointFrom(slot->position(), from);
    const CGPoint inPiece = reference->position();
    return {p.x - inPiece.x, p.y - inPiece.y};
}

// ---- [Landing] ----------------------------------------------------------------------------------

std::shared_ptr<QVLBoardCellMold> QVLBoard::cellMoldAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= int(map.size())) return nullptr;
    const int height = int(map[x].size());
    if (y >= height + 2) return nullptr;
    if (y < height) return map[x][y];
    // Row 9 on a board 8 high is stock row 1; grid and stock together span height + 2 rows, and a
    // row beyond them gives null.
    const int stockRow = y - heightMapSize;
    if (x >= int(stockMap.size()) || stockRow < 0 || stockRow >= int(stockMap[x].size())) return nullptr;
    return stockMap[x][stockRow];
}

// Collects the findings for the whole piece instead of stopping at the first, because
// findLandingRow treats a piece held up only by the stock rows differently from one that is
// blocked or off the grid.
QVLBoard::Fit QVLBoard::fitAt(const QVLShape& piece, int x, int y) const {
    Fit fit;
    for (const auto& cell : piece.cells) {
        const int cx = x + cell->localXPosition;
        const int cy = y + cell->localYPosition;
        if (cx < 0 || cx >= int(map.size())) {
            fit.outOfRange = true;
            continue;
        }
        const int height = int(map[cx].size());
        if (cy < 0 || cy >= height + 2) {
            fit.outOfRange = true;
        } else if (cy >= height) {
            fit.inStock = true;
        } else if (cy < heightMapSize && cx < int(cellsOnBoard.size()) && cy < int(cellsOnBoard[cx].size()) &&
                   cellsOnBoard[cx][cy]) {
            fit.blocked = true;
        }
    }
    return fit;
}

// Walks down from the piece's own row and returns the last row it fits before something stops it.
// Starting at row 6 with rows 6 to 3 free and row 2 taken, fitted is set at 6 and the stop at 2
// returns 3. A piece stopped before it has fitted anywhere gets no landing, and neither does an
// empty piece or one below row 0.
std::optional<std::pair<int, int>> QVLBoard::findLandingRow(QVLShape& piece) {
    if (piece.cells.empty() || piece.shapeYPosition < 0) return std::nullopt;
    const int x = piece.shapeXPosition;
    bool fitted = false;
    for (int y = piece.shapeYPosition; y >= 0; --y) {
        const Fit fit = fitAt(piece, x, y);
        if (fit.fits()) {
            if (y == 0) return std::make_pair(x, 0);
            fitted = true;
            continue;
        }
        if (fit.blocked || !fit.inStock) {
            if (fitted) return std::make_pair(x, y + 1);
            return std::nullopt;
        }
        // Only cells still in the stock rows keep it from fitting: it passes through them. At
        // the bottom row such a piece would land with cells outside the grid, so it cannot land.
        if (y == 0) return std::nullopt;
    }
    return std::nullopt;
}

// Hands the shadow code a view built for this call, filled with the drop cases that
// computeDropCases last stored, so those have to be current when this is called.
void QVLBoard::showShadow(QVLShape& piece, bool show) {
    const QVLLandingShadowBoard view{*this,
                                     currentShape.get(),
                                     currentShapeDroppableCases,
                                     currentShapeDropPosition,
                                     cellsOnBoard,
                                     [this](const QVLShape& shape) { return snappedPositionOfShape(shape); },
                                     startWithTutorial};
    QVLLandingShadow::showShadow(view, piece, show);
}

// Works out the columns the piece can be moved to and where it would land in each. The two result
// lists run in parallel, the current column first, then leftward, then rightward: from column 4
// with 3, 2 and 5 reachable the columns are 4, 3, 2, 5. Both are empty if the piece cannot land
// where it is.
void QVLBoard::computeDropCases(QVLShape& piece) {
    const int x0 = piece.shapeXPosition;
    const int y0 = piece.shapeYPosition;
    const CGFloat pitchUp = cellPitch.height * scaleRatio;

    std::vector<int> rows{y0};
    const CGFloat drawnY = piece.y();
    // Negative when the piece is drawn below its grid row. A piece part way between rows overlaps
    // two of them, and both are tested: inside the grid -5 adds the row below and +12 the row
    // above, while +8 adds none.
    const CGFloat dy = drawnY - snappedPositionOfShape(piece).y;
    if (dy < 0) {
        if (y0 + piece.rowLowestIndex < heightMapSize) {
            if (std::abs(dy) > 3) rows.push_back(y0 - 1);
        } else {
            // Still in the stock rows: measured against the piece with its top row on the top
            // grid row.
            const int topOnGrid = heightMapSize - piece.rowsCount - piece.rowLowestIndex;
            // A piece two rows high with lowest index 0, on a board of 8, gives row 6 here, which
            // puts its top on row 7. With a pitch of 80 the row below is added once the piece is
            // drawn less than 77 above that place.
            const CGFloat gridY = snappedPosition(piece, x0, topOnGrid, this).y;
            if (drawnY - gridY < pitchUp - 3) rows.push_back(y0 - 1);
        }
    } else if (std::abs(dy) > 10) {
        rows.push_back(y0 + 1);
    }

    // The same rows as last time keep the last result, empty or not. Only the rows are compared,
    // so after a change of piece or of the cells on the board allYPosCases has to be cleared for a
    // fresh count.
    const bool unchanged = rows.size() == allYPosCases.size() &&
                           std::all_of(rows.begin(), rows.end(), [&](int r) {
                               return std::find(allYPosCases.begin(), allYPosCases.end(), r) != allYPosCases.end();
                           });
    if (unchanged) return;
    allYPosCases = rows;
    currentShapeDroppableCases.clear();
    currentShapeDropPosition.clear();

    // findLandingRow reads the position from the piece, so the probes below overwrite it; the
    // exits from here on put the real one back.
    auto restore = [&] {
        piece.shapeXPosition = x0;
        piece.shapeYPosition = y0;
    };

    // Two neighbouring rows that can both land reach the same row, so it does not matter that the
    // last one's landing is kept here and the first one's in the side scan.
    for (int row : rows) {
        piece.shapeYPosition = row;
        auto landing = findLandingRow(piece);
        if (!landing) {
            currentShapeDroppableCases.clear();
            currentShapeDropPosition.clear();
            restore();
            return;
        }
        currentShapeDroppableCases = {x0};
        currentShapeDropPosition = {*landing};
    }

    // Each side outward from the current column, as long as every overlapped row can land.
    auto scanSide = [&](int direction) {
        for (int step = 1; step <= widthMapSize; ++step) {
            const int column = x0 + direction * step;
            piece.shapeXPosition = column;
            std::optional<std::pair<int, int>> first;
            bool all = true;
            for (size_t i = 0; i < rows.size(); ++i) {
                piece.shapeYPosition = rows[i];
                auto landing = findLandingRow(piece);
                if (!landing) {
                    all = false;
                    break;
                }
                if (i == 0) first = landing;
            }
            // The scan ends at the first column that fails, so the piece cannot jump over a stack:
            // from column 3 with column 1 blocked, column 2 is kept and column 0 is not tried.
            if (!all) return;
            currentShapeDroppableCases.push_back(column);
            currentShapeDropPosition.push_back(*first);
        }
    };
    scanSide(-1);
    scanSide(+1);
    restore();
}

// Records the landing without waiting for the animation: the grid position, shapesOnBoard and
// currentTurn are updated in this call, while finishLandingMove, which gets the completion, waits
// for the action to end. A null or empty piece returns without calling the completion.
void QVLBoard::moveShapeToLanding(const std::shared_ptr<QVLShape>& piece, int x, int y, Completion completion) {
    if (!piece || piece->cells.empty()) return;
    const int rows = piece->shapeYPosition - y;
    piece->shapeXPosition = x;
    piece->shapeYPosition = y;

    // A fall of 6 rows takes 0.21 s. With no rows to fall the move gets a tiny duration, so it
    // still goes through the same action and completion.
    const double seconds = rows > 0 ? rows * kLandingSecondsPerRow : kLandingInstantSeconds;
    // Weak on both sides: the piece holds the action while it runs, and if the board or the piece
    // is gone by its end, finishLandingMove is skipped and the completion with it.
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    const std::weak_ptr<QVLShape> weakPiece = piece;
    piece->run(SKAction::moveTo(snappedPositionOfShape(*piece), seconds),
               [weakBoard, weakPiece, completion = std::move(completion)] {
                   auto board = weakBoard.lock();
                   auto landed = weakPiece.lock();
                   if (board && landed) board->finishLandingMove(landed, completion);
               });
    shapesOnBoard.push_back(piece);
    currentTurn = QVLTurnInfo{piece->shapeInfo(), 0, {}};
}


// Recounts both directions from cellsOnBoard instead of adjusting the old sums, so it does not
// depend on what changed since the last count. Empty places add nothing: a column with 3, 6 and no
// other cells shows 9.
void QVLBoard::updateLineSums() {
    std::vector<std::int64_t> rowSums(heightMapSize > 0 ? heightMapSize : 0, 0);
    std::vector<std::int64_t> columnSums(cellsOnBoard.size(), 0);
    for (size_t x = 0; x < cellsOnBoard.size(); ++x) {
        for (size_t y = 0; y < cellsOnBoard[x].size() && y < rowSums.size(); ++y) {
            if (const auto& cell = cellsOnBoard[x][y]) {
                rowSums[y] += cell->value;
                columnSums[x] += cell->value;
            }
        }
    }
    // Label i belongs to line i, because buildNumberLabels appends the labels in grid order; the
    // shorter list ends the loop.
    auto show = [](const std::vector<std::shared_ptr<QVLNumberNode>>& labels, const std::vector<std::int64_t>& sums) {
        for (size_t i = 0; i < labels.size() && i < sums.size(); ++i) {
            labels[i]->value = sums[i];
            if (labels[i]->numberLabel) labels[i]->numberLabel->setValue(sums[i], false, true);
        }
    };
    show(columnNumberLabels, columnSums);
    show(rowNumberLabels, rowSums);
}

