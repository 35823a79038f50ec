#include "engine/core/Memory.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
std::atomic<int> memoryClass{0};
// Above this a block is mapped on its own (glibc would otherwise raise its threshold to the
// largest block freed so far, and pictures would then stay in the heap after being freed).
constexpr int kOwnMappingBytes = 256 * 1024;
}  // namespace

void setMemoryClassMb(int mb) { memoryClass = mb > 0 ? mb : 0; }
int memoryClassMb() { return memoryClass; }

void keepLargeBlocksApart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
