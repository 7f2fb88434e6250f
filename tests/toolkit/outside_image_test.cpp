// Pictures that come from outside, hostile ones included: what the picture reader and the GIF
// decoder make of them, what they print, and what is kept.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/GifDecoder.h"
#include "platform/app/UIImage.h"
#include "platform/foundation/Console.h"
#include "support/Pictures.h"

namespace {

UIImage picture(int w, int h) {
    std::vector<std::uint8_t> rgba;
    // Green tells the pixels apart: 0, 40, 80, 120 for a 2 x 2 picture. The cast wraps from the
    // eighth pixel on (280 becomes 24).
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {200, static_cast<std::uint8_t>(i * 40), 10, 255});
    return UIImage(w, h, std::move(rgba));
}

// The bytes SDL writes for a 2 x 2 picture: "jpg" or "bmp".
std::string encoded(const char* format) {
    UIImage image = picture(2, 2);
    // The surface borrows the image's pixels instead of copying them, so image must outlive it.
    // The pitch of 8 is two pixels of four bytes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba().data()), 2, 2, 32, 8,
                                                        SDL_PIXELFORMAT_RGBA32);
    // A memory stream cannot grow, so the buffer has to hold the whole encoded file from the
    // start; 64 KiB is ample for four pixels.
    std::vector<char> buffer(1 << 16);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The 0 after the stream tells SDL not to close it, since its position is still needed below.
    const int rc = std::string(format) == "jpg" ? IMG_SaveJPG_RW(s, out, 0, 90) : SDL_SaveBMP_RW(s, out, 0);
    // The position after saving is taken as the length of the file, so it must be read before the
    // stream is closed.
    const auto size = SDL_RWtell(out);
    SDL_RWclose(out);
    SDL_FreeSurface(s);
    // An empty string stands for a failed encoding; the table loop turns it into a test failure.
    return rc == 0 ? std::string(buffer.data(), static_cast<size_t>(size)) : std::string();
}

// A valid JPEG whose frame header then claims w x h.
std::string jpegClaiming(int w, int h) {
    std::string jpeg = encoded("jpg");
    // FF C0 marks a baseline frame header. Two length bytes and one precision byte follow, so the
    // height starts at offset 5 and the width at 7, each with its high byte first: 30000 is 0x75,
    // 0x30. The compressed data stays that of the 2 x 2 picture.
    const size_t sof = jpeg.find("\xFF\xC0");
    if (sof == std::string::npos) return {};
    jpeg[sof + 5] = static_cast<char>(h >> 8);
    jpeg[sof + 6] = static_cast<char>(h);
    jpeg[sof + 7] = static_cast<char>(w >> 8);
    jpeg[sof + 8] = static_cast<char>(w);
    return jpeg;
}

class OutsideImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Console::setEchoToStdout(false);
        // The tests compare the complete list of console lines, so whatever earlier tests printed
        // has to go first.
        Console::clear();
    }
    // The echo setting is shared by the whole program and would otherwise stay off for later
    // tests.
    void TearDown() override { Console::setEchoToStdout(true); }
};

