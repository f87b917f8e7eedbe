// The table behind dictionaries, sets and bags.
#pragma once

#include "Kybase/Collections/CallBacks.h"

#include <span>
#include <vector>

namespace Kybase {

/// Owns its keys and values through their callbacks. Entries lie in the order of their insertion until one is removed,
/// and are released only once the table is whole again.
class HashTable {
public:
    struct Entry {
        const void* key;
        const void* value;
        KyHashCode hash;
    };

    HashTable(const CallBacks& inKeys, const CallBacks& inValues);
    HashTable(const HashTable& inOther);
    HashTable& operator=(const HashTable&) = delete;
    ~HashTable() { Clear(); }

    std::span<const Entry> Entries() const { return fEntries; }
    const CallBacks& KeyCallBacks() const { return fKeys; }
    const CallBacks& ValueCallBacks() const { return fValues; }

    const Entry* Find(const void* inKey) const { return Find(inKey, fKeys.Hash(inKey)); }
    bool Equals(const HashTable& inOther) const;

    /// Does nothing when the key is present.
    void Add(const void* inKey, const void* inValue);
    /// Keeps the key that is present, if any.
    void Set(const void* inKey, const void* inValue);
    void Remove(const void* inKey);
    void Clear();

    /// Visits the entries of the moment that are still there when their turn comes.
    template<typename Visit>
    void ForEach(Visit inVisit) const
    {
        for (const Entry& entry : std::vector(fEntries)) {
            if (const Entry* current = FindIdentical(entry))
                inVisit(Entry(*current));
        }
    }

private:
    static constexpr UInt32 kEmptySlot = ~UInt32 { 0 };

    template<typename Predicate>
    const Entry* Probe(KyHashCode inHash, Predicate inMatches) const;
    const Entry* Find(const void* inKey, KyHashCode inHash) const;
    const Entry* FindIdentical(const Entry& inEntry) const;

    size_t HomeSlot(KyHashCode inHash) const;
    size_t NextSlot(size_t inSlot) const { return (inSlot + 1) & (fSlots.size() - 1); }
    size_t SlotHolding(UInt32 inIndex, KyHashCode inHash) const;
    void Append(const void* inKey, const void* inValue, KyHashCode inHash);
    void Vacate(size_t inSlot);

    const CallBacks fKeys;
    const CallBacks fValues;
    std::vector<Entry> fEntries;
    /// Indices of entries, placed by linear probing. The size is a power of two, and at most half are in use.
    std::vector<UInt32> fSlots;
};

}
