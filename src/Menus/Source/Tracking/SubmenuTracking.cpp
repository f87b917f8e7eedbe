// Opening a submenu when the mouse rests on its item, keeping it open while the mouse heads for it, and closing it.
#include "Menus/Source/Tracking/TrackingInternal.h"
#include "Support/CallGuard.h"

#include <Platform/Clock.h>
#include <Platform/Displays.h>

namespace {

/// Angles count clockwise from straight up. A move this close to the vertical is along the parent menu.
constexpr SInt16 kSteepestAngle = 5;
constexpr SInt16 kHalfTurn = 180;

SInt16 SlopeFromLine(Point inFrom, Point inTo)
{
    return AngleFromSlope(FixRatio(static_cast<SInt16>(inFrom.h - inTo.h), static_cast<SInt16>(inFrom.v - inTo.v)));
}

/// Whether a mouse that left the item at one point and is now at another is between the submenu's near corners.
bool IsHeadingFor(const Rect& inSubmenu, Point inExit, Point inMouse)
{
    if (EqualPt(inExit, inMouse))
        return true;
    const bool isOnLeft = inSubmenu.left < inExit.h;
    const SInt16 edge = isOnLeft ? inSubmenu.right : inSubmenu.left;
    const SInt16 top = SlopeFromLine({ inSubmenu.top, edge }, inExit);
    const SInt16 bottom = SlopeFromLine({ inSubmenu.bottom, edge }, inExit);
    const SInt16 heading = SlopeFromLine(inMouse, inExit);
    if (isOnLeft)
        return inMouse.h < inExit.h && bottom < heading && heading < top && heading >= kSteepestAngle;
    return inMouse.h > inExit.h && top < heading && heading < bottom && heading <= kHalfTurn - kSteepestAngle;
}

/// Holds the selection on the item whose submenu is open, for as long as the mouse is on it or on its way over.
/// False when tracking ended meanwhile.
bool CheckDragging(MenuSelectData& ioData, bool& outCancel)
{
    MenuData* const menu = ioData.currMenu;
    MenuData* const submenu = ioData.newHMenu;
    const SInt16 openCount = ioData.msLastMenu;
    if (!DepthOfOpenMenu(ioData.menuResult.menuData) || !DepthOfOpenMenu(submenu))
        return true;
    const Rect item = FindMBEntry(ioData.menuResult.menuData)->itemRect;

    std::optional<Point> exit;
    for (;;) {
        ioData.timeout = kEventDurationForever;
        if (PtInRect(ioData.currPt, &item)) {
            exit.reset();
            if (!menu->IsBackedByView())
                ChooseItem(ioData, &item);
        } else {
            if (!exit) {
                exit = ioData.currPt;
                SetTickCounters(ioData);
            }
            const UInt32 now = TickCount();
            if (now > ioData.dragTicks || !IsHeadingFor(FindMBEntry(submenu)->mbRectSave, *exit, ioData.currPt))
                break;
            ioData.LimitTimeout(ioData.dragTicks - now + 1);
        }
        if (!IsUserStillTracking(ioData, outCancel))
            return false;
        if (ioData.msLastMenu != openCount || ioData.currMenu != menu || ioData.newHMenu != submenu
            || HitTestBar(ioData.rootData, ioData.currPt).menu == submenu) {
            break;
        }
    }
    // The loop has yet to act on where the mouse is now.
    ioData.timeout = kEventDurationNoWait;
    return true;
}

/// A submenu of a raised menu must not open behind it. False when the opening was cancelled.
bool DrawSubmenu(MenuSelectData& ioData, MenuData* inSubmenu, bool& outMenuChanged)
{
    const SInt32 rootLevel = _GetMenuWindowLevel(MenuRefOf(ioData.rootData));
    const SInt32 ownLevel = _GetMenuWindowLevel(MenuRefOf(inSubmenu));
    if (rootLevel != DwWindowLevelForKey(kDwBaseWindowLevelKey))
        _SetMenuWindowLevel(MenuRefOf(inSubmenu), rootLevel);
    const bool failed = DrawTheMenu(ioData, nullptr, outMenuChanged);
    if (MBEntryExtended* entry = FindMBEntry(inSubmenu))
        entry->levelSave = ownLevel;
    else
        _SetMenuWindowLevel(MenuRefOf(inSubmenu), ownLevel);
    PX_REQUIRE(!failed, "exception_OpenSubmenu_SubmenuCanceled", false);
    return true;
}

/// False when it did not open, and the parent is the current menu still.
bool OpenSubmenu(MenuSelectData& ioData, MenuData* inSubmenu, bool inResetToParent, bool& outMenuChanged)
{
    // A menu that hangs below itself cannot be open twice.
    const auto depth = DepthOfOpenMenu(inSubmenu);
    if (depth && depth <= DepthOfOpenMenu(ioData.currMenu))
        return false;
    ioData.SetCurrentMenu(inSubmenu);
    if (!depth && !DrawSubmenu(ioData, inSubmenu, outMenuChanged)) {
        if (ioData.valid)
            ioData.CopyLastToCurrent();
        return false;
    }
    ioData.newHMenu = inSubmenu;
    if (inResetToParent) {
        ioData.CopyLastToCurrent();
    } else {
        ioData.CopyCurrentToLast();
        ioData.menuResult = ioData.trueResult = ResultOf(inSubmenu, 0);
    }
    ResetRectScrollData(ioData);
    return !ioData.canceled;
}

MenuData* SelectedSubmenu(const MenuSelectData& inData)
{
    return SubmenuOfLinkedItem(inData.menuResult.menuData, inData.menuResult.itemID);
}

}