TEST_F(OutsideImageTest, EachPictureIsJudgedByItsHeaderBeforeItIsDecoded) {
    // The number in the text ties the test to the value of UIImage::kMaxOutsidePixels, 4096 x
    // 4096. The string must live as long as rows, which points into it.
    const std::string tooLarge = "UIImage: icon.png is not decoded: 30000 x 30000 pixels is more than the 16777216 "
                                 "a picture may have";
    struct Row {
        const char* name;
        std::string bytes;
        size_t maxPixels;
        const char* line;  // the one console line; null: none
        int keptWidth;     // 0: no image
    };
    const std::string png = picture(2, 2).pngData().value();
    // The budget is inclusive: 2 x 2 pixels pass at 4 and fail at 3. Going over a limit prints a
    // line, while data that cannot be decoded gives no image silently, as with the 5 x 5 claim,
    // whose 25 pixels are well within the budget.
    const Row rows[] = {
        {"PNG", png, UIImage::kMaxOutsidePixels, nullptr, 2},
        {"PNG at the budget", png, 4, nullptr, 2},
        {"PNG over a budget", png, 3, "UIImage: icon.png is not decoded: 2 x 2 pixels is more than the 3 a picture may have", 0},
        {"PNG claiming 30000 x 30000", pngClaiming(30000, 30000), UIImage::kMaxOutsidePixels, tooLarge.c_str(), 0},
        {"PNG claiming more than its data", pngClaiming(5, 5), UIImage::kMaxOutsidePixels, nullptr, 0},
        {"PNG cut after its header", png.substr(0, 40), UIImage::kMaxOutsidePixels, nullptr, 0},
        {"JPEG", encoded("jpg"), UIImage::kMaxOutsidePixels, nullptr, 2},
        {"JPEG claiming 30000 x 30000", jpegClaiming(30000, 30000), UIImage::kMaxOutsidePixels, tooLarge.c_str(), 0},
        {"GIF", makeGif(3, 1, {{1, 10}, {2, 10}}), UIImage::kMaxOutsidePixels, nullptr, 3},
        {"GIF frame claiming 16000 x 16000", withFrameSize(makeGif(1, 1, {{1, 10}}), {1, 1}, {16000, 16000}),
         UIImage::kMaxOutsidePixels,
         "UIImage: icon.png is not decoded: a frame of 16000 x 16000 pixels is larger than the limit", 0},
        {"BMP (no size before decoding)", encoded("bmp"), UIImage::kMaxOutsidePixels, nullptr, 0},
        {"a page", "<html>not a picture</html>", UIImage::kMaxOutsidePixels, nullptr, 0},
        {"nothing", "", UIImage::kMaxOutsidePixels, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A failed helper returns an empty string, which gives no image and no line. The BMP row
        // expects just that, so without this check it would pass without testing a BMP.
        ASSERT_FALSE(row.bytes.empty() && std::string(row.name) != "nothing") << "the fixture was not made";
        Console::clear();
        const auto image = UIImage::fromData(row.bytes, "icon.png", row.maxPixels);
        EXPECT_EQ(image ? image->pixelWidth() : 0, row.keptWidth);
        if (row.line)
            EXPECT_EQ(Console::lines(), std::vector<std::string>{row.line});
        else
            EXPECT_TRUE(Console::lines().empty());
    }
    // The first frame of a GIF, composed: green, not the blue of the second.
    const auto first = UIImage::fromData(makeGif(3, 1, {{1, 10}, {2, 10}}));
    ASSERT_TRUE(first);
    // The colour reads as red, green, blue, alpha from the high byte down, so this is opaque
    // green.
    EXPECT_EQ(first->pixelAt(2, 0), 0x00FF00FFu);
}

TEST_F(OutsideImageTest, TheGifDecoderKeepsWithinItsBudget) {
    using GifDecoder::Failure;
    // The limits are chosen so that each budget can be passed alone. One 8 x 8 frame (64) fits the
    // frame and decoded limits, but two make 128 decoded pixels, over 100. Three 4 x 4 frames make
    // 48 composed pixels, over 40, yet stay within the decoded limit and the frame count.
    GifDecoder::Limits small;
    small.maxFramePixels = 64;
    small.maxComposedPixels = 40;
    small.maxDecodedPixels = 100;
    small.maxFrames = 3;
    // Already raised before decoding starts. The row that uses it holds one small valid frame, so
    // only the flag can make it fail.
    const std::atomic<bool> raised{true};
    struct Row {
        const char* name;
        std::string bytes;
        GifDecoder::Limits limits;
        const std::atomic<bool>* stop;
        Failure failure;
        const char* message;
        size_t frames;  // kept
    };
    const Row rows[] = {
        {"three frames", makeGif(4, 4, {{0, 10}, {1, 20}, {2, 30}}), {}, nullptr, Failure::None, "", 3},
        // The reported attack: a 1 x 1 screen and 24 frames that claim 16000 x 16000.
        {"frames claiming 16000 x 16000", withFrameSize(makeGif(1, 1, std::vector<std::pair<int, int>>(24, {1, 10})),
                                                        {1, 1}, {16000, 16000}),
         {}, nullptr, Failure::FrameTooLarge, "a frame of 16000 x 16000 pixels is larger than the limit", 0},
        {"a screen claiming 20000 x 20000", withScreen(makeGif(2, 2, {{0, 10}}), 20000, 20000), {}, nullptr,
         Failure::FrameTooLarge, "a screen of 20000 x 20000 pixels is larger than the limit", 0},
        {"a frame over the frame budget", withScreen(makeGif(9, 9, {{0, 10}}), 2, 2), small, nullptr, Failure::FrameTooLarge,
         "a frame of 9 x 9 pixels is larger than the limit", 0},
        {"frames together over the composed cap", makeGif(4, 4, {{0, 10}, {1, 10}, {2, 10}}), small, nullptr,
         Failure::TooLarge, "the frames together are larger than the limit", 0},
        // Valid frames of 8 x 8 on a 1 x 1 screen: little to keep, much to decode.
        {"frames together over the decoded cap", withScreen(makeGif(8, 8, {{0, 10}, {1, 10}}), 1, 1), small, nullptr,
         Failure::TooLarge, "the frames together are larger than the limit", 0},
        {"more frames than allowed", makeGif(2, 2, std::vector<std::pair<int, int>>(4, {0, 10})), small, nullptr,
         Failure::TooLarge, "more than 3 frames", 0},
        {"cut short", makeGif(4, 4, {{0, 10}, {1, 10}}).substr(0, 40), small, nullptr, Failure::Damaged, "", 0},
        {"not a GIF", "<html>moved</html>", small, nullptr, Failure::NotAGif, "not a GIF", 0},
        {"stopped", makeGif(4, 4, {{0, 10}}), small, &raised, Failure::Stopped, "stopped", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = GifDecoder::decode(row.bytes, row.limits, row.stop);
        EXPECT_EQ(result.failure, row.failure);
        // An empty message in the table means the text is not compared, as for the damaged file.
        if (*row.message) { EXPECT_EQ(result.message, row.message); }
        // A failure drops the whole animation: four frames under a limit of three leave none, not
        // the first three.
        EXPECT_EQ(result.animation.has_value(), row.failure == Failure::None);
        EXPECT_EQ(result.animation ? result.animation->frames.size() : 0u, row.frames);
    }
}

TEST_F(OutsideImageTest, GifFramesAreComposedAsShown) {
    // Interlaced rows arrive in four passes; the frame reads the same as its plain twin.
    const auto plain = GifDecoder::decode(makeGifFrames(3, 11, {TestGifFrame{0, 10, 0, 0, false, true}}));
    // Same picture as plain, with only the row order in the file changed. Eleven rows fill every
    // pass: 0, 8, then 4, then 2, 6, 10, then the odd ones. The rows differ in colour, or a wrong
    // order would not show.
    const auto interlaced = GifDecoder::decode(makeGifFrames(3, 11, {TestGifFrame{0, 10, 0, 0, true, true}}));
    ASSERT_TRUE(plain.animation && interlaced.animation);
    EXPECT_EQ(interlaced.animation->frames, plain.animation->frames);
    const auto& rows = plain.animation->frames[0];
    // Frames are rows of four-byte pixels, so with a width of 3 row 1 starts at byte 12 and its
    // green is byte 13. The blue of row 2 is byte 26.
    EXPECT_EQ(rows[(1 * 3) * 4 + 1], 255) << "row 1 is green";
    EXPECT_EQ(rows[(2 * 3) * 4 + 2], 255) << "row 2 is blue";

    // A frame larger than the screen is cut to it; delays come per image, none without a control
    // block; only the first frames are read when asked.
    const auto decoded = GifDecoder::decode(
        makeGifFrames(2, 2, {TestGifFrame{1, 7, 5, 5}, TestGifFrame{2, -1}, TestGifFrame{0, 0}}));
    ASSERT_TRUE(decoded.animation);
    EXPECT_EQ(decoded.animation->frames.size(), 3u);
    // The 5 x 5 frame would take 100 bytes; cut to the 2 x 2 screen it takes 16.
    EXPECT_EQ(decoded.animation->frames[0].size(), 2u * 2 * 4);
    // Delays are stored in hundredths of a second, so 7 becomes 0.07. A stored 0 stays distinct
    // from no delay at all.
    EXPECT_EQ(decoded.animation->delays, (std::vector<std::optional<double>>{0.07, std::nullopt, 0.0}));
    // The last argument ends the reading after one frame and still succeeds, unlike
    // Limits::maxFrames, which makes a longer file fail.
    const auto first = GifDecoder::decode(makeGif(2, 2, {{1, 10}, {2, 10}}), {}, nullptr, 1);
    ASSERT_TRUE(first.animation);
    EXPECT_EQ(first.animation->frames.size(), 1u);
}

}  // namespace
