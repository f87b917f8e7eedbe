// The tree of open containers: its walks, and the selection, sorting, opening and closing that span it.

#include "DataBrowser/Core/ContainerTree.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

/// Walks the items of each container it visits, last displayed first.
class ItemFunctor : public ContainerFunction {
public:
    // Both the function and the functor live on the caller's side; the reference kept here must
    // stay good until the walk ends.
    ItemFunctor(TContainer::ItemFunction& inFunction, BrowserItemState inState)
        : function(inFunction)
        , state(inState)
    {
    }
    bool ApplyToContainer(NonOwningSharedPtr_TContainer& inContainer, UInt32) override
    {
        // When the item function stops the walk inside a container, that false is handed on, and
        // ContainerFunctor uses it to end a walk down the branches.
        return inContainer->ForEachItem(state, function, false);
    }

private:
    TContainer::ItemFunction& function;
    BrowserItemState state;
};

/// Hands each item to a client-side callback with its ID and public state.
class CallbackFunctor : public TContainer::ItemFunction {
public:
    explicit CallbackFunctor(IDataCallback& inCallback)
        : callback(inCallback)
    {
    }
    bool ApplyToItem(TContainer::ListItemRef& inItemRef, UInt32 inItemState) override
    {
        callback(inItemRef.ItemID(), inItemState);
        // The callback's outcome is not consulted, so a client cannot end the walk early through
        // it.
        return true;
    }

private:
    IDataCallback& callback;
};

// Adds up the matching items of the containers that a walk visits; the caller reads the sum from
// numItems afterwards.
class ItemCounter : public ContainerFunction {
public:
    explicit ItemCounter(BrowserItemState inState)
        : state(inState)
    {
    }
    bool ApplyToContainer(NonOwningSharedPtr_TContainer& inContainer, UInt32) override
    {
        numItems += inContainer->NumItems(state);
        return true;
    }

    UInt32 numItems = 0;

private:
    BrowserItemState state;
};

// Keeps the first match for an ID. The false returned after a hit ends a walk through
// ForEachBranch, whereas ApplyToTree goes on through its snapshot.
class ItemSearch : public ContainerFunction {
public:
    explicit ItemSearch(BrowserItemID inItemID)
        : itemID(inItemID)
    {
    }
    bool ApplyToContainer(NonOwningSharedPtr_TContainer& inContainer, UInt32) override
    {
        // Without this test, a container visited after the hit would overwrite the found reference
        // with an invalid one.
        if (!itemRef.Valid())
            itemRef = inContainer->FindItem(itemID);
        return !itemRef.Valid();
    }

    TContainer::ListItemRef itemRef;

private:
    BrowserItemID itemID;
};

// Marks each visited container as unsorted without reordering anything.
class SortInvalidator : public ContainerFunction {
public:
    bool ApplyToContainer(NonOwningSharedPtr_TContainer& inContainer, UInt32) override
    {
        inContainer->Sorted(false);
        return true;
    }
};

class BranchSelecter : public ContainerFunction {
public:
    BranchSelecter(BinaryState inSelect, const IClientProxy& inClient, std::span<const BrowserItemID> inExcept)
        : select(inSelect)
        , client(inClient)
        , except(inExcept)
    {
    }
    bool ApplyToContainer(NonOwningSharedPtr_TContainer& inContainer, UInt32) override
    {
        // The compound assignment does not short-circuit, so SelectAll still runs on a container
        // after an earlier one has reported a change.
        selectionChanged |= inContainer->SelectAll(select, client, false, except);
        return true;
    }

    bool selectionChanged = false;

private:
    BinaryState select;
    const IClientProxy& client;
    std::span<const BrowserItemID> except;
};

