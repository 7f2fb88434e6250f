#include "platform/foundation/TextEncoding.h"

#include <SDL2/SDL_stdinc.h>

#include <algorithm>

std::u16string utf16CodeUnits(std::string_view utf8) {
    std::u16string out;
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(utf8.begin(), utf8.end());
        return out;
    }
    SDL_iconv_t converter = SDL_iconv_open("UTF-16LE", "UTF-8");
    if (converter == reinterpret_cast<SDL_iconv_t>(-1)) {
        for (char c : utf8) out.push_back(static_cast<unsigned char>(c));
        return out;
    }
    const char* in = utf8.data();
    size_t inLeft = utf8.size();
    // Never more units than input bytes (+1 for a sequence the converter holds back).
    std::string buffer((utf8.size() + 1) * 2, '\0');
    char* next = buffer.data();
    size_t outLeft = buffer.size();
    while (inLeft > 0) {
        const size_t result = SDL_iconv(converter, &in, &inLeft, &next, &outLeft);
        // A byte that is not UTF-8 (or a sequence cut off at the end) is skipped.
        if (result == SDL_ICONV_EILSEQ || result == SDL_ICONV_EINVAL) {
            ++in;
            --inLeft;
        } else if (result == SDL_ICONV_ERROR || result == SDL_ICONV_E2BIG) {
            break;
        }
    }
    SDL_iconv_close(converter);
    const size_t bytes = buffer.size() - outLeft;
    for (size_t i = 0; i + 1 < bytes; i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i]) |
                                            static_cast<unsigned char>(buffer[i + 1]) << 8));
    return out;
}
