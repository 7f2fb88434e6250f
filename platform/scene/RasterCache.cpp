#include "platform/scene/RasterCache.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/BackgroundWriter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StableHash.h"

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'R', 'A', 'S', 'T', 'E', 'R'};
constexpr std::uint32_t kVersion = 1;

// The fixed part at the start of every entry; the pixels follow it.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t natural;
    std::uint64_t svgLength;
    std::uint64_t svgHash;
};
static_assert(sizeof(Header) == 40);

Header headerFor(std::string_view svg, int w, int h, bool natural) {
    Header head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.version = kVersion;
    head.width = static_cast<std::uint32_t>(w);
    head.height = static_cast<std::uint32_t>(h);
    head.natural = natural ? 1 : 0;
    head.svgLength = svg.size();
    head.svgHash = stableHash(svg);
    return head;
}

std::string folder() { return (fs::path(Paths::cacheDir()) / "rasters").string(); }

BackgroundWriter& writer() {
    // Lives as long as the process, like the defaults' writer. A normal exit waits for the queued
    // entries (Application::terminate); one cut short by a kill leaves only a temporary that the
    // next write of it removes.
    static auto* w = new BackgroundWriter(
        BackgroundWriter::cacheWrite(BackgroundWriter::kCacheLeavesFree, [](const std::string& why) {
            return "RasterCache: could not keep rasterised pictures for the next launch (" + why +
                   "); they are rasterised each time";
        }));
    return *w;
}

size_t pixelBytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

// The entry's file when it is a regular file of the right length with the right header (never
// waiting on a special file), open at its pixels; -1 otherwise.
int openSound(const std::string& path, std::string_view svg, int w, int h, bool natural) {
    if (w <= 0 || h <= 0) return -1;
    const int fd = ::open(RasterCache::entryPath(path, w, h, natural).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    Header head{};
    const Header want = headerFor(svg, w, h, natural);
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) == sizeof(Header) + pixelBytes(w, h) &&
        ::read(fd, &head, sizeof head) == static_cast<ssize_t>(sizeof head) && std::memcmp(&head, &want, sizeof want) == 0)
        return fd;
    ::close(fd);
    return -1;
}

}  // namespace

namespace RasterCache {

bool holds(const std::string& path, std::string_view svg, int w, int h, bool natural) {
    const int fd = openSound(path, svg, w, h, natural);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool hasEntries() {
    std::error_code ec;
    for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".rgba") return true;
    }
    return false;
}

std::string entryPath(const std::string& path, int w, int h, bool natural) {
    char name[64];
    const std::string key = path + '|' + std::to_string(w) + 'x' + std::to_string(h) + (natural ? "|n" : "|s");
    std::snprintf(name, sizeof name, "%016llx.rgba", static_cast<unsigned long long>(stableHash(key)));
    return (fs::path(folder()) / name).string();
}

std::optional<std::vector<std::uint8_t>> find(const std::string& path, std::string_view svg, int w, int h,
                                              bool natural) {
    const int fd = openSound(path, svg, w, h, natural);
    if (fd < 0) return std::nullopt;
    // Read straight into the pixels: a picture's memory is the costly part of reading it.
    std::vector<std::uint8_t> pixels(pixelBytes(w, h));
    size_t have = 0;
    while (have < pixels.size()) {
        const ssize_t n = ::read(fd, pixels.data() + have, pixels.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    if (have != pixels.size()) return std::nullopt;
    return pixels;
}

void keep(const std::string& path, std::string_view svg, int w, int h, bool natural,
          const std::vector<std::uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != pixelBytes(w, h)) return;
    const Header head = headerFor(svg, w, h, natural);
    std::string bytes(sizeof head + rgba.size(), '\0');
    std::memcpy(bytes.data(), &head, sizeof head);
    std::memcpy(bytes.data() + sizeof head, rgba.data(), rgba.size());
    writer().write(entryPath(path, w, h, natural), std::move(bytes));
}

void flush() { writer().flush(); }

}  // namespace RasterCache
