// The compact list behind the handler index, the handler stacks and the event-type registry, and the searches
// that every sorted list of the event model goes through.
#pragma once

#include <Platform/Base.h>

#include <span>

/// Entries of one fixed size, which the caller passes to every call. A list made by FPListNewList keeps its
/// entries in its own block, just after this header, until it first has to grow.
struct FastPointerList {
    UInt16 currCount;
    UInt16 maxCount;
    void* list; ///< The separate storage, or null while the entries are inline.
};

enum FPListGrowShrinkType : UInt32 {
    kFPListGrowShrinkTypeGeometric = 0,  ///< capacity times the factor
    kFPListGrowShrinkTypeArithmetic = 1, ///< capacity plus the constant
};

/// How every list of the event model grows and shrinks.
constexpr UInt32 kFPListGrowthFactor = 2;

/// The most entries that a list can count.
constexpr UInt32 kFPListMostEntries = 0xFFFF;

/// A new list with inline room for the entries, which the caller frees with FPListTearDownList; null without memory.
FastPointerList* FPListNewList(UInt32 inListEntrySize, UInt16 inDefaultMinEntries);

/// Fills in a header that lives elsewhere.
void FPListInitListWithDefaults(FastPointerList* inFPList, UInt16 inNumItems, UInt16 inMaxItems, void* inList);

UInt16 FPListGetCount(const FastPointerList* inList);

/// The address of an entry, valid until the list changes; null out of range.
void* FPListGetEntry(FastPointerList* inList, UInt32 inEntrySize, UInt16 inPosition);

/// Inserts a copy of the entry at the position (0 to the count), growing a full list. A list that cannot grow is
/// left as it was, and the entry is not inserted.
void FPListInsertEntryInList(FastPointerList* inList, const void* inEntry, UInt32 inEntrySize, UInt16 inPosition,
    FPListGrowShrinkType inType, UInt32 inGrowthFactorOrConstant);

/// Removes the entry at the position. Separate storage shrinks to the count at the shrink point.
void FPListRemoveEntryFromList(FastPointerList* inList, UInt32 inEntrySize, UInt16 inPosition,
    FPListGrowShrinkType inType, UInt32 inGrowthFactorOrConstant);

/// A new one-block list with the source's capacity and entries; memFullErr without memory.
OSStatus FPListCopyList(const FastPointerList* inList, UInt32 inEntrySize, FastPointerList** outList);

/// Frees separate storage and empties the header. A list whose entries are inline is left as it is.
void FPListTearDownEmbeddedList(FastPointerList* inList);

/// Frees the separate storage and the list's own block.
void FPListTearDownList(FastPointerList* inList);

/// What the separate storage takes, and the list's own block too when asked.
size_t FPListGetMallocSize(const FastPointerList* inList, Boolean inFetchHeaderSize);

/// 0 when the element matches the key, negative when it sorts before the key, positive when after it.
using EntryCompareProcPtr = SInt32 (*)(const void* inKey, const void* inElement, void* inContext);

/// Whether the key is in the sorted array; the position is where it is, or where it would go.
Boolean EntrySearch(const void* inKey, const void* inBase, UInt32 inMemberSize, UInt32 inNumEntries, void* inContext,
    EntryCompareProcPtr inCompare, UInt32* outPosition);
Boolean LinearSearch(const void* inKey, const void* inBase, UInt32 inMemberSize, UInt32 inNumEntries, void* inContext,
    EntryCompareProcPtr inCompare, UInt32* outPosition);
Boolean BSearch(const void* inKey, const void* inBase, UInt32 inMemberSize, UInt32 inNumEntries, void* inContext,
    EntryCompareProcPtr inCompare, UInt32* outPosition);

/// The entries, typed; valid until the list changes.
template<typename Entry>
std::span<Entry> FPListEntries(FastPointerList* inList)
{
    if (inList == nullptr || inList->currCount == 0)
        return {};
    return { static_cast<Entry*>(FPListGetEntry(inList, sizeof(Entry), 0)), inList->currCount };
}

template<typename Entry>
void FPListInsert(FastPointerList* inList, const Entry& inEntry, UInt16 inPosition)
{
    FPListInsertEntryInList(
        inList, &inEntry, sizeof(Entry), inPosition, kFPListGrowShrinkTypeGeometric, kFPListGrowthFactor);
}

template<typename Entry>
void FPListRemove(FastPointerList* inList, UInt16 inPosition)
{
    FPListRemoveEntryFromList(inList, sizeof(Entry), inPosition, kFPListGrowShrinkTypeGeometric, kFPListGrowthFactor);
}

/// EntrySearch over a list's entries.
template<typename Entry, typename Key>
Boolean FPListSearch(FastPointerList* inList, const Key& inKey, EntryCompareProcPtr inCompare, UInt32* outPosition)
{
    const std::span<Entry> entries = FPListEntries<Entry>(inList);
    return EntrySearch(
        &inKey, entries.data(), sizeof(Entry), static_cast<UInt32>(entries.size()), nullptr, inCompare, outPosition);
}
