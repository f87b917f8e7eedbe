// Autorelease pools.

#include <Platform/AutoreleasePool.h>

#include "Support/CallGuard.h"
#include "Support/Ref.h"

#include <algorithm>
#include <vector>

namespace {

/// An object, or the start of a pool.
struct Entry {
    Ref<KyTypeRef> object;
    uintptr_t pool = 0;
};

thread_local std::vector<Entry> sEntries;

// Tokens are never used again, so that popping a pool which an outer pop has ended does nothing.
thread_local uintptr_t sLastPool = 0;

}

void* BzPushAutoreleasePool()
try {
    sEntries.push_back({ nullptr, ++sLastPool });
    return reinterpret_cast<void*>(sLastPool);
}
PX_CATCH(nullptr)

void BzPopAutoreleasePool(void* inPool)
try {
    const auto start = std::ranges::find(sEntries, reinterpret_cast<uintptr_t>(inPool), &Entry::pool);
    if (inPool == nullptr || start == sEntries.end())
        return;

    // An entry leaves the list before it is released: a finalizer may add more.
    for (const size_t kept = start - sEntries.begin(); sEntries.size() > kept;) {
        const Entry last = std::move(sEntries.back());
        sEntries.pop_back();
    }
}
PX_CATCH()

KyTypeRef BzAutorelease(KyTypeRef inObject)
try {
    sEntries.push_back({ Ref<KyTypeRef>::Adopt(inObject) });
    return inObject;
}
PX_CATCH(nullptr)
