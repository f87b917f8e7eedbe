// Keeping a target's handlers sorted by event type and rank.

#include "Events/HandlerIndex.h"

#include <algorithm>

HandlerRank NextHandlerRank(EventHandlerKind inKind)
{
    constexpr HandlerRank kApplicationBit = HandlerRank { 1 } << 63;
    static HandlerRank sLastRank = 0;
    return ++sLastRank | (inKind == EventHandlerKind::Application ? kApplicationBit : 0);
}

std::span<const HandlerKindIndex::Entry> HandlerKindIndex::StackFor(EventTypeSpec inType) const
{
    return std::ranges::equal_range(fEntries, MakeKey(inType), {}, &Entry::key);
}

void HandlerKindIndex::Reserve(size_t inAdditional)
{
    if (const size_t needed = fEntries.size() + inAdditional; needed > fEntries.capacity())
        fEntries.reserve(std::max(needed, fEntries.size() * 2));
}

HandlerKindIndex::Iterator HandlerKindIndex::PlaceOf(IndexKey inKey, HandlerRank inRank)
{
    return std::ranges::partition_point(fEntries,
        [&](const Entry& inEntry) { return inEntry.key != inKey ? inEntry.key < inKey : inEntry.rank < inRank; });
}

// No entry of a handler ranks below the handler itself.
HandlerKindIndex::Iterator HandlerKindIndex::Find(IndexKey inKey, const HandlerRec& inHandler)
{
    for (auto entry = PlaceOf(inKey, inHandler.rank); entry != fEntries.end() && entry->key == inKey; ++entry) {
        if (entry->handler == &inHandler)
            return entry;
    }
    return fEntries.end();
}

void HandlerKindIndex::Add(EventTypeSpec inType, HandlerRec& inHandler, HandlerRank inRank)
{
    const IndexKey key = MakeKey(inType);
    if (const auto entry = Find(key, inHandler); entry != fEntries.end())
        ++entry->installCount;
    else
        fEntries.insert(PlaceOf(key, inRank), { key, inRank, &inHandler, 1 });
}

HandlerKindIndex::Removal HandlerKindIndex::Remove(EventTypeSpec inType, const HandlerRec& inHandler)
{
    const auto entry = Find(MakeKey(inType), inHandler);
    if (entry == fEntries.end())
        return Removal::Absent;
    if (--entry->installCount != 0)
        return Removal::CountLowered;
    fEntries.erase(entry);
    return Removal::Left;
}

std::vector<EventTypeSpec> HandlerKindIndex::RemoveAll(const HandlerRec& inHandler)
{
    std::vector<EventTypeSpec> types;
    for (const Entry& entry : fEntries) {
        if (entry.handler == &inHandler)
            types.push_back(TypeOfKey(entry.key));
    }
    std::erase_if(fEntries, [&](const Entry& inEntry) { return inEntry.handler == &inHandler; });
    return types;
}
