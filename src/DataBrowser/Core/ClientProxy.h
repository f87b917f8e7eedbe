// The one interface through which the data browser reaches its client, the data-model interface of a view, and
// the guards that change when and how the client hears of selection and target changes.
#pragma once

#include "DataBrowser/Core/ItemData.h"

#include <Plexa/DataBrowser.h>
#include <Plexa/Drag.h>
#include <Plexa/HelpTags.h>

class IBrowser;

/// -1 a negative answer, 1 a positive one, 0 none.
using ClientTrackingResult = SInt32;

struct HelpContentRequest {
    HMContentRequest request;
    HMContentProvidedType* provided;
    HMHelpContentRec* contentData;
};

/// The browser's side of every client procedure. A procedure that the client did not install answers a neutral
/// value; only GetClientData reports its absence (-4979).
class IClientProxy {
public:
    virtual BrowserItemID Root() const = 0;
    virtual BrowserItemID Target() const = 0;
    virtual bool ActiveItems() const = 0;
    virtual void Draw(BrowserItemID inItem, BrowserPropertyID inProperty, UInt32 inItemState, const Rect& inRect,
        SInt16 inDepth, bool inColorDevice) const = 0;
    virtual ClientTrackingResult HitTest(
        BrowserItemID inItem, BrowserPropertyID inProperty, Rect& ioCell, const Rect& inMouse) const = 0;
    virtual ClientTrackingResult TrackItem(BrowserItemID inItem, BrowserPropertyID inProperty, Rect& ioCell,
        Point inStart, SInt32 inWhen, UInt16 inModifiers) const = 0;
    virtual bool PrepEditText(BrowserItemID inItem, BrowserPropertyID inProperty, KyStringRef& ioText, Rect& ioBounds,
        Boolean& ioShrinkToFit) const = 0;
    virtual void NotifyDragCompleted(DragRef inDrag, SInt32 inResult) const = 0;
    virtual void NotifyItemEvent(BrowserItemID inItem, UInt32 inMessage, TItemData* inData) const = 0;
    /// False when no item notification can reach the client, so that a change of many items may skip the calls.
    virtual bool HearsItemEvents() const { return true; }
    virtual OSStatus GetClientData(
        BrowserItemID inItem, BrowserPropertyID inProperty, void* ioData, bool inSet) const = 0;
    virtual void GetHelpContent(
        BrowserItemID inItem, BrowserPropertyID inProperty, HelpContentRequest& ioRequest) const = 0;
    virtual bool CompareItems(
        BrowserItemID inItemOne, BrowserItemID inItemTwo, BrowserPropertyID inSortProperty) const = 0;
    virtual bool AddDragItem(BrowserItemID inItem, DragRef inDrag) const = 0;
    virtual void GetDragRgn(
        BrowserItemID inItem, BrowserPropertyID inProperty, const Rect& inRect, RgnHandle ioRgn) const = 0;
    virtual DataBrowserDragFlags AcceptDrag(
        BrowserItemID inItem, BrowserPropertyID inProperty, DragRef inDrag, const Rect* inRect) const = 0;
    virtual bool ReceiveDrag(
        BrowserItemID inItem, BrowserPropertyID inProperty, DragRef inDrag, DataBrowserDragFlags inFlags) const = 0;

    /// Questions about an item, each with its default when the client does not answer.
    bool ItemIsEnabled(BrowserItemID inItem) const;
    bool ItemIsSelectable(BrowserItemID inItem) const;
    bool ItemIsDeselectable(BrowserItemID inItem) const;
    bool ItemIsEditable(BrowserItemID inItem, BrowserPropertyID inProperty) const;
    bool ItemIsContainer(BrowserItemID inItem) const;
    bool ContainerIsOpenable(BrowserItemID inContainer) const;
    bool ContainerIsSortable(BrowserItemID inContainer) const;
    BrowserItemID ItemAliasedContainer(BrowserItemID inItem) const;
    BrowserItemID ItemParentContainer(BrowserItemID inItem) const;
    SInt32 GetItemLabel(BrowserItemID inItem) const;
    /// The Boolean rule: a true default holds unless the client answers false; a false one needs a true answer.
    bool ItemIs(BrowserItemID inItem, BrowserPropertyID inProperty, bool inDefault) const;

    /// Notifications without a record.
    void ContainerIsOpened(BrowserItemID inContainer) const;
    void ContainerIsClosing(BrowserItemID inContainer) const;
    void ContainerIsClosed(BrowserItemID inContainer) const;
    void ContainerIsSorting(BrowserItemID inContainer) const;
    void ContainerIsSorted(BrowserItemID inContainer) const;
    /// Container 0 stands for the current target.
    void NotifySelectionChanged(BrowserItemID inContainer) const;
    /// Target 0 stands for the current target; another must equal it.
    void NotifyTargetChanged(BrowserItemID inTarget) const;
    void NotifySortPropertyChanged() const;

protected:
    ~IClientProxy() = default;
};

/// A comparison of two items, with whether it can be used and whether the items handed with it are in its order.
class IDataSorter {
public:
    IDataSorter() = default;
    IDataSorter(bool inSorted, bool inValid)
        : isValid(inValid)
        , preSorted(inSorted)
    {
    }
    virtual ~IDataSorter() = default;

    /// Whether the first item sorts before the second.
    virtual bool operator()(BrowserItemID inItemOne, BrowserItemID inItemTwo) const;

    const bool isValid = false;
    const bool preSorted = false;
};

/// Called for each item of a walk with its public state.
class IDataCallback {
public:
    virtual void operator()(BrowserItemID inItem, BrowserItemState inState) = 0;

protected:
    ~IDataCallback() = default;
};

