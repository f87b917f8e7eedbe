// Finding and hiliting the titles in a menu bar.

#include "Controls/Source/PxViewInternal.h"
#include "Menus/Source/Bar/BarState.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Displays.h>
#include <Plexa/Controls.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>
#include <Plexa/MenuList.h>
#include <Plexa/Private/MenuTrackingPrivate.h>

namespace {

constexpr EventTimerInterval kUnhiliteDelay = 0.1;

EventLoopTimerRef sUnhiliteTimer = nullptr;
bool sEntireMenuBarInverted = false;

PxView* ViewOfBar(MenuData* inRoot, bool inCreate)
{
    return PxView::FindPxView(GetMenuBarView(inRoot, inCreate));
}

MenuData* MenuOfPart(const PxView& inView, ControlPartCode inPart)
{
    MenuRef menu = nullptr;
    if (inPart > 0)
        _PxMenuBarViewGetMenuAtIndex(inView.GetControlRef(), inPart, &menu);
    return GetMenuData(menu);
}

/// The hilited title is the bar view's focus.
void MBarHilite(MenuData* inRoot, MenuData* inMenu, bool inOn)
{
    if (inMenu == nullptr || TestMenuSystemAttributes(inMenu, kMenuAttrHidden))
        return;
    if (const PxView* view = ViewOfBar(inRoot, true)) {
        const auto part = static_cast<ControlFocusPart>(inOn ? GetIndex(inRoot, inMenu) : 0);
        SetKeyboardFocus(view->GetWindowRef(), view->GetControlRef(), part);
    }
}

void UnhiliteTimer(EventLoopTimerRef, void*)
{
    _HiliteMenuTitle(nullptr, nullptr, false);
}

void InstallUnhiliteTimer()
{
    if (sUnhiliteTimer != nullptr)
        SetEventLoopTimerNextFireTime(sUnhiliteTimer, kUnhiliteDelay);
    else
        PX_VERIFY(
            InstallEventLoopTimer(GetCurrentEventLoop(), kUnhiliteDelay, 0, UnhiliteTimer, nullptr, &sUnhiliteTimer));
}

void RemoveUnhiliteTimer()
{
    if (sUnhiliteTimer != nullptr)
        RemoveEventLoopTimer(std::exchange(sUnhiliteTimer, nullptr));
}

MenuData* MenuWithTitleFor(MenuData* inRoot, MenuData* inMenu)
{
    if (inMenu == nullptr || GetIndex(inRoot, inMenu) != 0)
        return inMenu;
    MenuData* menu = FindTopLevelMenu(inRoot, inMenu);
    PX_CHECK(menu != nullptr);
    return menu;
}

}

void TurnMenuOn(MenuData* inRoot, MenuData* inMenu)
{
    MBarHilite(inRoot, inMenu, true);
}

void TurnMenuOff(MenuData* inRoot, MenuData* inMenu)
{
    MBarHilite(inRoot, inMenu, false);
}

MenuData* GetHilitedMenu(MenuData* inRoot)
{
    PxView* view = ViewOfBar(inRoot, false);
    return view != nullptr ? MenuOfPart(*view, view->GetFocusPart()) : nullptr;
}

OSStatus _HiliteMenuTitle(MenuData* inRoot, MenuData* inMenu, bool inAutoUnhilite)
{
    if (inMenu == nullptr || !inAutoUnhilite)
        RemoveUnhiliteTimer();

    MenuData* const old = GetHilitedMenu(inRoot);
    MenuData* const menu = MenuWithTitleFor(inRoot, inMenu);
    if (menu != old) {
        TurnMenuOff(inRoot, old);
        TurnMenuOn(inRoot, menu);
        LMSetTheMenu(menu != nullptr ? menu->GetID() : 0);
        DrawMenuBar();
    }
    // A title that is hilited to stay does so; a passing hilite starts its time again.
    if (menu != nullptr && inAutoUnhilite && (inMenu != old || sUnhiliteTimer != nullptr))
        InstallUnhiliteTimer();
    return noErr;
}

