// Ordered collections. A range that reaches outside an array is cut to it; an index outside it reads NULL and changes
// nothing.
#pragma once

#include <Platform/KyCallBacks.h>

PX_BEGIN_C

typedef KyValueCallBacks KyArrayCallBacks;
typedef KyApplierFunction KyArrayApplierFunction;
/// For values that are Kybase objects.
PLEXA_EXPORT extern const KyArrayCallBacks kKyTypeArrayCallBacks;

PLEXA_EXPORT KyTypeID KyArrayGetTypeID(void);
/// New arrays. The callbacks may be NULL; the capacity is only a hint.
PLEXA_EXPORT KyArrayRef KyArrayCreate(
    KyAllocatorRef inAllocator, const void* const* inValues, KyIndex inCount, const KyArrayCallBacks* inCallBacks);
PLEXA_EXPORT KyMutableArrayRef KyArrayCreateMutable(
    KyAllocatorRef inAllocator, KyIndex inCapacity, const KyArrayCallBacks* inCallBacks);
/// Shallow copies; NULL for NULL.
PLEXA_EXPORT KyArrayRef KyArrayCreateCopy(KyAllocatorRef inAllocator, KyArrayRef inArray);
PLEXA_EXPORT KyMutableArrayRef KyArrayCreateMutableCopy(
    KyAllocatorRef inAllocator, KyIndex inCapacity, KyArrayRef inArray);
/// The number of values; 0 for NULL.
PLEXA_EXPORT KyIndex KyArrayGetCount(KyArrayRef inArray);
/// Lend values.
PLEXA_EXPORT const void* KyArrayGetValueAtIndex(KyArrayRef inArray, KyIndex inIndex);
PLEXA_EXPORT void KyArrayGetValues(KyArrayRef inArray, KyRange inRange, const void** outValues);
/// Search by the equality callback; an index is kKyNotFound when the value is absent.
PLEXA_EXPORT Boolean KyArrayContainsValue(KyArrayRef inArray, KyRange inRange, const void* inValue);
PLEXA_EXPORT KyIndex KyArrayGetFirstIndexOfValue(KyArrayRef inArray, KyRange inRange, const void* inValue);
/// Edit in place. Values are released only once the array is whole again, so a release callback may use it.
PLEXA_EXPORT void KyArrayAppendValue(KyMutableArrayRef ioArray, const void* inValue);
PLEXA_EXPORT void KyArrayAppendArray(KyMutableArrayRef ioArray, KyArrayRef inOther, KyRange inRange);
PLEXA_EXPORT void KyArrayInsertValueAtIndex(KyMutableArrayRef ioArray, KyIndex inIndex, const void* inValue);
PLEXA_EXPORT void KyArrayRemoveValueAtIndex(KyMutableArrayRef ioArray, KyIndex inIndex);
PLEXA_EXPORT void KyArrayReplaceValues(
    KyMutableArrayRef ioArray, KyRange inRange, const void* const* inValues, KyIndex inCount);

PX_END_C
