/*
 * Turns board fixtures written as JSON into live boards and shows them one after another in a
 * scene. A scene file's user data fills the public fields through the loader set up in
 * registerClasses, and the first didMoveToView starts show at index 0. For each name, show goes
 * through loadFixture, fixtureFromJson and buildBoard, puts the result on screen and schedules the
 * next index. Parsing stops at the first bad value and passes its reason up through the optional
 * error string, which show prints to the console. That string may be null throughout.
 */
#include "dev/BoardPreviewScene.h"

#include <nlohmann/json.hpp>

#include "board/QVLBoard.h"
#include "platform/foundation/Console.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKAction.h"

using Json = nlohmann::json;

namespace {

// Returns false so that a reader can record the reason and leave in one statement. A null error
// drops the text but still reports the failure.
bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// The counterpart of fail for functions that return an optional: nullopt_t converts to an empty
// optional of whatever type the caller returns.
std::nullopt_t failed(std::string* error, std::string text) {
    fail(error, std::move(text));
    return std::nullopt;
}

// Accepts a whole number or the exact, case-sensitive mode word. A value such as 1.0 is stored as
// floating point by the JSON library, so it matches neither branch and gives nullopt.
std::optional<QVLGameMode> modeFrom(const Json& value) {
    if (value.is_number_integer()) return gameModeFromRaw(value.get<long long>());
    if (value.is_string()) {
        for (QVLGameMode mode : kAllGameModes)
            if (modeWord(mode) == value.get<std::string>()) return mode;
    }
    return std::nullopt;
}

// A missing key counts as success and leaves out untouched, so the default already in the field
// stands. Only a value of the wrong kind returns false.
bool readInt(const Json& object, const char* key, int& out, std::string* error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number_integer()) return fail(error, std::string("\"") + key + "\" is not an integer");
    out = it->get<int>();
    return true;
}

// Appends to out.cells without clearing it, so callers pass a fresh piece. After a failure out may
// be half filled and must be dropped, as both callers do.
bool readPiece(const Json& value, const std::string& where, QVLShapeInfo& out, std::string* error) {
    if (!value.is_object()) return fail(error, where + " is not an object");
    if (!readInt(value, "x", out.shapeXPosition, error) || !readInt(value, "y", out.shapeYPosition, error) ||
        !readInt(value, "colorIndex", out.colorIndex, error))
        return false;
    auto cells = value.find("cells");
    if (cells == value.end()) return true;
    if (!cells->is_array()) return fail(error, where + ": \"cells\" is not an array");
    for (const Json& cell : *cells) {
        if (!cell.is_array() || cell.size() < 3 || cell.size() > 4)
            return fail(error, where + ": a cell is not [x, y, number] or [x, y, number, type]");
        for (const Json& n : cell)
            if (!n.is_number_integer()) return fail(error, where + ": a cell holds a value that is not an integer");
        QVLCellInfo info;
        info.localXPositionOnShape = cell[0].get<int>();
        info.localYPositionOnShape = cell[1].get<int>();
        info.number = cell[2].get<int>();
        // The fourth entry is optional, and a raw type that cellTypeFromRaw does not know also
        // becomes normal instead of failing the piece. For example, [1, 0, 3] gives local x 1,
        // local y 0, number 3, type normal.
        info.cellType = cell.size() == 4 ? cellTypeFromRaw(cell[3].get<int>()).value_or(QVLCellType::normal)
                                         : QVLCellType::normal;
        out.cells.push_back(info);
    }
    return true;
}

}  // namespace

// The lambda that initialises the local static runs on the first call alone, so later calls
// register nothing.
void BoardPreviewScene::registerClasses() {
    static const bool registered = [] {
        ClassRegistry::registerClass(
            "BoardPreviewScene", "SKScene", [] { return SKNode::make<BoardPreviewScene>(); },
            [](SKNode& node, const DictionaryPtr& data) {
                auto& scene = static_cast<BoardPreviewScene&>(node);
                if (!data) return;
                if (auto infos = data->get("boardInfos"); const Array* list = infos.asArray()) {
                    // Entries that are not text are skipped, so show's index counts the names
                    // kept, not positions in the scene file's array.
                    for (const Value& v : *list)
                        if (const std::string* name = v.asText()) scene.boardInfos.push_back(*name);
                }
                if (auto name = data->text("boardScene")) scene.boardScene = *name;
                // A zero or negative time is ignored and the default of 1 second stays.
                if (auto seconds = data->number("secondsPerBoard"); seconds && *seconds > 0)
                    scene.secondsPerBoard = *seconds;
                if (auto at = data->get("boardPosition"); const Array* xy = at.asArray()) {
                    if (xy->size() == 2 && (*xy)[0].isNumber() && (*xy)[1].isNumber())
                        scene.boardPosition = {*(*xy)[0].asNumber(), *(*xy)[1].asNumber()};
                }
            });
        return true;
    }();
    (void)registered;
}

