// A client of the data browser's item model that records what it is told and answers from tables.
#pragma once

#include "DataBrowser/Core/ClientProxy.h"
#include "DataBrowser/Core/ContainerTree.h"

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

// Stands in for a data browser client, its sorter and its tree, so that the item model can be run
// without a real view. The client answers property queries from public tables a test fills in, and
// logs each item event before passing it to an optional callback. The sorter asks the client to
// compare items, and the tree hands the same client to the base class operations it forwards to.
// Sorter and tree keep references to the client, which must therefore outlive both. The tree even
// uses it while being destroyed.
class FakeClient : public IClientProxy {
public:
    using Event = std::pair<BrowserItemID, UInt32>;

    BrowserItemID Root() const override { return kDataBrowserNoItem; }
    BrowserItemID Target() const override { return kDataBrowserNoItem; }
    bool ActiveItems() const override { return true; }
    void Draw(BrowserItemID, BrowserPropertyID, UInt32, const Rect&, SInt16, bool) const override { }
    ClientTrackingResult HitTest(BrowserItemID, BrowserPropertyID, Rect&, const Rect&) const override { return 0; }
    ClientTrackingResult TrackItem(BrowserItemID, BrowserPropertyID, Rect&, Point, SInt32, UInt16) const override
    {
        return 0;
    }
    bool PrepEditText(BrowserItemID, BrowserPropertyID, KyStringRef&, Rect&, Boolean&) const override { return false; }
    void NotifyDragCompleted(DragRef, SInt32) const override { }
    // The event is logged before the callback runs, so a callback that looks at the log already
    // finds the event it was called for.
    void NotifyItemEvent(BrowserItemID inItem, UInt32 inMessage, TItemData*) const override
    {
        events.emplace_back(inItem, inMessage);
        if (onEvent)
            onEvent(inItem, inMessage);
    }
    OSStatus GetClientData(BrowserItemID inItem, BrowserPropertyID inProperty, void* ioData, bool) const override
    {
        const BrowserBooleanData::pointer answer(ioData);
        switch (inProperty) {
        case kItemIsContainerProperty:
            // An item missing from the table gets "not supported" rather than an answer of false.
            // A null data pointer gets the same error, and is checked before anything is written
            // through it.
            if (!answer || !containers.contains(inItem))
                return errDataBrowserPropertyNotSupported;
            answer->_Boolean(true);
            return noErr;
        case kContainerIsOpenableProperty:
        case kContainerIsSortableProperty:
        case kItemIsSelectableProperty:
            // Refusals are looked up by item and property together, so an item refused for sorting
            // can still be selectable. The only answer given here is false; without an entry the
            // property counts as not supported.
            if (!answer || !refusals.contains({ inItem, inProperty }))
                return errDataBrowserPropertyNotSupported;
            answer->_Boolean(false);
            return noErr;
        default: return errDataBrowserPropertyNotSupported;
        }
    }
    void GetHelpContent(BrowserItemID, BrowserPropertyID, HelpContentRequest&) const override { }
    bool CompareItems(BrowserItemID inOne, BrowserItemID inTwo, BrowserPropertyID) const override
    {
        // The property is ignored, and items with equal keys come before each other in neither
        // direction, as a strict ordering needs.
        return KeyOf(inOne) < KeyOf(inTwo);
    }
    bool AddDragItem(BrowserItemID, DragRef) const override { return false; }
    void GetDragRgn(BrowserItemID, BrowserPropertyID, const Rect&, RgnHandle) const override { }
    DataBrowserDragFlags AcceptDrag(BrowserItemID, BrowserPropertyID, DragRef, const Rect*) const override { return 0; }
    bool ReceiveDrag(BrowserItemID, BrowserPropertyID, DragRef, DataBrowserDragFlags) const override { return false; }

    /// The events since the last call, and no more.
    std::vector<Event> TakeEvents() { return std::exchange(events, {}); }
    // An item without a key sorts by its own ID. With keys holding only 5 -> 1, item 5 comes
    // before item 2, because 1 is less than 2.
    int KeyOf(BrowserItemID inItem) const
    {
        const auto found = keys.find(inItem);
        return found == keys.end() ? static_cast<int>(inItem) : found->second;
    }

