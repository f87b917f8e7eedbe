// Autorelease pools.

#include <Platform/AutoreleasePool.h>

#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

/// An object, or the start of a pool.
struct Entry {
    Ref<KyTypeRef> object;
    uintptr_t pool = 0;
};

using Entries = std::vector<Entry>;

/// The thread's entries, made at its first use and deleted as it ends.
thread_local Entries* tEntries = nullptr;

// Tokens are never used again, so that popping a pool which an outer pop has ended does nothing.
thread_local uintptr_t sLastPool = 0;

// As the thread ends. A finalizer that autoreleases meanwhile finds a new list, which is ended in turn.
void DeleteEntries(void* inEntries)
{
    tEntries = nullptr;
    delete static_cast<Entries*>(inEntries);
}

Entries& ThreadEntries()
{
    static const ThreadEndCleanup sCleanup(DeleteEntries);
    if (tEntries != nullptr)
        return *tEntries;
    auto entries = std::make_unique<Entries>();
    sCleanup.Arm(entries.get());
    tEntries = entries.release();
    return *tEntries;
}

}

void* BzPushAutoreleasePool()
try {
    ThreadEntries().push_back({ nullptr, ++sLastPool });
    return reinterpret_cast<void*>(sLastPool);
}
PX_CATCH(nullptr)

void BzPopAutoreleasePool(void* inPool)
try {
    if (inPool == nullptr || tEntries == nullptr)
        return;
    Entries& entries = *tEntries;
    const auto start = std::ranges::find(entries, reinterpret_cast<uintptr_t>(inPool), &Entry::pool);
    if (start == entries.end())
        return;

    // An entry leaves the list before it is released: a finalizer may add more.
    for (const size_t kept = start - entries.begin(); entries.size() > kept;) {
        const Entry last = std::move(entries.back());
        entries.pop_back();
    }
}
PX_CATCH()

KyTypeRef BzAutorelease(KyTypeRef inObject)
try {
    // Taken first, so that it is released if the list cannot take it.
    auto object = Ref<KyTypeRef>::Adopt(inObject);
    ThreadEntries().push_back({ std::move(object) });
    return inObject;
}
PX_CATCH(nullptr)
