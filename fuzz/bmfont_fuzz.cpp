// libFuzzer target for the bitmap-font description parser: any bytes must parse (or fail) without
// a crash, a leak or an unbounded loop, through the same path as loading a font from its file.
//
//   bmfont_fuzz -max_total_time=60 -dict=fuzz/bmfont.dict found/ fuzz/corpus/bmfont
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "libs_oxmira/BmFont/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietConsole console;
    // No atlas: the fuzzer's character codes must not turn into image look-ups on disk.
    BitmapFont font("fuzz", nullptr);
    font.parseDescription(fuzz::asText(data, size));
    volatile int sink = font.lineHeight() + font.xAdvance('0') + font.xOffset('0') + font.yOffset('0') +
                        font.kerningForFirst('A', 'V');
    (void)sink;
    return 0;
}
