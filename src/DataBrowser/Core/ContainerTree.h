// The tree of open containers of one view: the root and every open container below it, keyed by item ID, with
// the walks, selection, sorting and closing that span the tree.
#pragma once

#include "DataBrowser/Core/Container.h"

#include <functional>
#include <map>
#include <span>
#include <vector>

/// Applied to each container of a walk; false stops it.
class ContainerFunction {
public:
    virtual bool ApplyToContainer(NonOwningSharedPtr_TContainer& inContainer, UInt32 inContainerID) = 0;

protected:
    ~ContainerFunction() = default;
};

/// The data model that both view styles' data derive from. The derived model owns the root container.
class TContainerTree : public IDataProxy {
public:
    explicit TContainerTree(TContainer* inRoot);
    ~TContainerTree() override;

    BrowserItemState ItemState(BrowserItemID inItemID) const override;
    OSStatus OpenContainer(BrowserItemID inContainerID) override;
    OSStatus CloseContainer(BrowserItemID inContainerID) override;
    OSStatus ForEachItem(
        BrowserItemID inContainerID, BrowserItemState inState, IDataCallback& inCallback, bool inRecurse) override;
    UInt32 NumItems(BrowserItemID inContainerID, BrowserItemState inState, bool inRecurse) const override;
    /// Kept as items are selected and deselected in any open container.
    UInt32 NumSelectedItems() const override;

    /// 0 and the root give the root; the result may be null.
    virtual TContainer* GetContainer(BrowserItemID inContainerID, bool inThrowIfNotFound, bool inPostAlert) const;
    /// A new, empty container for an item that opens.
    virtual TContainer* CreateContainer(TContainer::ListItemRef& inItemRef);

    TContainer* RootContainer() const { return fRoot; }
    UInt16 NumContainers() const;
    /// Whether a container below the root is open; without one, only 0 and the root name a container.
    bool HasOpenContainers() const { return !fContainers.empty(); }
    /// Searches every open container; an absent item is reported and gives an invalid reference.
    TContainer::ListItemRef FindItem(BrowserItemID inItemID, bool inThrowIfNotFound) const;
    /// Deletes the container when it cannot be registered.
    OSStatus AddContainer(BrowserItemID inContainerID, TContainer* inContainer);
    OSStatus RemoveContainer(BrowserItemID inContainerID);

    /// The number of items removed, or -4971 as a number.
    UInt32 CloseContainer(BrowserItemID inContainerID, const IClientProxy& inClient);
    UInt32 CloseContainerTree(
        BrowserItemID inContainerID, const IClientProxy& inClient, TContainer::ItemRefArray* inFlattenedTree);
    OSStatus OpenContainer(BrowserItemID inContainerID, const IClientProxy& inClient);
    OSStatus OpenChildContainer(TContainer::ListItemRef& inItemRef, const IClientProxy& inClient);
    UInt32 CloseChildContainer(
        TContainer::ListItemRef& inItemRef, const IClientProxy& inClient, TContainer::ItemRefArray* inFlattenedTree);

    /// Every open container's items; the excepted IDs, sorted ascending, keep their state.
    bool SelectAll(BinaryState inSelect, const IClientProxy& inClient, bool inNotifyClient,
        std::span<const BrowserItemID> inExcept = {});
    /// Operations 0 add, 1 assign, 2 toggle, 3 remove; -4971 when an ID is in no open container.
    OSStatus SetSelection(
        UInt32 inNumItems, const BrowserItemID* inItems, BrowserSetOption inOperation, const IClientProxy& inClient);
    /// True when some container ended sorted. With moved items of the one container sorted, the rest is
    /// taken as sorted and only those items are put back in their places.
    bool SortItems(BrowserItemID inContainerID, const IDataSorter& inSorter, const IClientProxy& inClient,
        bool inRecurse, TContainer::Reinsertion* ioMoves = nullptr);
    /// Marks the container, or with 0 every open container, unsorted.
    OSStatus InvalidateSort(BrowserItemID inContainerID);

