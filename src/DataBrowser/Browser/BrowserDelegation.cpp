// What the browser hands on: drags over the control to its view, the client's drag procedures, click activation,
// and the contextual menu that the client supplies and handles.
#include "DataBrowser/Browser/Browser.h"

#include "DataBrowser/Core/ItemData.h"
#include "DataBrowser/View/BrowserView.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/StringUtilities.h"

#include <Platform/Clock.h>
#include <Platform/OvDescriptors.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/Menus.h>

namespace {

/// What a yes of the client's plain accept procedure stands for.
constexpr DataBrowserDragFlags kAcceptedDragFlags = 4;

/// Marks the handling of one contextual-menu click for its scope.
class [[nodiscard]] ContextualMenuClicker {
public:
    explicit ContextualMenuClicker(IBrowser& ioBrowser)
        : fBrowser(&ioBrowser)
    {
        // The flag must be clear on entry. Clicks cannot nest, because the destructor sets the
        // flag to false instead of restoring an earlier value.
        PX_CHECK(!fBrowser->ContextualMenuClick());
        fBrowser->ContextualMenuClick(true);
    }
    // A copy's destructor would clear the flag while the click is still being handled.
    ContextualMenuClicker(const ContextualMenuClicker&) = delete;
    ~ContextualMenuClicker() { fBrowser->ContextualMenuClick(false); }

private:
    IBrowser* fBrowser;
};

}

bool TBrowser::DragEnter(DragRef inDrag)
{
    // The comma operator drops whatever the view's method yields, so true means only that a view
    // was there to take the drag, not that the view wants it.
    return fBrowserView != nullptr && (fBrowserView->DragEnter(inDrag), true);
}

bool TBrowser::DragLeave(DragRef inDrag)
{
    return fBrowserView != nullptr && (fBrowserView->DragLeave(inDrag), true);
}

bool TBrowser::DragWithin(DragRef inDrag)
{
    return fBrowserView != nullptr && (fBrowserView->DragWithin(inDrag), true);
}

OSStatus TBrowser::DragReceive(DragRef inDrag)
{
    // Unlike the three methods above, the view's own status is passed on, so the sender of the
    // drag learns whether the drop was taken.
    return fBrowserView != nullptr ? fBrowserView->DragReceive(inDrag) : OSStatus { dragNotAcceptedErr };
}

bool TBrowser::AddDragItem(BrowserItemID inItem, DragRef inDrag) const
{
    // Without a client procedure the answer is false, so no item is draggable by default.
    const DataBrowserAddDragItemUPP add = fStandardCallbacks.u.v1.addDragItemCallback;
    // The client is handed a reference that already holds the item's ID, so it need not fill one
    // in.
    DragItemRef reference = inItem;
    return add != nullptr && add(fControl, inDrag, inItem, &reference) != 0;
}

void TBrowser::GetDragRgn(BrowserItemID inItem, BrowserPropertyID inProperty, const Rect& inRect, RgnHandle ioRgn) const
{
    // Without a client procedure the region stays exactly as the caller passed it.
    if (const DataBrowserItemDragRgnUPP region = fCustomCallbacks.u.v1.dragRegionCallback)
        region(fControl, inItem, inProperty, &inRect, ioRgn);
}

DataBrowserDragFlags TBrowser::AcceptDrag(
    BrowserItemID inItem, BrowserPropertyID inProperty, DragRef inDrag, const Rect* inRect) const
{
    // The custom procedure takes a rectangle, so it is asked only when there is one. Once asked,
    // its answer is final: a 0 from it does not fall through to the plain procedure.
    if (const DataBrowserItemAcceptDragUPP custom = fCustomCallbacks.u.v1.acceptDragCallback;
        inRect != nullptr && custom != nullptr)
        return custom(fControl, inItem, inProperty, inRect, inDrag);
    // The plain procedure only says yes or no, so a yes becomes the flag value 4. That is nonzero,
    // which lets ReceiveDrag still choose the custom receive procedure for a drag accepted this
    // way.
    if (const DataBrowserAcceptDragUPP accept = fStandardCallbacks.u.v1.acceptDragCallback)
        return accept(fControl, inDrag, inItem) != 0 ? kAcceptedDragFlags : 0;
    return 0;
}

