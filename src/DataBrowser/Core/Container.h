// One open container of the data browser's item tree: its items, their states, its orderings, its selection and
// disclosure sets, and references to single items.
#pragma once

#include "DataBrowser/Core/ClientProxy.h"
#include "DataBrowser/Core/SmartPointers.h"
#include "DataBrowser/Core/StableSort.h"
#include "DataBrowser/Core/TypedArrays.h"

#include <array>
#include <cstring>
#include <span>
#include <vector>

class BrowserObj;
class TContainerTree;

/// The state bits of an item record.
enum : UInt32 {
    kItemHeightMask = 0x0000FFFF,
    kItemSelectedBit = 0x00010000,
    kItemDisclosedBit = 0x00040000,
    kItemCustomHeightBit = 0x00100000,
    kItemFlaggedForRemovalBit = 0x00200000,
};

inline constexpr UInt32 kNoStackIndex = 0xFFFFFFFF;

/// A report's text followed by an item's ID: "text: 7".
std::array<char, 96> ItemMessage(const char* inText, BrowserItemID inItemID);
/// Reports "errDataBrowserItemNotFound" with the ID.
void ReportItemNotFound(BrowserItemID inItemID);
inline constexpr TableViewRowIndex kNoRowIndex = 0xFFFFFFFF;

class TContainer {
public:
    struct ItemData {
        BrowserItemID ID;
        UInt32 state;
        KyMutableDictionaryRef cache;
        TableViewRowIndex index;
    };

    class ListItemRef;
    class ItemRefArray;
    class ItemFunction;
    class StackIndexSet;
    class StackDecrements;

    using TypeSafeArray_ItemData = TypeSafeArray<ItemData>;
    using TypeSafeArray_StackIndex = TypeSafeArray<UInt32>;
    using TypeSafeArray_UInt32 = TypeSafeArray<UInt32>;

    TContainer();
    TContainer(const TContainer&) = delete;
    TContainer& operator=(const TContainer&) = delete;
    virtual ~TContainer();

    bool Sorted() const { return fValidSort; }
    void Sorted(bool inSorted) { fValidSort = inSorted; }
    UInt32 CacheTimeStamp() const { return fCacheTimeStamp; }
    void InvalidateCache();

    /// All items, the selected ones (1), the disclosed ones (2), or those matching another filter.
    UInt32 NumItems(BrowserItemState inState = kBrowserItemAnyState);
    /// The item at a position of the display order; an invalid reference past the end.
    ListItemRef Item(UInt32 inIndex);
    ListItemRef SelectedItem();
    ListItemRef FindItem(BrowserItemID inItemID);
    /// Binary search by ID of an ID-sorted index array between two positions; an offset from inStartIndex.
    UInt32 FindItem(
        BrowserItemID inID, UInt32 inStartIndex, UInt32 inEndIndex, const TypeSafeArray_StackIndex& inArray) const;
    /// The position of the item in the ID order, or 0xFFFFFFFF.
    TableViewRowIndex ItemIndex(BrowserItemID inItemID);
    /// No item, always: a container keeps its selection as a set and answers for no first or last of it.
    ListItemRef FirstSelection();
    ListItemRef LastSelection();

    /// A null list adds the IDs 1 to inNumItems. Returns the number really added.
    UInt32 AddItems(BrowserItemID inContainerID, UInt32 inNumItems, const BrowserItemID* inItems,
        const IDataSorter& inSorter, const IClientProxy& inClient, TContainerTree* inContainers);
    /// Removes every item.
    UInt32 RemoveItems(const IClientProxy& inClient, TContainerTree* inContainers, ItemRefArray* inFlattenedTree);
    /// Removes the listed items, here and, with a tree, in the open containers below; a null list removes all.
    /// outListedFound, when given, counts the listed IDs found in this branch.
    UInt32 RemoveItems(bool inSortedByID, bool inMutableArray, UInt32 inItemsToRemove, const BrowserItemID* inItems,
        const IClientProxy& inClient, TContainerTree* inContainers, ItemRefArray* inFlattenedTree,
        UInt32* outListedFound = nullptr);
    UInt32 RemoveFlaggedItems(
        const IClientProxy& inClient, TContainerTree* inContainers, ItemRefArray* inFlattenedTree);

