#include "platform/scene/FontRegistry.h"

#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/scene/Resources.h"

namespace {

// The names scene files use for system fonts, and the installed family and weight each stands for.
struct BuiltIn {
    const char* family;
    bool bold;
    std::vector<const char*> names;
};
const BuiltIn kBuiltIns[] = {
    {"DejaVu Sans", false, {"Helvetica", "Arial", "DejaVuSans", "ArialMT"}},
    {"DejaVu Sans", true, {"Helvetica-Bold", "Arial-Bold", "Arial-BoldMT", "DejaVuSans-Bold"}},
    {"Bebas Neue", false, {"BebasNeue", "BebasNeue-Regular", "Bebas Neue"}},
};
// Many sizes over a run (labels fitted to widths) would otherwise keep many faces open.
constexpr size_t kMaxOpenFonts = 96;

// A font file mapped into memory for as long as the process runs: every size of it opens from
// there, and FreeType reads it in place instead of through thousands of small file reads.
struct MappedFile {
    const void* data = nullptr;
    size_t size = 0;
};

struct State {
    std::map<std::string, std::string, std::less<>> paths;
    std::map<std::string, MappedFile, std::less<>> mapped;
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    std::map<std::string, bool, std::less<>> opens;  // file -> it opens
    std::vector<std::string> scannedRoots;
    bool ttfReady = false;
};

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The file fontconfig gives for an installed family at a weight; none when the family is not
// installed (fontconfig then offers some other font, which is not this name's).
std::optional<std::string> installedFont(const char* family, bool bold) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // The style name first: a family of many weights (Bebas Neue's Book, Regular, Bold) has its
    // "Regular" face picked, not whichever is nearest by weight.
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(bold ? "Bold" : "Regular"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::optional<std::string> path;
    FcChar8* file = nullptr;
    FcChar8* matched = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
        sameText(reinterpret_cast<const char*>(matched), family))
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    return path;
}

State& state() {
    static State s = [] {
        State st;
        if (!FcInit()) {
            Console::line("FontRegistry: fontconfig did not start; only the game's own fonts are known");
            return st;
        }
        for (const BuiltIn& b : kBuiltIns) {
            const auto path = installedFont(b.family, b.bold);
            if (!path) continue;
            for (const char* n : b.names) st.paths[n] = *path;
        }
        return st;
    }();
    return s;
}

bool ensureTtf() {
    State& s = state();
    if (!s.ttfReady) {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            Console::line(std::string("FontRegistry: SDL_ttf did not start: ") + TTF_GetError());
            return false;
        }
        s.ttfReady = true;
    }
    return true;
}

// The font at that size, from its file mapped once; opened as a file when it cannot be mapped.
TTF_Font* openFile(const std::string& path, int pixelSize) {
    State& s = state();
    auto it = s.mapped.find(path);
    if (it == s.mapped.end()) {
        MappedFile m;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
            void* at = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) m = {at, size_t(st.st_size)};
        }
        if (fd >= 0) ::close(fd);
        it = s.mapped.emplace(path, m).first;
    }
    if (!it->second.data) return TTF_OpenFont(path.c_str(), pixelSize);
    SDL_RWops* in = SDL_RWFromConstMem(it->second.data, int(it->second.size));
    return in ? TTF_OpenFontRW(in, 1, pixelSize) : nullptr;
}

std::string stripBlanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// The fonts shipped in the resource folders, read once per set of roots.
void scanResourceFonts() {
    State& s = state();
    if (s.scannedRoots == Resources::roots()) return;
    s.scannedRoots = Resources::roots();
    for (const auto& file : Resources::listFolder("fonts")) {
        const auto dot = file.rfind('.');
        if (dot == std::string::npos) continue;
        std::string ext = file.substr(dot + 1);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext != "ttf" && ext != "otf") continue;
        auto path = Resources::find("fonts/" + file);
        if (!path) continue;
        s.paths[file.substr(0, dot)] = *path;
        if (!ensureTtf()) continue;
        if (TTF_Font* f = openFile(*path, 12)) {
            const char* family = TTF_FontFaceFamilyName(f);
            const char* style = TTF_FontFaceStyleName(f);
            if (family && *family) {
                s.paths.try_emplace(family, *path);
                if (style && *style) s.paths.try_emplace(stripBlanks(family) + "-" + stripBlanks(style), *path);
            }
            TTF_CloseFont(f);
        }
    }
}

const std::string* lookup(std::string_view name) {
    scanResourceFonts();
    State& s = state();
    if (auto it = s.paths.find(name); it != s.paths.end()) return &it->second;
    for (const auto& [n, p] : s.paths)
        if (sameText(n, name)) return &p;
    return nullptr;
}

TTF_Font* openPath(const std::string& path, int pixelSize) {
    State& s = state();
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = s.open.find(key); it != s.open.end()) return it->second;
    if (!ensureTtf()) return nullptr;
    if (s.open.size() >= kMaxOpenFonts) FontRegistry::clearCache();
    TTF_Font* f = openFile(path, pixelSize);
    s.opens[path] = f != nullptr;
    if (f) s.open.emplace(key, f);
    return f;
}

}  // namespace

namespace FontRegistry {

void registerFont(std::string name, std::string path) { state().paths[std::move(name)] = std::move(path); }

std::optional<std::string> pathFor(std::string_view name) {
    if (const std::string* p = lookup(name)) return *p;
    return std::nullopt;
}

bool hasFont(std::string_view name) {
    const std::string* p = lookup(name);
    if (!p) return false;
    State& s = state();
    if (auto it = s.opens.find(*p); it != s.opens.end()) return it->second;
    return openPath(*p, 12) != nullptr;
}

const std::string& defaultFontName() {
    static const std::string name = "DejaVuSans";
    return name;
}

TTF_Font* openFont(std::string_view name, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    if (const std::string* p = lookup(name)) {
        if (TTF_Font* f = openPath(*p, pixelSize)) return f;
    }
    if (const std::string* p = lookup(defaultFontName())) return openPath(*p, pixelSize);
    return nullptr;
}

std::vector<TTF_Font*> openTogether(const std::vector<std::pair<std::string, int>>& fonts) {
    if (fonts.size() > kMaxOpenFonts) return {};
    // Room for all of them first, so that opening one never closes another.
    if (state().open.size() + fonts.size() > kMaxOpenFonts) clearCache();
    std::vector<TTF_Font*> out;
    out.reserve(fonts.size());
    for (const auto& [name, size] : fonts) out.push_back(openFont(name, size));
    return out;
}

void findInstalledFonts() { state(); }

void clearCache() {
    State& s = state();
    for (auto& [key, font] : s.open) TTF_CloseFont(font);
    s.open.clear();
}

}  // namespace FontRegistry
