// The pool that an event loop keeps around each event, for what the object framework autoreleases meanwhile.
#pragma once

#include <Platform/AutoreleasePool.h>

inline void* PxPushAutoreleasePool()
{
    return BzPushAutoreleasePool();
}

inline void PxPopAutoreleasePool(void** ioPool)
{
    BzPopAutoreleasePool(*ioPool);
    *ioPool = nullptr;
}

class [[nodiscard]] ScopedAutoreleasePool {
public:
    ScopedAutoreleasePool() = default;
    ScopedAutoreleasePool(const ScopedAutoreleasePool&) = delete;
    ~ScopedAutoreleasePool() { PxPopAutoreleasePool(&fPool); }

private:
    void* fPool = PxPushAutoreleasePool();
};
