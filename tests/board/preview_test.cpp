// The board preview scene: board-info fixtures read from JSON, and the scene that shows one
// board after another as the game screen would build them.
#include <nlohmann/json.hpp>

#include <string>

#include "BoardTestSupport.h"
#include "dev/BoardPreviewScene.h"
#include "platform/scene/SceneLoader.h"

namespace {

// Needs the board fixture because the preview builds real boards, with pieces and shadows, from
// its records.
class BoardPreview : public BoardTest {};

// A cell is written as x, y, number and an optional type, where a fourth value of 1 gives
// detroySameColor. A piece that is left out, like nextShape here, stays empty in the record
// instead of becoming a piece without cells.
TEST_F(BoardPreview, FixturesFromJson) {
    const auto ok = BoardPreviewScene::fixtureFromJson(nlohmann::json::parse(R"({
        "gameMode": "match3", "widthSize": 6, "heightSize": 8, "stamp10": 12,
        "magicShapeRewardVideoAllow": false, "startWithGameSupporter": true,
        "currentShape": {"x": 2, "y": 8, "colorIndex": 4, "cells": [[0, 0, 0, 1]]},
        "shapesOnBoard": [{"x": 1, "cells": [[0, 0, 5], [1, 0, 4]]}]})"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->info.gameMode, QVLGameMode::match3);
    EXPECT_EQ(ok->info.widthSize, 6);
    EXPECT_EQ(ok->info.stamp10, 12);
    EXPECT_FALSE(ok->info.magicShapeRewardVideoAllow);
    EXPECT_TRUE(ok->startWithGameSupporter);
    ASSERT_TRUE(ok->info.currentShape);
    EXPECT_EQ(ok->info.currentShape->cells.front().cellType, QVLCellType::detroySameColor);
    EXPECT_FALSE(ok->info.nextShape);
    ASSERT_EQ(ok->info.shapesOnBoard.size(), 1u);
    EXPECT_EQ(ok->info.shapesOnBoard[0].shapeXPosition, 1);
    EXPECT_EQ(ok->info.shapesOnBoard[0].cells.size(), 2u);

    // Each text breaks one rule: the top level must be an object, both sizes must be present and
    // be numbers, the mode must be a known one, counts must be whole, and a cell needs three
    // numbers. A fault deep inside a piece rejects the whole fixture.
    const char* bad[] = {
        R"([1, 2])",
        R"({"widthSize": 5})",
        R"({"widthSize": 5, "heightSize": "ten"})",
        R"({"widthSize": 5, "heightSize": 10, "gameMode": 9})",
        R"({"widthSize": 5, "heightSize": 10, "stamp10": 1.5})",
        R"({"widthSize": 5, "heightSize": 10, "nextShape": {"cells": [[0, 0]]}})",
        R"({"widthSize": 5, "heightSize": 10, "shapesOnBoard": [{"cells": [[0, 0, "5"]]}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        std::string error;
        // All of these texts parse as JSON, so the refusal comes from the fixture reader, which
        // returns nothing and fills in the error text rather than throwing.
        EXPECT_FALSE(BoardPreviewScene::fixtureFromJson(nlohmann::json::parse(text), &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(BoardPreview, ShowsEachBoardInTurn) {
    // The loader hands back a general scene, and the cast proves that the scene file created the
    // preview's own class.
    auto scene = std::dynamic_pointer_cast<BoardPreviewScene>(SceneLoader::loadScene("BoardPreview"));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->boardInfos.size(), 4u);
    EXPECT_EQ(scene->boardScene, kBoardFixtureScene);
    // The first board is built here, and no view is needed for it.
    scene->didMoveToView(nullptr);
    const char* classes[] = {"QVLBoard", "QVLBoardRelax", "QVLBoardTetris", "QVLBoardMatch3"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(scene->board);
        EXPECT_EQ(scene->board->className(), classes[i]);
        EXPECT_EQ(scene->board->parent(), scene.get());
        // A single child means the previous board was taken out before the next one was shown.
        EXPECT_EQ(scene->children().size(), 1u);
        EXPECT_TRUE(scene->board->currentShape);
        EXPECT_FALSE(scene->board->shapesOnBoard.empty());
        // The current piece's shadow marks its landing on the board.
        const auto& shadow = scene->board->currentShape->shadowShape;
        ASSERT_TRUE(shadow);
        EXPECT_EQ(shadow->parent(), scene->board.get());
        // The shadow's own grid place is the landing, so snapping the shadow must give exactly
        // where it is drawn.
        EXPECT_EQ(shadow->position(), scene->board->snappedPositionOfShape(*shadow));
        if (i == 0) {  // the 6-3 pair over columns 2 and 3 rests on the 5 in column 2, row 1
            EXPECT_EQ(shadow->shapeXPosition, 2);
            EXPECT_EQ(shadow->shapeYPosition, 2);
        }
        advance(*scene, 1.0, 10);
    }
    // The loop also advances after the fourth board, so this shows that the preview stays on the
    // last one and does not start over.
    EXPECT_EQ(scene->board->className(), "QVLBoardMatch3");
}

}  // namespace
