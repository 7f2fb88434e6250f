// BoardPreviewScene: a debug scene that shows boards built from board-info fixtures, the way the
// game screen builds them (makeBoard, then the board info, then applyBoardInfo), so that headless
// runs can look at a board in each mode without playing to that state.
//
// Scene user data:
//   "boardInfos"       array of texts: board-info JSON files (resource names), shown in order
//   "boardScene"       text: the board scene file ("QVLBoard.sks" when absent)
//   "secondsPerBoard"  number: how long each board shows before the next one replaces it (1)
//   "boardPosition"    array [x, y]: where the board node stands in the scene ((0, 0))
//
// A board-info file is a JSON object; every key is optional except the sizes:
//   {"gameMode": 0..3 or "classic" | "relax" | "tetris" | "match3",
//    "widthSize": 5, "heightSize": 10, "stamp10": 12, "score": 40,
//    "magicShapeCreatedCount": 3, "magicShapeRewardVideoAllow": true, "totalPlayTime": 12.5,
//    "startWithGameSupporter": false,
//    "currentShape": PIECE, "nextShape": PIECE, "shapesOnBoard": [PIECE, ...]}
// with PIECE = {"x": column, "y": row, "colorIndex": 0..5,
//               "cells": [[localX, localY, number], [localX, localY, number, cellType], ...]}.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/QVLBoardInfo.h"
#include "platform/scene/SKScene.h"

class QVLBoard;

class BoardPreviewScene : public SKScene {
public:
    // A fixture read from JSON: the game and the one board flag the game screen sets.
    struct Fixture {
        QVLBoardInfo info;
        bool startWithGameSupporter = false;
    };

    BoardPreviewScene() = default;

    std::string_view className() const override { return "BoardPreviewScene"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "BoardPreviewScene" || SKScene::isKindOfClass(cls);
    }
    // Makes the class known to scene files. Idempotent.
    static void registerClasses();

    // The fixture a JSON object describes; none (error says why) without usable sizes or with a
    // value of the wrong kind.
    static std::optional<Fixture> fixtureFromJson(const nlohmann::json& object, std::string* error = nullptr);
    // The same from a resource file.
    static std::optional<Fixture> loadFixture(const std::string& resourceName, std::string* error = nullptr);
    // The board the game screen would build for the fixture (not yet added anywhere).
    static std::shared_ptr<QVLBoard> buildBoard(const Fixture& fixture, const std::optional<std::string>& boardScene);

    void didMoveToView(SKView* view) override;

    std::vector<std::string> boardInfos;
    std::string boardScene = "QVLBoard.sks";
    double secondsPerBoard = 1.0;
    CGPoint boardPosition;
    std::shared_ptr<QVLBoard> board;  // the one on show

private:
    void show(size_t index);
    bool started_ = false;
};
