#pragma once
// How the process's heap hands out memory (glibc; elsewhere these do nothing but run what they
// are given).
#include <cstddef>
#include <functional>

namespace MemoryPolicy {

// One heap for every thread (the rasteriser's threads and the decoders would each keep an arena
// of their own), and blocks of `largeBlock` bytes and more mapped on their own, so that freeing
// one gives its memory back instead of raising the threshold and leaving the next ones in the
// heap for good. Set by the executable before any thread starts.
void useOneHeap(std::size_t largeBlock);

// Runs make(), whose one large block of about `bytes` (a texture's storage, which the GL driver
// fills with zeros as it makes it) comes from heap memory advised for transparent huge pages:
// filling 16 MiB then takes eight page faults instead of four thousand, and so does giving it
// back at exit. Blocks made after it are placed as before. For a block kept for long: being in
// the heap, once freed its memory stays with the process.
void withHugePages(std::size_t bytes, const std::function<void()>& make);

}  // namespace MemoryPolicy