MenuData* SubmenuOfLinkedItem(MenuData* inMenu, MenuItemIndex inItem)
{
    MenuData* submenu = nullptr;
    if (inMenu != nullptr && inItem != 0 && ResolveLinkedMenuItem(&inMenu, &inItem))
        ItemHasSubMenu(inMenu, inItem, false, &submenu, nullptr);
    return submenu;
}

bool CheckHItem(MenuSelectData& ioData, bool& outCancel)
{
    const MenuResult selection = ioData.menuResult;
    MenuData* submenu = SelectedSubmenu(ioData);
    const bool rests = selection.menuData == ioData.lastResult.menuData && selection.itemID == ioData.lastResult.itemID;
    bool goesOn = true;
    if (submenu == nullptr || !rests) {
        RestoreSomeBits(ioData);
        SetTickCounters(ioData);
        if (SelectedSubmenu(ioData) != nullptr)
            ioData.LimitTimeout(ioData.menuDelaySave);
    } else if (const UInt32 now = TickCount(); now < ioData.delayTicks) {
        ioData.LimitTimeout(ioData.delayTicks - now);
    } else if (bool changed = false; OpenSubmenu(ioData, submenu, true, changed) && !changed) {
        goesOn = CheckDragging(ioData, outCancel);
    }
    ioData.lastResult = ioData.menuResult;
    outCancel |= ioData.canceled;
    return goesOn && !ioData.canceled;
}

OSStatus OpenAndSelectSubmenu(MenuSelectData& ioData, MenuData* inSubmenu)
{
    if (bool changed = false; !OpenSubmenu(ioData, inSubmenu, false, changed))
        return userCanceledErr;
    if (_CountLinkedMenuItems(inSubmenu) == 0)
        CloseSubmenu(ioData);
    else
        SelectAdjacentMenuItem(ioData, true);
    return noErr;
}

void CloseSubmenu(MenuSelectData& ioData)
{
    const MBEntryExtended* parent = ioData.msLastMenu > 1 ? FindMBEntryAtIndex(ioData.msLastMenu - 2) : nullptr;
    if (parent == nullptr)
        return;
    ioData.currMenu = parent->menuData;
    ioData.CopyCurrentToLast();
    ioData.menuResult.SetMenu(parent->menuData);
    ioData.trueResult.SetMenu(parent->trueMenuData);
    SetTrackingMode(ioData, kKeyboard);
    RestoreSomeBits(ioData);
}

OSStatus _OpenAndSelectSubmenu(MenuRef inSubmenu)
try {
    PX_REQUIRE_MENU(inSubmenu, "OpenAndSelectSubmenu", menuInvalidErr);
    PX_REQUIRE(sCurrentData != nullptr, "exception_OpenAndSelectSubmenu_NotTrackingMenus", paramErr);
    return OpenAndSelectSubmenu(*sCurrentData, menuData);
}
PX_CATCH(memFullErr)

void _CloseCurrentSubmenu()
try {
    if (sCurrentData != nullptr)
        CloseSubmenu(*sCurrentData);
}
PX_CATCH()

OSStatus _OpenMenu(MenuRef inRootMenu, MenuRef inMenu, Boolean inOpen)
try {
    PX_REQUIRE(inRootMenu == nullptr || GetMenuData(inRootMenu), "exception_OpenMenu_InvalidMenu", menuInvalidErr);
    PX_REQUIRE_MENU(inMenu, "OpenMenu", menuInvalidErr);
    PX_REQUIRE(sCurrentData != nullptr, "exception_OpenMenu_NotTrackingMenus", paramErr);
    if (inOpen)
        sCurrentData->menubarFocus = false;
    SelectMenu(*sCurrentData, menuData);
    QuitEventLoop(GetMainEventLoop());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _CloseMenu(MenuRef inRootMenu, MenuRef inMenu)
try {
    PX_REQUIRE(inRootMenu == nullptr || GetMenuData(inRootMenu), "exception_CloseMenu_InvalidMenu", menuInvalidErr);
    PX_REQUIRE_MENU(inMenu, "CloseMenu", menuInvalidErr);
    PX_REQUIRE(sCurrentData != nullptr, "exception_CloseMenu_NotTrackingMenus", paramErr);
    PX_REQUIRE(_GetIndOpenMenu(0) == inMenu, "exception_CloseMenu_MenuIsNotFirstOpenMenu", paramErr);
    MenuSelectData& data = *sCurrentData;
    data.ClearCurrentMenu();
    SetTrackingMode(data, kKeyboard);
    QuitEventLoop(GetMainEventLoop());
    return noErr;
}
PX_CATCH(memFullErr)
