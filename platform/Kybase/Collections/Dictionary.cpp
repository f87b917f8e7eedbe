// Dictionaries.

#include "Kybase/Collections/HashTable.h"

#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>

using namespace Kybase;

struct OpaqueKyDictionary : KyRuntimeBase {
    static constexpr const char* kName = "KyDictionary";

    explicit OpaqueKyDictionary(const HashTable& inTable)
        : fTable(inTable)
    {
    }

    bool Equals(const OpaqueKyDictionary& inOther) const { return fTable.Equals(inOther.fTable); }
    KyHashCode Hash() const { return fTable.Entries().size(); }

    std::string Describe() const
    {
        std::string text = "{ ";
        for (const auto& entry : fTable.Entries())
            text += fTable.KeyCallBacks().Describe(entry.key) + " = " + fTable.ValueCallBacks().Describe(entry.value)
                + "; ";
        return text + '}';
    }

    HashTable fTable;
};

namespace {

const void* CopyString(KyAllocatorRef inAllocator, const void* inString)
{
    return KyStringCreateCopy(inAllocator, static_cast<KyStringRef>(inString));
}

std::span<const HashTable::Entry> EntriesOf(KyDictionaryRef inDictionary)
{
    return inDictionary != nullptr ? inDictionary->fTable.Entries() : std::span<const HashTable::Entry>();
}

}

const KyDictionaryKeyCallBacks kKyTypeDictionaryKeyCallBacks = kObjectKeyCallBacks;
const KyDictionaryKeyCallBacks kKyCopyStringDictionaryKeyCallBacks = { 0, CopyString, ReleaseObject, KyCopyDescription,
    KyEqual, KyHash };
const KyDictionaryValueCallBacks kKyTypeDictionaryValueCallBacks = kObjectValueCallBacks;

KyTypeID KyDictionaryGetTypeID()
{
    return TypeIDOf<OpaqueKyDictionary>();
}

KyDictionaryRef KyDictionaryCreate(KyAllocatorRef inAllocator, const void* const* inKeys, const void* const* inValues,
    KyIndex inCount, const KyDictionaryKeyCallBacks* inKeyCallBacks, const KyDictionaryValueCallBacks* inValueCallBacks)
{
    const KyMutableDictionaryRef dictionary =
        KyDictionaryCreateMutable(inAllocator, inCount, inKeyCallBacks, inValueCallBacks);
    for (KyIndex index = 0; index < inCount; ++index)
        dictionary->fTable.Add(inKeys[index], inValues[index]);
    return dictionary;
}

KyMutableDictionaryRef KyDictionaryCreateMutable(KyAllocatorRef, KyIndex,
    const KyDictionaryKeyCallBacks* inKeyCallBacks, const KyDictionaryValueCallBacks* inValueCallBacks)
{
    return New<OpaqueKyDictionary>(HashTable(inKeyCallBacks, inValueCallBacks));
}

KyDictionaryRef KyDictionaryCreateCopy(KyAllocatorRef inAllocator, KyDictionaryRef inDictionary)
{
    return KyDictionaryCreateMutableCopy(inAllocator, 0, inDictionary);
}

KyMutableDictionaryRef KyDictionaryCreateMutableCopy(KyAllocatorRef, KyIndex, KyDictionaryRef inDictionary)
{
    return inDictionary != nullptr ? New<OpaqueKyDictionary>(inDictionary->fTable) : nullptr;
}

KyIndex KyDictionaryGetCount(KyDictionaryRef inDictionary)
{
    return EntriesOf(inDictionary).size();
}

Boolean KyDictionaryGetValueIfPresent(KyDictionaryRef inDictionary, const void* inKey, const void** outValue)
{
    const HashTable::Entry* entry = inDictionary != nullptr ? inDictionary->fTable.Find(inKey) : nullptr;
    if (entry != nullptr && outValue != nullptr)
        *outValue = entry->value;
    return entry != nullptr;
}

const void* KyDictionaryGetValue(KyDictionaryRef inDictionary, const void* inKey)
{
    const void* value = nullptr;
    KyDictionaryGetValueIfPresent(inDictionary, inKey, &value);
    return value;
}

Boolean KyDictionaryContainsKey(KyDictionaryRef inDictionary, const void* inKey)
{
    return KyDictionaryGetValueIfPresent(inDictionary, inKey, nullptr);
}

void KyDictionaryGetKeysAndValues(KyDictionaryRef inDictionary, const void** outKeys, const void** outValues)
{
    for (const auto& entry : EntriesOf(inDictionary)) {
        if (outKeys != nullptr)
            *outKeys++ = entry.key;
        if (outValues != nullptr)
            *outValues++ = entry.value;
    }
}

void KyDictionaryApplyFunction(KyDictionaryRef inDictionary, KyDictionaryApplierFunction inFunction, void* inContext)
{
    if (const auto dictionary = Retained(inDictionary))
        dictionary->fTable.ForEach([&](const auto& inEntry) { inFunction(inEntry.key, inEntry.value, inContext); });
}

void KyDictionarySetValue(KyMutableDictionaryRef ioDictionary, const void* inKey, const void* inValue)
{
    if (ioDictionary != nullptr)
        ioDictionary->fTable.Set(inKey, inValue);
}

void KyDictionaryRemoveValue(KyMutableDictionaryRef ioDictionary, const void* inKey)
{
    if (ioDictionary != nullptr)
        ioDictionary->fTable.Remove(inKey);
}

void KyDictionaryRemoveAllValues(KyMutableDictionaryRef ioDictionary)
{
    if (ioDictionary != nullptr)
        ioDictionary->fTable.Clear();
}