    /// True when something changed. The excepted IDs, sorted ascending, keep their state.
    bool SelectAll(BinaryState inSelect, const IClientProxy& inClient, bool inNotifyClient,
        std::span<const BrowserItemID> inExcept = {});
    /// False when the function stopped the walk.
    bool ForEachItem(BrowserItemState inItemState, ItemFunction& inFunction, bool inIterateForward = true);

    bool AddToSelectionSet(ListItemRef& inItemRef, const IClientProxy& inClient);
    bool RemoveFromSelectionSet(BrowserItemID inItemID, const IClientProxy& inClient);
    bool AddToDisclosureSet(ListItemRef& inItemRef, const IClientProxy& inClient);
    bool RemoveFromDisclosureSet(BrowserItemID inItemID, const IClientProxy& inClient);

    /// Joins a count of selected items that spans containers, adding this one's selected items to it; changes of
    /// the selection keep it up to date from then on.
    void JoinSelectionCount(UInt32* ioCount);

    /// Stable-sorts the display order by the sorter's comparison.
    void SortClientOrder(const IDataSorter& inSorter);
    /// Items of a sorted display order whose sort keys changed: their positions in that order, and once they are
    /// back in place, the span of positions that changed.
    struct Reinsertion {
        std::vector<UInt32> positions;
        UInt32 first = 0;
        UInt32 end = 0;
    };
    /// Moves the items to where a stable sort of the whole order puts them; the other items keep their order, and
    /// each comparison involves a moved item.
    void ReinsertInClientOrder(Reinsertion& ioMoves, const IDataSorter& inSorter);

    /// The stack indexes in display order.
    TypeSafeArray_StackIndex& ClientOrder() { return fClientOrderArray; }
    ItemData* Record(UInt32 inStackIndex) { return fItemStack[inStackIndex]; }
    /// The number of records in the stack, those reserved or flagged during an operation included.
    UInt32 NumRecords() const { return fItemStack.NumElements(); }

    /// Filter 0 matches items with no state; the any-state filter every item; any other one items with all its bits.
    static bool MatchesFilter(BrowserItemState inItemState, BrowserItemState inFilter);
    static void DebugDump(TContainer* inContainer, ItemRefArray* inFlattenedTree);
    static void DebugValidate(TContainer* inContainer, const char* inTitleString, ItemRefArray* inFlattenedTree);

    /// A set of stack indexes kept in item-ID order. A change out of that order leaves it stale, and it is rebuilt
    /// from the items' state bits when it is next read, so that a change of many items costs one pass.
    class StackIndexSet {
    public:
        explicit StackIndexSet(UInt32 inStateBit)
            : fStateBit(inStateBit)
        {
        }
        UInt32 Count() const { return fCount; }
        TypeSafeArray_StackIndex& Entries(TContainer& inContainer);
        void Added(TContainer& inContainer, UInt32 inStackIndex);
        /// False when the item was not in the set.
        bool Removed(TContainer& inContainer, BrowserItemID inItemID);
        /// Follows a compaction of the item stack.
        void Lower(const StackDecrements& inDecrements);
        void Clear();
        void Invalidate() { fStale = true; }

    private:
        const UInt32 fStateBit;
        TypeSafeArray_StackIndex fEntries;
        UInt32 fCount = 0;
        bool fStale = false;
    };

    /// How far each stack index moves down when the flagged items leave the stack: the number of flagged indexes
    /// up to it. A few flagged indexes are searched; for many, the decrements are counted once into a table.
    class StackDecrements {
    public:
        /// The flagged indexes, ascending; at least one.
        explicit StackDecrements(std::vector<UInt32> inFlagged);
        /// Inline, as a removal asks it for every entry of both orders.
        UInt32 Of(UInt32 inStackIndex, bool& outFlagged) const
        {
            outFlagged = false;
            if (inStackIndex < fFirst)
                return 0;
            if (inStackIndex > fLast)
                return static_cast<UInt32>(fFlagged.size());
            if (fTable.empty())
                return Searched(inStackIndex, outFlagged);
            const UInt32 decrement = fTable[inStackIndex];
            outFlagged = decrement != (inStackIndex > 0 ? fTable[inStackIndex - 1] : 0);
            return decrement;
        }
        bool Flagged(UInt32 inStackIndex) const
        {
            bool flagged = false;
            Of(inStackIndex, flagged);
            return flagged;
        }
        const std::vector<UInt32>& FlaggedIndexes() const { return fFlagged; }

