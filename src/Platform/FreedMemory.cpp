#include "Platform/FreedMemory.h"

// Names the C library, whose allocator the trim is for.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qm {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace qm
