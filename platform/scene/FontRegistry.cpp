#include "platform/scene/FontRegistry.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/scene/Resources.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kBebas = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf";
// Many sizes over a run (labels fitted to widths) would otherwise keep many faces open.
constexpr size_t kMaxOpenFonts = 96;

struct State {
    std::map<std::string, std::string, std::less<>> paths;
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    std::map<std::string, bool, std::less<>> opens;  // file -> it opens
    std::vector<std::string> scannedRoots;
    bool ttfReady = false;
};

State& state() {
    static State s = [] {
        State st;
        for (const char* n : {"Helvetica", "Arial", "DejaVuSans", "ArialMT"}) st.paths[n] = kDejaVu;
        for (const char* n : {"Helvetica-Bold", "Arial-Bold", "Arial-BoldMT", "DejaVuSans-Bold"})
            st.paths[n] = kDejaVuBold;
        for (const char* n : {"BebasNeue", "BebasNeue-Regular", "Bebas Neue"}) st.paths[n] = kBebas;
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
        if (TTF_Font* f = TTF_OpenFont(path->c_str(), 12)) {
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
    for (const auto& [n, p] : s.paths) {
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](unsigned char a, unsigned char b) {
                return std::tolower(a) == std::tolower(b);
            }))
            return &p;
    }
    return nullptr;
}

TTF_Font* openPath(const std::string& path, int pixelSize) {
    State& s = state();
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = s.open.find(key); it != s.open.end()) return it->second;
    if (!ensureTtf()) return nullptr;
    if (s.open.size() >= kMaxOpenFonts) FontRegistry::clearCache();
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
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

void clearCache() {
    State& s = state();
    for (auto& [key, font] : s.open) TTF_CloseFont(font);
    s.open.clear();
}

}  // namespace FontRegistry
