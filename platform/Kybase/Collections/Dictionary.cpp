// Dictionaries.

#include "Kybase/Collections/HashTable.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>

using namespace Kybase;

// Puts a HashTable behind a dictionary object and its C functions. Lookups read a null dictionary
// as empty, and changes to a null dictionary do nothing. The creators of fixed and of mutable
// dictionaries make the same object, and only the type of the returned reference differs. Keys and
// values are retained and released by the table, through the callbacks given at creation, and
// copies take over those callbacks.
struct OpaqueKyDictionary : KyRuntimeBase {
    static constexpr const char* kName = "KyDictionary";

    explicit OpaqueKyDictionary(const HashTable& inTable)
        : fTable(inTable)
    {
    }

    bool Equals(const OpaqueKyDictionary& inOther) const { return fTable.Equals(inOther.fTable); }
    // Equal dictionaries have equal counts, so the count is a valid hash, though dictionaries of
    // the same size all collide.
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

// Stands in as the retain callback for keys: the table stores the pointer returned here, not the
// client's, and gives the copy up through ReleaseObject.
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
try {
    return TypeIDOf<OpaqueKyDictionary>();
}
PX_CATCH(KyTypeID {})

KyDictionaryRef KyDictionaryCreate(KyAllocatorRef inAllocator, const void* const* inKeys, const void* const* inValues,
    KyIndex inCount, const KyDictionaryKeyCallBacks* inKeyCallBacks, const KyDictionaryValueCallBacks* inValueCallBacks)
try {
    const KyMutableDictionaryRef dictionary =
        KyDictionaryCreateMutable(inAllocator, inCount, inKeyCallBacks, inValueCallBacks);
    if (dictionary == nullptr)
        return nullptr;
    // A pair that memory runs short for lets the dictionary go, with the pairs added before it.
    ScopeExit release([dictionary] { KyRelease(dictionary); });
    // Add skips a key that is already present, so the first of two equal keys wins: keys a, a with
    // values 1, 2 give a = 1. With a count of zero the arrays are not read.
    for (KyIndex index = 0; index < inCount; ++index)
        dictionary->fTable.Add(inKeys[index], inValues[index]);
    // Only a complete dictionary is kept. Without this the guard would release the one being
    // returned.
    release.Dismiss();
    return dictionary;
}
PX_CATCH(nullptr)

KyMutableDictionaryRef KyDictionaryCreateMutable(KyAllocatorRef, KyIndex,
    const KyDictionaryKeyCallBacks* inKeyCallBacks, const KyDictionaryValueCallBacks* inValueCallBacks)
try {
    // Null callbacks turn into empty ones, under which keys are told apart by address and nothing
    // is retained.
    return New<OpaqueKyDictionary>(HashTable(inKeyCallBacks, inValueCallBacks));
}
PX_CATCH(nullptr)

KyDictionaryRef KyDictionaryCreateCopy(KyAllocatorRef inAllocator, KyDictionaryRef inDictionary)
try {
    return KyDictionaryCreateMutableCopy(inAllocator, 0, inDictionary);
}
PX_CATCH(nullptr)

KyMutableDictionaryRef KyDictionaryCreateMutableCopy(KyAllocatorRef, KyIndex, KyDictionaryRef inDictionary)
try {
    // The table's copy constructor adds each entry anew, so the copy holds its own references to
    // the keys and values.
    return inDictionary != nullptr ? New<OpaqueKyDictionary>(inDictionary->fTable) : nullptr;
}
PX_CATCH(nullptr)

KyIndex KyDictionaryGetCount(KyDictionaryRef inDictionary)
try {
    return EntriesOf(inDictionary).size();
}
PX_CATCH(KyIndex {})

Boolean KyDictionaryGetValueIfPresent(KyDictionaryRef inDictionary, const void* inKey, const void** outValue)
try {
    const HashTable::Entry* entry = inDictionary != nullptr ? inDictionary->fTable.Find(inKey) : nullptr;
    // When the key is absent, the caller's variable keeps what it held.
    if (entry != nullptr && outValue != nullptr)
        *outValue = entry->value;
    // The result depends on the entry and not on its value, so a key stored with a null value
    // counts as present.
    return entry != nullptr;
}
PX_CATCH(false)

const void* KyDictionaryGetValue(KyDictionaryRef inDictionary, const void* inKey)
try {
    const void* value = nullptr;
    // Null is returned both for an absent key and for a stored null. KyDictionaryGetValueIfPresent
    // tells the two apart.
    KyDictionaryGetValueIfPresent(inDictionary, inKey, &value);
    return value;
}
PX_CATCH(nullptr)

Boolean KyDictionaryContainsKey(KyDictionaryRef inDictionary, const void* inKey)
try {
    return KyDictionaryGetValueIfPresent(inDictionary, inKey, nullptr);
}
PX_CATCH(false)

void KyDictionaryGetKeysAndValues(KyDictionaryRef inDictionary, const void** outKeys, const void** outValues)
try {
    // Each array that is passed needs room for KyDictionaryGetCount pointers. Both are filled in
    // the same order, so equal positions belong to one pair.
    for (const auto& entry : EntriesOf(inDictionary)) {
        if (outKeys != nullptr)
            *outKeys++ = entry.key;
        if (outValues != nullptr)
            *outValues++ = entry.value;
    }
}
PX_CATCH()

void KyDictionaryApplyFunction(KyDictionaryRef inDictionary, KyDictionaryApplierFunction inFunction, void* inContext)
try {
    // The function may release the dictionary or change it. The extra reference keeps it alive
    // until the walk ends, and ForEach goes over a snapshot, passing over entries removed
    // meanwhile.
    if (const auto dictionary = Retained(inDictionary))
        dictionary->fTable.ForEach([&](const auto& inEntry) { inFunction(inEntry.key, inEntry.value, inContext); });
}
PX_CATCH()

void KyDictionarySetValue(KyMutableDictionaryRef ioDictionary, const void* inKey, const void* inValue)
try {
    if (ioDictionary != nullptr)
        ioDictionary->fTable.Set(inKey, inValue);
}
PX_CATCH()

void KyDictionaryRemoveValue(KyMutableDictionaryRef ioDictionary, const void* inKey)
try {
    if (ioDictionary != nullptr)
        ioDictionary->fTable.Remove(inKey);
}
PX_CATCH()

void KyDictionaryRemoveAllValues(KyMutableDictionaryRef ioDictionary)
try {
    if (ioDictionary != nullptr)
        ioDictionary->fTable.Clear();
}
PX_CATCH()
