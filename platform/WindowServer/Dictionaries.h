// Making and reading the small dictionaries that the server exchanges with its clients.
#pragma once

#include "Support/Ref.h"

#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>

#include <initializer_list>

namespace WindowServer {

inline Ref<KyNumberRef> MakeNumber(SInt32 inValue)
{
    return Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &inValue));
}

inline Ref<KyMutableDictionaryRef> MakeDictionary(
    std::initializer_list<std::pair<KyStringRef, KyTypeRef>> inEntries = {})
{
    auto dictionary = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    for (const auto& [key, value] : inEntries)
        KyDictionarySetValue(dictionary, key, value);
    return dictionary;
}

/// Null unless the object is a dictionary that has the key.
inline KyTypeRef ValueIn(KyTypeRef inObject, KyStringRef inKey)
{
    return KyGetTypeID(inObject) == KyDictionaryGetTypeID()
        ? KyDictionaryGetValue(static_cast<KyDictionaryRef>(inObject), inKey)
        : nullptr;
}

/// 0 unless there is a number under the key.
inline SInt32 NumberIn(KyTypeRef inObject, KyStringRef inKey)
{
    SInt32 result = 0;
    if (const KyTypeRef value = ValueIn(inObject, inKey); KyGetTypeID(value) == KyNumberGetTypeID())
        KyNumberGetValue(static_cast<KyNumberRef>(value), kKyNumberSInt32Type, &result);
    return result;
}

}