/// Visits the open containers below the disclosed items that it is given.
class ContainerFunctor : public TContainer::ItemFunction {
public:
    ContainerFunctor(bool inRecurse, ContainerFunction& inFunction, const TContainerTree& inTree)
        : recurse(inRecurse)
        , function(inFunction)
        , containerTree(inTree)
    {
    }
    bool ApplyToItem(TContainer::ListItemRef& inItemRef, UInt32) override
    {
        const BrowserItemID id = inItemRef.ItemID();
        // Looked up before the disclosure test because both outcomes need it: a closed item must
        // have no container, and an open one is descended into.
        TContainer* child = containerTree.GetContainer(id, false, false);
        if (!inItemRef.ItemDisclosed()) {
            PX_CHECK_MESSAGE(child == nullptr, "!containerTree.GetContainer(itemRef.ItemID(), false, false)",
                "Data store found for non-disclosed DataBrowserItemID");
            return true;
        }
        // A disclosed item may lack a container for a while: OpenChildContainer turns the
        // disclosure on before it registers the container.
        if (child == nullptr)
            return true;
        NonOwningSharedPtr_TContainer pointer(child);
        if (!function.ApplyToContainer(pointer, id))
            return false;
        // The child is used again after the function has seen it. There is no snapshot on this
        // path, so a function that returns true must have left the child itself open.
        return !recurse || containerTree.ForEachBranch(*child, function);
    }

private:
    bool recurse;
    ContainerFunction& function;
    const TContainerTree& containerTree;
};

} // namespace

// The map holds no null pointers, so a null result means that the ID is absent. Member functions
// need the leading colons to reach this function, since the member of the same name hides it.
TContainer* GetContainer(BrowserItemID inContainerID, const std::map<BrowserItemID, TContainer*>& inContainers)
{
    const auto found = inContainers.find(inContainerID);
    if (found == inContainers.end())
        return nullptr;
    PX_CHECK(found->second != NULL);
    return found->second;
}

TContainerTree::TContainerTree(TContainer* inRoot)
    : fRoot(inRoot)
{
}

UInt32 TContainerTree::NumSelectedItems() const
{
    // The flag is set only once a root exists. Until then each read tries again, and after that
    // the root is not joined a second time.
    if (!fRootCounted && fRoot.Get() != nullptr) {
        fRoot.Get()->JoinSelectionCount(&fNumSelectedItems);
        fRootCounted = true;
    }
    return fNumSelectedItems;
}

// The destructor checks but deletes nothing: containers still in the map would leak, so a derived
// model has to close them before this runs.
TContainerTree::~TContainerTree()
{
    PX_CHECK_AS(fContainers.empty(), "fContainers == NULL");
}

BrowserItemState TContainerTree::ItemState(BrowserItemID inItemID) const
{
    const TContainer::ListItemRef item = FindItem(inItemID, true);
    // The error travels in the return type of the state, so a caller has to compare the result
    // with the cast error code before it tests state bits.
    if (!item.Valid())
        return static_cast<BrowserItemState>(errDataBrowserItemNotFound);
    return item.ItemState();
}

OSStatus TContainerTree::OpenContainer(BrowserItemID inContainerID)
{
    // The qualified name selects the base class's version; an unqualified call would come straight
    // back here and recurse.
    return IDataProxy::OpenContainer(inContainerID);
}

OSStatus TContainerTree::CloseContainer(BrowserItemID inContainerID)
{
    return IDataProxy::CloseContainer(inContainerID);
}

OSStatus TContainerTree::ForEachItem(
    BrowserItemID inContainerID, BrowserItemState inState, IDataCallback& inCallback, bool inRecurse)
{
    // Adapts the client's callback to an item function on the stack, which suffices because the
    // walk is over when the call returns.
    CallbackFunctor functor(inCallback);
    return ForEachItem(inContainerID, inState, functor, inRecurse);
}

OSStatus TContainerTree::ForEachItem(
    BrowserItemID inContainerID, BrowserItemState inState, TContainer::ItemFunction& inFunction, bool inRecurse)
{
    ItemFunctor functor(inFunction, inState);
    return ApplyToTree(functor, inContainerID, inRecurse);
}

UInt32 TContainerTree::NumItems(BrowserItemID inContainerID, BrowserItemState inState, bool inRecurse) const
{
    ItemCounter counter(inState);
    // The status is dropped, so a container that is not open counts as 0 items rather than as an
    // error.
    ApplyToTree(counter, inContainerID, inRecurse);
    return counter.numItems;
}

TContainer* TContainerTree::GetContainer(BrowserItemID inContainerID, bool, bool inPostAlert) const
{
    // The root is not in the map, so its two names have to be answered here, before the lookup.
    if (inContainerID == kDataBrowserNoItem || inContainerID == Root())
        return fRoot.Get();
    TContainer* container = ::GetContainer(inContainerID, fContainers);
    if (container == nullptr && inPostAlert)
        ReportItemNotFound(inContainerID);
    return container;
}

// The caller receives ownership. OpenChildContainer passes the result straight to AddContainer,
// which deletes it if it cannot be registered.
TContainer* TContainerTree::CreateContainer(TContainer::ListItemRef&)
{
    return new TContainer;
}

