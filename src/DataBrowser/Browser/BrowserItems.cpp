// The browser's operations on items through its view's data model, the automatic edit session and its timer, and
// the calls through which the data model and the views reach the client's item callbacks.
#include "DataBrowser/Browser/Browser.h"

#include "Controls/Source/Input/ViewTracking.h"
#include "DataBrowser/Core/ItemData.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/View/BrowserView.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/Clock.h>
#include <Plexa/EventLoop.h>
#include <Plexa/InputState.h>
#include <Plexa/Windows.h>

#include <memory>

namespace {

constexpr DataBrowserViewStyle kListViewStyle = kDataBrowserListView;
constexpr DataBrowserViewStyle kColumnViewStyle = kDataBrowserColumnView;
/// The double-click time as a timer delay.
EventTimerInterval DoubleClickDelay()
{
    return TicksToEventTime(GetDblTime());
}

// A range test, so it holds only while the item notifications keep consecutive values from added
// to deselected. NotifyItemEvent uses it to keep such messages from being sent about the root.
bool IsContentNotification(UInt32 inMessage)
{
    return inMessage >= kItemAddedNotification && inMessage <= kItemDeselectedNotification;
}

bool IsContainerNotification(UInt32 inMessage)
{
    return inMessage >= kContainerOpenedNotification && inMessage <= kContainerClosedNotification;
}

/// Hands each item of a walk to the client's procedure with its full state.
class ClientCallback : public IDataCallback {
public:
    ClientCallback(DataBrowserItemUPP inCallback, BrowserItemState inState, void* inClientData)
        : fCallback(inCallback)
        , fState(inState)
        , fClientData(inClientData)
    {
    }

    // The client gets the item's whole state, not just the flags that the walk asked for, so it
    // can tell a selected open container from a selected closed one.
    void operator()(BrowserItemID inItem, BrowserItemState inState) override
    {
        // Every flag asked for must be set, and further flags do no harm: asking for binary 01
        // accepts an item in state 11 but not one in state 10. The any-state value is tested apart
        // because it stands for no filter rather than for a set of flags to match.
        PX_CHECK_AS(fState == kBrowserItemAnyState || (inState & fState) == fState,
            "state == kBrowserItemAnyState || _IsFlagOn(itemState, state)");
        fCallback(inItem, inState, fClientData);
    }

private:
    DataBrowserItemUPP fCallback;
    BrowserItemState fState;
    void* fClientData;
};

}

// The caller owns the result. A style other than list or column gives null, which the style setter
// turns into an error before it touches the view in place.
TBrowserView* NewBrowserView(IBrowser& inBrowser, DataBrowserViewStyle inStyle)
{
    switch (inStyle) {
    case kListViewStyle: return NewListView(inBrowser);
    case kColumnViewStyle: return NewColumnView(inBrowser);
    default: return nullptr;
    }
}

// Reaches through the view without a test, so a view must be installed. The getters here check
// fBrowserView first and answer with a neutral value when there is none.
IDataProxy& TBrowser::DataProxy() const
{
    return fBrowserView->DataProxy();
}

DataBrowserViewStyle TBrowser::ViewStyle() const
{
    return fBrowserView != nullptr ? fBrowserView->ViewStyle() : DataBrowserViewStyle { kDataBrowserNoView };
}

// Asking for the style already in place is an error, not a silent success. The new view is made
// before the old one is closed, so a style that yields no view leaves the old one and its items as
// they were, though an edit session under way has ended by then.
OSStatus TBrowser::ViewStyle(DataBrowserViewStyle inStyle)
{
    if (inStyle == ViewStyle())
        return paramErr;
    // Read now, because the target lives in the old view's data model and is needed again once
    // that view has been replaced.
    const BrowserItemID target = Target();
    CancelEditSession();
    TBrowserView* view = NewBrowserView(*this, inStyle);
    if (view == nullptr)
        return errDataBrowserNotConfigured;
    return ReplaceView(view, target);
}

