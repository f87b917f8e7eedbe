// An open-addressed index over a dense list of entries.

#include "Kybase/Collections/HashTable.h"

#include <bit>

namespace Kybase {

namespace {

constexpr size_t kFewestSlots = 8;
// Spreads addresses and small integers, which serve as their own hashes, over the high bits.
constexpr UInt64 kGoldenRatio = 0x9E3779B97F4A7C15;

}

HashTable::HashTable(const CallBacks& inKeys, const CallBacks& inValues)
    : fKeys(inKeys)
    , fValues(inValues)
{
}

// Made through the other constructor, so that a copy cut short by memory is destroyed, and lets go of what it took.
HashTable::HashTable(const HashTable& inOther)
    : HashTable(inOther.fKeys, inOther.fValues)
{
    for (const Entry& entry : inOther.fEntries)
        Add(entry.key, entry.value);
}

size_t HashTable::HomeSlot(KyHashCode inHash) const
{
    return (inHash * kGoldenRatio) >> (std::countl_zero(UInt64 { fSlots.size() }) + 1);
}

template<typename Predicate>
const HashTable::Entry* HashTable::Probe(KyHashCode inHash, Predicate inMatches) const
{
    if (fEntries.empty())
        return nullptr;
    for (size_t slot = HomeSlot(inHash); fSlots[slot] != kEmptySlot; slot = NextSlot(slot)) {
        const Entry& entry = fEntries[fSlots[slot]];
        if (entry.hash == inHash && inMatches(entry.key))
            return &entry;
    }
    return nullptr;
}

const HashTable::Entry* HashTable::Find(const void* inKey, KyHashCode inHash) const
{
    return Probe(inHash, [&](const void* inOther) { return fKeys.Equal(inOther, inKey); });
}

// The key may have been freed, so only its address is looked at.
const HashTable::Entry* HashTable::FindIdentical(const Entry& inEntry) const
{
    return Probe(inEntry.hash, [&](const void* inOther) { return inOther == inEntry.key; });
}

size_t HashTable::SlotHolding(UInt32 inIndex, KyHashCode inHash) const
{
    size_t slot = HomeSlot(inHash);
    while (fSlots[slot] != inIndex)
        slot = NextSlot(slot);
    return slot;
}

bool HashTable::Equals(const HashTable& inOther) const
{
    if (fEntries.size() != inOther.fEntries.size() || !fKeys.ComparesLike(inOther.fKeys)
        || !fValues.ComparesLike(inOther.fValues))
        return false;
    return std::ranges::all_of(fEntries, [&](const Entry& inEntry) {
        const Entry* other = inOther.Find(inEntry.key);
        return other != nullptr && fValues.Equal(inEntry.value, other->value);
    });
}

void HashTable::Append(const void* inKey, const void* inValue, KyHashCode inHash)
{
    // Room comes first, so that running out of memory leaves the table, the key and the value as they were.
    if (fEntries.size() == fEntries.capacity())
        fEntries.reserve(std::max<size_t>(fEntries.capacity() * 2, 1));
    decltype(fSlots) grown;
    if ((fEntries.size() + 1) * 2 > fSlots.size())
        grown.assign(std::max(fSlots.size() * 2, kFewestSlots), kEmptySlot);
    fEntries.push_back({ fKeys.Retain(inKey), fValues.Retain(inValue), inHash });
    size_t firstUnplaced = fEntries.size() - 1;
    if (!grown.empty()) {
        fSlots = std::move(grown);
        firstUnplaced = 0;
    }
    for (size_t index = firstUnplaced; index < fEntries.size(); ++index)
        fSlots[SlotHolding(kEmptySlot, fEntries[index].hash)] = index;
}

void HashTable::Add(const void* inKey, const void* inValue)
{
    const KyHashCode hash = fKeys.Hash(inKey);
    if (Find(inKey, hash) == nullptr)
        Append(inKey, inValue, hash);
}

void HashTable::Set(const void* inKey, const void* inValue)
{
    const KyHashCode hash = fKeys.Hash(inKey);
    if (const Entry* entry = Find(inKey, hash))
        fValues.Release(std::exchange(fEntries[entry - fEntries.data()].value, fValues.Retain(inValue)));
    else
        Append(inKey, inValue, hash);
}

// Later entries of the same probe sequence move back, so that no search ends early at the hole.
void HashTable::Vacate(size_t inSlot)
{
    const size_t mask = fSlots.size() - 1;
    size_t hole = inSlot;
    for (size_t slot = NextSlot(hole); fSlots[slot] != kEmptySlot; slot = NextSlot(slot)) {
        const size_t home = HomeSlot(fEntries[fSlots[slot]].hash);
        if (((slot - home) & mask) >= ((slot - hole) & mask))
            fSlots[std::exchange(hole, slot)] = fSlots[slot];
    }
    fSlots[hole] = kEmptySlot;
}

void HashTable::Remove(const void* inKey)
{
    const Entry* found = Find(inKey);
    if (found == nullptr)
        return;
    const Entry removed = *found;
    const UInt32 index = found - fEntries.data();
    const UInt32 last = fEntries.size() - 1;
    Vacate(SlotHolding(index, removed.hash));
    if (index != last) {
        fSlots[SlotHolding(last, fEntries[last].hash)] = index;
        fEntries[index] = fEntries[last];
    }
    fEntries.pop_back();

    // The value may own this table.
    const CallBacks values = fValues;
    fKeys.Release(removed.key);
    values.Release(removed.value);
}

void HashTable::Clear()
{
    const CallBacks keys = fKeys;
    const CallBacks values = fValues;
    fSlots.clear();
    for (const Entry& entry : std::exchange(fEntries, {})) {
        keys.Release(entry.key);
        values.Release(entry.value);
    }
}

}
