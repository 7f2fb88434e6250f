// FontRegistry: the fonts labels can name. A name maps to a TTF/OTF file; the built-in names
// ("Helvetica", "Arial", "DejaVuSans", their "-Bold" forms, "BebasNeue") stand for the installed
// DejaVu Sans (regular and bold) and Bebas Neue, whose files fontconfig finds wherever the
// system keeps them (a family that is not installed leaves its names unknown), and every file in
// the resource folder "fonts/" is known by its file name without extension, by its family name
// and by "Family-Style" (blanks removed).
// A name no font carries falls back to the default font (DejaVuSans). Opened fonts are cached
// by file and pixel size and owned here; they work without a window or GL context.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace FontRegistry {

void registerFont(std::string name, std::string path);
// True when a font carries the name and its file opens.
bool hasFont(std::string_view name);
// The file a name maps to, or none.
std::optional<std::string> pathFor(std::string_view name);
const std::string& defaultFontName();
// The font of that name (or the default font) at a pixel size; null only when no font opens.
TTF_Font* openFont(std::string_view name, int pixelSize);
// The fonts of those names (or the default font) at those pixel sizes, all open together: none
// is closed to make room for another, so they stay open until the next font is opened or the
// cache is cleared. Empty when they are more than the cache keeps open at once; a null for one
// that does not open.
std::vector<TTF_Font*> openTogether(const std::vector<std::pair<std::string, int>>& fonts);
// Closes the cached fonts (a label keeps no font between calls).
void clearCache();
// Finds the installed fonts (fontconfig's start and its matches, a few milliseconds) on the
// calling thread, so that a launch can have it done on another while its window opens; whoever
// asks for a font meanwhile waits for it to finish. Safe to call from any thread, any number of
// times.
void findInstalledFonts();

}  // namespace FontRegistry
