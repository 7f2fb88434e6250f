/*
 * Holds straight RGBA rows and converts between them and encoded picture files. Decoding picks a
 * format from the bytes, learns the pixel count before any frame is decoded, and hands the rows to
 * the checking constructor, so a failure at any step ends as an empty optional. Encoding lends the
 * rows to an SDL surface and collects the PNG in a string, which is written to disk only once
 * complete. Cropping copies rows into a new image.
 */
#include "platform/app/UIImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <csetjmp>
#include <cstdio>

#include <SDL2/SDL.h>
#include <jpeglib.h>
#include <png.h>

#include "platform/app/GifDecoder.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"
#include "platform/scene/ImageLibrary.h"

// A scale that is zero, negative or NaN fails the comparison and becomes 1, so size() never
// divides by zero.
UIImage::UIImage(int w, int h, std::vector<std::uint8_t> rgba, double scale,
                 UIImageOrientation orientation)
    : scale_(scale > 0 ? scale : 1), orientation_(orientation) {
    // The product is taken in size_t because an int would overflow for large sides. Either all
    // three fields are set here or the sides stay 0 and the rows empty; the other methods index
    // rgba_ relying on that.
    if (w > 0 && h > 0 && rgba.size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        pixelWidth_ = w;
        pixelHeight_ = h;
        rgba_ = std::move(rgba);
    }
}

// Stored sides become points first, then swap for quarter turns: 200 x 100 pixels at scale 2 are
// 100 x 50 points, shown as 50 x 100 when the orientation is Left.
CGSize UIImage::size() const {
    const CGSize s{pixelWidth_ / scale_, pixelHeight_ / scale_};
    switch (orientation_) {
    case UIImageOrientation::Left:
    case UIImageOrientation::Right:
    case UIImageOrientation::LeftMirrored:
    case UIImageOrientation::RightMirrored:
        return {s.height, s.width};
    default:
        return s;
    }
}

std::uint32_t UIImage::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return 0;
    const std::uint8_t* p = &rgba_[(static_cast<size_t>(y) * pixelWidth_ + x) * 4];
    // Built by shifts, so the result is the same on any byte order: bytes 11 22 33 44 (hex) give
    // 0x11223344. The 0 returned outside the bitmap equals a fully transparent black pixel.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::optional<UIImage> UIImage::crop(const CGRect& rectInPoints) const {
    if (!hasBitmap()) return std::nullopt;
    const CGRect r = rectInPoints;
    // Whole pixels that the scaled rectangle touches, then the part inside the bitmap.
    const double x0 = std::max(std::floor(r.minX() * scale_), 0.0);
    const double y0 = std::max(std::floor(r.minY() * scale_), 0.0);
    // At scale 2 a rectangle from x 10.3 to 20.2 covers 20.6 to 40.4, which widens to pixels 20 up
    // to 41, 21 columns.
    const double x1 = std::min(std::ceil(r.maxX() * scale_), static_cast<double>(pixelWidth_));
    const double y1 = std::min(std::ceil(r.maxY() * scale_), static_cast<double>(pixelHeight_));
    // std::max and std::min return their first argument when the comparison is false, so a NaN
    // coordinate survives to this test only because the computed value comes first in each call
    // above.
    if (!(x1 > x0 && y1 > y0)) return std::nullopt;  // also refuses NaN
    const int px = static_cast<int>(x0), py = static_cast<int>(y0);
    const int pw = static_cast<int>(x1) - px, ph = static_cast<int>(y1) - py;
    std::vector<std::uint8_t> out(static_cast<size_t>(pw) * ph * 4);
    for (int row = 0; row < ph; ++row) {
        const size_t from = (static_cast<size_t>(py + row) * pixelWidth_ + px) * 4;
        std::memcpy(&out[static_cast<size_t>(row) * pw * 4], &rgba_[from], static_cast<size_t>(pw) * 4);
    }
    return UIImage(pw, ph, std::move(out), scale_, orientation_);
}

