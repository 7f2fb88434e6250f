// libFuzzer target for the readers of pictures that come from outside: the GIF decoder under a
// small budget, and the picture reader that judges a header before decoding. Any bytes must give
// a verdict without a crash, a leak or a decode past the budget: an animation exactly when there
// is no failure, every frame the size of its screen, no picture over the pixel limit.
//
//   image_fuzz -max_total_time=60 found fuzz/corpus/image
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/app/GifDecoder.h"
#include "platform/app/UIImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietConsole quiet;
    const auto bytes = fuzz::asText(data, size);

    GifDecoder::Limits limits;
    limits.maxFramePixels = 1u << 16;
    limits.maxComposedPixels = 1u << 18;
    limits.maxDecodedPixels = 1u << 20;
    limits.maxFrames = 64;
    const auto gif = GifDecoder::decode(bytes, limits);
    if (gif.animation.has_value() != (gif.failure == GifDecoder::Failure::None)) __builtin_trap();
    if (gif.animation) {
        const auto& a = *gif.animation;
        const std::size_t frameBytes = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height) * 4;
        if (a.frames.empty() || a.frames.size() > a.delays.size() || a.delays.size() > limits.maxFrames)
            __builtin_trap();
        for (const auto& f : a.frames)
            if (f.size() != frameBytes) __builtin_trap();
    } else if (gif.message.empty()) {
        __builtin_trap();
    }

    constexpr std::size_t kPixels = 1u << 16;
    if (const auto image = UIImage::fromData(bytes, "input", kPixels)) {
        const auto w = static_cast<std::size_t>(image->pixelWidth()), h = static_cast<std::size_t>(image->pixelHeight());
        if (w * h > kPixels || image->rgba().size() != w * h * 4) __builtin_trap();
    }
    return 0;
}