    std::set<BrowserItemID> containers;
    std::set<std::pair<BrowserItemID, BrowserPropertyID>> refusals;
    std::map<BrowserItemID, int> keys;
    std::function<void(BrowserItemID, UInt32)> onEvent;
    // Mutable because the notification that appends to it is a const method of the interface.
    mutable std::vector<Event> events;
};

/// Sorts by the client's keys.
class FakeSorter : public IDataSorter {
public:
    FakeSorter(const FakeClient& inClient, bool inPreSorted = false, bool inValid = true)
        : IDataSorter(inPreSorted, inValid)
        , fClient(inClient)
    {
    }
    bool operator()(BrowserItemID inOne, BrowserItemID inTwo) const override
    {
        return fClient.CompareItems(inOne, inTwo, 0);
    }

private:
    // Held by reference, so a key changed after the sorter was made counts in the next comparison.
    const FakeClient& fClient;
};

/// A tree whose root it owns, answering the view-style operations through the containers.
class FakeTree : public TContainerTree {
public:
    explicit FakeTree(FakeClient& inClient)
        : TContainerTree(new TContainer)
        , fClient(inClient)
    {
    }
    // The root is allocated in the constructor and deleted here. The tree is closed first, while
    // the root, the client reference and this object are all still usable; deleting the root
    // earlier would leave the closing to work on freed memory.
    ~FakeTree() override
    {
        TContainer* root = RootContainer();
        CloseContainerTree(kDataBrowserNoItem, fClient, nullptr);
        delete root;
    }

    bool SelectAll(BinaryState inSelect) override { return TContainerTree::SelectAll(inSelect, fClient, true); }
    OSStatus SetSelection(UInt32 inCount, const BrowserItemID* inItems, BrowserSetOption inOperation) override
    {
        return TContainerTree::SetSelection(inCount, inItems, inOperation, fClient);
    }
    // The base class reports success as a bool, which is turned here into the status code that the
    // interface returns.
    OSStatus SortItems(BrowserItemID inContainer, const IDataSorter& inSorter, bool inSortChildren) override
    {
        return TContainerTree::SortItems(inContainer, inSorter, fClient, inSortChildren) ? noErr
                                                                                         : kMessageNotSupportedErr;
    }
    // Accepts every update and does nothing, so a changed key does not move an item until
    // something sorts the container.
    OSStatus UpdateItems(
        BrowserItemID, UInt32, const BrowserItemID*, const IDataSorter&, BrowserPropertyID, bool) override
    {
        return noErr;
    }
    OSStatus AddItems(
        BrowserItemID inContainer, UInt32 inCount, const BrowserItemID* inItems, const IDataSorter& inSorter) override
    {
        TContainer* container = GetContainer(inContainer, true, true);
        if (container == nullptr)
            return errDataBrowserItemNotFound;
        // The tree passes itself along with the client. The container lookup comes first, so a
        // container that is not found yields an error and nothing is added.
        container->AddItems(inContainer, inCount, inItems, inSorter, fClient, this);
        return noErr;
    }
    OSStatus RemoveItems(
        BrowserItemID inContainer, UInt32 inCount, const BrowserItemID* inItems, const IDataSorter&) override
    {
        TContainer* container = GetContainer(inContainer, true, true);
        if (container == nullptr)
            return errDataBrowserItemNotFound;
        container->RemoveItems(false, false, inCount, inItems, fClient, this, nullptr);
        return noErr;
    }

    /// The IDs of a container in display order.
    std::vector<BrowserItemID> Order(BrowserItemID inContainer) const
    {
        std::vector<BrowserItemID> ids;
        TContainer* container = GetContainer(inContainer, false, false);
        // A container that is not found gives an empty list, just as one without items does, so a
        // test cannot tell the two apart from the result.
        for (UInt32 i = 0; container != nullptr && i < container->NumItems(); ++i)
            ids.push_back(container->Item(i).ItemID());
        return ids;
    }
    OSStatus Open(BrowserItemID inItem) { return TContainerTree::OpenContainer(inItem, fClient); }

private:
    FakeClient& fClient;
};
