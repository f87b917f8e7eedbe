// Unordered collections of distinct values.
#pragma once

#include <Platform/KyCallBacks.h>

PX_BEGIN_C

typedef KyKeyCallBacks KySetCallBacks;
typedef KyApplierFunction KySetApplierFunction;
/// For values that are Kybase objects.
PLEXA_EXPORT extern const KySetCallBacks kKyTypeSetCallBacks;

PLEXA_EXPORT KyTypeID KySetGetTypeID(void);
/// New sets and shallow copies. The callbacks may be NULL; the capacity is only a hint.
PLEXA_EXPORT KySetRef KySetCreate(
    KyAllocatorRef inAllocator, const void* const* inValues, KyIndex inCount, const KySetCallBacks* inCallBacks);
PLEXA_EXPORT KyMutableSetRef KySetCreateMutable(
    KyAllocatorRef inAllocator, KyIndex inCapacity, const KySetCallBacks* inCallBacks);
PLEXA_EXPORT KySetRef KySetCreateCopy(KyAllocatorRef inAllocator, KySetRef inSet);
PLEXA_EXPORT KyMutableSetRef KySetCreateMutableCopy(KyAllocatorRef inAllocator, KyIndex inCapacity, KySetRef inSet);
/// Queries. A NULL set is empty; GetValue lends the member that equals inValue.
PLEXA_EXPORT KyIndex KySetGetCount(KySetRef inSet);
PLEXA_EXPORT Boolean KySetContainsValue(KySetRef inSet, const void* inValue);
PLEXA_EXPORT const void* KySetGetValue(KySetRef inSet, const void* inValue);
PLEXA_EXPORT void KySetGetValues(KySetRef inSet, const void** outValues);
/// Calls a function with each member. The function may change the set: members that it removes are skipped.
PLEXA_EXPORT void KySetApplyFunction(KySetRef inSet, KySetApplierFunction inFunction, void* inContext);
/// Add keeps an equal member; Set replaces it.
PLEXA_EXPORT void KySetAddValue(KyMutableSetRef ioSet, const void* inValue);
PLEXA_EXPORT void KySetSetValue(KyMutableSetRef ioSet, const void* inValue);
/// Remove members, and then release them.
PLEXA_EXPORT void KySetRemoveValue(KyMutableSetRef ioSet, const void* inValue);
PLEXA_EXPORT void KySetRemoveAllValues(KyMutableSetRef ioSet);

PX_END_C
