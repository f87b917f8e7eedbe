// Sets: tables of keys without values.

#include "Kybase/Collections/HashTable.h"

#include <Platform/KySet.h>

using namespace Kybase;

struct OpaqueKySet : KyRuntimeBase {
    static constexpr const char* kName = "KySet";

    explicit OpaqueKySet(const HashTable& inTable)
        : fTable(inTable)
    {
    }

    bool Equals(const OpaqueKySet& inOther) const { return fTable.Equals(inOther.fTable); }
    KyHashCode Hash() const { return fTable.Entries().size(); }

    std::string Describe() const
    {
        std::string text = "{ ";
        for (const auto& entry : fTable.Entries())
            text += fTable.KeyCallBacks().Describe(entry.key) + "; ";
        return text + '}';
    }

    HashTable fTable;
};

const KySetCallBacks kKyTypeSetCallBacks = kObjectKeyCallBacks;

KyMutableSetRef KySetCreateMutable(KyAllocatorRef, KyIndex, const KySetCallBacks* inCallBacks)
{
    return New<OpaqueKySet>(HashTable(inCallBacks, {}));
}

KySetRef KySetCreateCopy(KyAllocatorRef inAllocator, KySetRef inSet)
{
    return KySetCreateMutableCopy(inAllocator, 0, inSet);
}

KyMutableSetRef KySetCreateMutableCopy(KyAllocatorRef, KyIndex, KySetRef inSet)
{
    return inSet != nullptr ? New<OpaqueKySet>(inSet->fTable) : nullptr;
}

KyIndex KySetGetCount(KySetRef inSet)
{
    return inSet != nullptr ? inSet->fTable.Entries().size() : 0;
}

Boolean KySetContainsValue(KySetRef inSet, const void* inValue)
{
    return inSet != nullptr && inSet->fTable.Find(inValue) != nullptr;
}

const void* KySetGetValue(KySetRef inSet, const void* inValue)
{
    const HashTable::Entry* entry = inSet != nullptr ? inSet->fTable.Find(inValue) : nullptr;
    return entry != nullptr ? entry->key : nullptr;
}

void KySetGetValues(KySetRef inSet, const void** outValues)
{
    if (inSet != nullptr)
        std::ranges::transform(inSet->fTable.Entries(), outValues, &HashTable::Entry::key);
}

void KySetAddValue(KyMutableSetRef ioSet, const void* inValue)
{
    if (ioSet != nullptr)
        ioSet->fTable.Add(inValue, nullptr);
}

void KySetRemoveValue(KyMutableSetRef ioSet, const void* inValue)
{
    if (ioSet != nullptr)
        ioSet->fTable.Remove(inValue);
}
