// libFuzzer target for reading a saved game: any bytes must give a game or none without a crash,
// a leak, an unbounded loop or an unbounded allocation, through the same decoding as loading the
// mode's file. A game that does come back must survive being saved and read again unchanged:
// everything the reader lets through is something the writer can store.
//
//   boardinfo_fuzz -max_total_time=60 found/ fuzz/corpus/boardinfo
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "board/QVLBoardInfo.h"
#include "platform/foundation/KeyedArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietConsole console;
    const auto archive = KeyedUnarchiver::fromBytes(fuzz::asText(data, size));
    if (archive) {
        if (const auto info = boardInfoFromArchive(*archive)) {
            KeyedArchiver again(QVLBoardInfoHelper::kClassName);
            QVLBoardInfoHelper(*info).encodeWithCoder(again);
            const auto reread = KeyedUnarchiver::fromBytes(again.data());
            if (!reread) __builtin_trap();
            const auto second = boardInfoFromArchive(*reread);
            if (!second || !(*second == *info)) __builtin_trap();
        }
    }
    return 0;
}
