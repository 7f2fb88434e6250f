// A picture of the cells as the game draws them: the six skins with their numbers, the shadow
// looks, dimmed cells, the rainbow block, outlines, and a small board with a piece over its
// landing shadow. The scene file tests/data/cells/CellsPreview.json lays the rows out; the two
// node classes below fill them with real cell and piece nodes. The script cells-shot.json renders
// it through the headless driver (cells-shot@2x.json at two pixels a point); the pictures are kept in <build>/cells-preview/ for a person to
// look at, and a few pixels are checked here.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <unistd.h>

#include "CellsTestSupport.h"
#include "dev/DevClasses.h"
#include "board/QVLLandingShadow.h"
#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Resources.h"
#include "support/Images.h"

namespace fs = std::filesystem;

namespace {

constexpr CGFloat kColumnX[] = {-250, -150, -50, 50, 150, 250};

// One row of six cells in a look named by the node's user data "look".
void fillRow(SKNode& row, const std::string& look) {
    for (int i = 0; i < 6; ++i) {
        std::shared_ptr<SKNode> item;
        if (look == "rainbow") {
            if (i == 0) {
                item = QVLCell::make(0, 0, 0, QVLCellType::detroySameColor, false, 0);
            } else if (i == 1) {
                auto cell = QVLCell::make(0, 0, 0, QVLCellType::detroySameColor, false, 0);
                cell->applyShadowStyle(QVLShapeShadowType::normal);
                item = cell;
            } else if (i == 2) {
                auto cell = QVLCell::make(0, 0, 0, QVLCellType::detroySameColor, false, 0);
                cell->setDimmed(false, 0);
                item = cell;
            } else if (i == 3) {
                item = QVLShape::make(record({cellInfo(0, 0, 4)}, 2), QVLShapeShadowType::line);
            } else {
                continue;
            }
        } else {
            auto cell = QVLCell::make(0, 0, i + 1, QVLCellType::normal, false, i);
            if (look == "normal") cell->applyShadowStyle(QVLShapeShadowType::normal);
            if (look == "black") cell->applyShadowStyle(QVLShapeShadowType::black);
            if (look == "dimmed") cell->setDimmed(false, 0);
            item = cell;
        }
        item->setPosition({kColumnX[i], 0});
        row.addChild(item);
    }
}

// A board of 6 columns and 5 rows (slot centres 84 apart from the node's origin) with landed
// cells, a falling piece in the upper rows and its landing shadow.
class PreviewBoard : public SKNode {
public:
    static constexpr int kColumns = 6, kRows = 5;

    void build() {
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y) {
                auto slot = SKSpriteNode::withColor(UIColor(0.29f, 0.18f, 0.1f, 0.55f), {80, 80});
                slot->setPosition(grid(x, y));
                slot->setZPosition(-1);
                addChild(slot);
            }
        cellsOnBoard.assign(kColumns, std::vector<std::shared_ptr<QVLCell>>(kRows));
        const int landed[][4] = {{0, 0, 3, 2}, {1, 0, 5, 0}, {2, 0, 1, 4}, {4, 0, 6, 1},
                                 {5, 0, 2, 3}, {0, 1, 4, 5}, {4, 1, 2, 2}};  // column, row, number, colour
        for (const auto& l : landed) {
            auto cell = QVLCell::make(0, 0, l[2], QVLCellType::normal, false, l[3]);
            cell->setPosition(grid(l[0], l[1]));
            addChild(cell);
            cellsOnBoard[l[0]][l[1]] = cell;
        }

        // An L of three over columns 2 and 3, falling; it would land with its foot on row 1.
        piece = QVLShape::make(record({cellInfo(0, 1, 2), cellInfo(0, 0, 3), cellInfo(1, 0, 4)}, 1, 2, 3));
        piece->setPosition(positionOfShape(*piece));
        addChild(piece);
        const std::vector<int> droppable{2};
        const std::vector<std::pair<int, int>> drops{{2, 1}};
        QVLLandingShadow::showShadow({*this, piece.get(), droppable, drops, cellsOnBoard,
                                      [this](const QVLShape& p) { return positionOfShape(p); }, false},
                                     *piece, true);
    }

    static CGPoint grid(CGFloat x, CGFloat y) { return {x * 84, y * 84}; }
    // The centre of the piece's cells on the grid.
    static CGPoint positionOfShape(const QVLShape& p) {
        return grid(p.shapeXPosition + p.columnLowestIndex + (p.columnsCount - 1) / 2.0,
                    p.shapeYPosition + p.rowLowestIndex + (p.rowsCount - 1) / 2.0);
    }

    std::vector<std::vector<std::shared_ptr<QVLCell>>> cellsOnBoard;
    std::shared_ptr<QVLShape> piece;
};

void registerPreviewClasses() {
    ClassRegistry::registerClass(
        "CellsPreviewRow", "SKNode", [] { return SKNode::make(); },
        [](SKNode& node, const DictionaryPtr& userData) {
            if (userData) fillRow(node, userData->text("look").value_or(""));
        });
    ClassRegistry::registerClass(
        "CellsPreviewBoard", "SKNode", [] { return SKNode::make<PreviewBoard>(); },
        [](SKNode& node, const DictionaryPtr&) { static_cast<PreviewBoard&>(node).build(); });
}

struct RGB {
    int r, g, b;
    int sum() const { return r + g + b; }
};

