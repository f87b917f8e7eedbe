// The selected item of an open menu: finding it, recording it, showing it and announcing it.
#include "Menus/Source/Tracking/OpenMenuView.h"

#include "Accessibility/AccessibilityServer.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Geometry/WindowRects.h"

#include <Platform/DwContext.h>
#include <Platform/ScreenZoom.h>

#include <cstdlib>

namespace {

// A marker compared by value: GetMenuTrackingData lets it past the menu check, and
// _GetMenuTrackingData swaps it for the session's current menu before the pointer is used.
MenuData* const kCurrentMenuMarker = reinterpret_cast<MenuData*>(-1);

// Fills in the top and bottom of the whole menu, scrolled-out parts included. A procedure's menu
// has them stored by StoreTrackingData; a view's are worked out from its geometry. With no view,
// the fields stay as the caller set them.
void GetVirtualBounds(MenuData* inMenu, MenuTrackingData& ioTracking)
{
    if (!inMenu->IsBackedByView()) {
        ioTracking.virtualMenuTop = inMenu->GetVirtualTop();
        ioTracking.virtualMenuBottom = inMenu->GetVirtualBottom();
        return;
    }
    const PxViewRef view = inMenu->GetPrimaryView();
    if (view == nullptr)
        return;
    PxRect frame {};
    PxViewGetFrame(view, &frame);
    // The frame's origin is in the parent's coordinates, so it is converted through the parent and
    // then from the window to the screen. A view with no parent skips the first step.
    if (const PxViewRef parent = PxViewGetSuperview(view))
        PxViewConvertPoint(&frame.origin, parent, nullptr);
    Point corner = ToSkPoint(frame.origin);
    if (const WindowRef window = GetControlOwner(view))
        PlexkitWindowToGlobalPoint(window, &corner);
    // GetHeight is read below, so an outdated size has to be recalculated first.
    if (_IsMenuSizeInvalid(inMenu))
        _CalcMenuSize(inMenu);
    // A view whose corner is at 100 and which is scrolled by 40 has its virtual top at 60; with a
    // height of 500 the bottom is 560.
    ioTracking.virtualMenuTop = corner.v - static_cast<SInt32>(MenuScrollInfo(view).origin.y);
    ioTracking.virtualMenuBottom = ioTracking.virtualMenuTop + inMenu->GetHeight();
}

void FlushMenuDrawing(const MenuData* inMenu)
{
    if (inMenu->GetContext() != nullptr)
        DwContextSynchronize(inMenu->GetContext());
    if (inMenu->GetPort() != nullptr)
        SkFlushPortBuffer(inMenu->GetPort(), nullptr);
}

// Compares two snapshots and tells the outside world what changed. The target event follows the
// item under the mouse, while highlighting, zooming and accessibility follow the selected item, so
// an unselectable item can be targeted without being highlighted. Cancellation is tested again
// after each step that can call out, so that a cancelled session gets no further notices.
void HiliteAndNotifyItem(MenuSelectData& ioData, const MenuData* inMenu, const MenuTrackingData& inOld,
    const MenuTrackingData& inNew, const MenuResult& inResolved)
{
    if (!ioData.canceled && inNew.itemUnderMouse != inOld.itemUnderMouse)
        SendItemEvent(ioData, kEventMenuTargetItem, inResolved.menuData, inResolved.itemID);
    if (ioData.canceled || inNew.itemSelected == inOld.itemSelected)
        return;
    // For a view, HiliteItem would set the focus once more, and it is a focus change that brings a
    // view's menu here.
    if (!inMenu->IsBackedByView())
        HiliteItem(ioData, inOld.itemSelected, inNew.itemSelected);
    if (ioData.canceled)
        return;
    if (ioData.trackMode == kKeyboard && _UAZoomingEnabled()) {
        const PxRect focus = ToPxRect(inNew.itemRect);
        _UAZoomFocusChange(&focus, kUAZoomFocusMenuItem);
    }
    NotifyMenuClients(KYSTR("AXSelectedChildrenChanged"), ioData.menuResult.menuData);
}

// Asks the procedure which item lies at currPt and compares the answer with the state before the
// call. With inCounts false the procedure still runs, and may scroll, but its answer is neither
// recorded nor announced.
void ChooseItemOfProcedure(MenuSelectData& ioData, MenuData* inMenu, bool inCounts)
{
    const MenuTrackingData old = SetupTrackingData(inMenu, kTrackingDataAll);
    ClipRect(&ioData.menuRect);
    MenuTrackingData found = CallFindItemMenuDef(inMenu, ioData.menuRect, ioData.currPt, old);
    // The procedure may have led to a cancellation, and its answer is then dropped.
    if (ioData.canceled)
        return;
    // Older procedures report only the selected item.
    if (found.itemSelected != old.itemSelected && found.itemSelected != 0 && found.itemUnderMouse == old.itemUnderMouse)
        found.itemUnderMouse = found.itemSelected;
    // A moved top means that the procedure has scrolled, so its drawing is pushed out at once.
    if (found.virtualMenuTop != old.virtualMenuTop)
        FlushMenuDrawing(inMenu);
    // The argument is evaluated before the call, so the entry and the results already hold the new
    // item when handlers run; the old state survives in the copy.
    if (inCounts)
        HiliteAndNotifyItem(ioData, inMenu, old, found, StoreTrackingData(ioData, kTrackingDataAll, inMenu, found));
}

// Moves the focus and leaves the recording to UpdateMenuViewFocus. If the item is unchanged, just
// the low-memory value is refreshed.
void ChooseItemOfView(MenuSelectData& ioData, MenuData* inMenu)
{
    const auto item = static_cast<MenuItemIndex>(inMenu->HitTestView(ioData.currPt));
    if (item == FindMBEntry(inMenu)->itemUnderMouse)
        return LMSetMenuDisable(MakeMenuResult(inMenu, item));
    FocusMenuItem(inMenu->GetPrimaryView(), item);

    // Leaving a disabled item changes no focus, so the view's handler may not have heard of it.
    if (const MBEntryExtended* entry = FindMBEntry(inMenu); item == 0 && entry != nullptr && entry->itemUnderMouse != 0)
        UpdateMenuViewFocus(ioData, inMenu, 0, 0);
}

// Focuses the item, then scrolls it into view if it sticks out. An item that already has the focus
// is left alone, without scrolling.
void SetMenuViewSelection(const MenuSelectData& inData, MenuData* inMenu, MenuItemIndex inItem)
{
    const PxViewRef view = inMenu->GetPrimaryView();
    PxViewPartCode part = 0;
    if (PxViewGetFocusPart(view, &part) == noErr && part == static_cast<PxViewPartCode>(inItem))
        return;
    FocusMenuItem(view, inItem);
    PxRect item {};
    // The focus is read back because the view may not have taken it; scrolling needs a part that
    // is really focused.
    if (inItem == 0 || inData.canceled || PxViewGetFocusPart(view, &part) != noErr || part == 0
        || _PxViewGetPartBounds(view, part, &item) != noErr) {
        return;
    }

    PxRect bounds {};
    PxViewGetBounds(view, &bounds);
    // An item top at 180 under a bounds top of 200 lowers the origin by 20; an item bottom at 530
    // against a bounds bottom of 500 raises it by 30. The top is tested first, so it wins for an
    // item that sticks out on both sides.
    const float origin = MenuScrollInfo(view).origin.y;
    if (const float above = PxRectGetMinY(&bounds) - PxRectGetMinY(&item); above > 0)
        ScrollOpenMenu(inData, inMenu, origin - above);
    else if (const float below = PxRectGetMaxY(&item) - PxRectGetMaxY(&bounds); below > 0)
        ScrollOpenMenu(inData, inMenu, origin + below);
}

}