// Moves the browser from one view to the next in a fixed order: close the old root, install,
// announce, set the target again. Target changes on the way are dropped by NotifyItemEvent, not
// stored, so the client sees a change of style and not a target that goes away and comes back.
OSStatus TBrowser::ReplaceView(TBrowserView* inView, BrowserItemID inTarget)
{
    // Memory may run out on the way: the new view is ours to delete until it is installed, and the client hears of
    // target changes again whatever happens.
    std::unique_ptr<TBrowserView> view(inView);
    HideTargetNotifications(true);
    const ScopeExit hearTargets([this] { HideTargetNotifications(false); });
    // The cache stays open to the end, so that a target change is told before the selection change.
    const CacheSelectionNotifications cache(this, ViewStyle() == kColumnViewStyle);
    // Close works through fBrowserView, so the old root has to be closed while the old view is
    // still installed.
    if (fBrowserView != nullptr)
        Close(Root());
    // From here on the browser owns the view, and the local pointer no longer deletes it.
    fBrowserView = view.release();
    SendMessage(kDataBrowserViewInstalledMsg, nullptr);
    const OSStatus status = Target(inTarget);
    // Lifted here already, ahead of the guard, because the notification below would otherwise be
    // dropped as well.
    HideTargetNotifications(false);
    // The client hears of the target only if the new view ended up with another one than it was
    // asked to take. A target that survives the change goes unreported.
    if (Target() != inTarget)
        NotifyTargetChanged(kDataBrowserNoItem);
    return status;
}

BrowserItemID TBrowser::Target() const
{
    return fBrowserView != nullptr ? DataProxy().Target() : BrowserItemID { kDataBrowserNoItem };
}

// An open edit session belongs to a row of the old target, so it is ended before the model changes
// what is shown.
OSStatus TBrowser::Target(BrowserItemID inTarget)
{
    if (fBrowserView == nullptr)
        return errDataBrowserNotConfigured;
    CancelEditSession();
    return DataProxy().Target(inTarget);
}

BrowserSortOrder TBrowser::GetSortOrder() const
{
    return fBrowserView != nullptr ? DataProxy().GetSortOrder() : BrowserSortOrder { 0 };
}

BrowserPropertyID TBrowser::GetSortProperty() const
{
    return fBrowserView != nullptr ? DataProxy().GetSortProperty() : BrowserPropertyID { kDataBrowserNoProperty };
}

// Setting the order already in force does nothing, and so leaves an open edit session alone.
// Otherwise the session ends first, then the model is changed, and the view is told last, when it
// can read the new order.
OSStatus TBrowser::SetSortOrder(BrowserSortOrder inOrder)
{
    if (inOrder == GetSortOrder())
        return noErr;
    CancelEditSession();
    DataProxy().SetSortOrder(inOrder);
    fBrowserView->SignalRedraw(kBrowserViewContentPart);
    fBrowserView->SendMessage(kDataBrowserSortOrderChangedMsg, nullptr);
    return noErr;
}

// Works as a transaction: the guard below undoes the change if an exception leaves
// ApplySortProperty, and is dismissed once that has returned.
OSStatus TBrowser::SetSortProperty(BrowserPropertyID inProperty)
{
    const BrowserPropertyID previous = GetSortProperty();
    if (inProperty == previous)
        return noErr;
    const BrowserSortOrder order = GetSortOrder();
    // Memory that runs out on the way gives the old property and order back, and the items are sorted by them
    // again, since some containers may have been sorted by the new property already: the call fails with the
    // items in the order that the browser's property gives them.
    ScopeExit restore([&] {
        // The guard runs while an exception is already unwinding, and a second one leaving it
        // would end the program, hence the guarded call.
        CallGuarded("SetSortProperty", [&] {
            ApplySortProperty(previous);
            // Compared only after the property is back, since applying a property can change the
            // order too.
            if (GetSortOrder() != order)
                DataProxy().SetSortOrder(order);
        });
    });
    ApplySortProperty(inProperty);
    restore.Dismiss();
    return noErr;
}

