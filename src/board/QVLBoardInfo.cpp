#include "board/QVLBoardInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "OtherScripts/SaturatingMath.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr const char* kFlagPrefix = "haveSavedGame";
constexpr const char* kFilePrefix = "QUORVELSaveGamePath";

int clampMapSize(std::int64_t size) {
    return static_cast<int>(std::clamp<std::int64_t>(size, QVLBoardInfo::kMinMapSize, QVLBoardInfo::kMaxMapSize));
}

// Points, stamps and the other counts of a game are never negative; play counts on from the
// stored value and stops at the largest int (see SaturatingMath.h).
int storedCount(const KeyedUnarchiver& coder, std::string_view key) {
    return clampToInt(std::max<std::int64_t>(coder.decodeInteger(key), 0));
}

std::string cellPlace(std::int64_t x, std::int64_t y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// A landed piece's cells must stand on the grid: the board indexes its cell table with them.
void dropCellsOffTheGrid(QVLShapeInfo& piece, const std::string& prefix, int width, int height) {
    std::erase_if(piece.cells, [&](const QVLCellInfo& cell) {
        const std::int64_t x = std::int64_t{piece.shapeXPosition} + cell.localXPositionOnShape;
        const std::int64_t y = std::int64_t{piece.shapeYPosition} + cell.localYPositionOnShape;
        if (x >= 0 && x < width && y >= 0 && y < height) return false;
        Console::line("QVLBoardInfo: skipped a saved cell of " + prefix + " outside the grid at " + cellPlace(x, y));
        return true;
    });
}

// A waiting piece is laid out around its own origin within the generator's 5 x 5 pattern.
void dropCellsOffThePattern(QVLShapeInfo& piece, const std::string& prefix) {
    std::erase_if(piece.cells, [&](const QVLCellInfo& cell) {
        const bool inside = std::abs(std::int64_t{cell.localXPositionOnShape}) <= 2 &&
                            std::abs(std::int64_t{cell.localYPositionOnShape}) <= 2;
        if (!inside)
            Console::line("QVLBoardInfo: skipped a saved cell of " + prefix + " outside its piece at " +
                          cellPlace(cell.localXPositionOnShape, cell.localYPositionOnShape));
        return !inside;
    });
}

// A waiting piece without cells could never be played: it counts as no piece.
std::optional<QVLShapeInfo> decodeWaitingShape(const KeyedUnarchiver& coder, const std::string& prefix,
                                               QVLSaveLimits& limits) {
    QVLShapeInfo piece = QVLShapeInfo::decode(coder, prefix, limits);
    dropCellsOffThePattern(piece, prefix);
    if (piece.cells.empty()) return std::nullopt;
    return piece;
}

}  // namespace

// ---- QVLBoardInfo -------------------------------------------------------------------------------

QVLBoardInfo::QVLBoardInfo(QVLGameMode mode, int width, int height)
    : gameMode(mode), widthSize(clampMapSize(width)), heightSize(clampMapSize(height)) {
    map.assign(static_cast<size_t>(widthSize),
               std::vector<QVLBoardCellMoldType>(static_cast<size_t>(heightSize), QVLBoardCellMoldType::empty));
}

void QVLBoardInfo::appendTurnInfo(QVLTurnInfo turn) {
    _turnInfos.push_back(std::move(turn));
    totalTurnCount = saturatingIncrement(totalTurnCount);
    if (_turnInfos.size() > kTurnHistoryLength) _turnInfos.erase(_turnInfos.begin());
}

// ---- Archive ------------------------------------------------------------------------------------