bool TBrowser::ReceiveDrag(
    BrowserItemID inItem, BrowserPropertyID inProperty, DragRef inDrag, DataBrowserDragFlags inFlags) const
{
    // Flags of 0 bypass the custom procedure and go to the plain one, which has no parameter for
    // flags. With flags of 4 and both procedures installed, only the custom one is called.
    if (const DataBrowserItemReceiveDragUPP custom = fCustomCallbacks.u.v1.receiveDragCallback;
        inFlags != 0 && custom != nullptr)
        return custom(fControl, inItem, inProperty, inFlags, inDrag) != 0;
    if (const DataBrowserReceiveDragUPP receive = fStandardCallbacks.u.v1.receiveDragCallback)
        return receive(fControl, inDrag, inItem) != 0;
    return false;
}

void TBrowser::NotifyDragCompleted(DragRef inDrag, SInt32 inResult) const
{
    if (const DataBrowserPostProcessDragUPP done = fStandardCallbacks.u.v1.postProcessDragCallback)
        done(fControl, inDrag, inResult);
}

ClickActivationResult TBrowser::GetClickActivation(Point inWhere, UInt16 inModifiers) const
{
    // With no view there is nothing to drag, so the click activates the window and is handled as
    // usual.
    if (fBrowserView == nullptr)
        return kActivateAndHandleClick;
    // A press on something draggable leaves the window inactive, so that a drag can start from a
    // background window without bringing it forward.
    return fBrowserView->HitTest(inWhere, inModifiers) == kBrowserViewDraggedPart ? kDoNotActivateAndHandleClick
                                                                                  : kActivateAndHandleClick;
}

void TBrowser::GetContextualMenu(
    MenuRef& ioMenu, UInt32& ioHelpType, KyStringRef& ioHelpItemString, OvDesc& ioSelection) const
{
    const DataBrowserGetContextualMenuUPP get = fStandardCallbacks.u.v1.getContextualMenuCallback;
    if (get == nullptr)
        return;
    get(fControl, &ioMenu, &ioHelpType, &ioHelpItemString, &ioSelection);
    // The extra reference keeps the menu alive while it is shown, even if the client drops its
    // own. SelectContextualMenu gives it back, so a valid menu obtained here must be passed on to
    // that method.
    if (IsValidMenu(ioMenu))
        RetainMenu(ioMenu);
}

void TBrowser::SelectContextualMenu(MenuRef& ioMenu, UInt32 inSelectionType, SInt16 inMenuID, UInt16 inMenuItem) const
{
    // The client handles the choice before the release below, so the menu still exists during its
    // call.
    if (const DataBrowserSelectContextualMenuUPP select = fStandardCallbacks.u.v1.selectContextualMenuCallback)
        select(fControl, ioMenu, inSelectionType, inMenuID, inMenuItem);
    if (IsValidMenu(ioMenu))
        ReleaseMenu(ioMenu);
}

bool TBrowser::ShowContextualMenu(Point inWhere, bool inTrackAtPointFirst)
{
    // Declared first and so destroyed last: the flag stays set through the client's calls and the
    // cleanup, and is cleared on return.
    const ContextualMenuClicker clicker(*this);
    // The press is tracked before the client is asked for a menu, so any selection change it
    // causes is already in place.
    if (fBrowserView != nullptr && inTrackAtPointFirst)
        fBrowserView->Track(inWhere, static_cast<SInt32>(TickCount()), 0);
    MenuRef menu = nullptr;
    UInt32 helpType = 0;
    KyStringRef helpString = nullptr;
    OvDesc selection { typeNull, nullptr };
    bool shown = false;
    GetContextualMenu(menu, helpType, helpString, selection);
    // Help alone is enough to show something: a null menu with a nonzero help type still goes on
    // to ContextualMenuSelect.
    if (menu != nullptr || helpType != 0) {
        shown = true;
        Point global = inWhere;
        // The conversion works on a copy, because the menu call wants global coordinates while
        // inWhere is in the view's.
        ViewToGlobalPoint(&global);
        Str255 helpItem {};
        if (helpString != nullptr)
            KyStringGetBestEncodingAndString(helpString, helpItem);
        UInt32 selectionType = 0;
        MenuID menuID = 0;
        MenuItemIndex menuItem = 0;
        // Set only for the time of the tracking, and cleared again before the client handles the
        // choice.
        fCurrentlyDisplayedContextualMenu = menu;
        ContextualMenuSelect(menu, global, false, helpType, helpItem, &selection, &selectionType, &menuID, &menuItem);
        fCurrentlyDisplayedContextualMenu = nullptr;
        // Called even when the user picks nothing, since it also gives back the reference taken in
        // GetContextualMenu.
        SelectContextualMenu(menu, selectionType, menuID, menuItem);
    }
    // The string and the descriptor are disposed of here whether or not a menu was shown, so the
    // client hands over ownership of both.
    if (helpString != nullptr)
        ReleaseKyTypeRef(helpString);
    OvDisposeDesc(&selection);
    return shown;
}