/// Messages and tagged data, as the control-definition adapter and every view answer them.
class IObjectDispatcher {
public:
    virtual OSStatus SendMessage(SInt32 inMessage, void* ioParameters) = 0;
    virtual OSStatus SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer) = 0;
    virtual OSStatus GetData(
        ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize) = 0;

protected:
    ~IObjectDispatcher() = default;
};

/// A word of selection flags.
class Flags_BrowserSelectionFlags {
public:
    explicit Flags_BrowserSelectionFlags(BrowserSelectionFlags inFlags)
        : fFlags(inFlags)
    {
    }
    BrowserSelectionFlags operator()() const { return fFlags; }
    BrowserSelectionFlags& operator()() { return fFlags; }
    Flags_BrowserSelectionFlags& operator=(BrowserSelectionFlags inFlags)
    {
        fFlags = inFlags;
        return *this;
    }
    bool IsFlagOn(BrowserSelectionFlags inMask) const { return (fFlags & inMask) == inMask; }
    bool IsFlagOff(BrowserSelectionFlags inMask) const { return !IsFlagOn(inMask); }

private:
    BrowserSelectionFlags fFlags;
};

/// The data model of a view: its items, their states, selection, sort order and containers.
class IDataProxy {
public:
    IDataProxy() = default;
    IDataProxy(const IDataProxy&) = delete;
    IDataProxy& operator=(const IDataProxy&) = delete;
    virtual ~IDataProxy() = default;

    virtual bool SelectAll(BinaryState inSelect) = 0;
    virtual OSStatus SetSelection(UInt32 inCount, const BrowserItemID* inItems, BrowserSetOption inOperation) = 0;
    virtual BrowserItemID Root() const { return fTarget; }
    BrowserItemID Target() const { return fTarget; }
    virtual OSStatus Target(BrowserItemID inTarget);
    virtual BrowserItemState ItemState(BrowserItemID inItem) const = 0;
    BrowserPropertyID GetSortProperty() const { return fSortProperty; }
    virtual OSStatus SetSortProperty(BrowserPropertyID inProperty);
    BrowserSortOrder GetSortOrder() const { return fSortOrdering; }
    /// Orders other than 1 and 2 become 0.
    virtual OSStatus SetSortOrder(BrowserSortOrder inOrder);
    virtual OSStatus OpenContainer(BrowserItemID inContainer);
    virtual OSStatus CloseContainer(BrowserItemID inContainer);
    virtual OSStatus ForEachItem(
        BrowserItemID inContainer, BrowserItemState inState, IDataCallback& inCallback, bool inRecurse) = 0;
    virtual UInt32 NumItems(BrowserItemID inContainer, BrowserItemState inState, bool inRecurse) const = 0;
    virtual OSStatus SortItems(BrowserItemID inContainer, const IDataSorter& inSorter, bool inSortChildren) = 0;
    virtual OSStatus UpdateItems(BrowserItemID inContainer, UInt32 inCount, const BrowserItemID* inItems,
        const IDataSorter& inSorter, BrowserPropertyID inProperty, bool inSortIfNecessary) = 0;
    virtual OSStatus AddItems(
        BrowserItemID inContainer, UInt32 inCount, const BrowserItemID* inItems, const IDataSorter& inSorter) = 0;
    virtual OSStatus RemoveItems(
        BrowserItemID inContainer, UInt32 inCount, const BrowserItemID* inItems, const IDataSorter& inSorter) = 0;

    /// The number of selected items in the whole model, kept as they change.
    virtual UInt32 NumSelectedItems() const = 0;

protected:
    BrowserItemID fTarget = kDataBrowserNoItem;
    BrowserSortOrder fSortOrdering = 0;
    BrowserPropertyID fSortProperty = 0;

public:
    Flags_BrowserSelectionFlags SelectionFlags { kDefaultSelectionFlags };
};

/// While it lives, the browser's selection notifications are held back, and one selection-changed notification
/// follows at its end when the selection changed. Caches nest: the outermost one acts.
class [[nodiscard]] CacheSelectionNotifications {
public:
    CacheSelectionNotifications(IBrowser* inBrowser, bool inHideItems);
    CacheSelectionNotifications(const CacheSelectionNotifications&) = delete;
    virtual ~CacheSelectionNotifications();

    /// True drops the notification.
    virtual bool FilterItemNotification(BrowserItemID inItem, DataBrowserItemNotification inMessage, void* inData);

    static void ItemNotificationBottleneck(
        ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void* inData);

protected:
    bool overridden = false;
    bool setChanged = false;
    bool hideItemsToo;
    IBrowser* fBrowser;
    const DataBrowserItemNotificationUPP clientCallback;
};

/// Tells the client once, at the end of the scope, when the target changed meanwhile. A guard inside another one
/// over the same data leaves the telling to the outer one: a change that passes through other targets on its way is
/// told once, for the target that it ends at.
class [[nodiscard]] NotifyTargetChangeWhenDone {
public:
    NotifyTargetChangeWhenDone(const IClientProxy& inClient, const IDataProxy& inData);
    NotifyTargetChangeWhenDone(const NotifyTargetChangeWhenDone&) = delete;
    ~NotifyTargetChangeWhenDone();

private:
    bool InsideAnotherOverTheSameData() const;

    const IDataProxy& data;
    const IClientProxy& client;
    const BrowserItemID oldTarget;
    NotifyTargetChangeWhenDone* const outer;
    /// The guards live on the stack of the main thread, the innermost last.
    static NotifyTargetChangeWhenDone* sInnermost;
};

/// The control property through which nested caches find the active one.
inline constexpr OSType kDBType = 'datb';
inline constexpr OSType kNotificationCache = 'cach';
