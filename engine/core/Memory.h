#pragma once
// How much memory the device gives an app, and handing freed memory back to the system.
#include <cstddef>

namespace engine {

// The device's memory class in MiB (what the host reports an app should stay within, like
// Android's ActivityManager.getMemoryClass); 0 when not told. Set before launching.
void setMemoryClassMb(int mb);
int memoryClassMb();

// Large blocks (decoded pictures, frames) each get their own mapping from now on, so that
// freeing one gives its pages back at once instead of leaving them in the heap. Call once at
// start-up, before the first picture.
void keepLargeBlocksApart();
// Gives the free pages the allocator still holds back to the system (after a purge).
void returnFreedMemory();

}  // namespace engine
