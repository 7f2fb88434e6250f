// GifDecoder: the frames of a GIF, composed onto its screen the way a player shows them, read
// with giflib under a budget, so that a small file cannot ask for gigabytes. Each frame's size
// (and the screen's) is checked from its header before its pixels are decoded; the frames
// together may not pass a total, counted as they are read, so decoding stops at the cap; and a
// decode polls a stop flag between rows. Pure computation: any thread, nothing printed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/UIImage.h"

namespace GifDecoder {

struct Limits {
    // Pixels of the screen and of any one frame.
    std::size_t maxFramePixels = UIImage::kMaxOutsidePixels;
    // The composed frames kept (screen pixels per frame) and the frame pixels decoded, each summed
    // over the frames read so far: bounds the memory kept and the work done.
    std::size_t maxComposedPixels = 64u << 20;  // 256 MB of RGBA
    std::size_t maxDecodedPixels = 256u << 20;
    std::size_t maxFrames = 2048;
};

struct Animation {
    int width = 0, height = 0;  // the screen
    // One composed frame per image that could be drawn: straight-alpha RGBA rows from the top.
    std::vector<std::vector<std::uint8_t>> frames;
    // One delay per image of the file, drawn or not, in seconds; none: the image has no
    // graphics control block.
    std::vector<std::optional<double>> delays;
};

enum class Failure {
    None,
    NotAGif,        // the bytes do not open as a GIF
    Damaged,        // a broken record, a screen without size, or no image at all
    FrameTooLarge,  // the screen or one frame is over maxFramePixels
    TooLarge,       // the frames together are over a total, or there are too many of them
    Stopped,        // the stop flag was raised
};

struct Result {
    std::optional<Animation> animation;  // set exactly when failure is None
    Failure failure = Failure::None;
    std::string message;  // why there is no animation, in a few words; empty on success
};

// Reads at most `firstFrames` images (all of them by default): 1 gives the first frame alone.
Result decode(std::string_view bytes, const Limits& limits = {}, const std::atomic<bool>* stop = nullptr,
              std::size_t firstFrames = SIZE_MAX);

}  // namespace GifDecoder
