// Collections of values found by key.
#pragma once

#include <Platform/KyCallBacks.h>

PX_BEGIN_C

typedef KyKeyCallBacks KyDictionaryKeyCallBacks;
typedef KyValueCallBacks KyDictionaryValueCallBacks;
typedef KyRetainCallBack KyDictionaryRetainCallBack;
typedef KyReleaseCallBack KyDictionaryReleaseCallBack;
typedef void (*KyDictionaryApplierFunction)(const void* inKey, const void* inValue, void* inContext);
/// For keys and values that are Kybase objects, and for string keys that are copied as they go in.
PLEXA_EXPORT extern const KyDictionaryKeyCallBacks kKyTypeDictionaryKeyCallBacks;
PLEXA_EXPORT extern const KyDictionaryKeyCallBacks kKyCopyStringDictionaryKeyCallBacks;
PLEXA_EXPORT extern const KyDictionaryValueCallBacks kKyTypeDictionaryValueCallBacks;

PLEXA_EXPORT KyTypeID KyDictionaryGetTypeID(void);
/// New dictionaries. The callbacks may be NULL; the capacity is only a hint.
PLEXA_EXPORT KyDictionaryRef KyDictionaryCreate(KyAllocatorRef inAllocator, const void* const* inKeys,
    const void* const* inValues, KyIndex inCount, const KyDictionaryKeyCallBacks* inKeyCallBacks,
    const KyDictionaryValueCallBacks* inValueCallBacks);
PLEXA_EXPORT KyMutableDictionaryRef KyDictionaryCreateMutable(KyAllocatorRef inAllocator, KyIndex inCapacity,
    const KyDictionaryKeyCallBacks* inKeyCallBacks, const KyDictionaryValueCallBacks* inValueCallBacks);
/// Shallow copies; NULL for NULL.
PLEXA_EXPORT KyDictionaryRef KyDictionaryCreateCopy(KyAllocatorRef inAllocator, KyDictionaryRef inDictionary);
PLEXA_EXPORT KyMutableDictionaryRef KyDictionaryCreateMutableCopy(
    KyAllocatorRef inAllocator, KyIndex inCapacity, KyDictionaryRef inDictionary);
/// Queries. A NULL dictionary is empty, and every output may be NULL.
PLEXA_EXPORT KyIndex KyDictionaryGetCount(KyDictionaryRef inDictionary);
PLEXA_EXPORT const void* KyDictionaryGetValue(KyDictionaryRef inDictionary, const void* inKey);
PLEXA_EXPORT Boolean KyDictionaryGetValueIfPresent(
    KyDictionaryRef inDictionary, const void* inKey, const void** outValue);
PLEXA_EXPORT Boolean KyDictionaryContainsKey(KyDictionaryRef inDictionary, const void* inKey);
PLEXA_EXPORT void KyDictionaryGetKeysAndValues(
    KyDictionaryRef inDictionary, const void** outKeys, const void** outValues);
/// Calls a function with each pair. The function may change the dictionary: pairs that it removes are skipped.
PLEXA_EXPORT void KyDictionaryApplyFunction(
    KyDictionaryRef inDictionary, KyDictionaryApplierFunction inFunction, void* inContext);
PLEXA_EXPORT void KyDictionarySetValue(KyMutableDictionaryRef ioDictionary, const void* inKey, const void* inValue);
/// Remove pairs, and then release them.
PLEXA_EXPORT void KyDictionaryRemoveValue(KyMutableDictionaryRef ioDictionary, const void* inKey);
PLEXA_EXPORT void KyDictionaryRemoveAllValues(KyMutableDictionaryRef ioDictionary);

PX_END_C
