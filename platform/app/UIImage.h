// UIImage: a picture in memory, straight-alpha RGBA rows from the top, with its pixel density
// (scale, pixels per point) and the orientation it should be shown in. Screenshots are taken into
// it; it is a value (copying copies the pixels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Geometry.h"

enum class UIImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored,
                                RightMirrored };

class UIImage {
public:
    // The most pixels a picture from outside (a download, a file) may have: judged from its header
    // before it is decoded. 4096 x 4096, far above any icon or avatar.
    static constexpr std::size_t kMaxOutsidePixels = std::size_t{4096} * 4096;

    UIImage() = default;  // no bitmap
    // rgba holds pixelWidth * pixelHeight * 4 bytes; anything else leaves the image without one.
    UIImage(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, double scale = 1,
            UIImageOrientation orientation = UIImageOrientation::Up);

    bool hasBitmap() const { return pixelWidth_ > 0 && pixelHeight_ > 0; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    double scale() const { return scale_; }
    UIImageOrientation orientation() const { return orientation_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }
    // Size in points as shown: the sides swap for the left and right orientations.
    CGSize size() const;
    // 0xRRGGBBAA of a stored pixel, (0, 0) at the top left; 0 outside.
    std::uint32_t pixelAt(int x, int y) const;

    // Cuts a rectangle given in points (origin top left) out of the stored bitmap: the
    // rectangle times the scale, widened to whole pixels and clipped to the bitmap. The result
    // keeps the scale and the orientation (which is carried, not applied). None without a
    // bitmap or when the rectangle lies wholly outside.
    std::optional<UIImage> crop(const CGRect& rectInPoints) const;

    // Writes the stored bitmap as a PNG file, atomically (the pixels as stored; the orientation
    // is not applied). False without a bitmap or when the file cannot be written.
    bool writePNG(const std::string& path) const;
    // The stored bitmap encoded as PNG bytes; none without a bitmap or when encoding fails.
    std::optional<std::string> pngData() const;
    // An image decoded from the bytes of a PNG, JPEG or GIF file (its first frame, composed), at
    // scale 1; none when the bytes are none of these. The size is read from the header first: a
    // picture of more than maxPixels is not decoded, and one console line names it (by `origin`,
    // the file or the address without its query, when given) with its size. Any thread.
    static std::optional<UIImage> fromData(std::string_view bytes, std::string_view origin = {},
                                           std::size_t maxPixels = kMaxOutsidePixels);

private:
    int pixelWidth_ = 0, pixelHeight_ = 0;
    double scale_ = 1;
    UIImageOrientation orientation_ = UIImageOrientation::Up;
    std::vector<std::uint8_t> rgba_;
};
