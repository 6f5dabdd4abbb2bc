#include "platform/memoryreuse.h"

#include <malloc.h>

void keepFreedMemoryForReuse()
{
#ifdef M_MMAP_MAX
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}