UInt16 TContainerTree::NumContainers() const
{
    // The added 1 is the root, which the map does not hold: two open containers below it give 3.
    return static_cast<UInt16>(1 + fContainers.size());
}

TContainer::ListItemRef TContainerTree::FindItem(BrowserItemID inItemID, bool) const
{
    PX_CHECK_AS(inItemID != kBrowserNoItem, "itemID != kBrowserNoItem");
    ItemSearch search(inItemID);
    // Starting from 0 covers the root first and then the open containers in the map, so items
    // inside closed containers are not found.
    ApplyToTree(search, kDataBrowserNoItem, true);
    if (!search.itemRef.Valid())
        ReportItemNotFound(inItemID);
    return search.itemRef;
}

OSStatus TContainerTree::AddContainer(BrowserItemID inContainerID, TContainer* inContainer)
{
    PX_CHECK_AS(inContainerID != Root(), "containerID != Root()");
    // A second container under one ID is refused and deleted, so that the tree never holds one that it cannot reach:
    // the first, with its items, stays the open one.
    if (!PX_CHECK_AS(!fContainers.contains(inContainerID), "!GetContainer(containerID)")) {
        delete inContainer;
        return paramErr;
    }
    // Ownership is held here until the map has its entry, so running out of memory in emplace
    // deletes the container instead of leaking it.
    std::unique_ptr<TContainer> container(inContainer);
    try {
        fContainers.emplace(inContainerID, container.get());
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    // Released only after the insertion succeeded; from here on the map's raw pointer stands for
    // ownership, and the container's selected items count towards the tree's total.
    container.release()->JoinSelectionCount(&fNumSelectedItems);
    return noErr;
}

OSStatus TContainerTree::RemoveContainer(BrowserItemID inContainerID)
{
    // The root belongs to the derived model, so asking to remove it succeeds without doing
    // anything. CloseContainerTree relies on this when it empties the root.
    if (inContainerID == kDataBrowserNoItem || inContainerID == Root())
        return noErr;
    PX_CHECK_AS(!fContainers.empty(), "fContainers != NULL");
    const auto found = fContainers.find(inContainerID);
    if (found == fContainers.end())
        return errDataBrowserItemNotFound;
    // The pointer is taken over before the erase, which would otherwise drop the map's hold on the
    // container.
    const OwningNonSharedPtr_TContainer removed(found->second);
    fContainers.erase(found);
    return noErr;
}

UInt32 TContainerTree::CloseContainer(BrowserItemID inContainerID, const IClientProxy& inClient)
{
    // The root has no item whose disclosure could be turned off, so its contents are closed
    // directly.
    if (inContainerID == kDataBrowserNoItem || inContainerID == Root())
        return CloseContainerTree(inContainerID, inClient, nullptr);
    TContainer::ListItemRef item = FindItem(inContainerID, true);
    // The error shares the return type with the count: -4971 arrives as 4294962325, which a caller
    // must tell apart from a number of removed items.
    if (!item.Valid())
        return static_cast<UInt32>(errDataBrowserItemNotFound);
    return CloseChildContainer(item, inClient, nullptr);
}

// The client hears of the closing before any item goes and of the end after the container has
// gone. Both calls are made even when no container is open under the ID.
UInt32 TContainerTree::CloseContainerTree(
    BrowserItemID inContainerID, const IClientProxy& inClient, TContainer::ItemRefArray* inFlattenedTree)
{
    inClient.ContainerIsClosing(inContainerID);
    UInt32 removed = 0;
    if (TContainer* container = GetContainer(inContainerID, false, false)) {
        // The items go while the container is still registered, and the tree is passed along so
        // that open containers below them can be closed as well.
        removed = container->RemoveItems(inClient, this, inFlattenedTree);
        RemoveContainer(inContainerID);
    }
    inClient.ContainerIsClosed(inContainerID);
    return removed;
}

OSStatus TContainerTree::OpenContainer(BrowserItemID inContainerID, const IClientProxy& inClient)
{
    if (inContainerID == kDataBrowserNoItem || inContainerID == Root())
        return noErr;
    TContainer::ListItemRef item = FindItem(inContainerID, true);
    if (!item.Valid())
        return errDataBrowserItemNotFound;
    return OpenChildContainer(item, inClient);
}

// Discloses the item, registers an empty container and then tells the client, in that order. An
// item that was already disclosed but had no container gets one without the client being told
// again.
OSStatus TContainerTree::OpenChildContainer(TContainer::ListItemRef& inItemRef, const IClientProxy& inClient)
{
    if (!inItemRef.Valid())
        return errDataBrowserItemNotFound;
    const BrowserItemID containerID = inItemRef.ItemID();
    if (GetContainer(containerID, false, false) != nullptr) {
        PX_CHECK(inItemRef.ItemDisclosed());
        return noErr;
    }
    // Read before anything changes, since the undo step must not close an item that was disclosed
    // on entry.
    const bool alreadyDisclosed = inItemRef.ItemDisclosed();
    bool told = false;
    // Memory that runs out leaves the item as it was: closed, with no container, and a client that heard of the
    // opening hears of the closing. A container that the client began to fill stays open.
    ScopeExit undo([&] {
        // Only a container without items is taken out; one that the client has begun to fill is
        // kept.
        if (TContainer* open = GetContainer(containerID, false, false);
            open != nullptr && open->NumItems(kBrowserItemAnyState) == 0)
            RemoveToldContainer(containerID, told, inClient);
        // The container is looked up afresh because the step above may have removed it. The
        // disclosure is turned off only if none is left, which keeps the item and the tree in
        // agreement.
        if (!alreadyDisclosed && GetContainer(containerID, false, false) == nullptr)
            inItemRef.ItemDisclosed(kTurnOff, inClient, true);
    });
    if (!alreadyDisclosed && !inItemRef.ItemDisclosed(kTurnOn, inClient, false))
        return errDataBrowserPropertyNotSupported;
    // The disclosure comes first because a container under an undisclosed item would trip the
    // check in ContainerFunctor. AddContainer takes ownership on its failure paths too.
    PX_PROPAGATE(AddContainer(containerID, CreateContainer(inItemRef)));
    if (!alreadyDisclosed) {
        // Told before the call: a client that lets a failure out of it has heard of the opening.
        told = true;
        inClient.ContainerIsOpened(containerID);
    }
    // Reached only after the client's call has returned; until this point any way out of the
    // method runs the undo step.
    undo.Dismiss();
    return noErr;
}

void TContainerTree::RemoveToldContainer(BrowserItemID inContainerID, bool inTold, const IClientProxy& inClient)
{
    // This runs from a scope guard, possibly while an exception is unwinding, when a second one
    // escaping would end the program. The client is therefore called through CallGuarded, with
    // false as the fallback.
    const bool closed = inTold
        && CallGuarded(
            "OpenChildContainer",
            [&] {
                CloseContainerTree(inContainerID, inClient, nullptr);
                return true;
            },
            false);
    // Covers both a client that was not told and a closing that broke off midway. If the container
    // has already gone, the resulting status is ignored.
    if (!closed)
        RemoveContainer(inContainerID);
}

UInt32 TContainerTree::CloseChildContainer(
    TContainer::ListItemRef& inItemRef, const IClientProxy& inClient, TContainer::ItemRefArray* inFlattenedTree)
{
    const BrowserItemID containerID = inItemRef.ItemID();
    if (!inItemRef.ItemDisclosed()) {
        PX_CHECK(GetContainer(containerID, false, false) || !inClient.ItemIsContainer(containerID));
        return 0;
    }
    // The container goes before the disclosure is turned off; in the other order, a walk in
    // between would meet a container under an undisclosed item.
    const UInt32 removed = CloseContainerTree(containerID, inClient, inFlattenedTree);
    // The call that changes the state is itself the checked expression, so deleting the check
    // would also leave the item disclosed.
    PX_CHECK_AS(inItemRef.ItemDisclosed(kTurnOff, inClient, false), "itemRef.ItemDisclosed(kTurnOff, client)");
    return removed;
}

bool TContainerTree::SelectAll(
    BinaryState inSelect, const IClientProxy& inClient, bool inNotifyClient, std::span<const BrowserItemID> inExcept)
{
    BranchSelecter selecter(inSelect, inClient, inExcept);
    ApplyToTree(selecter, kDataBrowserNoItem, true);
    // One notification covers the whole walk, and none is sent when no item changed its state.
    if (inNotifyClient && selecter.selectionChanged)
        inClient.NotifySelectionChanged(kDataBrowserNoItem);
    return selecter.selectionChanged;
}

// Adding and assigning give the same state; what sets them apart is DeselectsUnlisted. For an
// unknown operation, outState is left as it was.
bool SelectionStateOf(BrowserSetOption inOperation, BinaryState& outState)
{
    switch (inOperation) {
    case kDataBrowserItemsAdd:
    case kDataBrowserItemsAssign: outState = kTurnOn; return true;
    case kDataBrowserItemsToggle: outState = kToggle; return true;
    case kDataBrowserItemsRemove: outState = kTurnOff; return true;
    default: return false;
    }
}

ListedSelection SelectListed(std::span<const BrowserItemID> inItems, BinaryState inState, const IClientProxy& inClient,
    const std::function<TContainer::ListItemRef(BrowserItemID)>& inFind)
{
    ListedSelection result;
    for (const BrowserItemID id : inItems) {
        TContainer::ListItemRef item = inFind(id);
        if (!item.Valid()) {
            result.status = errDataBrowserItemNotFound;
            // A missing ID is remembered in the status, but the remaining ones are still handled.
            continue;
        }
        // Read before the call below, which may change it.
        const bool wasSelected = item.ItemSelected();
        if (item.ItemSelected(inState, inClient, false)) {
            result.changed = true;
            // Toggling one selected and one unselected item sets changed for both, but only the
            // second sets selectedAny.
            result.selectedAny |= !wasSelected;
        }
    }
    return result;
}

bool DeselectsUnlisted(const Flags_BrowserSelectionFlags& inFlags, BrowserSetOption inOperation, bool inSelectedAny)
{
    if (inOperation == kDataBrowserItemsAssign)
        return true;
    const bool addsOrToggles = inOperation == kDataBrowserItemsAdd || inOperation == kDataBrowserItemsToggle;
    // Removal is left out because it selects nothing that could take the place of the others.
    return inFlags.IsFlagOn(kBrowserSelectOnlyOne) && addsOrToggles && inSelectedAny;
}

std::vector<BrowserItemID> SortedIDs(std::span<const BrowserItemID> inItems)
{
    // Works on a copy, so the caller's list keeps its order.
    std::vector<BrowserItemID> sorted(inItems.begin(), inItems.end());
    std::ranges::sort(sorted);
    return sorted;
}

OSStatus TContainerTree::SetSelection(
    UInt32 inNumItems, const BrowserItemID* inItems, BrowserSetOption inOperation, const IClientProxy& inClient)
{
    BinaryState state = kTurnOn;
    if (!SelectionStateOf(inOperation, state))
        return kMessageNotSupportedErr;
    // A null list stands for all items whatever the count says, so an assignment with null selects
    // everything. A non-null list of length 0 goes on below, where an assignment deselects
    // everything.
    if (inItems == nullptr) {
        SelectAll(state, inClient, true);
        return noErr;
    }
    const std::span<const BrowserItemID> items(inItems, inNumItems);
    // An assignment selects the listed items before it deselects the others, rather than deselecting everything
    // first: the selection ends the same, a listed item that was selected already is not deselected and selected
    // again, and a never-empty selection can let its last item go once a listed one has been selected.
    const ListedSelection listed =
        SelectListed(items, state, inClient, [this](BrowserItemID inID) { return FindItem(inID, true); });
    bool changed = listed.changed;
    // With 2 and 5 selected, assigning 5 and 9 first selects 9, then deselects 2 and passes over
    // 5. The temporary vector lives until the call ends, long enough for the span that SelectAll
    // receives.
    if (DeselectsUnlisted(SelectionFlags, inOperation, listed.selectedAny))
        changed |= SelectAll(kTurnOff, inClient, false, SortedIDs(items));
    if (changed)
        inClient.NotifySelectionChanged(kDataBrowserNoItem);
    // A listed ID that was not found shows up here although the other changes have been made and
    // notified.
    return listed.status;
}

bool TContainerTree::SortItems(BrowserItemID inContainerID, const IDataSorter& inSorter, const IClientProxy& inClient,
    bool inRecurse, TContainer::Reinsertion* ioMoves)
{
    if (!inSorter.isValid)
        return false;
    // The moved items belong to a single container, so they cannot be combined with a recursive
    // sort.
    PX_CHECK(ioMoves == nullptr || !inRecurse);
    ContainerSorter sorter(inSorter, inClient, ioMoves);
    // The status is dropped: a container that is not open leaves sortSuccessfull false, and that
    // becomes the answer.
    ApplyToTree(sorter, inContainerID, inRecurse);
    return sorter.sortSuccessfull;
}

OSStatus TContainerTree::InvalidateSort(BrowserItemID inContainerID)
{
    // Only 0 means the whole tree here; the root's own ID takes this branch and marks just the
    // root container.
    if (inContainerID != kDataBrowserNoItem) {
        TContainer* container = GetContainer(inContainerID, true, true);
        if (container == nullptr)
            return errDataBrowserItemNotFound;
        container->Sorted(false);
        return noErr;
    }
    SortInvalidator invalidator;
    return ApplyToTree(invalidator, kDataBrowserNoItem, true);
}

OSStatus TContainerTree::ApplyToTree(ContainerFunction& inFunction, BrowserItemID inRootID, bool inRecurse) const
{
    TContainer* start = GetContainer(inRootID, true, true);
    if (start == nullptr)
        return errDataBrowserItemNotFound;
    NonOwningSharedPtr_TContainer pointer(start);
    // The start container is visited before anything below it, and the function's result is not
    // looked at, so a false does not keep the walk from going on.
    inFunction.ApplyToContainer(pointer, inRootID);
    if (!inRecurse)
        return noErr;
    // Below the root, the branch is followed through disclosed items. From the root, the map
    // already lists the open containers, so they are visited by ascending ID instead of in tree
    // order.
    if (inRootID != kDataBrowserNoItem && inRootID != Root()) {
        ForEachBranch(*start, inFunction);
        return noErr;
    }
    // A snapshot, since the function may close containers; one that went meanwhile is left out.
    const std::vector<std::pair<BrowserItemID, TContainer*>> snapshot(fContainers.begin(), fContainers.end());
    for (const auto& [id, container] : snapshot) {
        if (fContainers.empty())
            break;
        // The pointer is compared as well as the ID. If the function closes 9 while visiting 4 in
        // a snapshot of 4, 9 and 12, then 9 is skipped and 12 still visited. Containers opened
        // during the walk are not in the snapshot.
        if (::GetContainer(id, fContainers) != container)
            continue;
        NonOwningSharedPtr_TContainer each(container);
        inFunction.ApplyToContainer(each, id);
    }
    return noErr;
}

// Works in mutual recursion with ContainerFunctor, which calls back here for each child it enters.
// The container passed in is not itself handed to the function.
bool TContainerTree::ForEachBranch(TContainer& inContainer, ContainerFunction& inFunction) const
{
    ContainerFunctor functor(true, inFunction, *this);
    return inContainer.ForEachItem(kBrowserItemIsDisclosed, functor, false);
}

bool ContainerSorter::ApplyToContainer(NonOwningSharedPtr_TContainer& inContainer, UInt32 inContainerID)
{
    TContainer& container = *inContainer;
    const UInt32 numItems = container.NumItems(kBrowserItemAnyState);
    // Any earlier sorted mark is overwritten, so a visit sorts again. A container with 0 or 1
    // items counts as sorted at once, without asking the client; one with 5 starts as unsorted and
    // stays so if the client declines.
    container.Sorted(numItems <= 1);
    if (sorter.isValid && !container.Sorted() && client.ContainerIsSortable(inContainerID)) {
        client.ContainerIsSorting(inContainerID);
        if (moves != nullptr)
            container.ReinsertInClientOrder(*moves, sorter);
        else
            container.SortClientOrder(sorter);
        // Marked before the client is told, so that a client looking at the container in that call
        // finds it sorted.
        container.Sorted(true);
        client.ContainerIsSorted(inContainerID);
    }
    // One sorted container is enough, and a later unsorted one does not take the success back.
    sortSuccessfull = sortSuccessfull || container.Sorted();
    return true;
}

bool ChildRemover::ApplyToContainer(NonOwningSharedPtr_TContainer& inContainer, UInt32)
{
    // The list comes back with the IDs found in this branch first; only those are passed over, so that an ID
    // below a container that the removal closed is still looked for.
    UInt32 found = 0;
    itemsRemoved += inContainer->RemoveItems(true, true, itemsToRemove, items, client, &containers, treeArray, &found);
    // The cap keeps the unsigned subtraction below from wrapping round and the list pointer from
    // passing the end.
    found = std::min(found, itemsToRemove);
    itemsFound += found;
    // With 5 IDs listed and 2 found in this branch, the next branch gets the list from its third
    // entry on and looks for 3.
    items += found;
    itemsToRemove -= found;
    // Once no ID is left, false ends the walk through the remaining branches.
    return itemsToRemove != 0;
}
