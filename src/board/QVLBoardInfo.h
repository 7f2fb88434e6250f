// The game state of one game of one mode, and its saved game.
//
// QVLBoardInfo is the plain value a board mirrors its game into: grid size and slot kinds, the
// pieces waiting and landed, points, stamps, rainbow counters, play time and the last ten turns.
// The saved game keeps one per mode: a keyed archive "QUORVELSaveGamePath_<mode>" in the
// Documents folder, trusted only while the user-defaults flag "haveSavedGame_<mode>" is set.
// The file is written atomically and the flag raised only once the file is in place, and the
// flag is lowered on disk before the file goes, so the flag never vouches for a file that is not
// there. A save stays until a newer save replaces it or its game ends. Reading checks every count and cell against
// the stored grid: a damaged or hostile file gives no saved game (or loses the cells that cannot
// be placed), never a crash or a hang.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/QVLCellInfo.h"
#include "board/QVLShapeInfo.h"
#include "board/QVLTurnInfo.h"
#include "player/QVLBoardConst.h"
#include "player/QVLGameMode.h"

class KeyedArchiver;
class KeyedUnarchiver;

struct QVLBoardInfo {
    static constexpr int kMinMapSize = 3;
    static constexpr int kMaxMapSize = 10;
    static constexpr size_t kTurnHistoryLength = 10;

    // A new game: both sizes clamped to 3 to 10, an all-empty map, target 10, every count 0.
    QVLBoardInfo(QVLGameMode gameMode, int widthSize, int heightSize);

    // Appends the finished turn, counts it, and keeps only the last ten turns.
    void appendTurnInfo(QVLTurnInfo turn);

    QVLGameMode gameMode;
    double totalPlayTime = 0;  // seconds
    std::vector<std::vector<QVLBoardCellMoldType>> map;  // [x][y], made all empty
    bool magicShapeRewardVideoAllow = true;
    int magicShapeCreatedCount = 0;
    std::optional<QVLShapeInfo> currentShape;
    std::optional<QVLShapeInfo> nextShape;
    std::vector<QVLShapeInfo> shapesOnBoard;  // landed pieces, in the board's order
    bool isNewHighScore = false;
    int reviceCount = 0;  // carried with the game; the engine never changes it
    int widthSize;
    int heightSize;
    int targetValue = 10;
    int score = 0;
    int stamp10 = 0;
    std::vector<QVLTurnInfo> _turnInfos;  // oldest first, at most ten
    int totalTurnCount = 0;               // every turn of the game, not bounded

    friend bool operator==(const QVLBoardInfo&, const QVLBoardInfo&) = default;
};

// Carries a board info through the keyed archive as the root object of the saved game.
class QVLBoardInfoHelper {
public:
    static constexpr const char* kClassName = "QVLBoardInfoHelper";

    explicit QVLBoardInfoHelper(QVLBoardInfo value) : board(std::move(value)) {}

    void encodeWithCoder(KeyedArchiver& coder) const;
    // The value the keys describe, made as a new game of the stored mode and size (so map and
    // target are a new game's) with every other field from the archive. None when a count breaks
    // the limits of the stored grid; reason then names it.
    static std::optional<QVLBoardInfoHelper> initWithCoder(const KeyedUnarchiver& coder, std::string* reason = nullptr);

    QVLBoardInfo board;
};

// The saved game held by an archive: none when its root is not a QVLBoardInfoHelper or the record
// is damaged (reason says why). loadBoardInfo reads files through this.
std::optional<QVLBoardInfo> boardInfoFromArchive(const KeyedUnarchiver& archive, std::string* reason = nullptr);

std::string savedGameFlagKey(QVLGameMode mode);  // "haveSavedGame_<mode word>"
std::string savedGamePath(QVLGameMode mode);     // <Documents>/QUORVELSaveGamePath_<mode word>

// Writes the value as the saved game of its mode; once the file is in place, raises the mode's
// flag and synchronises the store, and then says "save to file". A failed write leaves the last
// save and its flag as they were; failures are logged once per run of them.
void saveBoardInfo(const QVLBoardInfo& value);
// The mode's saved game, when its flag is set and its file decodes; the stored mode is not
// compared with the one asked for. A file that decodes to no saved game is set aside as ".bad".
std::optional<QVLBoardInfo> loadBoardInfo(QVLGameMode mode);
// Clears the mode's flag and writes the store, then removes its file (a missing file is fine).
// While the lowered flag cannot be written, the file stays; the flag in memory is down.
void removeSavedBoardInfo(QVLGameMode mode);
