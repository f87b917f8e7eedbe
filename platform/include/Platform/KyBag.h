// Unordered collections that count how often each value was added.
#pragma once

#include <Platform/KyCallBacks.h>

PX_BEGIN_C

typedef KyKeyCallBacks KyBagCallBacks;
typedef KyApplierFunction KyBagApplierFunction;
/// For values that are Kybase objects.
PLEXA_EXPORT extern const KyBagCallBacks kKyTypeBagCallBacks;

/// An empty bag. The callbacks may be NULL; the capacity is only a hint.
PLEXA_EXPORT KyMutableBagRef KyBagCreateMutable(
    KyAllocatorRef inAllocator, KyIndex inCapacity, const KyBagCallBacks* inCallBacks);
/// Queries, which count every occurrence. A NULL bag is empty.
PLEXA_EXPORT KyIndex KyBagGetCount(KyBagRef inBag);
PLEXA_EXPORT KyIndex KyBagGetCountOfValue(KyBagRef inBag, const void* inValue);
/// Add or remove one occurrence, or remove everything.
PLEXA_EXPORT void KyBagAddValue(KyMutableBagRef ioBag, const void* inValue);
PLEXA_EXPORT void KyBagRemoveValue(KyMutableBagRef ioBag, const void* inValue);

PX_END_C