// Takes a snapshot of the parts asked for. Parts not asked for, and the entry's parts when the
// menu has no entry, stay zero.
MenuTrackingData SetupTrackingData(MenuData* inMenu, OptionBits inWhichData)
{
    MenuTrackingData tracking {};
    if (const MBEntryExtended* entry = inWhichData & ~kTrackingDataVirtualBounds ? FindMBEntry(inMenu) : nullptr) {
        tracking.menu = entry->mbMLHandle;
        tracking.itemSelected = entry->itemSelected;
        tracking.itemUnderMouse = entry->itemUnderMouse;
        tracking.itemRect = entry->itemRect;
    }
    if (inWhichData & kTrackingDataVirtualBounds)
        GetVirtualBounds(inMenu, tracking);
    return tracking;
}

// Records a snapshot in the places that inWhichData names and returns the item under the mouse as
// its own menu numbers it. If the first menu of a chain has 5 items, item 7 resolves to item 2 of
// the second: the entry and menuResult keep 7, trueItemSelected and trueResult get 2.
MenuResult StoreTrackingData(
    MenuSelectData& ioData, OptionBits inWhichData, MenuData* inMenu, const MenuTrackingData& inTracking)
{
    MenuData* holder = inMenu;
    MenuItemIndex item = inTracking.itemUnderMouse;
    if (item != 0)
        ResolveLinkedMenuItem(&holder, &item);
    // A selected item is taken to be the one under the mouse. With 7 under the mouse and nothing
    // selected, the true result has item 0 although the return value still names the item.
    const MenuResult selected = ResultOf(ioData.Hold(holder), inTracking.itemSelected != 0 ? item : 0);

    if (MBEntryExtended* entry = inWhichData & kTrackingDataEntry ? FindMBEntry(inMenu) : nullptr) {
        entry->itemSelected = inTracking.itemSelected;
        entry->itemUnderMouse = inTracking.itemUnderMouse;
        entry->itemRect = inTracking.itemRect;
        entry->trueMenuData = holder;
        entry->trueItemSelected = selected.itemID;
    }
    if (inWhichData & kTrackingDataResults) {
        // This value takes the item under the mouse even if it is not selected, unlike the two
        // results below.
        LMSetMenuDisable(MakeMenuResult(inMenu, inTracking.itemUnderMouse));
        ioData.trueResult = selected;
        ioData.menuResult.itemID = inTracking.itemSelected;
    }
    // A view's bounds are derived afresh by GetVirtualBounds, so there is nothing to store for it.
    if ((inWhichData & kTrackingDataVirtualBounds) != 0 && !inMenu->IsBackedByView()) {
        inMenu->SetVirtualTop(inTracking.virtualMenuTop);
        inMenu->SetVirtualBottom(inTracking.virtualMenuBottom);
    }
    return ResultOf(holder, item);
}

