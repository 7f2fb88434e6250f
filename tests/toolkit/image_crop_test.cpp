/*
 * Checks that UIImage::crop takes a rectangle in points, cuts the matching pixels out of the
 * stored bitmap and keeps scale and orientation. The source picture encodes each pixel's position
 * in its colour, so comparing single pixels shows where a cut was taken from. Rectangles that
 * cover no pixel, and images without a usable bitmap, give no image.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/app/UIImage.h"

namespace {

// 600 x 450 pixels at scale 3 (200 x 150 points); each pixel carries its own coordinates.
UIImage screenshot(UIImageOrientation orientation = UIImageOrientation::Up) {
    const int w = 600, h = 450;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Coordinates go past 255, so each takes two bytes, high byte first: x = 570 is stored
            // as 2, 58.
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x >> 8);
            p[1] = static_cast<std::uint8_t>(x);
            p[2] = static_cast<std::uint8_t>(y >> 8);
            p[3] = static_cast<std::uint8_t>(y);
        }
    return UIImage(w, h, std::move(rgba), 3, orientation);
}

struct PixelRect {
    int x, y, w, h;
};

}  // namespace

TEST(ImageCrop, CutsThePixelsUnderTheRectangle) {
    const UIImage source = screenshot();
    // Expected pixels are the points times 3, clipped to 600 x 450, with edges moved outward.
    // {0.5, 0.2, 1, 1} spans 1.5 to 4.5 across and 0.6 to 3.6 down, so it takes columns 1 to 4 and
    // rows 0 to 3.
    const struct {
        CGRect points;
        std::optional<PixelRect> pixels;
    } cases[] = {
        {{10, 20, 100, 50}, PixelRect{30, 60, 300, 150}},
        {{190, 140, 50, 50}, PixelRect{570, 420, 30, 30}},   // partly outside: clipped
        {{-5, -5, 10, 10}, PixelRect{0, 0, 15, 15}},
        {{0.5, 0.2, 1, 1}, PixelRect{1, 0, 4, 4}},           // widened to whole pixels
        {{210, 0, 10, 10}, std::nullopt},                    // wholly outside
        {{200, 0, 10, 10}, std::nullopt},                    // touches the edge only
        {{10, 10, 0, 5}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points.origin.x << "," << c.points.origin.y);
        const std::optional<UIImage> cut = source.crop(c.points);
        ASSERT_EQ(cut.has_value(), c.pixels.has_value());
        if (!cut) continue;
        const PixelRect r = *c.pixels;
        EXPECT_EQ(cut->pixelWidth(), r.w);
        EXPECT_EQ(cut->pixelHeight(), r.h);
        EXPECT_EQ(cut->scale(), 3);
        EXPECT_EQ(cut->pixelAt(0, 0), source.pixelAt(r.x, r.y));
        // With the size and the first pixel, the opposite corner pins down the row offsets as
        // well.
        EXPECT_EQ(cut->pixelAt(r.w - 1, r.h - 1), source.pixelAt(r.x + r.w - 1, r.y + r.h - 1));
    }
    EXPECT_EQ(source.crop({10, 20, 100, 50})->size(), CGSize(100, 50));
}

TEST(ImageCrop, CarriesOrientationAndNeedsABitmap) {
    const std::optional<UIImage> cut = screenshot(UIImageOrientation::Right).crop({0, 0, 100, 50});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->orientation(), UIImageOrientation::Right);
    EXPECT_EQ(cut->pixelWidth(), 300);  // the stored bitmap, orientation not applied
    EXPECT_EQ(cut->pixelHeight(), 150);

    EXPECT_FALSE(UIImage().crop({0, 0, 10, 10}));
    // A 2 x 2 bitmap needs 16 bytes; with 3 there is nothing to cut from.
    EXPECT_FALSE(UIImage(2, 2, std::vector<std::uint8_t>(3), 1).crop({0, 0, 1, 1}));
}
