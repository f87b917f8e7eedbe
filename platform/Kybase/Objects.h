// Short ways to make and to walk the collections of objects that the platform passes around.
#pragma once

#include "Kybase/Strings.h"

#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>

#include <new>
#include <span>
#include <vector>

namespace Kybase {

inline Ref<KyMutableArrayRef> MakeArray()
{
    return Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
}

inline Ref<KyMutableDictionaryRef> MakeDictionary()
{
    return Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
}

/// An object that a call made, adopted, or a throw: where only memory keeps the call from making one, none must not
/// pass for a value.
template<typename Reference>
Ref<Reference> Made(Reference inObject)
{
    if (inObject == nullptr)
        throw std::bad_alloc();
    return Adopted(inObject);
}

/// Appends a value, or throws when memory runs out: the array itself tells of that only by not growing.
inline void AppendOrThrow(KyMutableArrayRef ioArray, KyTypeRef inValue)
{
    const KyIndex count = KyArrayGetCount(ioArray);
    KyArrayAppendValue(ioArray, inValue);
    if (KyArrayGetCount(ioArray) == count)
        throw std::bad_alloc();
}

/// Sets a value, or throws when memory runs out: the dictionary itself tells of that only by not holding it.
inline void SetOrThrow(KyMutableDictionaryRef ioDictionary, KyTypeRef inKey, KyTypeRef inValue)
{
    KyDictionarySetValue(ioDictionary, inKey, inValue);
    if (!KyDictionaryContainsKey(ioDictionary, inKey) || KyDictionaryGetValue(ioDictionary, inKey) != inValue)
        throw std::bad_alloc();
}

inline KyArrayRef AsArray(KyTypeRef inObject)
{
    return As<KyArrayRef>(inObject, KyArrayGetTypeID());
}

inline KyDictionaryRef AsDictionary(KyTypeRef inObject)
{
    return As<KyDictionaryRef>(inObject, KyDictionaryGetTypeID());
}

inline std::span<const UInt8> DataBytes(KyDataRef inData)
{
    return { KyDataGetBytePtr(inData), ToSize(KyDataGetLength(inData)) };
}

/// The values of an array, lent; none for null.
inline std::vector<KyTypeRef> ValuesOf(KyArrayRef inArray)
{
    std::vector<KyTypeRef> values(KyArrayGetCount(inArray));
    KyArrayGetValues(inArray, KyRangeMake(0, values.size()), values.data());
    return values;
}

/// The keys and values of a dictionary, lent; none for null.
inline std::vector<std::pair<KyTypeRef, KyTypeRef>> PairsOf(KyDictionaryRef inDictionary)
{
    const auto count = ToSize(KyDictionaryGetCount(inDictionary));
    std::vector<KyTypeRef> keys(count), values(count);
    KyDictionaryGetKeysAndValues(inDictionary, keys.data(), values.data());
    std::vector<std::pair<KyTypeRef, KyTypeRef>> pairs(count);
    for (size_t index = 0; index < count; ++index)
        pairs[index] = { keys[index], values[index] };
    return pairs;
}

}
