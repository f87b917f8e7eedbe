// Short ways to make and to walk the collections of objects that the platform passes around.
#pragma once

#include "Kybase/Strings.h"

#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>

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
    using Pairs = std::vector<std::pair<KyTypeRef, KyTypeRef>>;
    Pairs pairs;
    KyDictionaryApplyFunction(
        inDictionary,
        [](KyTypeRef inKey, KyTypeRef inValue, void* ioPairs) {
            static_cast<Pairs*>(ioPairs)->emplace_back(inKey, inValue);
        },
        &pairs);
    return pairs;
}

}