// Serves both the change and its undoing, so when a change fails the client may be notified of the
// new property and then of the old one again.
void TBrowser::ApplySortProperty(BrowserPropertyID inProperty)
{
    DataProxy().SetSortProperty(inProperty);
    fBrowserView->SignalRedraw(kBrowserViewContentPart);
    NotifySortPropertyChanged();
    fBrowserView->SendMessage(kDataBrowserSortPropertyChangedMsg, nullptr);
}

BrowserItemID TBrowser::Root() const
{
    return fBrowserView != nullptr ? fBrowserView->Root() : BrowserItemID { kDataBrowserNoItem };
}

// The container must belong to the current view's model. ReplaceView and the destructor pass the
// root here to close everything, and without a view the call just returns an error, which both
// ignore.
OSStatus TBrowser::Close(BrowserItemID inContainer)
{
    if (fBrowserView == nullptr)
        return errDataBrowserNotConfigured;
    CancelEditSession();
    PX_CHECK_AS(ItemIsContainer(inContainer), "ItemIsContainer(container)");
    return DataProxy().CloseContainer(inContainer);
}

OSStatus TBrowser::Open(BrowserItemID inContainer)
{
    if (fBrowserView == nullptr)
        return errDataBrowserNotConfigured;
    CancelEditSession();
    PX_CHECK_AS(ItemIsContainer(inContainer), "ItemIsContainer(container)");
    return DataProxy().OpenContainer(inContainer);
}

// Only reads the model, so unlike Open, Close and SortItems it leaves an edit session running.
UInt32 TBrowser::NumItems(BrowserItemID inContainer, BrowserItemState inState, bool inRecurse) const
{
    if (fBrowserView == nullptr)
        return 0;
    PX_CHECK_AS(ItemIsContainer(inContainer), "ItemIsContainer(container)");
    return DataProxy().NumItems(inContainer, inState, inRecurse);
}

OSStatus TBrowser::SortItems(BrowserItemID inContainer, bool inSortChildren)
{
    if (fBrowserView == nullptr)
        return errDataBrowserNotConfigured;
    CancelEditSession();
    PX_CHECK_AS(ItemIsContainer(inContainer), "ItemIsContainer(container)");
    // The sorter is built from the browser's current property at the moment of the call, which is
    // the condition its constructor sets for being valid.
    DataProxy().SortItems(inContainer, DataSorter(*this, GetSortProperty()), inSortChildren);
    return noErr;
}

void TBrowser::ForEachItem(BrowserItemID inContainer, BrowserItemState inState, DataBrowserItemUPP inCallback,
    void* inClientData, bool inRecurse) const
{
    if (!PX_CHECK(fBrowserView != NULL))
        return;
    PX_CHECK_AS(ItemIsContainer(inContainer), "ItemIsContainer(container)");
    // The adapter turns the client's plain function and data pointer into the interface that the
    // model's walk calls. It lives on the stack and so only for the length of this call.
    ClientCallback adapter(inCallback, inState, inClientData);
    DataProxy().ForEachItem(inContainer, inState, adapter, inRecurse);
}

// Does nothing without a view, so callers need no test of their own. It comes first in operations
// that may move, close or re-sort the row being edited.
void TBrowser::CancelEditSession()
{
    if (fBrowserView != nullptr)
        fBrowserView->CancelEditSession(false);
}

