// Picture files for tests: GIFs written with giflib's encoder, and the header edits that turn a
// small valid file into one whose header claims another size (what a hostile file does).
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/UIImage.h"

struct TestGifFrame {
    int index = 0;                 // the colour index of every pixel: 0 red, 1 green, 2 blue, 3 transparent
    int delay = 10;                // hundredths of a second; -1: no graphics control block
    int width = 0, height = 0;     // 0: the screen's
    bool interlaced = false;
    bool stripes = false;          // row y takes the index (index + y) % 3 instead
};

inline int appendGifBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    return length;
}

// A GIF with a w x h screen and a four-colour table, one image per frame at the top left.
inline std::string makeGifFrames(int w, int h, const std::vector<TestGifFrame>& frames) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
    const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, w, h, 2, 0, map);
    for (const TestGifFrame& f : frames) {
        if (f.delay >= 0) {
            GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, f.delay, 3};
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        }
        const int fw = f.width ? f.width : w, fh = f.height ? f.height : h;
        EGifPutImageDesc(gif, 0, 0, fw, fh, f.interlaced, nullptr);
        std::vector<int> order;
        if (f.interlaced) {
            for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < fh; y += step) order.push_back(y);
        } else {
            for (int y = 0; y < fh; ++y) order.push_back(y);
        }
        for (const int y : order) {
            const int index = f.stripes ? (f.index + y) % 3 : f.index;
            std::vector<GifPixelType> row(static_cast<size_t>(fw), static_cast<GifPixelType>(index));
            EGifPutLine(gif, row.data(), fw);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// The frames as (colour index, delay) pairs, each the size of the screen.
inline std::string makeGif(int w, int h, const std::vector<std::pair<int, int>>& frames) {
    std::vector<TestGifFrame> list;
    for (const auto& [index, delay] : frames) list.push_back({index, delay});
    return makeGifFrames(w, h, list);
}

inline std::string littleEndian16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// The logical screen claims w x h.
inline std::string withScreen(std::string gif, int w, int h) {
    gif.replace(6, 4, littleEndian16(w) + littleEndian16(h));
    return gif;
}

// Every image of `from` (w x h at the top left, as makeGif writes them) claims `to` instead;
// its pixel data stays as it was.
inline std::string withFrameSize(std::string gif, std::pair<int, int> from, std::pair<int, int> to) {
    const std::string zero = littleEndian16(0);
    const std::string was = "\x2C" + zero + zero + littleEndian16(from.first) + littleEndian16(from.second);
    const std::string now = "\x2C" + zero + zero + littleEndian16(to.first) + littleEndian16(to.second);
    for (size_t at = gif.find(was); at != std::string::npos; at = gif.find(was, at + now.size()))
        gif.replace(at, was.size(), now);
    return gif;
}

inline std::uint32_t pngCrc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string bigEndian32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A valid 2 x 2 PNG whose header then claims w x h (its checksum mended, its pixel data left as
// it was).
inline std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    std::string png = UIImage(2, 2, std::vector<std::uint8_t>(16, 200)).pngData().value_or("");
    if (png.size() < 33) return {};
    const std::string ihdr = "IHDR" + bigEndian32(w) + bigEndian32(h) + png.substr(24, 5);
    png.replace(12, 17, ihdr);
    png.replace(29, 4, bigEndian32(pngCrc32(ihdr)));
    return png;
}
