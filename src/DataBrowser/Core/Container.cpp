// One open container of the item tree: adding, finding, selecting, disclosing and removing its items.

#include "DataBrowser/Core/Container.h"

#include "DataBrowser/Core/ContainerTree.h"
#include "DataBrowser/Table/ContentObjects.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Clock.h>
#include <Platform/KyDictionary.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Keeps the records of one container in a stack, in the order they were added, and reaches them
// through arrays of stack indexes: one in display order, one in ID order, and a set each for the
// selected and the disclosed items. An addition reserves slots at the end, sifts the batch there,
// merges it into the ID order, tells the client and then puts the display order right. A removal
// announces its items first and closes the gaps afterwards, so stack indexes change and a
// reference kept across it may name another item. Meanwhile fInvalidItems counts the slots that do
// not count as items.
BrowserItemState PublicState(UInt32 inState)
{
    return ((inState & kItemSelectedBit) != 0 ? BrowserItemState { kBrowserItemIsSelected } : 0)
        | ((inState & kItemDisclosedBit) != 0 ? BrowserItemState { kBrowserItemIsDisclosed } : 0);
}

// Turns a toggle into the opposite of the present state, so that callers have just on and off to
// deal with: a toggle of an item that is on gives kTurnOff. An explicit request passes through
// even when it changes nothing; callers test for that themselves.
BinaryState Resolve(BinaryState inChange, bool inIsOn)
{
    if (inChange != kToggle)
        return inChange;
    return inIsOn ? kTurnOff : kTurnOn;
}

/// Walks the items of one container for SelectAll, leaving the excepted ones alone.
class ItemSelecter : public TContainer::ItemFunction {
public:
    // The client and the exceptions are held by reference and as a span, so both have to outlive
    // the walk. The exceptions must be in ascending order, as they are looked up by binary search.
    ItemSelecter(BinaryState inSelect, const IClientProxy& inClient, std::span<const BrowserItemID> inExcept)
        : select(inSelect)
        , client(inClient)
        , except(inExcept)
    {
    }
    bool ApplyToItem(TContainer::ListItemRef& inItemRef, UInt32) override
    {
        if (!except.empty() && std::ranges::binary_search(except, inItemRef.ItemID()))
            return true;
        // A toggle concerns every item that gets here, while an explicit request skips the items
        // already in the wanted state. The change is not forced, so the client may refuse it, and
        // a refusal leaves selectionChanged as it was.
        if (select == kToggle || (select == kTurnOn) != inItemRef.ItemSelected())
            selectionChanged |= inItemRef.ItemSelected(select, client, false);
        // True keeps ForEachItem going; one refused item does not end the walk.
        return true;
    }

    bool selectionChanged = false;

private:
    BinaryState select;
    const IClientProxy& client;
    std::span<const BrowserItemID> except;
};

class ItemCounter : public TContainer::ItemFunction {
public:
    explicit ItemCounter(BrowserItemState inState)
        : state(inState)
    {
    }
    bool ApplyToItem(TContainer::ListItemRef&, UInt32 inItemState) override
    {
        // ForEachItem has applied the same filter before it calls, so this confirms the two agree
        // and does no filtering of its own.
        PX_CHECK_AS(TContainer::MatchesFilter(inItemState, state), "_IsFlagOn(itemState, state)");
        ++numItems;
        return true;
    }

    UInt32 numItems = 0;

private:
    BrowserItemState state;
};

/// The offset from the start of the last entry whose ID is at most the one sought, plus one when it is another.
template<typename IDOf>
UInt32 SearchByID(BrowserItemID inID, UInt32 inCount, IDOf inIDOf)
{
    UInt32 offset = 0;
    UInt32 count = inCount;
    while (count > 1) {
        const UInt32 half = count / 2;
        // An equal ID moves the offset up, which keeps a match inside the remaining range until
        // the end.
        if (inID >= inIDOf(offset + half)) {
            offset += half;
            count -= half;
        } else {
            count = half;
        }
    }
    if (count == 0)
        return offset;
    return offset + (inIDOf(offset) == inID ? 0 : 1);
}

} // namespace

// The text is returned by value in a fixed array, so a report can be made without allocating. A
// longer text is cut off by snprintf, which still ends it with a null character.
std::array<char, 96> ItemMessage(const char* inText, BrowserItemID inItemID)
{
    std::array<char, 96> message {};
    std::snprintf(message.data(), message.size(), "%s: %" PRIu32, inText, inItemID);
    return message;
}

void ReportItemNotFound(BrowserItemID inItemID)
{
    ReportFailure(ItemMessage("errDataBrowserItemNotFound", inItemID).data(), nullptr, nullptr, __FILE__, __LINE__,
        errDataBrowserItemNotFound);
}

// Zero as a filter asks for items with no public state at all. Any other filter needs all of its
// bits and ignores extra ones: an item that is both selected and disclosed passes the filter for
// selected, while an item that is just selected fails a filter for both.
bool TContainer::MatchesFilter(BrowserItemState inItemState, BrowserItemState inFilter)
{
    if (inFilter == kBrowserItemAnyState)
        return true;
    if (inFilter == 0)
        return inItemState == 0;
    return (inItemState & inFilter) == inFilter;
}

TContainer::TContainer() = default;

// The container has to be emptied by RemoveItems first: releasing the cached contents and telling
// the client happen there and not here.
TContainer::~TContainer()
{
    PX_CHECK(fInvalidItems == 0);
    PX_CHECK(NumItems() == 0);
}

// Nothing is thrown away at once. ItemProperty compares the age of a cached object with this time
// when it is next asked for, and drops it then if it is older.
void TContainer::InvalidateCache()
{
    fCacheTimeStamp = TickCount();
}

// Selected and disclosed items are answered from the counts the two sets keep, which stay current
// even while their entries are stale. Other filters, zero among them, cost a walk over the items.
UInt32 TContainer::NumItems(BrowserItemState inState)
{
    switch (inState) {
    case kBrowserItemAnyState:
        PX_CHECK(fItemIDOrderArray.NumElements() == fItemStack.NumElements());
        PX_CHECK(fClientOrderArray.NumElements() == fItemStack.NumElements());
        // Slots reserved for an addition, or given up by a removal that has not closed its gaps
        // yet, are in the arrays but are no items.
        return fItemStack.NumElements() - fInvalidItems;
    case kBrowserItemIsSelected: return fSelectedItems.Count();
    case kBrowserItemIsDisclosed: return fDisclosedItems.Count();
    default: {
        ItemCounter counter(inState);
        ForEachItem(inState, counter);
        return counter.numItems;
    }
    }
}

// The index is a place in display order, limited by the item count and not by the array length, so
// reserved slots at the end cannot be reached. Out of range gives an invalid reference.
TContainer::ListItemRef TContainer::Item(UInt32 inIndex)
{
    if (inIndex >= NumItems())
        return {};
    return { this, *fClientOrderArray[inIndex] };
}

// Meant for exactly one selected item. The set is in ID order, so with several selected the one
// with the lowest ID comes back, and with none an invalid reference.
TContainer::ListItemRef TContainer::SelectedItem()
{
    PX_CHECK(NumItems(kBrowserItemIsSelected) == 1);
    auto& entries = fSelectedItems.Entries(*this);
    if (entries.NumElements() == 0)
        return {};
    return { this, *entries[0] };
}

// Searches the entries from the start up to, but not including, the end, and returns an offset
// from the start index, not from the beginning of the array. The entries must be in ascending ID
// order there, which holds for the ID order and for the entries of a set but not for the display
// order.
UInt32 TContainer::FindItem(
    BrowserItemID inID, UInt32 inStartIndex, UInt32 inEndIndex, const TypeSafeArray_StackIndex& inArray) const
{
    if (!PX_CHECK_AS(inStartIndex <= inEndIndex, "startIndex <= endIndex")
        || !PX_CHECK_AS(inEndIndex <= inArray.NumElements(), "endIndex <= NumItems()"))
        return inEndIndex - std::min(inStartIndex, inEndIndex);
    return SearchByID(inID, inEndIndex - inStartIndex,
        [&](UInt32 inOffset) { return fItemStack[*inArray[inStartIndex + inOffset]]->ID; });
}

