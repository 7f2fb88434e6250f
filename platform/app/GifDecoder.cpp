/*
 * Decodes a GIF held in memory into full-screen RGBA frames. decode() opens giflib on a
 * MemoryReader and walks the records in file order: extensions hand their graphics control block
 * to a Composer, and each image is checked against the limits, drawn onto the Composer's canvas,
 * copied out and then disposed of. The canvas carries over from one image to the next, so the
 * order beginFrame, drawRow, takeDelay, endFrame has to hold. A failure drops the frames gathered
 * so far.
 */
#include "platform/app/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace GifDecoder {
namespace {

// A view, not a copy: the bytes must stay alive while giflib reads. offset never passes
// bytes.size().
struct MemoryReader {
    std::string_view bytes;
    size_t offset = 0;
};

// Near the end it hands over what is left: with 10 bytes, offset 8 and a length of 5 it copies 2
// and returns 2, which giflib takes as a read error. The subtraction cannot wrap, as offset grows
// by at most what remains.
int readFromMemory(GifFileType* gif, GifByteType* into, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(std::max(length, 0)), reader->bytes.size() - reader->offset);
    std::memcpy(into, reader->bytes.data() + reader->offset, n);
    reader->offset += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

Result fail(Failure failure, std::string message) { return Result{std::nullopt, failure, std::move(message)}; }

std::string sizeText(long long w, long long h) { return std::to_string(w) + " x " + std::to_string(h) + " pixels"; }

// The screen being composed and the per-frame state the records before an image set.
class Composer {
public:
    Composer(int w, int h) : w_(w), h_(h), canvas_(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}

    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<std::uint8_t>& canvas() const { return canvas_; }

    void setControl(const GraphicsControlBlock& gcb) { control_ = gcb; }
    // DelayTime counts hundredths of a second, so 10 gives 0.1. The control block stays set for
    // endFrame, which needs its disposal mode and then clears it, so this has to be called first.
    std::optional<double> takeDelay() {
        if (!control_) return std::nullopt;
        return control_->DelayTime / 100.0;
    }

    void beginFrame(const GifImageDesc& d) {
        desc_ = d;
        // Copied before the first row is drawn, or endFrame would restore a canvas that already
        // shows this frame.
        if (disposal() == DISPOSE_PREVIOUS) before_ = canvas_;
    }
    // One row of the frame, y in the frame's own rows; pixels off the screen are left out.
    void drawRow(int y, const GifPixelType* row, const ColorMapObject& colours) {
        const int cy = desc_.Top + y;
        if (cy < 0 || cy >= h_) return;
        const int transparent = control_ ? control_->TransparentColor : NO_TRANSPARENT_COLOR;
        for (int x = 0; x < desc_.Width; ++x) {
            const int cx = desc_.Left + x;
            if (cx < 0 || cx >= w_) continue;
            const int index = row[x];
            // A skipped pixel keeps what earlier frames left there. The second test keeps the
            // lookup inside a short colour table.
            if (index == transparent || index >= colours.ColorCount) continue;
            const GifColorType& c = colours.Colors[index];
            std::uint8_t* p = &canvas_[(static_cast<size_t>(cy) * w_ + cx) * 4];
            p[0] = c.Red;
            p[1] = c.Green;
            p[2] = c.Blue;
            p[3] = 0xFF;
        }
    }
    // What the frame leaves for the next one; its control block applies to it alone.
    void endFrame() {
        if (disposal() == DISPOSE_BACKGROUND) {
            // Clipped to the screen: a frame at Left 8 with Width 5 on a screen 10 wide clears
            // columns 8 and 9.
            for (int y = std::max(desc_.Top, 0); y < std::min(desc_.Top + desc_.Height, h_); ++y)
                for (int x = std::max(desc_.Left, 0); x < std::min(desc_.Left + desc_.Width, w_); ++x)
                    std::memset(&canvas_[(static_cast<size_t>(y) * w_ + x) * 4], 0, 4);
        } else if (disposal() == DISPOSE_PREVIOUS) {
            canvas_.swap(before_);
            before_.clear();
        }
        // Otherwise an image without a control block would inherit this one's delay, transparency
        // and disposal.
        control_.reset();
    }

private:
    int disposal() const { return control_ ? control_->DisposalMode : DISPOSAL_UNSPECIFIED; }

    int w_, h_;
    std::vector<std::uint8_t> canvas_, before_;
    std::optional<GraphicsControlBlock> control_;
    GifImageDesc desc_{};
};

// Skips the rest of an image's compressed data (an image without pixels has nothing to read).
bool skipImageData(GifFileType* gif) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
    while (block)
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
    return true;
}

