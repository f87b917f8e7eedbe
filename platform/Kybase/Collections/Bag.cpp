// Bags: tables from a value to the number of its occurrences.

#include "Kybase/Collections/HashTable.h"

#include <Platform/KyBag.h>

using namespace Kybase;

// Counts how often each value occurs: the table holds one entry for each distinct value, with its
// count stored directly in the entry's value pointer. Adding and removing both go through
// ChangeCount, which updates fTotal along with the count. Equality compares the tables, and the
// hash is the total.
struct OpaqueKyBag : KyRuntimeBase {
    static constexpr const char* kName = "KyBag";

    explicit OpaqueKyBag(const KyBagCallBacks* inCallBacks)
        : fCounts(inCallBacks, {})
    {
    }

    // Counts have no equal callback, so they compare as bare pointers, which here means as
    // numbers.
    bool Equals(const OpaqueKyBag& inOther) const { return fCounts.Equals(inOther.fCounts); }
    KyHashCode Hash() const { return fTotal; }

    HashTable fCounts;
    KyIndex fTotal = 0;
};

namespace {

KyIndex CountOf(const HashTable::Entry& inEntry)
{
    return reinterpret_cast<KyIndex>(inEntry.value);
}

void ChangeCount(KyMutableBagRef ioBag, const void* inValue, KyIndex inChange)
{
    const KyIndex count = KyBagGetCountOfValue(ioBag, inValue) + inChange;
    // Removing an absent value gives 0 - 1 = -1, and nothing changes.
    if (ioBag == nullptr || count < 0)
        return;
    ioBag->fTotal += inChange;
    // A count of zero takes the entry out, so that equal bags have equally many entries.
    if (count > 0)
        ioBag->fCounts.Set(inValue, reinterpret_cast<const void*>(count));
    else
        ioBag->fCounts.Remove(inValue);
}

}

const KyBagCallBacks kKyTypeBagCallBacks = kObjectKeyCallBacks;

KyMutableBagRef KyBagCreateMutable(KyAllocatorRef, KyIndex, const KyBagCallBacks* inCallBacks)
{
    return New<OpaqueKyBag>(inCallBacks);
}

KyIndex KyBagGetCount(KyBagRef inBag)
{
    return inBag != nullptr ? inBag->fTotal : 0;
}

KyIndex KyBagGetCountOfValue(KyBagRef inBag, const void* inValue)
{
    const HashTable::Entry* entry = inBag != nullptr ? inBag->fCounts.Find(inValue) : nullptr;
    return entry != nullptr ? CountOf(*entry) : 0;
}

void KyBagAddValue(KyMutableBagRef ioBag, const void* inValue)
{
    ChangeCount(ioBag, inValue, 1);
}

void KyBagRemoveValue(KyMutableBagRef ioBag, const void* inValue)
{
    ChangeCount(ioBag, inValue, -1);
}
