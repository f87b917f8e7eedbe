// Noticing, in the middle of slow work on a menu, that the user has cancelled or moved on.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "Support/CallGuard.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Plexa/ApplicationEvents.h>
#include <Plexa/InputState.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/ThemeCursors.h>

#include <cstdlib>

namespace {

// Lets slow menu work poll for a reason to stop, without paying for the full test at each call.
// _PrepareForMenuCancel sets the times for the first check and the wait cursor in sCurrentData,
// and _CheckForMenuCancelEvent2 is then called repeatedly. A true answer may leave its cause in
// the shared data: canceled ends the tracking, while menuChanged is collected through
// CheckForMenuChanged. IsAppSwitchPending is a separate test, for a change of the front process.
constexpr EventTime kCheckInterval = 0.1;
constexpr EventTime kWaitCursorDelay = 1.0;

/// A mouse that has moved further sideways than this is on its way to the submenu.
constexpr SInt32 kVerticalMoveSlop = 5;

constexpr EventTypeSpec kSwitchEvents[] = {
    { kEventClassApplication, kEventAppDeactivated },
    { kEventClassApplication, kEventAppFrontSwitched },
};

bool IsSwitchEventWaiting()
{
    // The event is only looked for, not pulled, so it stays in the queue for its real handler.
    EventRef event = nullptr;
    const OSStatus status = ReceiveNextEventInMode(
        KYSTR("DwSEvents"), std::size(kSwitchEvents), kSwitchEvents, kEventDurationNoWait, false, &event);
    // Whatever the event call did to the current port, drawing goes on in the tracking port.
    SetPort(GetMenuTrackingPort());
    return status == noErr;
}

bool IsOnScreen(const MenuData* inMenu, PxViewRef inView)
{
    WindowRef window = nullptr;
    if (inView != nullptr)
        window = GetControlOwner(inView);
    else if (inMenu->GetPort() != nullptr)
        window = GetWindowFromPort(inMenu->GetPort());
    return window != nullptr && IsWindowVisible(window);
}

/// Whether the mouse has left the title or the item that the menu hangs from.
bool HasMouseMovedOn(const MenuSelectData& inData, const MenuData* inMenu)
{
    Point mouse {};
    GetGlobalMouse(&mouse);
    // A menu that is not among the open ones is taken as the next to open, so its parent is the
    // last open entry. At depth 1 the parent is entry 0; depth 0 hangs from a title and is handled
    // below.
    if (const ItemCount depth = DepthOfOpenMenu(inMenu).value_or(_CountOpenMenus()); depth > 0) {
        const Rect& item = FindMBEntryAtIndex(depth - 1)->itemRect;
        // Leaving the item up or down counts only without much sideways movement. From a currPt.h
        // of 100, a mouse below the item at 104 has moved on, one at 110 has not.
        return (mouse.v < item.top || mouse.v >= item.bottom)
            && std::abs(mouse.h - inData.currPt.h) <= kVerticalMoveSlop;
    }
    Rect title {};
    if (inData.popUpMenuSelect || _GetMenuTitleBounds(MenuRefOf(inData.rootData), MenuRefOf(inMenu), &title) != noErr)
        return false;
    // Only sideways movement at the title's own height counts; a mouse below the title may be
    // heading into the menu.
    return (mouse.h < title.left || mouse.h > title.right) && mouse.v >= title.top && mouse.v < title.bottom;
}

}

bool CheckForMenuChanged(MenuSelectData& ioData)
{
    // Reading clears the flag, so each change is reported once.
    return std::exchange(ioData.menuChanged, false);
}

bool IsAppSwitchPending(MenuSelectData& ioData)
{
    // With mustBeFront only the front process matters. Otherwise mustNotSwitch decides, and with
    // neither set nothing is ever pending.
    const bool isPending = ioData.mustBeFront ? !PlexkitIsCurrentProcessFrontProcess()
                                              : ioData.mustNotSwitch && (IsSwitchEventWaiting() || ioData.canceled);
    if (isPending) {
        ioData.canceled = true;
        ioData.dismissalReason = kPxMenuDismissedByAppSwitch;
    }
    return isPending;
}

void _PrepareForMenuCancel(MenuRef)
{
    if (sCurrentData == nullptr)
        return;
    const EventTime now = GetCurrentEventTime();
    sCurrentData->nextCheckForCancel = now + kCheckInterval;
    sCurrentData->showWaitCursor = now + kWaitCursorDelay;
    sCurrentData->cursorStep = 0;
}

Boolean _CheckForMenuCancelEvent2(MenuRef inMenu, PxViewRef inView)
try {
    PX_REQUIRE_MENU(inMenu, "CheckForMenuCancelEvent", false);
    const EventTime now = GetCurrentEventTime();
    // Comes before the tests of the tracking data, so a menu's timeout works even when nothing is
    // being tracked. Zero means no timeout.
    if (menuData->GetTimeout() != 0 && menuData->GetTimeout() < now)
        return true;
    MenuSelectData* data = sCurrentData;
    if (data == nullptr || !data->valid)
        return false;
    if (data->canceled)
        return true;
    // The tests above are cheap and run at every call; those below run at most once per interval,
    // and not while the menu is visible.
    if (now < data->nextCheckForCancel || IsOnScreen(menuData, inView))
        return false;

    if (CheckEventQueueForUserCancel())
        _CancelMenuTracking2(false, kPxMenuDismissedByUserCancel);
    if (data->canceled)
        return true;
    if ((data->trackMode == kClassic || data->trackMode == kSticky) && HasMouseMovedOn(*data, menuData)) {
        data->menuChanged = true;
        return true;
    }
    // For work prepared at 10.0, checks begin at 10.1 and the watch appears from 11.0, moving on
    // one step at each check.
    if (now >= data->showWaitCursor) {
        SetAnimatedThemeCursor(kThemeWatchCursor, data->cursorStep++);
        data->cursorChanged = true;
    }
    // The time is read again so that the interval counts from the end of this check, however long
    // it took.
    data->nextCheckForCancel = GetCurrentEventTime() + kCheckInterval;
    return false;
}
PX_CATCH(false)

Boolean _CheckForMenuCancelEvent(MenuRef inMenu)
try {
    return _CheckForMenuCancelEvent2(inMenu, nullptr);
}
PX_CATCH(false)