// One timer serves all waits. The first wait installs it, and a later one only moves its fire time
// a full double-click time ahead, so that a second click has its chance to arrive before editing
// starts.
void TBrowser::AutoEditStartWaiting(BrowserItemID inItem, BrowserPropertyID inProperty)
{
    IBrowser::AutoEditStartWaiting(inItem, inProperty);
    const EventTimerInterval delay = DoubleClickDelay();
    if (fIdleTimerRef != nullptr) {
        PX_VERIFY_AS(SetEventLoopTimerNextFireTime(fIdleTimerRef, delay),
            "::SetEventLoopTimerNextFireTime( fIdleTimerRef, nextFireTime) == 0 ");
        return;
    }
    // The interval of 0 makes the timer fire once per arming. It stays installed afterwards, until
    // AutoEditStopWaiting removes it.
    PX_VERIFY_AS(InstallEventLoopTimer(GetCurrentEventLoop(), delay, 0, &TBrowser::IdleTimerProc, this, &fIdleTimerRef),
        "::InstallEventLoopTimer( ::GetCurrentEventLoop(), nextFireTime, 0, IdleTimerProc, this, &fIdleTimerRef) == "
        "0 ");
    PX_CHECK(fIdleTimerRef != NULL);
}

// Can be called at any time, also when no wait is on. The timer carries a bare pointer to the
// browser, so it must be removed before the browser goes, which the destructor sees to.
void TBrowser::AutoEditStopWaiting()
{
    IBrowser::AutoEditStopWaiting();
    if (fIdleTimerRef == nullptr)
        return;
    PX_VERIFY_AS(RemoveEventLoopTimer(fIdleTimerRef), "::RemoveEventLoopTimer(fIdleTimerRef) == 0 ");
    fIdleTimerRef = nullptr;
}

void TBrowser::IdleTimerProc(EventLoopTimerRef inTimer, void* inBrowser)
{
    auto* browser = static_cast<TBrowser*>(inBrowser);
    if (!PX_CHECK(browser != NULL))
        return;
    PX_CHECK(inTimer == browser->fIdleTimerRef);
    const PrepPort port(*browser, true);
    // Without compositing the browser draws straight into the window's port, so drawing is clipped
    // to its own bounds. The clip is optional so that it can be made in that case alone and still
    // last until after Idle.
    std::optional<TClipRegionIntersector> clip;
    if (!browser->CompositingEnabled()) {
        Rect bounds {};
        browser->GetBounds(bounds);
        clip.emplace(GetWindowPort(browser->GetWindow()), &bounds);
    }
    browser->Idle();
    // A click stamped after the wait began makes the timer come before its time is up: it comes again then.
    if (browser->AutoStartEdit() && browser->fIdleTimerRef == inTimer && !browser->EditTextIdleTimeElapsed()) {
        const UInt32 remaining = GetDblTime() - static_cast<UInt32>(browser->ElapsedTime());
        PX_VERIFY(SetEventLoopTimerNextFireTime(inTimer, TicksToEventTime(remaining)));
    }
}

void TBrowser::Idle()
{
    if (fBrowserView == nullptr || !AutoStartEdit() || !EditTextIdleTimeElapsed() || EditingText())
        return;
    const StSaveFontState font;
    const StSaveColorPenState pen;
    // The wait ends before the session starts, so the timer cannot start a second one. It ends as
    // well when the last click no longer counts and no session follows.
    AutoEditStopWaiting();
    if (fBrowserView->LastClickValid())
        fBrowserView->StartEditSession(fAutoEditItem, fAutoEditProperty);
}

// Only the removal of the edit field matters here. DisposeEditText clears fTextEditRef before it
// disposes of the field, so a removal that the browser causes itself does not match and is
// ignored.
void TBrowser::AddRemoveSubControl(ControlRef inControl, bool inAdded)
{
    if (inAdded || inControl != fTextEditRef || fBrowserView == nullptr)
        return;
    fBrowserView->CancelEditSession(false);
    fTextEditRef = nullptr;
}

void TBrowser::RemoveSubControl(ControlRef inControl)
{
    if (inControl == fTextEditRef)
        fTextEditRef = nullptr;
}