    private:
        static constexpr size_t kSearchedFlaggedItems = 32;

        UInt32 Searched(UInt32 inStackIndex, bool& outFlagged) const;

        std::vector<UInt32> fFlagged;
        UInt32 fFirst;
        UInt32 fLast;
        std::vector<UInt32> fTable;
    };

private:
    friend class ListItemRef;

    /// Takes the removal flag off every item: a removal that cannot go on gives its items back.
    void ClearRemovalFlags();
    /// Moves each run of kept records after a flagged index down to the next free slot, and drops the rest.
    void CompactStack(const std::vector<UInt32>& inFlagged);

    /// Grows the stack and both orders by the count, counted as not yet items; or, when memory runs out, none.
    void ReserveItems(UInt32 inCount);
    /// Writes the listed IDs that may be added into the reserved stack slots, in list order, as new records, and
    /// blank records into the slots left over; returns their count, and whether their IDs rise strictly.
    UInt32 TakeCandidates(
        UInt32 inNumItems, const BrowserItemID* inItems, TContainerTree* inContainers, bool& outRising);
    /// Leaves each ID once and only the IDs not here yet, in list order in the stack and in ID order in the ID
    /// order's reserved slots; returns how many were given up.
    UInt32 DropRepeatedCandidates(UInt32 inOldNumItems, UInt32 inCandidates, bool inRising);
    /// Gives up each candidate whose ID comes before it in the list or is here already; returns how many.
    UInt32 MarkRepeatedCandidates(UInt32 inOldNumItems, UInt32 inCandidates);
    /// Closes the gaps of given-up candidates in the stack and renumbers their ID-ordered slots to match.
    void CompactCandidates(UInt32 inOldNumItems, UInt32 inCandidates);
    /// Whether an item with the ID is among the first entries of the ID order.
    bool HoldsItem(BrowserItemID inID, UInt32 inCount) const;
    /// Merges the new items' ID-ordered run, which follows the old items' run, into one order.
    void MergeIntoIDOrder(UInt32 inOldNumItems, UInt32 inAdded);
    UInt32 OrderAddedItems(BrowserItemID inContainerID, UInt32 inOldNumItems, UInt32 inAdded, UInt32 inSkipped,
        const IDataSorter& inSorter, const IClientProxy& inClient);
    /// Moves a kept item's row entry to its stack index after a compaction.
    void LowerRow(ItemRefArray& ioRows, UInt32 inStackIndex, UInt32 inDecrement);

    UInt32 fCacheTimeStamp = 0;
    bool fValidSort = true;
    UInt32 fInvalidItems = 0;
    /// Stack indexes at or past this one are reserved by an addition whose items are not yet announced.
    UInt32 fPendingFrom = kNoStackIndex;
    UInt32* fSelectionCount = nullptr;
    TypeSafeArray_ItemData fItemStack;
    StackIndexSet fSelectedItems { kItemSelectedBit };
    StackIndexSet fDisclosedItems { kItemDisclosedBit };
    TypeSafeArray_StackIndex fItemIDOrderArray;
    TypeSafeArray_StackIndex fClientOrderArray;
};

using NonOwningSharedPtr_TContainer = NonOwningSharedPtr<TContainer>;
using OwningNonSharedPtr_TContainer = OwningNonSharedPtr<TContainer>;

/// A reference to one item: its container and its stack index. Valid while the container holds that index.
class TContainer::ListItemRef {
public:
    ListItemRef() = default;
    ListItemRef(TContainer* inContainer, UInt32 inStackIndex)
        : parent(inContainer)
        , stackIndex(inStackIndex)
    {
    }