void QVLBoardInfoHelper::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encode(rawValue(board.gameMode), "gameMode");
    coder.encodeFloat(static_cast<float>(board.totalPlayTime), "totalPlayTime");
    coder.encode(board.score, "score");
    coder.encode(board.stamp10, "stamp10");
    coder.encode(board.widthSize, "widthSize");
    coder.encode(board.heightSize, "heigtSize");  // the stored spelling
    coder.encode(board.isNewHighScore, "isNewHigh");
    coder.encode(board.reviceCount, "reviceCount");
    coder.encode(board.totalTurnCount, "intValueTurnCount");
    coder.encode(board.magicShapeCreatedCount, "magicShapeCreatedCount");
    coder.encode(board.magicShapeRewardVideoAllow, "magicShapeRewardVideoAllow");
    coder.encode(static_cast<std::int64_t>(board.shapesOnBoard.size()), "shapesOnBoardCount");
    for (size_t i = 0; i < board.shapesOnBoard.size(); ++i)
        board.shapesOnBoard[i].encode(coder, "shapesOnBoard_" + std::to_string(i));
    if (board.currentShape) board.currentShape->encode(coder, "currentShape");
    if (board.nextShape) board.nextShape->encode(coder, "nextShape");
    for (size_t i = 0; i < board._turnInfos.size(); ++i)
        board._turnInfos[i].encode(coder, "turn_at" + std::to_string(i));
    coder.encode(static_cast<std::int64_t>(board._turnInfos.size()), "turnCount");
}

std::optional<QVLBoardInfoHelper> QVLBoardInfoHelper::initWithCoder(const KeyedUnarchiver& coder, std::string* reason) {
    const QVLGameMode mode = gameModeFromRaw(coder.decodeInteger("gameMode")).value_or(QVLGameMode::classic);
    QVLBoardInfo info(mode, clampMapSize(coder.decodeInteger("widthSize")), clampMapSize(coder.decodeInteger("heigtSize")));
    QVLSaveLimits limits(info.widthSize, info.heightSize);

    // Play time is never negative; a value no float can hold reads as a game just begun.
    const float playTime = coder.decodeFloat("totalPlayTime");
    info.totalPlayTime = std::isfinite(playTime) && playTime > 0 ? playTime : 0.0;
    info.score = storedCount(coder, "score");
    info.stamp10 = storedCount(coder, "stamp10");
    info.isNewHighScore = coder.decodeBool("isNewHigh");
    info.reviceCount = storedCount(coder, "reviceCount");
    info.magicShapeCreatedCount = storedCount(coder, "magicShapeCreatedCount");
    info.magicShapeRewardVideoAllow = coder.decodeBool("magicShapeRewardVideoAllow");

    const std::int64_t landed = limits.count(coder, "shapesOnBoardCount", limits.gridSize());
    for (std::int64_t i = 0; i < landed; ++i) {
        const std::string prefix = "shapesOnBoard_" + std::to_string(i);
        QVLShapeInfo piece = QVLShapeInfo::decode(coder, prefix, limits);
        dropCellsOffTheGrid(piece, prefix, info.widthSize, info.heightSize);
        info.shapesOnBoard.push_back(std::move(piece));
    }
    info.currentShape = decodeWaitingShape(coder, "currentShape", limits);
    info.nextShape = decodeWaitingShape(coder, "nextShape", limits);

    // More than ten stored turns: the last ten indices are the ones kept.
    const std::int64_t stored = coder.decodeInteger("turnCount");
    const std::int64_t history = static_cast<std::int64_t>(QVLBoardInfo::kTurnHistoryLength);
    const std::int64_t first = stored > history ? stored - history : 0;
    for (std::int64_t i = first; i < stored && !limits.damaged(); ++i)
        info._turnInfos.push_back(QVLTurnInfo::decode(coder, "turn_at" + std::to_string(i), limits));
    info.totalTurnCount = std::max(storedCount(coder, "intValueTurnCount"), static_cast<int>(info._turnInfos.size()));

    if (limits.damaged()) {
        if (reason) *reason = limits.reason();
        return std::nullopt;
    }
    return QVLBoardInfoHelper(std::move(info));
}

std::optional<QVLBoardInfo> boardInfoFromArchive(const KeyedUnarchiver& archive, std::string* reason) {
    if (archive.rootClassName() != QVLBoardInfoHelper::kClassName) {
        if (reason) *reason = "its root is \"" + archive.rootClassName() + "\"";
        return std::nullopt;
    }
    auto helper = QVLBoardInfoHelper::initWithCoder(archive, reason);
    if (!helper) return std::nullopt;
    return std::move(helper->board);
}