TContainer::ListItemRef TContainer::FindItem(BrowserItemID inItemID)
{
    PX_CHECK_AS(inItemID != kBrowserNoItem, "itemID != kBrowserNoItem");
    const UInt32 count = fItemIDOrderArray.NumElements();
    const UInt32 position = FindItem(inItemID, 0, count, fItemIDOrderArray);
    // A missing ID can give a position equal to the count, so the bound is tested before the entry
    // is read.
    if (position >= count)
        return {};
    const UInt32 stackIndex = *fItemIDOrderArray[position];
    // Items that an addition has reserved but not yet announced are not there yet.
    if (stackIndex >= fPendingFrom || fItemStack[stackIndex]->ID != inItemID)
        return {};
    return { this, stackIndex };
}

// The result is the item's place in the ID order. The row that a ListItemRef reports comes from
// the record instead, and the two are different numbers.
TableViewRowIndex TContainer::ItemIndex(BrowserItemID inItemID)
{
    const UInt32 count = fItemIDOrderArray.NumElements();
    const UInt32 position = FindItem(inItemID, 0, count, fItemIDOrderArray);
    if (position < count && fItemStack[*fItemIDOrderArray[position]]->ID == inItemID)
        return position;
    ReportItemNotFound(inItemID);
    return kNoRowIndex;
}

TContainer::ListItemRef TContainer::FirstSelection()
{
    return {};
}

TContainer::ListItemRef TContainer::LastSelection()
{
    return {};
}

// Returns how many items were really added. Take items 3 and 5 present and a list of 7,
// kBrowserNoItem, 7, 9: four slots are reserved, three candidates taken, one is a repeat, so two
// are added and two slots are given back from index 4 on. fInvalidItems goes from 0 to 4, then to
// 2, and falls to 0 as the items are announced.
UInt32 TContainer::AddItems(BrowserItemID inContainerID, UInt32 inNumItems, const BrowserItemID* inItems,
    const IDataSorter& inSorter, const IClientProxy& inClient, TContainerTree* inContainers)
{
    const UInt32 oldNumItems = NumItems();
    if (inNumItems == 0)
        return OrderAddedItems(inContainerID, oldNumItems, 0, 0, inSorter, inClient);

    // The whole batch is reserved at the end of the three arrays and worked on there, so that it needs no other room.
    // Each reserved slot is written once before it is read: the stack's by the candidates, the orders' below.
    ReserveItems(inNumItems);
    // These pointers are taken after the reservation, because growing an array may move its
    // storage.
    UInt32* const clientOrder = fClientOrderArray.Elements() + (fClientOrderArray.NumElements() - inNumItems);
    UInt32* const idOrder = fItemIDOrderArray.Elements() + (fItemIDOrderArray.NumElements() - inNumItems);
    bool rising = false;
    const UInt32 candidates = TakeCandidates(inNumItems, inItems, inContainers, rising);
    std::fill(clientOrder + candidates, clientOrder + inNumItems, kNoStackIndex);
    std::fill(idOrder + candidates, idOrder + inNumItems, kNoStackIndex);
    const UInt32 repeated = DropRepeatedCandidates(oldNumItems, candidates, rising);
    const UInt32 added = candidates - repeated;
    // A pre-sorted batch of nothing but repeats still goes through the ordering step, as
    // OrderAddedItems returns early only when added and skipped are both zero.
    const UInt32 skipped = inSorter.preSorted ? repeated : 0;
    const UInt32 extraElements = inNumItems - added;
    fItemStack.RemoveElements(extraElements, oldNumItems + added);
    fClientOrderArray.RemoveElements(extraElements, oldNumItems + added);
    fItemIDOrderArray.RemoveElements(extraElements, oldNumItems + added);
    PX_CHECK_AS(
        oldNumItems + added == fItemStack.NumElements(), "(oldNumItems + itemsAdded) == fItemStack.NumElements()");
    PX_CHECK_AS(oldNumItems + added == fClientOrderArray.NumElements(),
        "(oldNumItems + itemsAdded) == fClientOrderArray.NumElements()");
    PX_CHECK_AS(oldNumItems + added == fItemIDOrderArray.NumElements(),
        "(oldNumItems + itemsAdded) == fItemIDOrderArray.NumElements()");
    PX_CHECK(extraElements <= fInvalidItems);
    fInvalidItems -= std::min(fInvalidItems, extraElements);
    // The ID order has to be whole before the first notification, since a client that hears of an
    // item may look it up by ID at once.
    MergeIntoIDOrder(oldNumItems, added);

    if (inClient.HearsItemEvents()) {
        fPendingFrom = oldNumItems;
        for (UInt32 s = oldNumItems; s < oldNumItems + added; ++s) {
            // The limit moves past this item and the count takes it in before the client is told.
            // During the notification the item can be found and is counted, while those after it
            // in the batch are still hidden.
            fPendingFrom = s + 1;
            PX_CHECK(fInvalidItems > 0);
            --fInvalidItems;
            inClient.NotifyItemEvent(fItemStack[s]->ID, kItemAddedNotification, nullptr);
        }
        // kNoStackIndex as the limit means that no item is hidden.
        fPendingFrom = kNoStackIndex;
    } else {
        PX_CHECK(fInvalidItems >= added);
        fInvalidItems -= std::min(fInvalidItems, added);
    }
    PX_CHECK_AS(added + oldNumItems == NumItems(), "itemsAdded + oldNumItems == NumItems()");

    // The client has heard of the items, so they stay. An order that memory does not suffice to make is left to the
    // next sort, which a container that is not marked sorted has.
    try {
        return OrderAddedItems(inContainerID, oldNumItems, added, skipped, inSorter, inClient);
    } catch (const std::bad_alloc&) {
        // A container with fewer than two items is in order whatever the sort, so it needs no
        // later one.
        Sorted(NumItems() < 2);
        return added;
    }
}

// Grows the three arrays together or not at all: if a later one cannot grow, the guards shrink the
// earlier ones again. The last needs no guard, as nothing after it can fail. The new slots go into
// fInvalidItems, so NumItems stays the same.
void TContainer::ReserveItems(UInt32 inCount)
{
    const UInt32 oldStack = fItemStack.NumElements();
    const UInt32 oldClientOrder = fClientOrderArray.NumElements();
    fItemStack.AddUnwrittenElements(inCount);
    ScopeExit giveBackStack([&] { fItemStack.RemoveElements(inCount, oldStack); });
    fClientOrderArray.AddUnwrittenElements(inCount);
    ScopeExit giveBackClientOrder([&] { fClientOrderArray.RemoveElements(inCount, oldClientOrder); });
    fItemIDOrderArray.AddUnwrittenElements(inCount);
    giveBackClientOrder.Dismiss();
    giveBackStack.Dismiss();
    fInvalidItems += inCount;
}

// Copies the usable IDs of the batch to the front of the reserved stack slots and returns their
// number. A null list stands for the IDs 1 to inNumItems. kBrowserNoItem and the IDs of open
// containers are reported and left out, without stopping the rest.
UInt32 TContainer::TakeCandidates(
    UInt32 inNumItems, const BrowserItemID* inItems, TContainerTree* inContainers, bool& outRising)
{
    const UInt32 first = fItemStack.NumElements() - inNumItems;
    ItemData* stack = fItemStack.Elements() + first;
    const bool anyOpen = inContainers != nullptr && inContainers->HasOpenContainers();
    const BrowserItemID root = inContainers != nullptr ? inContainers->Root() : BrowserItemID(kBrowserNoItem);
    // When the tree has no open containers to look up, comparing with the root's ID is enough,
    // which saves a lookup for each ID in the batch.
    const auto isOpen = [&](BrowserItemID inID) {
        return anyOpen ? inContainers->GetContainer(inID, false, false) != nullptr : inID == root;
    };
    UInt32 taken = 0;
    outRising = true;
    for (UInt32 i = 0; i < inNumItems; ++i) {
        const BrowserItemID id = inItems != nullptr ? inItems[i] : i + 1;
        if (id == kBrowserNoItem) {
            PX_REPORT("Invalid DataBrowserItemID found in insertion set", nullptr, errDataBrowserItemNotFound);
            continue;
        }
        if (inContainers != nullptr && isOpen(id)) {
            PX_REPORT("Cannot duplicate open container DataBrowserItemID", nullptr, paramErr);
            continue;
        }
        // The comparison is with the last ID taken, so a rejected ID in between does not matter.
        // Equal IDs clear the flag too, because a rising list is trusted later to hold no repeats
        // of its own.
        if (taken > 0 && id <= stack[taken - 1].ID)
            outRising = false;
        stack[taken++] = ItemData { id, 0, nullptr, 0 };
    }
    // The slots past the candidates were reserved unwritten and get blank records before anything
    // can read them.
    std::fill(stack + taken, stack + inNumItems, ItemData {});
    return taken;
}

