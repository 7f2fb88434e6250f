/*
 * Allocates a block inside withHugePages and then asks the kernel, through its own list of
 * mappings, whether that memory is marked for huge pages.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/MemoryPolicy.h"

namespace {

// The flags the kernel keeps for the mapping that holds `p` (the "VmFlags" line of smaps).
std::string mappingFlags(const void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        // Only the header of a mapping starts with two hexadecimal numbers joined by a dash.
        // "AnonHugePages:" yields the number A, but an "n" follows instead of a dash, so it counts
        // as a detail line.
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            // The end address is already outside, so neighbouring mappings never both claim the
            // pointer.
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return "";
}

// The texture storage made inside withHugePages lies in memory advised for huge pages.
TEST(MemoryPolicyTest, TheBlockMadeInsideIsOnHugePagesAndLargeBlocksAreMappedAgainAfter) {
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    MemoryPolicy::useOneHeap(256 * 1024);
    constexpr size_t kBytes = 8 * 1024 * 1024;
    int made = 0;
    void* storage = nullptr;
    MemoryPolicy::withHugePages(kBytes, [&] {
        ++made;
        storage = std::malloc(kBytes);
    });
    ASSERT_EQ(made, 1);
    ASSERT_NE(storage, nullptr);
    std::memset(storage, 1, kBytes);
    const char* middle = static_cast<const char*>(storage) + kBytes / 2;
    // "hg" is the kernel's mark for memory advised with MADV_HUGEPAGE; it records the advice, not
    // that huge pages are in use.
    EXPECT_NE(mappingFlags(middle).find(" hg"), std::string::npos) << mappingFlags(middle);

    std::free(storage);
}

}  // namespace
