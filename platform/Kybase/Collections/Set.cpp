// Sets: tables of keys without values.

#include "Kybase/Collections/HashTable.h"
#include "Support/CallGuard.h"

#include <Platform/KySet.h>

using namespace Kybase;

// Puts a HashTable behind a set object, with the members as keys and null as each entry's value.
// The functions check for a null set and then leave the work to the table, which compares, retains
// and releases members through the client's callbacks. Copies take the source's callbacks along
// with its members.
struct OpaqueKySet : KyRuntimeBase {
    static constexpr const char* kName = "KySet";

    explicit OpaqueKySet(const HashTable& inTable)
        : fTable(inTable)
    {
    }

    bool Equals(const OpaqueKySet& inOther) const { return fTable.Equals(inOther.fTable); }
    // Equal sets have equal counts, so the count may serve as the hash.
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
try {
    // The empty value callbacks leave the null values alone: nothing is retained, and any two of
    // them are equal.
    return New<OpaqueKySet>(HashTable(inCallBacks, {}));
}
PX_CATCH(nullptr)

KySetRef KySetCreateCopy(KyAllocatorRef inAllocator, KySetRef inSet)
try {
    return KySetCreateMutableCopy(inAllocator, 0, inSet);
}
PX_CATCH(nullptr)

KyMutableSetRef KySetCreateMutableCopy(KyAllocatorRef, KyIndex, KySetRef inSet)
try {
    return inSet != nullptr ? New<OpaqueKySet>(inSet->fTable) : nullptr;
}
PX_CATCH(nullptr)

KyIndex KySetGetCount(KySetRef inSet)
try {
    return inSet != nullptr ? inSet->fTable.Entries().size() : 0;
}
PX_CATCH(KyIndex {})

Boolean KySetContainsValue(KySetRef inSet, const void* inValue)
try {
    return inSet != nullptr && inSet->fTable.Find(inValue) != nullptr;
}
PX_CATCH(false)

const void* KySetGetValue(KySetRef inSet, const void* inValue)
try {
    const HashTable::Entry* entry = inSet != nullptr ? inSet->fTable.Find(inValue) : nullptr;
    // This is the member that the set holds, which may be another object than the equal one passed
    // in.
    return entry != nullptr ? entry->key : nullptr;
}
PX_CATCH(nullptr)

void KySetGetValues(KySetRef inSet, const void** outValues)
try {
    // The caller's array needs room for KySetGetCount pointers.
    if (inSet != nullptr)
        std::ranges::transform(inSet->fTable.Entries(), outValues, &HashTable::Entry::key);
}
PX_CATCH()

void KySetAddValue(KyMutableSetRef ioSet, const void* inValue)
try {
    // Adding a value equal to a member keeps the old member and does not retain the new one.
    if (ioSet != nullptr)
        ioSet->fTable.Add(inValue, nullptr);
}
PX_CATCH()

void KySetRemoveValue(KyMutableSetRef ioSet, const void* inValue)
try {
    if (ioSet != nullptr)
        ioSet->fTable.Remove(inValue);
}
PX_CATCH()