OSStatus HiliteMenuTitle(MenuRef inRootMenu, MenuRef inMenu, Boolean inAutoUnhilite)
try {
    PX_REQUIRE(IsValidBarRoot(inRootMenu), "exception_HiliteMenuTitle_InvalidRootMenu", menuInvalidErr);
    PX_REQUIRE(inMenu == NULL || IsValidMenu(inMenu), "exception_HiliteMenuTitle_InvalidMenu", menuInvalidErr);
    return _HiliteMenuTitle(GetMenuData(inRootMenu), GetMenuData(inMenu), inAutoUnhilite);
}
PX_CATCH(memFullErr)

void HiliteMenu(MenuID inMenuID)
try {
    HiliteMenuTitle(nullptr, inMenuID != 0 ? GetMenuHandle(inMenuID) : nullptr, false);
}
PX_CATCH()

void FlashMenuBar(MenuID inMenuID)
try {
    if (inMenuID == 0) {
        sEntireMenuBarInverted = !sEntireMenuBarInverted;
        if (sEntireMenuBarInverted)
            DwDisplayDefaultVisualBell();
    } else if (inMenuID == LMGetTheMenu()) {
        TurnMenuOff(nullptr, GetHilitedMenu(nullptr));
        LMSetTheMenu(0);
    } else {
        HiliteMenu(inMenuID);
    }
}
PX_CATCH()

OSStatus MBarTitleRect(MenuData* inRoot, MenuData* inMenu, Rect* outRect)
{
    const OwnedRegion region;
    PX_REQUIRE(region != nullptr, "exception_MBarTitleRect_CouldntCreateRegion", memFullErr);
    PxView* view = ViewOfBar(inRoot, true);
    const auto part = static_cast<ControlPartCode>(GetIndex(inRoot, inMenu));
    if (view == nullptr || part == 0 || outRect == nullptr)
        return paramErr;
    PX_PROPAGATE(view->GetPartRegion(part, region));
    view->ConvertRegionToView(region, nullptr);
    *outRect = BoundsOf(region);
    PlexkitWindowToGlobalRect(view->GetWindowRef(), outRect);
    return noErr;
}

OSStatus _GetMenuTitleBounds(MenuRef inRootMenu, MenuRef inMenu, Rect* outBounds)
try {
    PX_REQUIRE(IsValidBarRoot(inRootMenu), "exception_GetMenuTitleBounds_InvalidRootMenu", menuInvalidErr);
    PX_REQUIRE_MENU(inMenu, "GetMenuTitleBounds", menuInvalidErr);
    return MBarTitleRect(GetMenuData(inRootMenu), menuData, outBounds);
}
PX_CATCH(memFullErr)

OSStatus GetMenuTitleRect(MenuID inMenuID, Rect* outRect)
try {
    // An installed menu may still have no title: a hierarchical one, or one that is hidden.
    const MenuRef menu = GetMenuHandle(inMenuID);
    PX_REQUIRE(
        menu != NULL && GetIndex(nullptr, GetMenuData(menu)) != 0, "exception_GetMenuTitleRect_MenuNotInBar", paramErr);
    return _GetMenuTitleBounds(nullptr, menu, outRect);
}
PX_CATCH(memFullErr)

OSStatus _MBarHit(MenuData* inRoot, Point inPoint, Boolean* outInBar, MenuData** outMenu)
{
    *outInBar = false;
    *outMenu = nullptr;
    if (MenuRef open = nullptr; _FindMenuUnderMouse(inPoint, &open, nullptr) == noErr && open != nullptr) {
        *outMenu = GetMenuData(open);
        return noErr;
    }

    PxView* view = ViewOfBar(inRoot, true);
    if (view == nullptr || !IsMenuBarAvailable() || !IsCurrentProcessMenuBarOwner() || GetMBarHeight() <= 0)
        return noErr;
    PxPoint where = ToPxPoint(inPoint);
    PlexkitDeviceToWindowPxPoint(view->GetWindowRef(), &where);
    view->ConvertPointFromView(where, nullptr);
    if (DwRectContainsPoint(view->GetBounds(), where)) {
        *outInBar = true;
        *outMenu = MenuOfPart(*view, view->GetRawPartHit(where));
    }
    return noErr;
}

OSStatus MBarHit(Point inPoint, Boolean* outInBar, MenuRef* outMenu)
{
    MenuData* menu = nullptr;
    const OSStatus status = _MBarHit(nullptr, inPoint, outInBar, &menu);
    *outMenu = MenuRefOf(menu);
    return status;
}
