// The saved form of one cell of a piece, its keyed-archive record, and what every saved-game
// record reader shares: the number-object-first integer read and the limits a save's counts must
// keep. The records are plain values; the saved game (QVLBoardInfo) is their only reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class KeyedArchiver;
class KeyedUnarchiver;

// Kind of block. The raw value is what the saved game stores.
enum class QVLCellType : int {
    normal = 0,
    detroySameColor = 1,  // the rainbow block
};

// The case for 0 and 1; none for any other value.
constexpr std::optional<QVLCellType> cellTypeFromRaw(long long raw) {
    if (raw == 0) return QVLCellType::normal;
    if (raw == 1) return QVLCellType::detroySameColor;
    return std::nullopt;
}

struct QVLCellInfo {
    int localXPositionOnShape = 0;  // column inside its piece
    int localYPositionOnShape = 0;  // row inside its piece, growing upwards
    int number = 0;                 // 0 to 6
    QVLCellType cellType = QVLCellType::normal;

    friend bool operator==(const QVLCellInfo&, const QVLCellInfo&) = default;
};

// "<prefix>_<suffix>": how every record key is formed from the prefix handed down.
std::string recordKey(std::string_view prefix, std::string_view suffix);
std::string recordKey(std::string_view prefix, std::int64_t index);

// The cell record under prefix C: "<C>_exist" alone (false) for an absent entry; for a cell
// "<C>_exist" true, then "<C>_xPos", "<C>_yPos", "<C>_num" and "<C>_type".
void encodeCellInfo(const std::optional<QVLCellInfo>& cell, KeyedArchiver& coder, std::string_view prefix);
// None for an absent entry and for a number outside 0 to 6; a type other than 1 reads as normal.
std::optional<QVLCellInfo> decodeCellInfo(const KeyedUnarchiver& coder, std::string_view prefix);

// The stored number object under key when there is one, otherwise the plain integer (0 when
// missing): how the older writer's entries and ours both read.
std::int64_t decodeSavedInteger(const KeyedUnarchiver& coder, std::string_view key);
// A stored 64-bit value narrowed to int, saturating rather than wrapping.
int clampToInt(std::int64_t value);

// The counts a saved game may claim, from the size of its grid. A genuine save never exceeds
// them, so the first count that does marks the whole save as damaged; reading stops growing
// lists at once, so a hostile count can neither hang nor exhaust the game.
class QVLSaveLimits {
public:
    static constexpr std::int64_t kMaxCellsPerShape = 25;  // the generator's 5 x 5 pattern

    QVLSaveLimits(int widthSize, int heightSize) : width_(widthSize), height_(heightSize) {}

    int width() const { return width_; }
    int height() const { return height_; }
    std::int64_t gridSize() const { return std::int64_t{width_} * height_; }

    // The plain integer under key as a loop bound: 0 for 0 or less, and 0 (with the save marked
    // damaged) for a value above cap.
    std::int64_t count(const KeyedUnarchiver& coder, std::string_view key, std::int64_t cap);
    // As count, for a value read some other way (the number-object-first piece keys).
    std::int64_t check(std::int64_t value, std::string_view key, std::int64_t cap);

    bool damaged() const { return !reason_.empty(); }
    const std::string& reason() const { return reason_; }  // the first broken count

private:
    int width_;
    int height_;
    std::string reason_;
};