// The one gate to the client's notification callback. Messages that make no sense to a client or
// are held back at the moment stop here, so senders need not test for them.
void TBrowser::NotifyItemEvent(BrowserItemID inItem, UInt32 inMessage, TItemData* inData) const
{
    const DataBrowserItemNotificationUPP callback = fStandardCallbacks.u.v1.itemNotificationCallback;
    if (callback == nullptr)
        return;
    // The root is not an item that the client added, so content messages about it are reported as
    // an error and dropped. The column view is exempt.
    if (IsContentNotification(inMessage) && inItem == Root() && ViewStyle() != kColumnViewStyle) {
        PX_CHECK_MESSAGE(false, "", "Illegal ItemEvent");
        return;
    }
    if (IsContainerNotification(inMessage) && inItem == kDataBrowserNoItem)
        return;
    if (inMessage == kTargetChangedNotification && HideTargetNotifications())
        return;
    callback(fControl, inItem, inMessage, inData != nullptr ? static_cast<void*>(*inData) : nullptr);
    CheckOrigin("ItemNotification");
}

bool TBrowser::HearsItemEvents() const
{
    return fStandardCallbacks.u.v1.itemNotificationCallback != nullptr;
}

OSStatus TBrowser::GetClientData(BrowserItemID inItem, BrowserPropertyID inProperty, void* ioData, bool inSet) const
{
    // The browser answers this property itself, and the question does not reach the client. Where
    // the selection may not become empty, the answer is whether more than one item is selected:
    // false for one item, true for two. Without that flag the record is left as it came.
    if (inProperty == kDataBrowserReservedProperty) {
        if (DataProxy().SelectionFlags.IsFlagOn(kBrowserNeverEmpty)) {
            if (const BrowserBooleanData::pointer record(ioData); record)
                // The model keeps its count of selected items, so the question costs no walk of the containers.
                record->_Boolean(DataProxy().NumSelectedItems() > 1);
        }
        return noErr;
    }
    const DataBrowserItemDataUPP callback = fStandardCallbacks.u.v1.itemDataCallback;
    if (callback == nullptr)
        return errDataBrowserPropertyNotSupported;
    const OSStatus status = callback(fControl, inItem, inProperty, ioData, inSet);
    CheckOrigin("GetClientData");
    return status;
}

// Without a callback the answer is false both ways round, so any two items count as equal.
bool TBrowser::CompareItems(BrowserItemID inItemOne, BrowserItemID inItemTwo, BrowserPropertyID inSortProperty) const
{
    const DataBrowserItemCompareUPP compare = fStandardCallbacks.u.v1.itemCompareCallback;
    return compare != nullptr && compare(fControl, inItemOne, inItemTwo, inSortProperty);
}

// Copies the control, the property and the callback, so the sorter does not follow later changes
// to the browser. The first flag given to the base is true only for a real property that is also
// the browser's current one; the second tells whether the client can compare at all.
TBrowser::DataSorter::DataSorter(const TBrowser& inBrowser, BrowserPropertyID inSortProperty)
    : IDataSorter(inSortProperty != kDataBrowserNoProperty && inSortProperty == inBrowser.GetSortProperty(),
        inBrowser.StdCallbacks().u.v1.itemCompareCallback != nullptr)
    , fBrowserControl(inBrowser.GetControlRef())
    , fSortProperty(inBrowser.GetSortProperty())
    , fCompareCallback(inBrowser.StdCallbacks().u.v1.itemCompareCallback)
{
}

// A less-than test. A sorter that is not valid or has no callback answers false, which makes all
// items equal.
bool TBrowser::DataSorter::operator()(BrowserItemID inItemOne, BrowserItemID inItemTwo) const
{
    if (!PX_CHECK(isValid && fCompareCallback != NULL))
        return false;
    return fCompareCallback(fBrowserControl, inItemOne, inItemTwo, fSortProperty) != 0;
}
