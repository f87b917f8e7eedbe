// Clicks on a bevel button that sticks or has a menu, and the showing of that menu.

#include "Controls/Definitions/Buttons/ButtonMenus.h"
#include "Controls/Definitions/Buttons/PxBevelButton.h"
#include "Controls/Source/DefinitionEvent.h"
#include "Controls/Source/Input/ViewTracking.h"
#include "Controls/Source/ViewMessages.h"
#include "Events/Tracking/MouseTracking.h"
#include "LowMem/FontInput.h"
#include "Menus/Source/MenuData.h"
#include "Menus/Source/MenuWindows.h"
#include "Menus/Source/OpenMenus.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"

#include <Platform/Scripts.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Windows.h>

namespace {

constexpr SInt16 kRoomThatAlwaysServes = 154;
constexpr SInt16 kScreenMargin = 4;
constexpr SInt16 kSlackForFitting = 10;

bool CanBeMarked(MenuRef inMenu, MenuItemIndex inItem)
{
    SInt16 commandChar = 0;
    GetItemCmd(inMenu, inItem, &commandChar);
    return commandChar != kMenuCmdTinyIcon && commandChar != kMenuCmdSubmenu;
}

SInt16 CheckMarkFor(const PxView& inView)
{
    const SInt32 scriptFont = GetScriptVariable(GetScriptManagerVariable(smSysScript), smScriptSysFond);
    const bool isForeign = UsesWindowFont(inView) && LMGetSysFontFam() != scriptFont;
    return isForeign ? CheckMarkOfScript(FontToScript(LMGetSysFontFam())) : SInt16 { kCheckCharCode };
}

void ToggleMark(MenuRef inMenu, MenuItemIndex inItem, SInt16 inMark)
{
    SInt16 mark = 0;
    GetItemMark(inMenu, inItem, &mark);
    SetItemMark(inMenu, inItem, mark != 0 ? 0 : inMark);
}

}

OSStatus PxBevelButton::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    if (!TracksItself())
        return PxView::TrackSelf(inEvent, outPart);
    const TMouseCoalescer coalescer;
    PX_REQUIRE_PARAM(PxPoint, where, "CantGetParameter", inEvent, kEventParamMouseLocation);
    if (GetPartHit(where) == kControlNoPart)
        return PxView::TrackSelf(inEvent, outPart);
    *outPart = TrackPress(
        where, GetParamOrZero<ControlActionUPP>(inEvent, kEventParamControlAction), std::max<SInt16>(fMenuDelay, 0));
    return noErr;
}

OSStatus PxBevelButton::SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    if (fMenuRef != nullptr) {
        StoreIfWanted(outPart, TrackPress({ DwRectGetMidX(GetBounds()), DwRectGetMidY(GetBounds()) }, nullptr, 0));
        return noErr;
    }
    const ViewWatch self(this);
    PX_PROPAGATE(PxView::SimulateHitSelf(inPart, inModifiers, outPart));
    // The view core toggles only a toggling button: a space or an accessibility press sticks a sticky one, as a click
    // does.
    if (self && IsSticky())
        SetValue(kViewValueOn);
    return noErr;
}

ControlPartCode PxBevelButton::TrackPress(PxPoint inWhere, ControlActionUPP inAction, UInt32 inMenuDelay)
{
    const ViewWatch self(this);
    const SInt32 startValue = GetValue();
    ControlPartCode part = kControlNoPart;
    EventTime deadline = 0;
    bool isInside = false, showedMenu = false;
    // The press's highlight only, here and at the end: asked for no part, the highlight would make a button active or
    // enabled again that went inactive or disabled while it was held.
    for (MouseTrackingResult result = 0; self && result != kMouseTrackingMouseUp;) {
        part = GetPartHit(inWhere);
        if (self && std::exchange(isInside, part != kControlNoPart) != (part != kControlNoPart)) {
            deadline = GetCurrentEventTime() + TicksToEventTime(inMenuDelay);
            HilitePane(this, part);
        }
        const bool awaitsMenu = self && isInside && fMenuRef != nullptr;
        showedMenu = awaitsMenu && GetCurrentEventTime() >= deadline;
        if (showedMenu) {
            part = TrackMenu();
            break;
        }
        if (self && IsCallableAction(inAction))
            InvokeControlActionUPP(GetControlRef(), part, inAction);
        Point mouse {};
        const EventTimeout wait = awaitsMenu ? std::max(deadline - GetCurrentEventTime(), 0.0) : kEventDurationForever;
        if (TrackMouseLocationWithOptions(kTrackMouseGlobalPort, 0, wait, &mouse, nullptr, &result) != noErr)
            break;
        // A point that cannot be converted leaves the last one.
        if (self && result != kMouseTrackingTimedOut)
            PX_VERIFY(GlobalToLocalPoint(ToPxPoint(mouse), &inWhere));
    }
    if (self)
        HilitePane(this, kControlNoPart);
    if (self && isInside && (Toggles() || IsSticky()))
        SetValue(showedMenu || IsSticky() || startValue != kViewValueOn ? kViewValueOn : kViewValueOff);
    return part;
}

