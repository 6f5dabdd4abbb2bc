#include "platform/memoryreuse.h"

#include <malloc.h>

void keepFreedMemoryForReuse()
{
#ifdef M_MMAP_MAX
    // Worker threads would each get an arena of their own, made of mmapped
    // heaps that go back to the kernel: one arena keeps the reuse for them.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}
