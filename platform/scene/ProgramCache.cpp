/*
 * Turns linked GL programs into checked disk entries and back. Driver strings, the caller's key
 * and both shader sources form one key text, whose hash names the file, so load, keep and
 * entryPath agree on a path only while the same driver is current. Loading checks the header and
 * both hashes before the driver sees any bytes, then lets the driver accept or refuse them.
 * Keeping fetches the binary on the calling thread and hands finished bytes to a shared background
 * writer, which flush waits on.
 */
#include "platform/scene/ProgramCache.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/BackgroundWriter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StableHash.h"

namespace fs = std::filesystem;

namespace {

// Copied to and from disk as raw bytes, so field order and sizes are the file format: 4 + 3 * 4 +
// 2 * 8 = 32 bytes without padding. A layout change needs a new version, or old entries would be
// misread.
struct Header {
    char magic[4] = {'Q', 'V', 'P', 'B'};
    std::uint32_t version = 1;
    std::uint32_t format = 0;   // the driver's binary format
    std::uint32_t length = 0;   // of the binary that follows
    std::uint64_t keyHash = 0;  // of what the entry's name was made from
    std::uint64_t binaryHash = 0;
};
static_assert(sizeof(Header) == 32);

// A binary larger than this is not the driver's (ours are a few kilobytes).
constexpr std::uint32_t kMostBinaryBytes = 16u << 20;

// glGetString gives null on an error, which a std::string must not be built from.
std::string glText(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// The driver and the sources: a new driver or changed sources make another entry.
std::string keyOf(std::string_view key, std::string_view vertex, std::string_view fragment) {
    std::string k = glText(GL_VENDOR) + '\n' + glText(GL_RENDERER) + '\n' + glText(GL_VERSION) + '\n';
    k += key;
    k += '\n';
    // The length prefixes keep the boundary between the sources: "ab" with "c" gives 2:ab1:c,
    // while "a" with "bc" gives 1:a2:bc.
    k += std::to_string(vertex.size()) + ':';
    k += vertex;
    k += std::to_string(fragment.size()) + ':';
    k += fragment;
    return k;
}

std::string pathFor(const std::string& key) {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(stableHash(key)));
    return (fs::path(Paths::cacheDir()) / "programs" / name).string();
}

BackgroundWriter& writer() {
    // Lives as long as the process, like the raster cache's writer.
    static auto* w = new BackgroundWriter(
        BackgroundWriter::cacheWrite(BackgroundWriter::kCacheLeavesFree, [](const std::string& why) {
            return "ProgramCache: could not keep the GL programs for the next launch (" + why +
                   "); they are compiled each time";
        }));
    return *w;
}

// Clears what a refused binary left in the error state, so later checks see only their own.
void clearGlErrors() {
    // Bounded, so a context that reports errors endlessly cannot hang the caller.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

namespace ProgramCache {

bool supported() {
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

std::string entryPath(std::string_view key, std::string_view vertex, std::string_view fragment) {
    return pathFor(keyOf(key, vertex, fragment));
}

unsigned load(std::string_view key, std::string_view vertex, std::string_view fragment) {
    const std::string k = keyOf(key, vertex, fragment);
    const auto read = AtomicFile::readRegularFile(pathFor(k), sizeof(Header) + kMostBinaryBytes);
    if (!read.ok() || read.bytes.size() < sizeof(Header)) return 0;
    // Copied out rather than cast in place, so the buffer's alignment does not matter.
    Header head;
    std::memcpy(&head, read.bytes.data(), sizeof head);
    const std::string_view binary(read.bytes.data() + sizeof head, read.bytes.size() - sizeof head);
    // The length must match exactly: an 8224-byte file has to declare 8192, so a truncated or
    // extended one is refused.
    if (std::memcmp(head.magic, Header{}.magic, sizeof head.magic) != 0 || head.version != Header{}.version ||
        head.length != binary.size() || head.keyHash != stableHash(k) || head.binaryHash != stableHash(binary))
        return 0;
    clearGlErrors();
    const GLuint program = glCreateProgram();
    glProgramBinary(program, head.format, binary.data(), static_cast<GLsizei>(binary.size()));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // A refused binary shows as a GL error or as a failed link, so both are checked.
    if (glGetError() != GL_NO_ERROR || !ok) {
        glDeleteProgram(program);
        clearGlErrors();
        return 0;
    }
    return program;
}

void keep(unsigned program, std::string_view key, std::string_view vertex, std::string_view fragment) {
    if (!program) return;
    clearGlErrors();
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::uint32_t>(length) > kMostBinaryBytes) return;
    std::string bytes(sizeof(Header) + static_cast<size_t>(length), '\0');
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &got, &format, bytes.data() + sizeof(Header));
    if (glGetError() != GL_NO_ERROR || got <= 0) return;
    // The driver may write fewer bytes than it announced; the unused tail must go before hashing,
    // since load compares length and hash with the whole rest of the file.
    bytes.resize(sizeof(Header) + static_cast<size_t>(got));
    const std::string k = keyOf(key, vertex, fragment);
    Header head;
    head.format = format;
    head.length = static_cast<std::uint32_t>(got);
    head.keyHash = stableHash(k);
    head.binaryHash = stableHash(std::string_view(bytes).substr(sizeof head));
    std::memcpy(bytes.data(), &head, sizeof head);
    writer().write(pathFor(k), std::move(bytes));
}

void flush() { writer().flush(); }

}  // namespace ProgramCache
