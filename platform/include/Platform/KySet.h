// Unordered collections of distinct values.
#pragma once

#include <Platform/KyCallBacks.h>

PX_BEGIN_C

typedef KyKeyCallBacks KySetCallBacks;
typedef KyApplierFunction KySetApplierFunction;
/// For values that are Kybase objects.
PLEXA_EXPORT extern const KySetCallBacks kKyTypeSetCallBacks;

/// New sets and shallow copies. The callbacks may be NULL; the capacity is only a hint.
PLEXA_EXPORT KyMutableSetRef KySetCreateMutable(
    KyAllocatorRef inAllocator, KyIndex inCapacity, const KySetCallBacks* inCallBacks);
PLEXA_EXPORT KySetRef KySetCreateCopy(KyAllocatorRef inAllocator, KySetRef inSet);
PLEXA_EXPORT KyMutableSetRef KySetCreateMutableCopy(KyAllocatorRef inAllocator, KyIndex inCapacity, KySetRef inSet);
/// Queries. A NULL set is empty; GetValue lends the member that equals inValue.
PLEXA_EXPORT KyIndex KySetGetCount(KySetRef inSet);
PLEXA_EXPORT Boolean KySetContainsValue(KySetRef inSet, const void* inValue);
PLEXA_EXPORT const void* KySetGetValue(KySetRef inSet, const void* inValue);
PLEXA_EXPORT void KySetGetValues(KySetRef inSet, const void** outValues);
/// Add keeps an equal member; Set replaces it.
PLEXA_EXPORT void KySetAddValue(KyMutableSetRef ioSet, const void* inValue);
/// Remove members, and then release them.
PLEXA_EXPORT void KySetRemoveValue(KyMutableSetRef ioSet, const void* inValue);

PX_END_C