    bool Valid() const { return parent.Get() != nullptr && stackIndex < parent.Get()->fItemStack.NumElements(); }
    TContainer* Parent() const { return parent; }
    void Invalidate() { parent.Clear(); }
    UInt32 GetStackIndex() const { return stackIndex; }
    ListItemRef operator++(int);
    ListItemRef operator--(int);
    bool operator==(const ListItemRef& inRef) const;
    bool operator!=(const ListItemRef& inRef) const { return !(*this == inRef); }

    BrowserItemID ItemID() const;
    BrowserItemState ItemState() const;
    TableViewRowIndex ItemIndex() const;
    void ItemIndex(TableViewRowIndex inIndex);
    void ChangeIndex(UInt32 inDelta, bool inIncrement);
    UInt16 ItemHeight() const;
    void ItemHeight(UInt16 inHeight);
    bool ItemHasCustomHeight() const;

    bool ItemSelected() const;
    /// True when it changed; unless forced, the client may refuse.
    bool ItemSelected(BinaryState inSelect, const IClientProxy& inClient, bool inForce);
    bool ItemDisclosed() const;
    bool ItemDisclosed(BinaryState inDisclose, const IClientProxy& inClient, bool inForce);

    /// The cached content of a cell, or null when there is none or it is older than the container's cache.
    BrowserObj* ItemProperty(BrowserPropertyID inProperty) const;
    /// Null removes the entry; null for property 0 drops the whole cache.
    void ItemProperty(BrowserPropertyID inProperty, BrowserObj* inData);

    void FlagForRemoval();
    /// True also for an invalid reference.
    bool FlaggedForRemoval() const;
    /// Makes the item ready to go; returns 1 plus the items that closing its container removed.
    UInt32 PreflightRemoval(const IClientProxy& inClient, TContainerTree* inContainers, ItemRefArray* inFlattenedTree);

private:
    ItemData& Data() const
    {
        if (!Valid()) [[unlikely]]
            return NoItem();
        return *parent.Get()->fItemStack[stackIndex];
    }
    /// Reports the use of an invalid reference and gives a blank record to write to.
    static ItemData& NoItem();
    void DropCache() const;
    /// Sets a state bit and enters the item in the set that keeps it; an item that cannot be entered keeps it clear.
    template<typename Enter>
    void TurnOnInSet(UInt32 inStateBit, Enter inEnter);

    NonOwningSharedPtr_TContainer parent;
    UInt32 stackIndex = kNoStackIndex;
};

using TypeSafeArray_ListItemRef = TypeSafeArray<TContainer::ListItemRef>;

/// The list view's flattened rows, with a count of entries that removals invalidated at its end.
class TContainer::ItemRefArray : public TypeSafeArray_ListItemRef {
public:
    UInt32 NumElements() const;
    UInt32 TrueNumElements() const { return TypeSafeArray_ListItemRef::NumElements(); }
    bool NoInvalidItems() const { return invalidItems == 0; }
    void RemoveInvalidItems();
    void DebugDump();

    UInt32 invalidItems = 0;
};

/// Applied to each item of a walk; false stops it.
class TContainer::ItemFunction {
public:
    virtual bool ApplyToItem(ListItemRef& inItemRef, UInt32 inItemState) = 0;

protected:
    ~ItemFunction() = default;
};

/// The comparisons of a container's stack indexes.
class StackCompare : public Comparator {
public:
    explicit StackCompare(TContainer::TypeSafeArray_ItemData& inItemStack)
        : itemStack(inItemStack)
    {
    }
    BrowserItemID ConvertToID(const void* inElement) const
    {
        UInt32 index = 0;
        std::memcpy(&index, inElement, sizeof(index));
        if (!PX_CHECK(index < itemStack.NumElements())) [[unlikely]]
            return kBrowserNoItem;
        return itemStack[index]->ID;
    }

protected:
    TContainer::TypeSafeArray_ItemData& itemStack;
};

class ItemIDCompare : public StackCompare {
public:
    using StackCompare::StackCompare;
    bool operator()(const void* inA, const void* inB) const override;
};

class ClientCompare : public StackCompare {
public:
    ClientCompare(TContainer::TypeSafeArray_ItemData& inItemStack, const IDataSorter& inSorter)
        : StackCompare(inItemStack)
        , sorter(inSorter)
    {
    }
    bool operator()(const void* inA, const void* inB) const override;

private:
    const IDataSorter& sorter;
};