// Fills the reserved parts of both orders. With two items present and the IDs 9, 9, 4 in stack
// slots 2, 3 and 4, the ID order becomes 4, 2, 3 and slot 3 is found to be a repeat. Compaction
// leaves 9 in slot 2 and 4 in slot 3, so the ID order is 3, 2 and the display order 2, 3, which is
// the order of the list.
UInt32 TContainer::DropRepeatedCandidates(UInt32 inOldNumItems, UInt32 inCandidates, bool inRising)
{
    if (inCandidates == 0)
        return 0;
    const ItemData* stack = fItemStack.Elements();
    UInt32* byID = fItemIDOrderArray.Elements() + inOldNumItems;
    // The candidates in ID order, the earlier of a repeated ID in the list first. A list whose IDs rise strictly, as
    // a null list's do, needs no sort and repeats none of its own; starting above every item here, it repeats none.
    std::iota(byID, byID + inCandidates, inOldNumItems);
    const bool rising = inRising;
    if (!rising) {
        const auto lessByID = [&](UInt32 inA, UInt32 inB) { return stack[inA].ID < stack[inB].ID; };
        // The sort has to be stable, so that of two equal IDs the one that came first in the list
        // stands first and keeps its slot.
        std::stable_sort(byID, byID + inCandidates, lessByID);
    }
    // Both ID orders are sorted, so comparing the highest old ID with the lowest new one settles
    // whether the two ranges can overlap.
    const bool aboveAll = inOldNumItems == 0 || stack[*fItemIDOrderArray[inOldNumItems - 1]].ID < stack[byID[0]].ID;
    const UInt32 repeated = rising && aboveAll ? 0 : MarkRepeatedCandidates(inOldNumItems, inCandidates);
    if (repeated > 0)
        CompactCandidates(inOldNumItems, inCandidates);
    // Written last, because compaction uses these same slots as scratch space.
    UInt32* order = fClientOrderArray.Elements() + inOldNumItems;
    std::iota(order, order + (inCandidates - repeated), inOldNumItems);
    return repeated;
}

UInt32 TContainer::MarkRepeatedCandidates(UInt32 inOldNumItems, UInt32 inCandidates)
{
    ItemData* stack = fItemStack.Elements();
    const UInt32* byID = fItemIDOrderArray.Elements() + inOldNumItems;
    // A repeat of a candidate before it, or of an item already here, gives up its stack slot.
    UInt32 repeated = 0;
    for (UInt32 k = 0; k < inCandidates; ++k) {
        const BrowserItemID id = stack[byID[k]].ID;
        const bool again = k > 0 && stack[byID[k - 1]].ID == id;
        if (again || (inOldNumItems > 0 && HoldsItem(id, inOldNumItems))) {
            stack[byID[k]].ID = kBrowserNoItem;
            ++repeated;
        }
    }
    return repeated;
}

// Looks at the first inCount entries of the ID order alone. During an addition those are the old
// items; the candidates behind them are not merged yet and would break the search.
bool TContainer::HoldsItem(BrowserItemID inID, UInt32 inCount) const
{
    const UInt32 position = FindItem(inID, 0, inCount, fItemIDOrderArray);
    return position < inCount && fItemStack[*fItemIDOrderArray[position]]->ID == inID;
}

// Closes the gaps that cleared candidates left in the stack and renumbers the ID order to match.
// The display order is not valid afterwards and has to be filled by the caller.
void TContainer::CompactCandidates(UInt32 inOldNumItems, UInt32 inCandidates)
{
    ItemData* stack = fItemStack.Elements();
    UInt32* byID = fItemIDOrderArray.Elements() + inOldNumItems;
    // The client order's reserved slots hold each candidate's new stack index while the stack closes its gaps.
    UInt32* newIndex = fClientOrderArray.Elements() + inOldNumItems;
    UInt32 kept = inOldNumItems;
    for (UInt32 k = 0; k < inCandidates; ++k) {
        ItemData& candidate = stack[inOldNumItems + k];
        newIndex[k] = candidate.ID == kBrowserNoItem ? kNoStackIndex : kept;
        // The kept index is never ahead of the one being read, so copying forward overwrites no
        // candidate that is still to be read.
        if (candidate.ID != kBrowserNoItem)
            stack[kept++] = candidate;
    }
    UInt32 write = 0;
    for (UInt32 k = 0; k < inCandidates; ++k) {
        // Entries of dropped candidates are skipped and the rest keep their sequence, so the ID
        // order stays sorted without a second sort.
        if (const UInt32 s = newIndex[byID[k] - inOldNumItems]; s != kNoStackIndex)
            byID[write++] = s;
    }
}

// Expects two sorted runs, the old items and the new ones behind them. With old IDs 3 and 8 and a
// new 5, the test of 8 against 5 fails and the runs are merged to 3, 5, 8.
void TContainer::MergeIntoIDOrder(UInt32 inOldNumItems, UInt32 inAdded)
{
    if (inOldNumItems == 0 || inAdded == 0)
        return;
    UInt32* order = fItemIDOrderArray.Elements();
    const ItemData* stack = fItemStack.Elements();
    const auto lessByID = [&](UInt32 inA, UInt32 inB) { return stack[inA].ID < stack[inB].ID; };
    // New IDs above all the old ones, the usual case, are in place already.
    if (lessByID(order[inOldNumItems - 1], order[inOldNumItems]))
        return;
    // std::inplace_merge uses a buffer if it gets one and a slower way if not, so a shortage of
    // memory does not stop it here.
    std::inplace_merge(order, order + inOldNumItems, order + inOldNumItems + inAdded, lessByID);
}

// Brings the new entries at the end of the display order into place and keeps the sorted flag
// truthful. The cases run from the cheapest, where no sorting is needed, to sorting the whole
// container, and last a merge of old and new. The return value is inAdded in each case, whether or
// not a sort took place.
UInt32 TContainer::OrderAddedItems(BrowserItemID inContainerID, UInt32 inOldNumItems, UInt32 inAdded, UInt32 inSkipped,
    const IDataSorter& inSorter, const IClientProxy& inClient)
{
    if (inAdded + inSkipped == 0)
        return 0;
    // A pre-sorted batch into an empty container is the whole order, in the sort that the caller vouches for: nothing
    // is sorted, so no sort is announced. Without a usable sort nothing vouches for it, and the next batch sorts all.
    if (inSorter.preSorted && inOldNumItems == 0) {
        PX_CHECK(Sorted());
        Sorted(inSorter.isValid || NumItems() < 2);
        return inAdded;
    }
    if (inOldNumItems + inAdded == 1) {
        PX_CHECK(Sorted());
        Sorted(true);
        return inAdded;
    }
    // With no sorted old part to merge into, the whole container is sorted in one go. A pre-sorted
    // batch is kept out of this, as its own order would be lost.
    if (!inSorter.preSorted && (!Sorted() || inOldNumItems == 0)) {
        NonOwningSharedPtr_TContainer self(this);
        ContainerSorter(inSorter, inClient).ApplyToContainer(self, inContainerID);
        return inAdded;
    }
    // Without a usable sort, or when the client does not allow sorting, the new items stay at the
    // end in the order they came, and the flag records that the whole is unsorted.
    if (!inSorter.isValid || !inClient.ContainerIsSortable(inContainerID)) {
        Sorted(false);
        return inAdded;
    }
    // A pre-sorted batch keeps the order it came in, and is merged with the items already here.
    const ClientCompare comparator(fItemStack, inSorter);
    const CompareSetup setup(comparator);
    inClient.ContainerIsSorting(inContainerID);
    {
        // The lock holds for as long as the raw pointer is in use, since the comparisons run the
        // client's sorter in between.
        const TArrayLock locked(fClientOrderArray);
        UInt32 buffer = 0;
        UInt32* order = fClientOrderArray.Elements();
        if (!inSorter.preSorted)
            stable_sort(order + inOldNumItems, inAdded, &buffer, sizeof(UInt32), CompareItem);
        // Just a pre-sorted batch can get here with the old items unsorted; other batches were
        // handled above. The merge needs both parts in order: old A, C, E and new B, D give A, B,
        // C, D, E.
        if (!Sorted())
            stable_sort(order, inOldNumItems, &buffer, sizeof(UInt32), CompareItem);
        inplace_merge(order, inOldNumItems, inAdded, &buffer, sizeof(UInt32), CompareItem);
    }
    Sorted(true);
    inClient.ContainerIsSorted(inContainerID);
    return inAdded;
}

