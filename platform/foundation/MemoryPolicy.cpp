#include "platform/foundation/MemoryPolicy.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoryPolicy {

namespace {
// glibc's own thresholds until useOneHeap: setting either stops it from moving them itself.
constexpr std::size_t kDefaultThreshold = 128 * 1024;
std::size_t g_largeBlock = kDefaultThreshold;
constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
// What the maker may put before its block in the region (a driver aligning its storage).
constexpr std::size_t kSlack = 64 * 1024;
}  // namespace

void useOneHeap(std::size_t largeBlock) {
#if defined(__GLIBC__)
    g_largeBlock = largeBlock;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(largeBlock));
#else
    (void)largeBlock;
#endif
}

void withHugePages(std::size_t bytes, const std::function<void()>& make) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    // The block comes from the heap's top, not a mapping of its own: a free region there is made
    // first, advised, and left in the heap for it (the trim threshold keeps it from going back).
    // Only the huge pages that lie wholly inside where the block will be are advised, so none
    // holds memory outside it.
    const std::size_t region = bytes + kSlack;
    const int above = static_cast<int>(region + kHugePage);
    mallopt(M_MMAP_THRESHOLD, above);
    mallopt(M_TRIM_THRESHOLD, above);
    if (void* p = std::malloc(region)) {
        const auto start = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t from = (start + kSlack + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t to = (start + bytes) & ~(kHugePage - 1);
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
        std::free(p);
    }
    make();
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kDefaultThreshold));
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(g_largeBlock));
    // What the block left of the region goes back to the system with the next free (the trim
    // threshold is glibc's own again).
#else
    (void)bytes;
    make();
#endif
}

}  // namespace MemoryPolicy