// Null stands for the innermost open menu, which is why the count is checked first. On failure
// outData is not written.
OSStatus _GetMenuTrackingData(MenuData* inMenu, MenuTrackingData* outData)
{
    if (_CountOpenMenus() == 0)
        return menuNotFoundErr;
    if (inMenu == nullptr)
        inMenu = InnermostMBEntry()->menuData;
    else if (inMenu == kCurrentMenuMarker)
        inMenu = sCurrentData->currMenu;
    if (!DepthOfOpenMenu(inMenu))
        return menuNotFoundErr;
    *outData = SetupTrackingData(inMenu, kTrackingDataAll);
    return noErr;
}

OSStatus GetMenuTrackingData(MenuRef inMenu, MenuTrackingData* outData)
try {
    PX_REQUIRE_AS(outData != nullptr, "outData != NULL", nullptr, paramErr);
    // Neither special value is a real menu, so both must bypass the menu check below.
    if (auto* marker = reinterpret_cast<MenuData*>(inMenu); marker == nullptr || marker == kCurrentMenuMarker)
        return _GetMenuTrackingData(marker, outData);
    PX_REQUIRE_MENU(inMenu, "GetMenuTrackingData", menuInvalidErr);
    return _GetMenuTrackingData(menuData, outData);
}
PX_CATCH(memFullErr)

MenuTrackingData CallFindItemMenuDef(
    MenuData* inMenu, Rect inMenuRect, Point inPoint, const MenuTrackingData& inTracking)
{
    // The procedure answers by changing this structure in place. It starts with the old state, so
    // a procedure that writes nothing reports no change.
    MenuDefTrackingData argument { inTracking, inMenu->GetContext() };
    _CallMenuDef(inMenu, kMenuFindItemMsg, &inMenuRect, inPoint, reinterpret_cast<SInt16*>(&argument));
    return argument.trackingData;
}

// The item number serves as the focus part, and 0 takes the focus off the items. A view outside a
// window is left as it is.
void FocusMenuItem(PxViewRef inView, MenuItemIndex inItem)
{
    if (const WindowRef window = GetControlOwner(inView))
        SetKeyboardFocus(window, inView, static_cast<ControlFocusPart>(inItem));
}

// Chooses the item at currPt in the current menu. Without a rectangle the point counts wherever it
// is, which SetMenuSelection relies on; a point outside a given rectangle is ignored by a view but
// still shown to a procedure.
void ChooseItem(MenuSelectData& ioData, const Rect* inMouseRect)
{
    MenuData* menu = ioData.currMenu;
    if (!DepthOfOpenMenu(menu) || menu->GetPort() == nullptr)
        return;
    const SavedPort saved(menu->GetPort());
    const bool counts = inMouseRect == nullptr || PtInRect(ioData.currPt, inMouseRect);
    if (!menu->IsBackedByView())
        ChooseItemOfProcedure(ioData, menu, counts);
    else if (counts)
        ChooseItemOfView(ioData, menu);
}