// Connects the container to a selection total kept elsewhere and adds its present selection to it.
// Null disconnects it. The former total is not lowered, and the pointer must stay valid while it
// is connected, because each change of the selection writes through it.
void TContainer::JoinSelectionCount(UInt32* ioCount)
{
    fSelectionCount = ioCount;
    if (ioCount != nullptr)
        *ioCount += fSelectedItems.Count();
}

// Sorts the display order alone. It neither sets the sorted flag nor tells the client that a sort
// begins or ends; both are left to the caller.
void TContainer::SortClientOrder(const IDataSorter& inSorter)
{
    const ClientCompare comparator(fItemStack, inSorter);
    const CompareSetup setup(comparator);
    const TArrayLock stackLock(fItemStack);
    const TArrayLock orderLock(fClientOrderArray);
    UInt32 buffer = 0;
    stable_sort(fClientOrderArray.Elements(), NumItems(), &buffer, sizeof(UInt32), CompareItem);
}

namespace {

/// The moved records in the client's order, those that sort alike in their old order. The client's comparison may
/// contradict itself, and a standard sort handed such answers may look outside the records: the browser's own sort
/// never does.
template<typename Record, typename Before>
std::vector<Record> InClientOrder(const std::vector<Record>& inRecords, const Before& inBefore)
{
    // Sorts indexes in place of the records: the two pointers lead to indexes, which lead to the
    // records, whose stack indexes go to the given comparison.
    class ByClient : public Comparator {
    public:
        ByClient(const std::vector<Record>& inRecords, const Before& inBefore)
            : fRecords(inRecords)
            , fBefore(inBefore)
        {
        }
        bool operator()(const void* inA, const void* inB) const override
        {
            return fBefore(fRecords[*static_cast<const UInt32*>(inA)].stackIndex,
                fRecords[*static_cast<const UInt32*>(inB)].stackIndex);
        }

    private:
        const std::vector<Record>& fRecords;
        const Before& fBefore;
    };
    std::vector<UInt32> indexes(inRecords.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    std::vector<Record> sorted;
    sorted.reserve(inRecords.size());
    const ByClient comparator(inRecords, inBefore);
    // CompareItem gets no comparator as an argument, so the setup object has to stay alive until
    // the sort has returned.
    const CompareSetup setup(comparator);
    UInt32 buffer = 0;
    stable_sort(indexes.data(), UInt32(indexes.size()), &buffer, sizeof(UInt32), CompareItem);
    for (const UInt32 index : indexes)
        sorted.push_back(inRecords[index]);
    return sorted;
}

}

// Puts items whose sort keys have changed back in place without sorting the rest, and reports the
// range of positions that may differ. In the order A, B, C, D, E, let B at position 1 now sort
// after D. The kept items are A, C, D, E, the place found is 3, and the result is A, C, D, B, E
// with first 1 and end 4. No valid positions give the empty range 0 to 0.
void TContainer::ReinsertInClientOrder(Reinsertion& ioMoves, const IDataSorter& inSorter)
{
    const UInt32 count = NumItems();
    std::vector<UInt32>& positions = ioMoves.positions;
    // Positions out of range are dropped, and then sorting and removing repeats prepare for what
    // follows: the count of kept items before each one and the runs between neighbours both rely
    // on strictly rising positions.
    std::erase_if(positions, [&](UInt32 inPosition) { return !PX_CHECK(inPosition < count); });
    std::ranges::sort(positions);
    positions.erase(std::ranges::unique(positions).begin(), positions.end());
    ioMoves.first = ioMoves.end = 0;
    if (positions.empty())
        return;
    const TArrayLock stackLock(fItemStack);
    const TArrayLock orderLock(fClientOrderArray);
    UInt32* order = fClientOrderArray.Elements();
    // A moved item with the number of kept items before it, which decides between items that sort alike, as a
    // stable sort does.
    struct Moved {
        UInt32 stackIndex;
        UInt32 position;
        UInt32 keptBefore;
    };
    // Everything that takes memory comes before the order changes: memory that runs out leaves it as it was.
    std::vector<Moved> unsorted;
    unsorted.reserve(positions.size());
    std::vector<UInt32> places(positions.size());
    // Of the moved items, i stand before this one, so the rest of its position counts kept items:
    // positions 2 and 4 give 2 and 3.
    for (UInt32 i = 0; i < positions.size(); ++i)
        unsorted.push_back({ order[positions[i]], positions[i], positions[i] - i });
    const auto before = [&](UInt32 inA, UInt32 inB) { return inSorter(fItemStack[inA]->ID, fItemStack[inB]->ID); };
    const std::vector<Moved> moved = InClientOrder(unsorted, before);
    // Closes the gaps by sliding each run of kept items down to the write position, which leaves
    // the kept items together at the front.
    UInt32 write = positions.front();
    for (size_t i = 0; i < positions.size(); ++i) {
        const UInt32 from = positions[i] + 1;
        const UInt32 to = i + 1 < positions.size() ? positions[i + 1] : count;
        std::memmove(order + write, order + from, (to - from) * sizeof(UInt32));
        write += to - from;
    }
    // The kept items are still in sorted order: each moved item goes before the first kept one that sorts after it.
    const UInt32 keptCount = count - UInt32(moved.size());
    UInt32 searchFrom = 0;
    for (size_t i = 0; i < moved.size(); ++i) {
        const Moved& item = moved[i];
        // For a kept item that sorts alike, its index decides: it stays in front if it stood
        // before the moved item originally. The index comes from the element's address, so the
        // predicate has to receive a reference into the array and not a copy.
        const UInt32* place = std::partition_point(order + searchFrom, order + keptCount, [&](const UInt32& inKept) {
            const auto keptIndex = UInt32(&inKept - order);
            return before(inKept, item.stackIndex) || (!before(item.stackIndex, inKept) && keptIndex < item.keptBefore);
        });
        // The moved items are in sorted order, so the next place cannot lie before this one.
        // Searching from here also keeps the places from falling when comparisons contradict each
        // other, and the loop below depends on that.
        searchFrom = places[i] = UInt32(place - order);
    }
    UInt32 keptEnd = keptCount;
    UInt32 out = count;
    // Works from the end backwards, because the free room is at the end: each run of kept items
    // moves up before anything is written over it, and the moved item goes directly in front of
    // the run.
    for (size_t i = moved.size(); i-- > 0;) {
        const UInt32 run = keptEnd - places[i];
        out -= run;
        std::memmove(order + out, order + places[i], run * sizeof(UInt32));
        keptEnd = places[i];
        order[--out] = moved[i].stackIndex;
    }
    // A place counts kept items alone, so the final position of the last moved item also includes
    // the moved items before it.
    const auto lastPlace = UInt32(places.back() + moved.size() - 1);
    ioMoves.first = std::min(positions.front(), places.front());
    ioMoves.end = std::max(positions.back(), lastPlace) + 1;
}

// Empties the whole container. Each item is counted as invalid and announced while the arrays
// still stand, and they are cleared together at the end. The result also counts the items of child
// containers that were closed on the way.
UInt32 TContainer::RemoveItems(
    const IClientProxy& inClient, TContainerTree* inContainers, ItemRefArray* inFlattenedTree)
{
    // Taken before the loop, since NumItems falls with each item given up.
    const UInt32 numItems = NumItems();
    UInt32 removed = 0;
    // Nothing that the loop calls can give the client a notification callback that it has not got.
    const bool told = inClient.HearsItemEvents();
    for (UInt32 s = fItemStack.NumElements(); s-- > 0;) {
        // An item without a selection, an open container, a cache or a row to give up has only to be announced.
        // The record is read anew each time, as a client may add items while it hears of a removal.
        const ItemData& record = *fItemStack[s];
        if (inFlattenedTree == nullptr && record.cache == nullptr
            && (record.state & (kItemSelectedBit | kItemDisclosedBit)) == 0) {
            // Counted before the client is told, so that NumItems no longer includes the item
            // during its notification.
            ++fInvalidItems;
            if (told)
                inClient.NotifyItemEvent(record.ID, kItemRemovedNotification, nullptr);
            ++removed;
            continue;
        }
        ListItemRef item(this, s);
        // Only a selected item has anything to undo; a client may select one while it hears of a removal.
        if (fSelectedItems.Count() > 0)
            item.ItemSelected(kTurnOff, inClient, true);
        removed += item.PreflightRemoval(inClient, inContainers, inFlattenedTree);
    }
    // An empty container counts as sorted, which OrderAddedItems checks for when the first batch
    // comes in.
    Sorted(true);
    fItemStack.RemoveElements();
    fItemIDOrderArray.RemoveElements();
    fClientOrderArray.RemoveElements();
    fSelectedItems.Clear();
    fDisclosedItems.Clear();
    PX_CHECK(fInvalidItems >= numItems);
    fInvalidItems -= std::min(fInvalidItems, numItems);
    return removed;
}

// Removes the listed items from this container and from the branches below it. The result counts
// everything that went, contents of closed child containers included, while outListedFound counts
// the listed IDs that were found. A null list removes all items, and outListedFound then stays 0.
UInt32 TContainer::RemoveItems(bool inSortedByID, bool inMutableArray, UInt32 inItemsToRemove,
    const BrowserItemID* inItems, const IClientProxy& inClient, TContainerTree* inContainers,
    ItemRefArray* inFlattenedTree, UInt32* outListedFound)
{
    if (outListedFound != nullptr)
        *outListedFound = 0;
    if (NumItems() == 0)
        return 0;
    if (inItems == nullptr)
        return RemoveItems(inClient, inContainers, inFlattenedTree);

    // Owns the private copy, so it has to live as long as the list pointer is used. The cast on
    // the next line leads to no write unless the caller has said that its array may change.
    std::vector<BrowserItemID> copy;
    BrowserItemID* list = const_cast<BrowserItemID*>(inItems);
    // Copied even when it is sorted already: the walk below reorders the list, and the caller's may not change.
    if (!inMutableArray) {
        copy.assign(inItems, inItems + inItemsToRemove);
        list = copy.data();
    }
    if (!inSortedByID)
        std::stable_sort(list, list + inItemsToRemove);

    // One pass against the ID order with a rising lower limit; the IDs found here go first, the others after,
    // each part in ascending order. The room comes first, so that the walk cannot stop half done.
    std::vector<BrowserItemID> notFound;
    notFound.reserve(inItemsToRemove);
    // A removal that cannot be finished leaves nothing flagged for the next one to take.
    ScopeExit unflag([&] { ClearRemovalFlags(); });
    UInt32 numFound = 0;
    UInt32 lowerLimit = 0;
    const UInt32 count = NumItems();
    // With items 2, 4, 6 and the list 2, 3, 6, ID 2 is found at position 0 and the limit becomes
    // 1. For 3 the search ends on another item, and the limit stays at 1, so 6 is still found at
    // position 2. The list ends as 2, 6, 3. An ID listed twice is found once; the second time it
    // goes with the IDs not found.
    for (UInt32 k = 0; k < inItemsToRemove; ++k) {
        const BrowserItemID id = list[k];
        const UInt32 position = lowerLimit + FindItem(id, lowerLimit, count, fItemIDOrderArray);
        if (position < count && fItemStack[*fItemIDOrderArray[position]]->ID == id) {
            ListItemRef item(this, *fItemIDOrderArray[position]);
            item.FlagForRemoval();
            // Done here and forced, because PreflightRemoval expects an item that is no longer
            // selected and the client must not be able to refuse.
            item.ItemSelected(kTurnOff, inClient, true);
            list[numFound++] = id;
            lowerLimit = position + 1;
        } else {
            notFound.push_back(id);
        }
    }
    std::copy(notFound.begin(), notFound.end(), list + numFound);

    UInt32 removed = 0;
    UInt32 listedFound = numFound;
    // IDs that are not in this container are looked for in the branches below it, from the tail of
    // the list.
    if (inContainers != nullptr && !notFound.empty()) {
        ChildRemover remover(
            static_cast<UInt32>(notFound.size()), list + numFound, *inContainers, inClient, inFlattenedTree);
        inContainers->ForEachBranch(*this, remover);
        removed += remover.itemsRemoved;
        listedFound += remover.itemsFound;
    }
    // RemoveFlaggedItems brings a guard of its own, which lets go once the first item is about to
    // be given up.
    unflag.Dismiss();
    if (numFound > 0)
        removed += RemoveFlaggedItems(inClient, inContainers, inFlattenedTree);
    if (!Sorted() && NumItems() < 2)
        Sorted(true);
    if (outListedFound != nullptr)
        *outListedFound = listedFound;
    return removed;
}

// Runs in two stages: all flagged items are announced while every index still holds, and then both
// orders, the two sets and the stack are closed up with the same decrements. The stack has to come
// last, as the steps before it still read records by their old indexes.
UInt32 TContainer::RemoveFlaggedItems(
    const IClientProxy& inClient, TContainerTree* inContainers, ItemRefArray* inFlattenedTree)
{
    const UInt32 numElements = fItemStack.NumElements();
    // Until the first item goes, memory that runs out leaves every item here.
    ScopeExit unflag([&] { ClearRemovalFlags(); });
    std::vector<UInt32> flaggedIndexes;
    const ItemData* records = fItemStack.Elements();
    // Walking the stack upwards yields the indexes in ascending order, which StackDecrements and
    // CompactStack both depend on.
    for (UInt32 s = 0; s < numElements; ++s) {
        if ((records[s].state & kItemFlaggedForRemovalBit) != 0)
            flaggedIndexes.push_back(s);
    }
    // StackDecrements reads the first and last index in its constructor, so it must not be given
    // an empty list.
    if (flaggedIndexes.empty())
        return 0;
    const auto flagged = static_cast<UInt32>(flaggedIndexes.size());
    const StackDecrements decrements(std::move(flaggedIndexes));
    unflag.Dismiss();

    // Every flagged item goes first, in display order, so that its notifications see the arrays whole.
    UInt32 removed = 0;
    for (UInt32 position = 0; position < numElements; ++position) {
        const UInt32 s = *fClientOrderArray[position];
        if (decrements.Flagged(s))
            removed += ListItemRef(this, s).PreflightRemoval(inClient, inContainers, inFlattenedTree);
    }

    // Drops the flagged entries of an order and lowers the others by the number of flagged slots
    // below them. With slots 1 and 3 of five flagged, the indexes 0, 2 and 4 become 0, 1 and 2.
    const auto compact = [&](TypeSafeArray_StackIndex& ioArray, bool inMoveRows) {
        const UInt32 entries = ioArray.NumElements();
        UInt32* order = ioArray.Elements();
        UInt32 write = 0;
        for (UInt32 read = 0; read < entries; ++read) {
            const UInt32 s = order[read];
            bool isFlagged = false;
            const UInt32 decrement = decrements.Of(s, isFlagged);
            if (isFlagged) {
                PX_CHECK_AS((fItemStack[s]->state & kItemSelectedBit) == 0, "!ItemSelected()");
                continue;
            }
            PX_CHECK_AS(s >= decrement, "*(fItemIDOrderArray[idIndex]) >= decrementAmount");
            if (inMoveRows && inFlattenedTree != nullptr && decrement > 0)
                LowerRow(*inFlattenedTree, s, decrement);
            order[write++] = s - decrement;
        }
        ioArray.RemoveElements(entries - write, write);
    };
    compact(fItemIDOrderArray, false);
    // Rows are moved in this one of the two passes. LowerRow expects the row to name the old stack
    // index still, so a second pass over the same rows would fail its check.
    compact(fClientOrderArray, true);
    fSelectedItems.Lower(decrements);
    fDisclosedItems.Lower(decrements);
    CompactStack(decrements.FlaggedIndexes());

    PX_CHECK(fItemStack.NumElements() == numElements - flagged);
    PX_CHECK_AS(fInvalidItems >= flagged, "fInvalidItems >= numItemsToRemove");
    fInvalidItems -= std::min(fInvalidItems, flagged);
    return removed;
}

// Clears the mark on every record, so that a removal given up halfway does not make the next one
// take items it was not asked for.
void TContainer::ClearRemovalFlags()
{
    ItemData* records = fItemStack.Elements();
    for (UInt32 s = 0; s < fItemStack.NumElements(); ++s)
        records[s].state &= ~kItemFlaggedForRemovalBit;
}

// Slides each run of kept records down over the gaps before it. With 1 and 3 of five flagged,
// record 2 goes to slot 1, record 4 to slot 2, and two slots are cut off from index 3. The records
// are moved as bytes, cache pointer included; PreflightRemoval has released the caches of the
// flagged ones by then. The list must be ascending and not empty.
void TContainer::CompactStack(const std::vector<UInt32>& inFlagged)
{
    const UInt32 numElements = fItemStack.NumElements();
    ItemData* records = fItemStack.Elements();
    const auto flagged = static_cast<UInt32>(inFlagged.size());
    UInt32 write = inFlagged.front();
    for (UInt32 k = 0; k < flagged; ++k) {
        const UInt32 runStart = inFlagged[k] + 1;
        const UInt32 runEnd = k + 1 < flagged ? inFlagged[k + 1] : numElements;
        // Neighbouring flagged records leave no run between them.
        if (runEnd <= runStart)
            continue;
        std::memmove(records + write, records + runStart, (runEnd - runStart) * sizeof(ItemData));
        write += runEnd - runStart;
    }
    fItemStack.RemoveElements(numElements - write, write);
}

// Members are initialised in the order the class declares them, so fFlagged has to be declared
// before fFirst and fLast, which read it.
TContainer::StackDecrements::StackDecrements(std::vector<UInt32> inFlagged)
    : fFlagged(std::move(inFlagged))
    , fFirst(fFlagged.front())
    , fLast(fFlagged.back())
{
    // A short list is searched directly, which saves building a table as long as the highest
    // flagged index.
    if (fFlagged.size() <= kSearchedFlaggedItems)
        return;
    fTable.assign(size_t { fLast } + 1, 0);
    UInt32 count = 0;
    UInt32 next = 0;
    for (UInt32 s = fFirst; s <= fLast; ++s) {
        if (next < fFlagged.size() && fFlagged[next] == s) {
            ++count;
            ++next;
        }
        // Each entry is the number of flagged indexes up to and including its own: 1 and 3 flagged
        // give 0, 1, 1, 2.
        fTable[s] = count;
    }
}

// The distance to the first flagged index above the one sought is the number at or below it. With
// 1 and 3 flagged, index 2 gives 1 and is not flagged, and index 3 gives 2 and is flagged.
UInt32 TContainer::StackDecrements::Searched(UInt32 inStackIndex, bool& outFlagged) const
{
    const auto after = std::upper_bound(fFlagged.begin(), fFlagged.end(), inStackIndex);
    outFlagged = after != fFlagged.begin() && *(after - 1) == inStackIndex;
    return static_cast<UInt32>(after - fFlagged.begin());
}

// Keeps the flattened list of rows pointing at the right item when its stack index falls. It reads
// the record by its old index, so it must run before the stack is compacted. A row number beyond
// the list is passed over.
void TContainer::LowerRow(ItemRefArray& ioRows, UInt32 inStackIndex, UInt32 inDecrement)
{
    const TableViewRowIndex row = fItemStack[inStackIndex]->index;
    if (row >= ioRows.TrueNumElements())
        return;
    ListItemRef* entry = ioRows[row];
    if (PX_CHECK_AS(entry->Parent() == this && entry->GetStackIndex() == inStackIndex, "rowRef names the item"))
        *entry = ListItemRef(this, inStackIndex - inDecrement);
}

// The client can turn single items down, as nothing is forced. If asked for, it hears one general
// notification at the end, and just when something changed; ItemSelected sends the events of the
// single items in any case.
bool TContainer::SelectAll(
    BinaryState inSelect, const IClientProxy& inClient, bool inNotifyClient, std::span<const BrowserItemID> inExcept)
{
    ItemSelecter selecter(inSelect, inClient, inExcept);
    switch (inSelect) {
    // Goes backwards through the selected items, because taking the last entry off the set is
    // cheap, while taking one from the middle makes the set stale.
    case kTurnOff: ForEachItem(kBrowserItemIsSelected, selecter, false); break;
    case kTurnOn: ForEachItem(kBrowserItemAnyState, selecter, true); break;
    default: ForEachItem(kBrowserItemAnyState, selecter, false); break;
    }
    if (inNotifyClient && selecter.selectionChanged)
        inClient.NotifySelectionChanged(kDataBrowserNoItem);
    return selecter.selectionChanged;
}

// Picks the shortest array that holds all matches: display order in general, or one of the sets,
// which run in ID order. With 3 items selected and 10 disclosed, a filter for both walks the 3
// selected ones. The result is false when the function stopped the walk.
bool TContainer::ForEachItem(BrowserItemState inItemState, ItemFunction& inFunction, bool inIterateForward)
{
    TypeSafeArray_StackIndex* array = &fClientOrderArray;
    UInt32 count = NumItems();
    const bool wantsSelected = inItemState != kBrowserItemAnyState && (inItemState & kBrowserItemIsSelected) != 0;
    const bool wantsDisclosed = inItemState != kBrowserItemAnyState && (inItemState & kBrowserItemIsDisclosed) != 0;
    if (wantsSelected && (!wantsDisclosed || fSelectedItems.Count() <= fDisclosedItems.Count())) {
        array = &fSelectedItems.Entries(*this);
        count = array->NumElements();
    } else if (wantsDisclosed) {
        array = &fDisclosedItems.Entries(*this);
        count = array->NumElements();
    }
    if (!array->ValidHandle()) {
        PX_REPORT("Invalid array handle, aborting item iteration", nullptr, paramErr);
        return true;
    }
    for (UInt32 i = 0; i < count; ++i) {
        const UInt32 position = inIterateForward ? i : count - 1 - i;
        // The function may shrink the array under the walk.
        if (position >= array->NumElements()) {
            // A backward walk that loses the current entry still finds the next position in range,
            // so running out is expected going forward alone.
            PX_CHECK_AS(inIterateForward, "reverseIndex < array->NumElements()");
            break;
        }
        ListItemRef item(this, *(*array)[position]);
        // Read from the record at each step. When a set turns stale during the walk, its old
        // entries remain until it is rebuilt, and items whose bit has gone off since are skipped
        // here.
        const BrowserItemState state = item.ItemState();
        if (!MatchesFilter(state, inItemState))
            continue;
        if (!inFunction.ApplyToItem(item, state))
            return false;
    }
    return true;
}

// Works hand in hand with ItemSelected. With the bit off, the request goes there, which asks the
// client, sets the bit and calls back here; with the bit on, the item is entered in the set and in
// the shared count. False means that the client refused.
bool TContainer::AddToSelectionSet(ListItemRef& inItemRef, const IClientProxy& inClient)
{
    if (!inItemRef.ItemSelected())
        return inItemRef.ItemSelected(kTurnOn, inClient, false);
    fSelectedItems.Added(*this, inItemRef.GetStackIndex());
    if (fSelectionCount != nullptr)
        ++*fSelectionCount;
    return true;
}

// The counterpart for turning off: with the bit still on, ItemSelected clears it and calls back,
// and the second call takes the item out of the set.
bool TContainer::RemoveFromSelectionSet(BrowserItemID inItemID, const IClientProxy& inClient)
{
    ListItemRef item = FindItem(inItemID);
    if (item.Valid() && item.ItemSelected())
        return item.ItemSelected(kTurnOff, inClient, false);
    if (!fSelectedItems.Removed(*this, inItemID)) {
        PX_REPORT("Item not found in selection set", nullptr, errDataBrowserItemNotFound);
        return false;
    }
    // Tested before lowering, as an unsigned count would wrap around below zero.
    if (fSelectionCount != nullptr && PX_CHECK(*fSelectionCount > 0))
        --*fSelectionCount;
    return true;
}

// Shares its work with ItemDisclosed as AddToSelectionSet does with ItemSelected, but there is no
// count across containers to keep.
bool TContainer::AddToDisclosureSet(ListItemRef& inItemRef, const IClientProxy& inClient)
{
    if (!inItemRef.ItemDisclosed())
        return inItemRef.ItemDisclosed(kTurnOn, inClient, false);
    const UInt32 oldDisclosureSetSize = NumItems(kBrowserItemIsDisclosed);
    fDisclosedItems.Added(*this, inItemRef.GetStackIndex());
    PX_CHECK(NumItems(kBrowserItemIsDisclosed) == oldDisclosureSetSize + 1);
    return true;
}

bool TContainer::RemoveFromDisclosureSet(BrowserItemID inItemID, const IClientProxy& inClient)
{
    ListItemRef item = FindItem(inItemID);
    if (item.Valid() && item.ItemDisclosed())
        return item.ItemDisclosed(kTurnOff, inClient, false);
    if (!fDisclosedItems.Removed(*this, inItemID)) {
        PX_REPORT("Item not found in disclosure set", nullptr, errDataBrowserItemNotFound);
        return false;
    }
    return true;
}

// Gives the set's entries, rebuilding them first if they are stale. The rebuild walks the ID order
// and picks the records with the set's bit, so the entries come out in ascending ID order, as the
// searches in them require.
TContainer::TypeSafeArray_StackIndex& TContainer::StackIndexSet::Entries(TContainer& inContainer)
{
    if (!fStale)
        return fEntries;
    fEntries.RemoveElements();
    const UInt32 count = inContainer.fItemIDOrderArray.NumElements();
    for (UInt32 position = 0; position < count; ++position) {
        const UInt32 s = *inContainer.fItemIDOrderArray[position];
        if (s < inContainer.fPendingFrom && (inContainer.fItemStack[s]->state & fStateBit) != 0)
            fEntries.AddElements(1, s);
    }
    fStale = false;
    PX_CHECK(fEntries.NumElements() == fCount);
    return fEntries;
}

// An item whose ID is above the last entry is appended. Otherwise the entries are marked stale and
// rebuilt when next wanted: with IDs 3 and 8 entered, 9 is appended, while 5 makes the set stale.
// A run of additions in any order thus costs one rebuild and not an insertion each.
void TContainer::StackIndexSet::Added(TContainer& inContainer, UInt32 inStackIndex)
{
    // Counted once entered, so that an entry that cannot be had leaves the count as it was.
    if (!fStale) {
        const UInt32 entries = fEntries.NumElements();
        const auto idOf = [&](UInt32 inS) { return inContainer.fItemStack[inS]->ID; };
        if (entries == 0 || idOf(*fEntries[entries - 1]) < idOf(inStackIndex))
            fEntries.AddElements(1, inStackIndex);
        else
            fStale = true;
    }
    ++fCount;
}

// Takes off the last entry directly and marks the set stale for any other. While the set is stale
// its entries cannot be searched, so the count is lowered on the caller's word.
bool TContainer::StackIndexSet::Removed(TContainer& inContainer, BrowserItemID inItemID)
{
    if (fCount == 0)
        return false;
    if (!fStale) {
        const UInt32 entries = fEntries.NumElements();
        const UInt32 position = inContainer.FindItem(inItemID, 0, entries, fEntries);
        if (position >= entries || inContainer.fItemStack[*fEntries[position]]->ID != inItemID)
            return false;
        if (position == entries - 1)
            fEntries.RemoveElements(1, position);
        else
            fStale = true;
    }
    --fCount;
    return true;
}

// Follows the closing of gaps in the stack. A stale set needs nothing, as its rebuild reads the
// new indexes.
void TContainer::StackIndexSet::Lower(const StackDecrements& inDecrements)
{
    if (fStale)
        return;
    bool flagged = false;
    for (UInt32 i = 0; i < fEntries.NumElements(); ++i)
        *fEntries[i] -= inDecrements.Of(*fEntries[i], flagged);
}

void TContainer::StackIndexSet::Clear()
{
    fEntries.RemoveElements();
    fCount = 0;
    fStale = false;
}

// Gives a blank record for use through an invalid reference. There is one for all callers and it
// is reset at each call, so whatever was written into it is gone the next time.
TContainer::ItemData& TContainer::ListItemRef::NoItem()
{
    static ItemData sNoItem {};
    PX_CHECK_AS(false, "Valid()");
    sNoItem = {};
    return sNoItem;
}

// Steps through the stack, that is in the order of addition and not in display order, and does not
// check for the end.
TContainer::ListItemRef TContainer::ListItemRef::operator++(int)
{
    const ListItemRef before = *this;
    ++stackIndex;
    return before;
}

TContainer::ListItemRef TContainer::ListItemRef::operator--(int)
{
    const ListItemRef before = *this;
    --stackIndex;
    return before;
}

// Two invalid references are not equal to each other, and comparing them fails the check.
bool TContainer::ListItemRef::operator==(const ListItemRef& inRef) const
{
    PX_CHECK(Valid() || inRef.Valid());
    return Valid() && inRef.Valid() && stackIndex == inRef.stackIndex && parent == inRef.parent;
}

BrowserItemID TContainer::ListItemRef::ItemID() const
{
    return Data().ID;
}

// Passes on the selected and disclosed bits alone; height and removal mark share the same word but
// stay inside.
BrowserItemState TContainer::ListItemRef::ItemState() const
{
    return PublicState(Data().state);
}

TableViewRowIndex TContainer::ListItemRef::ItemIndex() const
{
    return Data().index;
}

void TContainer::ListItemRef::ItemIndex(TableViewRowIndex inIndex)
{
    Data().index = inIndex;
}

void TContainer::ListItemRef::ChangeIndex(UInt32 inDelta, bool inIncrement)
{
    ItemData& data = Data();
    data.index = inIncrement ? data.index + inDelta : data.index - inDelta;
}

UInt16 TContainer::ListItemRef::ItemHeight() const
{
    return static_cast<UInt16>(Data().state & kItemHeightMask);
}

void TContainer::ListItemRef::ItemHeight(UInt16 inHeight)
{
    ItemData& data = Data();
    // The old height is cleared before the new one is put in, as the bits would mix otherwise: 16
    // put over 24 would still read 24. The height must fit the mask, because the rest of the word
    // holds the other state bits.
    data.state = (data.state & ~kItemHeightMask) | inHeight | kItemCustomHeightBit;
}

bool TContainer::ListItemRef::ItemHasCustomHeight() const
{
    return (Data().state & kItemCustomHeightBit) != 0;
}

bool TContainer::ListItemRef::ItemSelected() const
{
    return (Data().state & kItemSelectedBit) != 0;
}

template<typename Enter>
void TContainer::ListItemRef::TurnOnInSet(UInt32 inStateBit, Enter inEnter)
{
    // The set looks for the bit as it enters the item.
    Data().state |= inStateBit;
    // If entering the set throws, the bit goes off again, so that record and set agree.
    ScopeExit turnOff([&] { Data().state &= ~inStateBit; });
    inEnter();
    turnOff.Dismiss();
}

// Returns true when the state really changed. Force skips the question to the client but not the
// test for a change. The bit and the set are brought up to date before the client is notified, so
// it sees the new state.
bool TContainer::ListItemRef::ItemSelected(BinaryState inSelect, const IClientProxy& inClient, bool inForce)
{
    // No record takes the bit that the set would look for, so going on would ask the set without end.
    if (!PX_CHECK(Valid()))
        return false;
    const bool selected = ItemSelected();
    const BinaryState select = Resolve(inSelect, selected);
    if ((select == kTurnOn) == selected)
        return false;
    const BrowserItemID itemID = ItemID();
    if (!inForce && !(select == kTurnOn ? inClient.ItemIsSelectable(itemID) : inClient.ItemIsDeselectable(itemID)))
        return false;
    if (select == kTurnOn) {
        TurnOnInSet(kItemSelectedBit, [&] {
            PX_CHECK_AS(Parent()->AddToSelectionSet(*this, inClient), "Parent()-> AddToSelectionSet(*this, client)");
        });
        inClient.NotifyItemEvent(itemID, kItemSelectedNotification, nullptr);
    } else {
        // Cleared before the set is asked, since RemoveFromSelectionSet calls back here for an
        // item that is still marked selected.
        Data().state &= ~kItemSelectedBit;
        PX_CHECK_AS(
            Parent()->RemoveFromSelectionSet(itemID, inClient), "Parent()-> RemoveFromSelectionSet(itemID, client)");
        inClient.NotifyItemEvent(itemID, kItemDeselectedNotification, nullptr);
    }
    return true;
}

bool TContainer::ListItemRef::ItemDisclosed() const
{
    return (Data().state & kItemDisclosedBit) != 0;
}

// Changes the bit and the set; opening or closing the child container itself is not done here. The
// client is asked before an opening that is not forced, and is not asked about a closing.
bool TContainer::ListItemRef::ItemDisclosed(BinaryState inDisclose, const IClientProxy& inClient, bool inForce)
{
    if (!PX_CHECK(Valid()))
        return false;
    const BrowserItemID itemID = ItemID();
    const bool wasDisclosed = ItemDisclosed();
    const BinaryState disclose = Resolve(inDisclose, wasDisclosed);
    if ((disclose == kTurnOn) == wasDisclosed)
        return false;
    if (disclose == kTurnOn && !inForce && !inClient.ContainerIsOpenable(itemID))
        return false;
    if (disclose == kTurnOn) {
        TurnOnInSet(kItemDisclosedBit, [&] {
            PX_CHECK_AS(Parent()->AddToDisclosureSet(*this, inClient), "Parent()-> AddToDisclosureSet(*this, client)");
        });
    } else {
        Data().state &= ~kItemDisclosedBit;
        PX_CHECK_AS(
            Parent()->RemoveFromDisclosureSet(itemID, inClient), "Parent()-> RemoveFromDisclosureSet(itemID, client)");
    }
    return true;
}

void TContainer::ListItemRef::FlagForRemoval()
{
    Data().state |= kItemFlaggedForRemovalBit;
}

bool TContainer::ListItemRef::FlaggedForRemoval() const
{
    // An invalid reference counts as flagged, so a caller can treat an item that is gone and one
    // that is about to go alike.
    return !Valid() || (Data().state & kItemFlaggedForRemovalBit) != 0;
}

// Gives up everything attached to an item and announces its removal, but leaves the record and its
// index entries in place. The caller has to close the gaps and take the items off fInvalidItems
// afterwards. The result is the item itself plus whatever went with its child container.
UInt32 TContainer::ListItemRef::PreflightRemoval(
    const IClientProxy& inClient, TContainerTree* inContainers, ItemRefArray* inFlattenedTree)
{
    // One look at the record serves the usual item, which has no cache, no open container and no selection.
    const ItemData& data = Data();
    PX_CHECK_AS((data.state & kItemSelectedBit) == 0, "!ItemSelected()");
    if (data.cache != nullptr)
        DropCache();
    UInt32 removed = 0;
    // Copied, because closing the child container runs client code and the record may not be where
    // it was afterwards.
    const BrowserItemID itemID = data.ID;
    if (inContainers != nullptr && (data.state & kItemDisclosedBit) != 0) {
        removed = inContainers->CloseChildContainer(*this, inClient, inFlattenedTree);
        PX_CHECK(inContainers->GetContainer(itemID, false, false) == nullptr);
        PX_CHECK(!ItemDisclosed());
    }
    if (inFlattenedTree != nullptr) {
        const TableViewRowIndex row = ItemIndex();
        if (row < inFlattenedTree->TrueNumElements()) {
            ListItemRef* entry = (*inFlattenedTree)[row];
            if (PX_CHECK_AS(entry->Parent() == Parent() && entry->GetStackIndex() == stackIndex, "rowRef == *this")) {
                // The row is marked and counted but not taken out, so the row numbers of the other
                // items hold until RemoveInvalidItems is called.
                entry->Invalidate();
                ++inFlattenedTree->invalidItems;
            }
        }
    }
    ++Parent()->fInvalidItems;
    inClient.NotifyItemEvent(itemID, kItemRemovedNotification, nullptr);
    return 1 + removed;
}

// Returns the cached object for a property, or null when there is none or it is older than the
// container's time stamp. An outdated object is removed on the way, so a mere lookup can change
// the cache.
BrowserObj* TContainer::ListItemRef::ItemProperty(BrowserPropertyID inProperty) const
{
    ItemData& data = Data();
    if (data.cache == nullptr)
        return nullptr;
    const void* key = reinterpret_cast<const void*>(static_cast<uintptr_t>(inProperty));
    auto* cached = static_cast<BrowserObj*>(const_cast<void*>(KyDictionaryGetValue(data.cache, key)));
    if (cached == nullptr || !cached->CachedDataIsOlderThan(Parent()->CacheTimeStamp()))
        return cached;
    KyDictionaryRemoveValue(data.cache, key);
    // An empty dictionary is not kept, so that a null cache pointer means nothing is cached; the
    // short way through RemoveItems tests for that.
    if (KyDictionaryGetCount(data.cache) == 0)
        DropCache();
    return nullptr;
}

// Stores an object for a property. Null data removes that one property, and null data together
// with kBrowserItemNoProperty drops the whole cache. The dictionary is made with the first object,
// so items without cached content carry none.
void TContainer::ListItemRef::ItemProperty(BrowserPropertyID inProperty, BrowserObj* inData)
{
    static constexpr KyDictionaryValueCallBacks kCellContentCallBacks { 0, RetainReferenceCountedObject,
        ReleaseReferenceCountedObject, nullptr, nullptr };
    ItemData& data = Data();
    if (inData == nullptr && inProperty == kBrowserItemNoProperty) {
        DropCache();
        return;
    }
    const void* key = reinterpret_cast<const void*>(static_cast<uintptr_t>(inProperty));
    if (inData == nullptr) {
        if (data.cache == nullptr)
            return;
        KyDictionaryRemoveValue(data.cache, key);
        if (KyDictionaryGetCount(data.cache) == 0)
            DropCache();
        return;
    }
    PX_CHECK_AS(inProperty != kBrowserItemNoProperty, "property != kBrowserItemNoProperty");
    if (data.cache == nullptr)
        data.cache = KyDictionaryCreateMutable(nullptr, 0, nullptr, &kCellContentCallBacks);
    if (data.cache != nullptr)
        KyDictionarySetValue(data.cache, key, static_cast<ReferenceCountedObject*>(inData));
}

void TContainer::ListItemRef::DropCache() const
{
    ItemData& data = Data();
    if (data.cache != nullptr) {
        KyRelease(data.cache);
        // Reset so that a second call does not release the dictionary again.
        data.cache = nullptr;
    }
}

// Counts the valid rows; TrueNumElements also includes those already invalidated but still in the
// array.
UInt32 TContainer::ItemRefArray::NumElements() const
{
    PX_CHECK_AS(invalidItems <= TrueNumElements(), "invalidItems <= _ItemRefArray::NumElements()");
    return TrueNumElements() - std::min(invalidItems, TrueNumElements());
}

// Cuts off the last invalidItems entries, so the invalid references have to be gathered at the end
// before this is called. The count is reset afterwards, since NumElements depends on it.
void TContainer::ItemRefArray::RemoveInvalidItems()
{
    RemoveElements(invalidItems, NumElements());
    invalidItems = 0;
}

bool ItemIDCompare::operator()(const void* inA, const void* inB) const
{
    return ConvertToID(inA) < ConvertToID(inB);
}

// The client's sorter works on item IDs, so both elements are converted first. That lets the sorts
// move small stack indexes around and leave the records where they are.
bool ClientCompare::operator()(const void* inA, const void* inB) const
{
    return sorter(ConvertToID(inA), ConvertToID(inB));
}