    OSStatus ForEachItem(
        BrowserItemID inContainerID, BrowserItemState inState, TContainer::ItemFunction& inFunction, bool inRecurse);
    OSStatus ApplyToTree(ContainerFunction& inFunction, BrowserItemID inRootID, bool inRecurse) const;
    /// Depth first, each open container before those below it; false when the function stopped the walk.
    bool ForEachBranch(TContainer& inContainer, ContainerFunction& inFunction) const;

    using IDataProxy::SelectAll;
    using IDataProxy::SetSelection;
    using IDataProxy::SortItems;

protected:
    NonOwningSharedPtr_TContainer fRoot;
    /// Every open container but the root. A walk takes a snapshot, so containers may close under it.
    std::map<BrowserItemID, TContainer*> fContainers;

private:
    /// Takes out a container that did not open after all; a client that was told of it hears that it closes.
    void RemoveToldContainer(BrowserItemID inContainerID, bool inTold, const IClientProxy& inClient);

    /// The root joins the count when it is first read, since a derived model may make the root after the tree.
    mutable UInt32 fNumSelectedItems = 0;
    mutable bool fRootCounted = false;
};

/// Sorts each container it visits by the client's order.
class ContainerSorter : public ContainerFunction {
public:
    ContainerSorter(
        const IDataSorter& inSorter, const IClientProxy& inClient, TContainer::Reinsertion* ioMoves = nullptr)
        : sorter(inSorter)
        , client(inClient)
        , moves(ioMoves)
    {
    }
    bool ApplyToContainer(NonOwningSharedPtr_TContainer& inContainer, UInt32 inContainerID) override;

    bool sortSuccessfull = false;

private:
    const IDataSorter& sorter;
    const IClientProxy& client;
    TContainer::Reinsertion* moves;
};

/// Takes a removal down into the open containers below a container, until every listed ID is found.
class ChildRemover : public ContainerFunction {
public:
    ChildRemover(UInt32 inItemsToRemove, BrowserItemID* inItems, TContainerTree& inContainers,
        const IClientProxy& inClient, TContainer::ItemRefArray* inTreeArray)
        : itemsToRemove(inItemsToRemove)
        , items(inItems)
        , containers(inContainers)
        , client(inClient)
        , treeArray(inTreeArray)
    {
    }
    bool ApplyToContainer(NonOwningSharedPtr_TContainer& inContainer, UInt32 inContainerID) override;

    UInt32 itemsRemoved = 0;
    /// The listed IDs found in the branches walked.
    UInt32 itemsFound = 0;

private:
    UInt32 itemsToRemove;
    BrowserItemID* items;
    TContainerTree& containers;
    const IClientProxy& client;
    TContainer::ItemRefArray* treeArray;
};

/// The state that a selection operation (0 add, 1 assign, 2 toggle, 3 remove) gives its items; false for another.
bool SelectionStateOf(BrowserSetOption inOperation, BinaryState& outState);

/// What a selection change did to the items that it lists.
struct ListedSelection {
    bool changed = false;
    /// Some listed item was not selected before and is now.
    bool selectedAny = false;
    /// -4971 when some listed ID was not found.
    OSStatus status = noErr;
};

/// Gives each listed item that inFind finds the state, as far as the client allows.
ListedSelection SelectListed(std::span<const BrowserItemID> inItems, BinaryState inState, const IClientProxy& inClient,
    const std::function<TContainer::ListItemRef(BrowserItemID)>& inFind);

/// Whether the items that a selection change does not list are deselected once the listed ones have their state:
/// after an assignment, and under the one-item flag after an addition or a toggle that selected an item, which then
/// takes the place of the others as a click's item does; one that the client refuses leaves the selection as it was.
/// Deselecting last lets the never-empty flag give up the last selected item once a listed one is selected. It also
/// leaves alone a listed item that is selected already: it is not deselected and selected again, and one that the
/// client now refuses to select stays selected.
bool DeselectsUnlisted(const Flags_BrowserSelectionFlags& inFlags, BrowserSetOption inOperation, bool inSelectedAny);

/// The IDs sorted ascending, as SelectAll takes its exceptions.
std::vector<BrowserItemID> SortedIDs(std::span<const BrowserItemID> inItems);

/// The open container of an ID in a map of containers, or null.
TContainer* GetContainer(BrowserItemID inContainerID, const std::map<BrowserItemID, TContainer*>& inContainers);
