// A library with thread-local data of its own, which each thread gets from the heap at its first use once the library
// is loaded by path.

#include <Platform/Base.h>

static _Thread_local void* sSlots[2];

/// This thread's slots.
PLEXA_EXPORT void** ThreadLocalSlots(void)
{
    return sSlots;
}
