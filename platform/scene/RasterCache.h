// RasterCache: SVG rasters kept on disk between launches, under the cache folder ("rasters"), so a
// returning player's first screen reads its pictures' pixels instead of rasterising them again.
//
// An entry is named after the picture's file path and raster size (one entry per picture and
// size: a changed file replaces its own entry) and holds a small header (magic, version, width,
// height, a hash and the length of the SVG's bytes) followed by the raw straight-alpha RGBA rows.
// An entry that is missing, short, damaged or made from other bytes or another size is ignored
// and the caller rasterises as before. Entries are written on a thread of their own, atomically;
// a failed write says so once on the console and nothing else changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RasterCache {

// The pixels kept for this SVG (its path and its bytes) at w x h; `natural` when it was drawn at
// its own size. None when no sound entry matches. Any thread.
std::optional<std::vector<std::uint8_t>> find(const std::string& path, std::string_view svg, int w, int h,
                                              bool natural);
// Queues the entry for these pixels (w * h * 4 bytes) and returns at once. Any thread.
void keep(const std::string& path, std::string_view svg, int w, int h, bool natural,
          const std::vector<std::uint8_t>& rgba);
// Whether find() would most likely give these pixels: a sound header is there for them (the
// pixels are not read). Any thread.
bool holds(const std::string& path, std::string_view svg, int w, int h, bool natural);
// Whether the cache folder holds any entry (a launch after the first). Any thread.
bool hasEntries();
// Where the entry of the picture at this path and size lives.
std::string entryPath(const std::string& path, int w, int h, bool natural);
// Waits until every queued entry is on disk or failed (tests).
void flush();

}  // namespace RasterCache