std::optional<BoardPreviewScene::Fixture> BoardPreviewScene::fixtureFromJson(const Json& object, std::string* error) {
    if (!object.is_object()) return failed(error, "the fixture is not an object");
    QVLGameMode mode = QVLGameMode::classic;
    // An absent mode means classic, but a present one that cannot be understood rejects the whole
    // fixture, so a misspelt word does not quietly show a classic board.
    if (auto it = object.find("gameMode"); it != object.end()) {
        auto m = modeFrom(*it);
        if (!m) return failed(error, "\"gameMode\" is not a mode");
        mode = *m;
    }
    int width = 0, height = 0;
    auto w = object.find("widthSize"), h = object.find("heightSize");
    if (w == object.end() || h == object.end() || !w->is_number_integer() || !h->is_number_integer())
        return failed(error, "\"widthSize\" and \"heightSize\" must be integers");
    width = w->get<int>();
    height = h->get<int>();

    Fixture fixture{QVLBoardInfo(mode, width, height), false};
    // A reference into the fixture, so everything written through info below is part of the value
    // returned.
    QVLBoardInfo& info = fixture.info;
    if (!readInt(object, "stamp10", info.stamp10, error) || !readInt(object, "score", info.score, error) ||
        !readInt(object, "magicShapeCreatedCount", info.magicShapeCreatedCount, error))
        return std::nullopt;
    if (auto it = object.find("magicShapeRewardVideoAllow"); it != object.end()) {
        if (!it->is_boolean()) return failed(error, "\"magicShapeRewardVideoAllow\" is not a Boolean");
        info.magicShapeRewardVideoAllow = it->get<bool>();
    }
    if (auto it = object.find("totalPlayTime"); it != object.end()) {
        if (!it->is_number()) return failed(error, "\"totalPlayTime\" is not a number");
        info.totalPlayTime = it->get<double>();
    }
    if (auto it = object.find("startWithGameSupporter"); it != object.end()) {
        if (!it->is_boolean()) return failed(error, "\"startWithGameSupporter\" is not a Boolean");
        fixture.startWithGameSupporter = it->get<bool>();
    }
    for (const char* key : {"currentShape", "nextShape"}) {
        auto it = object.find(key);
        if (it == object.end()) continue;
        // Read into a local first, so the board info receives a piece only once it has parsed
        // completely. With the key absent, the field keeps what the QVLBoardInfo constructor gave
        // it.
        QVLShapeInfo piece;
        if (!readPiece(*it, key, piece, error)) return std::nullopt;
        (std::string_view(key) == "currentShape" ? info.currentShape : info.nextShape) = piece;
    }
    if (auto it = object.find("shapesOnBoard"); it != object.end()) {
        if (!it->is_array()) return failed(error, "\"shapesOnBoard\" is not an array");
        for (size_t i = 0; i < it->size(); ++i) {
            QVLShapeInfo piece;
            // The index goes into the message, so a bad cell in the third piece is reported under
            // "shapesOnBoard[2]". One bad piece rejects the whole fixture.
            if (!readPiece((*it)[i], "shapesOnBoard[" + std::to_string(i) + "]", piece, error)) return std::nullopt;
            info.shapesOnBoard.push_back(piece);
        }
    }
    return fixture;
}

std::optional<BoardPreviewScene::Fixture> BoardPreviewScene::loadFixture(const std::string& resourceName,
                                                                         std::string* error) {
    auto text = Resources::readText(resourceName);
    if (!text) return failed(error, resourceName + " cannot be read");
    // The false argument turns off exceptions: malformed text yields a discarded value, which the
    // next line tests.
    Json object = Json::parse(*text, nullptr, false);
    if (object.is_discarded()) return failed(error, resourceName + " is not JSON");
    return fixtureFromJson(object, error);
}

std::shared_ptr<QVLBoard> BoardPreviewScene::buildBoard(const Fixture& fixture,
                                                        const std::optional<std::string>& boardScene) {
    auto board = QVLBoard::makeBoard(fixture.info.gameMode, boardScene);
    // The flag and the info must be in place before applyBoardInfo, which takes no arguments and
    // has only the board's own state to work from.
    board->startWithGameSupporter = fixture.startWithGameSupporter;
    board->boardInfo = fixture.info;
    board->applyBoardInfo();
    // The current piece waits in the stock rows at its saved column, its shadow at its landing.
    if (auto piece = board->currentShape; piece && fixture.info.currentShape) {
        piece->setPosition(board->snappedPositionOfShape(*piece));
        board->computeDropCases(*piece);
        // With no droppable case there is no landing to mark, so the piece is shown without a
        // shadow.
        if (!board->currentShapeDroppableCases.empty()) board->showShadow(*piece, true);
    }
    // The next piece at the size it has in its slot during a game.
    if (board->nextShape) board->nextShape->setScale(board->nextShapeScaleRatio);
    return board;
}

void BoardPreviewScene::didMoveToView(SKView* view) {
    SKScene::didMoveToView(view);
    // Moving to a view again must not restart the show: a second call to show(0) would set another
    // chain of timed steps running beside the first.
    if (started_) return;
    started_ = true;
    show(0);
}

// Replaces the board on show with the one at index, then queues index + 1. With three names and 1
// second per board, the second appears after about 1 second and the third after about 2. The third
// then stays, since nothing is queued after the last. An empty list returns at once.
void BoardPreviewScene::show(size_t index) {
    if (index >= boardInfos.size()) return;
    // The old board goes before the new fixture is loaded, so if loading fails the scene stands
    // empty, with board null, until the next one is due.
    if (board) {
        board->removeFromParent();
        board.reset();
    }
    std::string error;
    if (auto fixture = loadFixture(boardInfos[index], &error)) {
        board = buildBoard(*fixture, boardScene);
        board->setPosition(boardPosition);
        addChild(board);
        Console::line("BoardPreviewScene: showing " + boardInfos[index]);
    } else {
        Console::line("BoardPreviewScene: " + error);
    }
    // Reached after a failed load too, so one bad fixture does not end the sequence.
    if (index + 1 < boardInfos.size()) {
        // The scene runs the action that holds this closure, so a strong pointer here would let
        // the scene keep itself alive while waiting. If the scene is gone when the step fires,
        // lock gives null and nothing happens.
        const std::weak_ptr<SKNode> weakScene = shared_from_this();
        run(SKAction::sequence({SKAction::wait(secondsPerBoard), SKAction::run([weakScene, index] {
                                    if (auto scene = std::static_pointer_cast<BoardPreviewScene>(weakScene.lock()))
                                        scene->show(index + 1);
                                })}));
    }
}
