/*
 * Stores a piece's cell as a handful of flat archive keys sharing a prefix, and reads it back
 * while accepting both number objects and plain values. The exist flag is read first and decides
 * whether the other keys are looked at. Values are checked or clamped as 64-bit integers before
 * they are narrowed. Counts pass through a limit object that remembers its first violation and
 * from then on answers 0.
 */
#include "board/QVLCellInfo.h"

#include <limits>

#include "platform/foundation/KeyedArchive.h"

// Keys nest by passing one result on as the next prefix: "a" with index 3 gives "a_3", and that
// with "xPos" gives "a_3_xPos".
std::string recordKey(std::string_view prefix, std::string_view suffix) {
    std::string key;
    key.reserve(prefix.size() + 1 + suffix.size());
    key += prefix;
    key += '_';
    key += suffix;
    return key;
}

std::string recordKey(std::string_view prefix, std::int64_t index) { return recordKey(prefix, std::to_string(index)); }

int clampToInt(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::int64_t decodeSavedInteger(const KeyedUnarchiver& coder, std::string_view key) {
    // A text object is passed over in favour of the plain integer. Any other object settles the
    // result, even when it yields no integer and so reads as 0.
    if (const auto object = coder.decodeObject(key); object && !object->isText()) {
        if (const auto b = object->asBool()) return *b ? 1 : 0;
        return object->asInteger().value_or(0);  // a real beyond the integer range reads as 0
    }
    return coder.decodeInteger(key);
}

namespace {

bool decodeSavedBool(const KeyedUnarchiver& coder, std::string_view key) {
    if (const auto object = coder.decodeObject(key); object && !object->isText()) {
        if (const auto b = object->asBool()) return *b;
        // A number counts as true when it is not zero; an object without a number reads as false.
        return object->asNumber().value_or(0) != 0;
    }
    return coder.decodeBool(key);
}

}  // namespace

void encodeCellInfo(const std::optional<QVLCellInfo>& cell, KeyedArchiver& coder, std::string_view prefix) {
    if (!cell) {
        coder.encode(false, recordKey(prefix, "exist"));
        return;
    }
    coder.encode(true, recordKey(prefix, "exist"));
    coder.encode(cell->localXPositionOnShape, recordKey(prefix, "xPos"));
    coder.encode(cell->localYPositionOnShape, recordKey(prefix, "yPos"));
    coder.encode(cell->number, recordKey(prefix, "num"));
    coder.encode(static_cast<int>(cell->cellType), recordKey(prefix, "type"));
}

std::optional<QVLCellInfo> decodeCellInfo(const KeyedUnarchiver& coder, std::string_view prefix) {
    if (!decodeSavedBool(coder, recordKey(prefix, "exist"))) return std::nullopt;
    const std::int64_t number = decodeSavedInteger(coder, recordKey(prefix, "num"));
    // The test runs on the 64-bit value, so 4294967297 is rejected and cannot narrow to a valid 1.
    if (number < 0 || number > 6) return std::nullopt;
    QVLCellInfo cell;
    cell.number = static_cast<int>(number);
    cell.cellType = coder.decodeInteger(recordKey(prefix, "type")) == 1 ? QVLCellType::detroySameColor
                                                                         : QVLCellType::normal;
    // A position out of int range does not reject the cell; it saturates.
    cell.localXPositionOnShape = clampToInt(decodeSavedInteger(coder, recordKey(prefix, "xPos")));
    cell.localYPositionOnShape = clampToInt(decodeSavedInteger(coder, recordKey(prefix, "yPos")));
    return cell;
}

std::int64_t QVLSaveLimits::check(std::int64_t value, std::string_view key, std::int64_t cap) {
    // Once the save is damaged even a valid count gives 0, so later loops do not run and the first
    // reason is kept. With a cap of 25, 25 passes and 26 marks the damage; 0 or less gives 0
    // without marking it.
    if (value <= 0 || damaged()) return 0;
    if (value > cap) {
        reason_ = std::string(key) + " is " + std::to_string(value) + ", more than " + std::to_string(cap);
        return 0;
    }
    return value;
}

std::int64_t QVLSaveLimits::count(const KeyedUnarchiver& coder, std::string_view key, std::int64_t cap) {
    return check(coder.decodeInteger(key), key, cap);
}