namespace {

// An SDL stream that appends whatever is written to it to a string.
SDL_RWops* appendingStream(std::string& out) {
    // The stream keeps a pointer to the caller's string, which must outlive it.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 { return Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
        // Only the end is known: the encoder writes straight through.
        auto* bytes = static_cast<std::string*>(self->hidden.unknown.data1);
        // The position is always the end, so both accepted origins answer with the current length
        // and move nothing; seeking from the start fails with -1.
        return whence == RW_SEEK_END || whence == RW_SEEK_CUR ? Sint64(bytes->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of objects written, not bytes: 3 objects of 4 bytes append 12
        // bytes and return 3.
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        // Frees only the stream object; the string and its bytes stay with the caller.
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

}  // namespace

bool UIImage::writePNG(const std::string& path) const {
    // Encoding comes first, so when it fails the existing file at the path is not touched.
    const auto png = pngData();
    // The file is replaced whole or not at all.
    return png && AtomicFile::writeAtomically(path, *png);
}

std::optional<std::string> UIImage::pngData() const {
    if (!hasBitmap()) return std::nullopt;
    const ImageLibrary* img = ImageLibrary::get();
    if (!img) return std::nullopt;
    // The surface borrows rgba_ instead of copying it, and freeing the surface leaves the pixels
    // alone. RGBA32 names the byte order R, G, B, A on either endianness, matching the stored
    // rows.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba_.data()), pixelWidth_, pixelHeight_, 32, pixelWidth_ * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) return std::nullopt;
    std::string png;
    SDL_RWops* stream = appendingStream(png);
    // The final 1 has the encoder close the stream, which runs the close handler above, so it is
    // not closed again here.
    const bool encoded = stream && img->SavePNG_RW(surface, stream, 1) == 0;
    SDL_FreeSurface(surface);
    if (!encoded || png.empty()) return std::nullopt;
    return png;
}

namespace {

// ---- Sizes from the headers, by the formats' own libraries (errors end in a long jump, so
// these functions hold nothing that needs destroying) -------------------------------------------

struct PngSource {
    const unsigned char* bytes;
    size_t size, offset;
};

void readPng(png_structp png, png_bytep into, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // offset never exceeds size, so the subtraction cannot wrap. With 10 bytes and offset 8, a
    // request for 4 is more than the 2 left; png_error does not return, so the copy is not
    // reached.
    if (length > source->size - source->offset) png_error(png, "truncated");
    std::memcpy(into, source->bytes + source->offset, length);
    source->offset += length;
}

// libpng requires that an error handler does not return; this one lands in the setjmp of pngSize.
[[noreturn]] void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

bool pngSize(std::string_view bytes, std::uint32_t& w, std::uint32_t& h) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    PngSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    // volatile, because a plain local changed after setjmp has an indeterminate value once longjmp
    // comes back.
    volatile bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        // No limit of libpng's own: the budget below says what is too large.
        png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
        png_set_read_fn(png, &source, readPng);
        // Reads the chunks before the image data only, so no pixels are decompressed.
        png_read_info(png, info);
        w = png_get_image_width(png, info);
        h = png_get_image_height(png, info);
        ok = true;
    }
    // Reached after success and after a jump alike, so the structs are released on both paths.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok;
}

// manager must stay the first member: libjpeg hands back a pointer to it, and onJpegError casts
// that to the whole struct to find the jump buffer.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void onJpegError(j_common_ptr jpeg) { std::longjmp(reinterpret_cast<JpegErrors*>(jpeg->err)->jump, 1); }
void onJpegMessage(j_common_ptr) {}

bool jpegSize(std::string_view bytes, std::uint32_t& w, std::uint32_t& h) {
    jpeg_decompress_struct jpeg{};
    JpegErrors errors{};
    // Fills in the defaults, whose error_exit ends the process, so the two overrides have to
    // follow it.
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.output_message = onJpegMessage;
    volatile bool ok = false;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&jpeg);
        jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
        if (jpeg_read_header(&jpeg, TRUE) == JPEG_HEADER_OK) {
            w = jpeg.image_width;
            h = jpeg.image_height;
            ok = true;
        }
    }
    // Also runs after a jump out of jpeg_create_decompress; the struct was zeroed for that case.
    jpeg_destroy_decompress(&jpeg);
    return ok;
}

void reportNotDecoded(std::string_view origin, const std::string& why) {
    Console::line("UIImage: " + (origin.empty() ? std::string("a picture") : std::string(origin)) +
                  " is not decoded: " + why);
}

std::optional<UIImage> decodeWithSdl(const ImageLibrary& img, SDL_RWops* stream, const char* type) {
    // The 0 leaves the stream open; fromData closes it.
    SDL_Surface* decoded = img.LoadTyped_RW(stream, 0, type);
    if (!decoded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return std::nullopt;
    const int w = rgba->w, h = rgba->h;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const auto* from = static_cast<const std::uint8_t*>(rgba->pixels);
    // Copied row by row because a surface's pitch may be larger than w * 4, while UIImage wants
    // rows without padding.
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels[static_cast<size_t>(row) * w * 4], from + static_cast<size_t>(row) * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_FreeSurface(rgba);
    UIImage image(w, h, std::move(pixels));
    if (!image.hasBitmap()) return std::nullopt;
    return image;
}

}  // namespace

std::optional<UIImage> UIImage::fromData(std::string_view bytes, std::string_view origin, std::size_t maxPixels) {
    // SDL takes the length as an int, hence the upper bound.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return std::nullopt;
    std::optional<UIImage> image;
    std::uint32_t w = 0, h = 0;
    const auto fits = [&] {
        // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32. With the default
        // budget of 16777216, 5000 x 4000 (20000000) is refused and reported.
        if (static_cast<unsigned long long>(w) * h <= maxPixels) return true;
        reportNotDecoded(origin, std::to_string(w) + " x " + std::to_string(h) + " pixels is more than the " +
                                     std::to_string(maxPixels) + " a picture may have");
        return false;
    };
    // Only formats whose size can be read before decoding are taken, each by its own decoder.
    const ImageLibrary* img = ImageLibrary::get();
    if (!img) {
        reportNotDecoded(origin, SDL_GetError());
    } else if (img->isPNG(stream)) {
        // The order matters: fits() needs the w and h that pngSize fills in, and decoding
        // allocates the pixels only after both pass.
        if (pngSize(bytes, w, h) && fits()) image = decodeWithSdl(*img, stream, "PNG");
    } else if (img->isJPG(stream)) {
        if (jpegSize(bytes, w, h) && fits()) image = decodeWithSdl(*img, stream, "JPG");
    } else if (img->isGIF(stream)) {
        GifDecoder::Limits limits;
        // No size is read here for a GIF; the budget goes to the decoder, which reports an excess
        // as FrameTooLarge. Other failures give no image and no console line here.
        limits.maxFramePixels = maxPixels;
        auto gif = GifDecoder::decode(bytes, limits, nullptr, 1);
        if (gif.failure == GifDecoder::Failure::FrameTooLarge)
            reportNotDecoded(origin, gif.message);
        else if (gif.animation)
            image = UIImage(gif.animation->width, gif.animation->height, std::move(gif.animation->frames.front()));
    }
    SDL_RWclose(stream);
    if (image && !image->hasBitmap()) image.reset();
    return image;
}