// ---- Files --------------------------------------------------------------------------------------

std::string savedGameFlagKey(QVLGameMode mode) { return modeKey(kFlagPrefix, mode); }

std::string savedGamePath(QVLGameMode mode) { return Paths::documentsDir() + "/" + modeKey(kFilePrefix, mode); }

namespace {

// The saved game's failures go to the console once per run of failures, not once per pause that
// retries: a kind is said again only after a save or a removal has gone through.
enum SaveFailure : unsigned { kFileNotWritten = 1, kFlagNotRaised = 2, kFileKept = 4 };
unsigned reportedSaveFailures = 0;

void reportSaveFailure(SaveFailure kind, const std::string& text) {
    if (!(reportedSaveFailures & kind)) Console::line("QVLBoardInfo: " + text);
    reportedSaveFailures |= kind;
}

std::string savedGameFileName(QVLGameMode mode) { return modeKey(kFilePrefix, mode); }

}  // namespace

void saveBoardInfo(const QVLBoardInfo& value) {
    KeyedArchiver archiver(QVLBoardInfoHelper::kClassName);
    QVLBoardInfoHelper(value).encodeWithCoder(archiver);
    const std::string path = savedGamePath(value.gameMode);
    Console::line(std::to_string(archiver.data().size()) + " bytes");
    Console::line(path);
    // The new file replaces the old one only once it is whole on the disk, and the flag is raised
    // only after that: a failure at either step leaves the last complete save in place.
    std::string error;
    if (!KeyedArchive::writeArchive(path, archiver, &error)) {
        reportSaveFailure(kFileNotWritten, "the game was not saved, the last save stays as it was: " + error);
        return;
    }
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(savedGameFlagKey(value.gameMode), true);
    if (!defaults.flush()) {  // the flag is on disk before the save is reported
        reportSaveFailure(kFlagNotRaised, savedGameFileName(value.gameMode) +
                                              " was written but its flag could not be stored; it counts from the "
                                              "next write of the defaults");
        return;
    }
    reportedSaveFailures = 0;
    Console::line("save to file");
}

std::optional<QVLBoardInfo> loadBoardInfo(QVLGameMode mode) {
    const UserDefaults& defaults = UserDefaults::standard();
    const std::string path = savedGamePath(mode);
    // Defaults this session could not read hold no flag to go by: the file on disk vouches for
    // itself, so the player resumes it instead of a new game's first pause writing over it.
    if (defaults.isSessionOnly() && !defaults.object(savedGameFlagKey(mode))) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    } else if (!defaults.boolean(savedGameFlagKey(mode))) {
        return std::nullopt;
    }
    const auto archive = KeyedArchive::readArchive(path);
    if (!archive) return std::nullopt;
    std::string reason;
    auto info = boardInfoFromArchive(*archive, &reason);
    if (!info) {
        // Kept aside like a damaged file, so that the next save does not overwrite the only copy.
        const std::string name = savedGameFileName(mode);
        const bool aside = AtomicFile::setAside(path);
        Console::line("QVLBoardInfo: " + name + " was not loaded: " + reason +
                      (aside ? "; it was set aside as " + name + ".bad" : "; it could not be set aside"));
    }
    return info;
}

void removeSavedBoardInfo(QVLGameMode mode) {
    // The flag is down on disk before the file goes: a crash in between leaves a file nothing
    // vouches for, never a raised flag for a file that is gone. When the flag cannot be written
    // (a full disk), the file stays with the flag on disk; this session no longer offers it.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(savedGameFlagKey(mode), false);
    // Defaults this session cannot write (or read: the flag in the file may still vouch for it)
    // keep the file too.
    const std::string path = savedGamePath(mode);
    if (!defaults.flush()) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec))
            reportSaveFailure(kFileKept, savedGameFileName(mode) + " stays on disk: its flag could not be lowered");
        return;
    }
    reportedSaveFailures = 0;
    AtomicFile::removeFile(path);
}