bool readExtension(GifFileType* gif, Composer& composer) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock gcb{};
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) composer.setControl(gcb);
    }
    // The remaining sub-blocks are read even when unused, or the next record type would be taken
    // from the middle of this extension.
    while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    return true;
}

}  // namespace

Result decode(std::string_view bytes, const Limits& limits, const std::atomic<bool>* stop, std::size_t firstFrames) {
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    if (stopped()) return fail(Failure::Stopped, "stopped");
    // Declared before gif, so it is still there when gif is closed.
    MemoryReader reader{bytes};
    int error = 0;
    GifPtr gif(DGifOpen(&reader, readFromMemory, &error));
    if (!gif) return fail(Failure::NotAGif, "not a GIF");
    const long long sw = gif->SWidth, sh = gif->SHeight;
    if (sw <= 0 || sh <= 0) return fail(Failure::Damaged, "a screen without size");
    const size_t screenPixels = static_cast<size_t>(sw) * static_cast<size_t>(sh);
    if (screenPixels > limits.maxFramePixels)
        return fail(Failure::FrameTooLarge, "a screen of " + sizeText(sw, sh) + " is larger than the limit");

    Composer composer(static_cast<int>(sw), static_cast<int>(sh));
    Animation animation{composer.width(), composer.height(), {}, {}};
    size_t composed = 0, decoded = 0;
    std::vector<GifPixelType> row;
    for (;;) {
        if (stopped()) return fail(Failure::Stopped, "stopped");
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return fail(Failure::Damaged, "a broken record");
        if (record == TERMINATE_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif.get(), composer)) return fail(Failure::Damaged, "a broken extension");
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;

        // The frame's header alone: its size is judged before any of its pixels are read.
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return fail(Failure::Damaged, "a broken image header");
        const GifImageDesc desc = gif->Image;
        const long long fw = desc.Width, fh = desc.Height;
        const size_t framePixels = static_cast<size_t>(fw) * static_cast<size_t>(fh);
        if (framePixels > limits.maxFramePixels)
            return fail(Failure::FrameTooLarge, "a frame of " + sizeText(fw, fh) + " is larger than the limit");
        if (animation.delays.size() >= limits.maxFrames)
            return fail(Failure::TooLarge, "more than " + std::to_string(limits.maxFrames) + " frames");
        // Both sums grow before the image is drawn, so the one that would pass a total is never
        // composed. On a screen of 1000 x 1000, 67 images add up to 67,000,000 pixels and the 68th
        // passes the default of 67,108,864.
        composed += screenPixels;
        decoded += framePixels;
        if (composed > limits.maxComposedPixels || decoded > limits.maxDecodedPixels)
            return fail(Failure::TooLarge, "the frames together are larger than the limit");

        const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        composer.beginFrame(desc);
        if (framePixels == 0) {
            if (!skipImageData(gif.get())) return fail(Failure::Damaged, "a broken image");
        } else {
            row.resize(static_cast<size_t>(fw));
            // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th
            // from 2, every 2nd from 1.
            static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
            const int passes = desc.Interlace ? 4 : 1;
            for (int pass = 0; pass < passes; ++pass) {
                const int start = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
                // An interlaced image 10 rows high arrives as rows 0, 8, then 4, then 2, 6, then
                // 1, 3, 5, 7, 9.
                for (int y = start; y < desc.Height; y += step) {
                    if (stopped()) return fail(Failure::Stopped, "stopped");
                    if (DGifGetLine(gif.get(), row.data(), desc.Width) == GIF_ERROR)
                        return fail(Failure::Damaged, "a broken image");
                    // Without colours the row has still been read, which moves the stream on to
                    // the next record.
                    if (colours) composer.drawRow(y, row.data(), *colours);
                }
            }
        }
        // An image without a colour table is counted for its delay but not shown.
        if (colours) animation.frames.push_back(composer.canvas());
        // The frame was copied above, before endFrame disposes of it, so the disposal shows only
        // in the next frame.
        animation.delays.push_back(composer.takeDelay());
        composer.endFrame();
        // Stops without reading further records, so damage after the last wanted image goes
        // unnoticed.
        if (animation.delays.size() >= firstFrames) break;
    }
    if (animation.frames.empty()) return fail(Failure::Damaged, "no frame to show");
    return Result{std::move(animation), Failure::None, {}};
}

}  // namespace GifDecoder