// The pixel under a scene point of a picture of the 768 x 1024 scene.
RGB at(SDL_Surface* s, CGPoint scenePoint) {
    const double scale = s->w / 768.0;
    const int x = static_cast<int>((384 + scenePoint.x) * scale), y = static_cast<int>((512 - scenePoint.y) * scale);
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

// A preview shot: its headless script and the screen scale it is taken at.
struct Shot {
    const char* script;
    int scale;
};
void PrintTo(const Shot& s, std::ostream* os) { *os << s.script << " at " << s.scale << "x"; }

class CellsPreview : public CellsTest, public ::testing::WithParamInterface<Shot> {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        savedRoots_ = Resources::roots();
        std::vector<std::string> roots{std::string(QV_TEST_DATA) + "/cells"};
        roots.insert(roots.end(), savedRoots_.begin(), savedRoots_.end());
        Resources::setRoots(roots);
        savedDevice_ = DeviceProfile::current();
        registerDevClasses();
        registerPreviewClasses();
        dir_ = fs::temp_directory_path() / ("qv-cells-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        Resources::setRoots(savedRoots_);
        DeviceProfile::current() = savedDevice_;
        SKTexture::setScreenScale(1);
        SKTexture::clearCache();
        fs::remove_all(dir_);
        CellsTest::TearDown();
    }

    fs::path dir_;

private:
    std::vector<std::string> savedRoots_;
    DeviceProfile savedDevice_;
};

TEST_P(CellsPreview, RendersTheRowsAndTheBoard) {
    const auto [script, scale] = GetParam();
    const std::string name = scale == 1 ? "cells-preview.png" : "cells-preview@2x.png";
    AppOptions o;
    o.headless = true;
    o.scriptPath = std::string(QV_TEST_DATA) + "/cells/" + script;
    o.dataDir = (dir_ / "data").string();
    o.outDir = (dir_ / "out").string();
    ASSERT_EQ(HeadlessDriver::run(o), 0);

    const fs::path kept = fs::path(QV_BINARY_DIR) / "cells-preview";
    fs::create_directories(kept);
    ASSERT_TRUE(fs::exists(dir_ / "out" / name)) << name;
    fs::copy_file(dir_ / "out" / name, kept / name, fs::copy_options::overwrite_existing);

    Surface shot = loadRGBA(dir_ / "out" / name);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->w, 768 * scale);
    ASSERT_EQ(shot->h, 1024 * scale);

    // Each skin, left of its number, is its own colour.
    const CGFloat skinY = 380, dimY = 110, left = -26;
    // Each skin is told by two channel margins: "first channel above second by margin".
    using Channel = int RGB::*;
    struct Margin {
        Channel above, below;
        int by;
    };
    const struct {
        const char* colour;
        Margin a, b;
    } skins[] = {
        {"cobalt", {&RGB::b, &RGB::r, 80}, {&RGB::b, &RGB::g, 40}},
        {"green", {&RGB::g, &RGB::r, 60}, {&RGB::g, &RGB::b, 60}},
        {"orange", {&RGB::r, &RGB::g, 30}, {&RGB::g, &RGB::b, 60}},
        {"purple", {&RGB::b, &RGB::g, 60}, {&RGB::r, &RGB::g, 30}},
        {"red", {&RGB::r, &RGB::g, 100}, {&RGB::r, &RGB::b, 100}},
        {"yellow", {&RGB::g, &RGB::b, 120}, {&RGB::r, &RGB::b, 120}},
    };
    for (int i = 0; i < 6; ++i) {
        const RGB c = at(shot.get(), {kColumnX[i] + left, skinY});
        for (const Margin& m : {skins[i].a, skins[i].b}) EXPECT_GT(c.*m.above, c.*m.below + m.by) << skins[i].colour;
    }

    // The number sits white on the skin (the stem of the 1).
    const RGB one = at(shot.get(), {kColumnX[0] + 5, skinY});
    EXPECT_GT(one.sum(), 3 * 230);

    // A dimmed cell is its skin at about half brightness.
    for (int i = 0; i < 6; ++i) {
        const RGB lit = at(shot.get(), {kColumnX[i] + left, skinY});
        const RGB dim = at(shot.get(), {kColumnX[i] + left, dimY});
        EXPECT_NEAR(dim.sum(), lit.sum() / 2.0, 30) << "colour " << i;
    }

    // The landing shadow: the L's foot lands on row 1 of columns 2 and 3; there the faint tiles
    // lighten the empty slots, while the slot beside stays dark.
    const CGPoint board{-210, -440};
    const RGB shadowTile = at(shot.get(), {board.x + 3 * 84 - 26, board.y + 84});
    const RGB emptySlot = at(shot.get(), {board.x + 5 * 84 - 26, board.y + 2 * 84});
    EXPECT_GT(shadowTile.sum(), emptySlot.sum() + 60);
    // The falling piece itself shows its green skin on row 3.
    const RGB falling = at(shot.get(), {board.x + 3 * 84 - 26, board.y + 3 * 84});
    EXPECT_GT(falling.g, falling.r + 60);
}

INSTANTIATE_TEST_SUITE_P(Scales, CellsPreview,
                         ::testing::Values(Shot{"cells-shot.json", 1}, Shot{"cells-shot@2x.json", 2}),
                         [](const auto& info) { return "at" + std::to_string(info.param.scale) + "x"; });

}  // namespace
