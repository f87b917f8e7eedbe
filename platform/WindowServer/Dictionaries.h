// Builders for the small dictionaries that the server hands out.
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

}