OSStatus PxBevelButton::GetAutoToggleValueSelf(ControlPartCode inPart, SInt32* outValue)
{
    return TracksItself() ? OSStatus { eventNotHandledErr } : PxView::GetAutoToggleValueSelf(inPart, outValue);
}

Point PxBevelButton::CalcMenuPoint(MenuItemIndex* outItem)
{
    PxRect area = GetBounds();
    ConvertRectToView(area, nullptr);
    Rect button = ToSkRect(area);
    PlexkitWindowToGlobalRect(GetWindowRef(), &button);
    Point where = fMenuOnRight ? MakePoint(button.right, button.top) : MakePoint(button.left, button.bottom);
    Rect screen {};
    GetAvailableMenuPositioningBounds(where, kThemeMenuTypePopUp, &screen);
    CalcMenuSize(fMenuRef);
    const SInt32 height = GetMenuHeight(fMenuRef), room = screen.bottom - where.v;

    *outItem = 0;
    if (height <= room - kScreenMargin)
        return where;
    if (fMenuOnRight) {
        const bool fits = RectHeight(screen) - kSlackForFitting > height;
        where.v = fits ? screen.bottom - height - kScreenMargin : screen.top + kScreenMargin;
    } else if (room <= kRoomThatAlwaysServes) {
        where.v = button.top;
        *outItem = CountMenuItems(fMenuRef) + 1;
    }
    return where;
}

/// The button may be gone when this returns.
ControlPartCode PxBevelButton::TrackMenu()
{
    const ViewWatch self(this);
    const Ref<MenuRef> menu = fMenuRef;
    const bool borrowsFont = UsesWindowFont(*this), togglesMarks = fMultiValueMenu && !fIsCommandMenu;
    const SInt16 mark = CheckMarkFor(*this);
    SInt16 savedFont = 0;
    UInt16 savedSize = 0;
    if (borrowsFont) {
        GetMenuFont(menu, &savedFont, &savedSize);
        const CGrafPtr port = GetWindowPort(GetWindowRef());
        SetMenuFont(menu, GetPortTextFont(port), GetPortTextSize(port));
    }
    MenuItemIndex initialItem = 0, chosenItem = 0;
    const Point where = CalcMenuPoint(&initialItem);
    const MenuItemIndex marked =
        IsSingleValueMenu() && fMenuValue != 0 && CanBeMarked(menu, fMenuValue) ? fMenuValue : 0;
    if (marked != 0) {
        SetItemMark(menu, marked, mark);
        _SetMenuSelection(FindObject<MenuData>(menu.Get()), kThemeMenuTypePopUp, marked);
    }

    Ref<MenuRef> chosenMenu;
    {
        const MenuShownByView shown(menu, *this);
        fMenuVisible = true;
        PX_VERIFY(
            _HandlePopUpMenuSelection(menu, nullptr, 0, where, nullptr, initialItem, chosenMenu.Out(), &chosenItem));
        if (self)
            fMenuVisible = false;
    }
    if (borrowsFont)
        SetMenuFont(menu, savedFont, savedSize);
    if (marked != 0)
        CheckMenuItem(menu, marked, false);
    if (!self || chosenMenu == nullptr || chosenItem == 0)
        return kControlNoPart;
    if (togglesMarks)
        ToggleMark(chosenMenu, chosenItem, mark);
    fLastMenuID = GetMenuID(chosenMenu);
    fMenuValue = chosenItem;
    return kViewPartMenu;
}

OSStatus PxBevelButton::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    if (inIdentifier != 0)
        return eventNotHandledErr;
    return fMenuVisible && fMenuRef != nullptr ? AppendAccessibleMenu(fMenuRef, ioChildren) : noErr;
}