// Brings the records in line with a view's focus, then announces the change.
void UpdateMenuViewFocus(
    MenuSelectData& ioData, MenuData* inMenu, MenuItemIndex inItemUnderMouse, MenuItemIndex inItemSelected)
{
    const MenuTrackingData old = SetupTrackingData(inMenu, kTrackingDataEntry);
    MenuTrackingData now = old;
    now.itemSelected = inItemSelected;
    now.itemUnderMouse = inItemUnderMouse;
    // Cleared first, so that item 0 or failed bounds do not keep the previous item's rectangle.
    now.itemRect = {};
    if (inItemUnderMouse != 0)
        _GetMenuItemBounds(inMenu, inItemUnderMouse, &now.itemRect);

    // A menu that is not current updates its own entry; the session's results must go on
    // describing the current menu.
    if (inMenu != ioData.currMenu || ioData.canceled) {
        StoreTrackingData(ioData, kTrackingDataEntry, inMenu, now);
        return;
    }
    const MenuResult resolved = StoreTrackingData(ioData, kTrackingDataEntry | kTrackingDataResults, inMenu, now);
    HiliteAndNotifyItem(ioData, inMenu, old, now, resolved);
}

void HiliteItem(MenuSelectData& ioData, MenuItemIndex inPrevious, MenuItemIndex inNew)
{
    MenuData* menu = ioData.currMenu;
    if (menu == nullptr || menu->GetPort() == nullptr)
        return;
    if (menu->IsBackedByView()) {
        const PxViewRef view = menu->GetPrimaryView();
        // The change made here is not a new choice, so the view is told to ignore it. Putting back
        // the earlier value keeps an outer caller's setting intact.
        const bool wasIgnored = SetViewFocusChangeIgnored(view, true);
        FocusMenuItem(view, inNew);
        SetViewFocusChangeIgnored(view, wasIgnored);
        return;
    }
    const SavedPort saved(menu->GetPort());
    MenuDefHiliteData argument { inPrevious, inNew, menu->GetContext() };
    _CallMenuDef(menu, kMenuHiliteItemMsg, &ioData.menuRect, ioData.currPt, reinterpret_cast<SInt16*>(&argument));
    FlushMenuDrawing(menu);
}

// For a procedure, selecting means moving currPt to the item's centre and choosing as the mouse
// would: an item from 40 to 60 gives 50. Success does not promise that the item ended up selected.
OSStatus SetMenuSelection(MenuSelectData& ioData, MenuData* inMenu, MenuItemIndex inItem)
{
    if (inMenu->IsBackedByView()) {
        SetMenuViewSelection(ioData, inMenu, inItem);
        return noErr;
    }
    if (inItem == 0)
        return paramErr;
    Rect bounds {};
    if (_GetMenuItemBounds(inMenu, inItem, &bounds) != noErr)
        return menuItemNotFoundErr;
    ioData.currPt = CenterOf(bounds);
    ChooseItem(ioData);
    return noErr;
}

// An open menu changes at once and a closed view's menu remembers the item for later. A closed
// procedure's menu ignores the request, still with noErr.
OSStatus _SetMenuSelection(MenuData* inMenu, ThemeMenuType, MenuItemIndex inItem)
{
    if (sCurrentData != nullptr && TestMenuSystemAttributes(inMenu, kMenuAttrMenuIsOpen))
        return SetMenuSelection(*sCurrentData, inMenu, inItem);
    if (inMenu->IsBackedByView())
        inMenu->SetInitialSelection(inItem);
    return noErr;
}

void SelectMenuItem(MenuSelectData& ioData, MenuData* inMenu, MenuItemIndex inItem)
{
    // First, so that the mouse does not choose again when a submenu closes.
    SetTrackingMode(ioData, kKeyboard);
    if (inMenu == ioData.currMenu && ioData.msLastMenu > 1)
        RestoreSomeBits(ioData);

    // A procedure scrolls by one item each time it is asked about a point beyond its edge.
    for (int tries = std::abs(inItem - ioData.menuResult.itemID) + 1; tries > 0 && !ioData.canceled; --tries) {
        // Going from item 3 to item 8 allows six attempts. The loop ends early once something is
        // selected, and the limit stops it for an item that cannot be.
        SetMenuSelection(ioData, inMenu, inItem);
        if (ioData.menuResult.itemID != 0)
            break;
    }
}

Boolean _AreDisabledItemsSelectable()
try {
    return GetMenuTrackingMode() == kMenuTrackingModeKeyboard && PlexkitIsUIEnhanced();
}
PX_CATCH(false)

bool IsItemSelectable(MenuData* inMenu, MenuItemIndex inItem)
{
    // Tested first, so that the keyboard rule for disabled items cannot make such an item
    // selectable.
    if (GetMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrNonSelectable) & kMenuItemAttrNonSelectable)
        return false;
    return _IsMenuItemEnabled(inMenu, inItem) || _AreDisabledItemsSelectable();
}
