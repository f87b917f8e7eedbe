// The handlers on the view of an open menu: its focus is the selection, and it scrolls toward the mouse.
#include "Menus/Source/Tracking/OpenMenuView.h"

#include "Menus/Source/MenuViewCalls.h"
#include "Windows/Geometry/WindowRects.h"

#include <Platform/Clock.h>
#include <Plexa/InputState.h>
#include <Plexa/PxObject.h>

namespace {

// What hangs on the view under this tag is a pointer to the record, not a copy of it.
constexpr OSType kOpenMenuHandlerDataTag = 'mvbh';

constexpr EventTime kScrollInterval = 0.05;

/// A menu that opens with an arrow under the mouse waits this long before it scrolls.
constexpr UInt32 kArrowRestTicks = 60;

/// The speed rises by one step after 30 ticks, and then after every 45.
constexpr float kSpeedTable[] = { 1, 2, 4, 8 };
constexpr UInt32 kTicksPerSpeed = 45;
constexpr UInt32 kFirstSpeedLeadTicks = 15;

constexpr EventTypeSpec kDestructEvents[] = { { kEventClassPxObject, kEventPxObjectDestruct } };
constexpr EventTypeSpec kScrollableEvents[] = {
    { kEventClassMenu, kEventMenuBecomeScrollable },
    { kEventClassMenu, kEventMenuCeaseToBeScrollable },
};
constexpr EventTypeSpec kFocusEvents[] = {
    { kEventClassControl, kEventControlGetFocusPart },
    { kEventClassControl, kEventControlSetFocusPart },
};

// The record outlives a session, so menuSelectData may point to one that is over. It is compared
// here, not followed, and callers that use it ask this first. The optional tells open from closed,
// so depth 0 counts as open.
bool IsOpen(const OpenMenuHandlerData& inState)
{
    return inState.menuSelectData == sCurrentData && DepthOfOpenMenu(inState.menuData);
}

OSStatus ViewFocusHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inState)
{
    const auto& state = *static_cast<OpenMenuHandlerData*>(inState);
    if (GetEventKind(inEvent) != kEventControlSetFocusPart || state.ignoreFocusChange || !IsOpen(state))
        return eventNotHandledErr;
    const auto asked = GetParamOrZero<ControlPartCode>(inEvent, kEventParamControlPart);
    // The other handlers move the focus first and may write the part that really got it into the
    // event, which is why the parameter is read on both sides of the call. They may also close the
    // menu, hence the second IsOpen. If -1 was asked for and item 5 got the focus, the selection
    // is told 5 for both.
    const OSStatus status = CallNextEventHandler(inCall, inEvent);
    const auto focused = GetParamOrZero<ControlPartCode>(inEvent, kEventParamControlPart);
    // A negative part asks for the next or the previous item, and names none.
    if (IsOpen(state))
        UpdateMenuViewFocus(*state.menuSelectData, state.menuData, asked >= 0 ? asked : focused, focused);
    return status;
}

OSStatus OpenMenuHandler(EventHandlerCallRef, EventRef, void* inState)
{
    // Takes the record back from the menu, to free it on return along with its timer and its
    // handlers. The property goes first, so the view is not left with a pointer to freed memory.
    const std::unique_ptr<OpenMenuHandlerData> state(static_cast<OpenMenuHandlerData*>(inState));
    RemoveControlSystemProperty(state->view, kOpenMenuHandlerDataTag);
    return eventNotHandledErr;
}

/// The record hangs on the view and belongs to the handler that frees it with the menu. Short of memory nothing is
/// left behind: a handler that held a record not kept would free it twice, or never.
OSStatus CreateOpenMenuHandlerData(MenuData* inMenu, PxViewRef inView, OpenMenuHandlerData** outState)
{
    auto state = MakeUniqueOrNull<OpenMenuHandlerData>();
    PX_REQUIRE(state != nullptr, "CantAllocateOpenMenuHandlerData", memFullErr);
    state->view = Retained(inView);
    // A plain pointer, since the record is freed when the menu is destroyed; a reference from here
    // would put that off forever.
    state->menuData = inMenu;
    const EventTargetRef target = GetControlEventTarget(inView);
    // Declared after the record, so that on a failure below the handler is removed before the
    // record it points to is freed.
    OwnedEventHandler destructHandler;
    PX_PROPAGATE(InstallToolboxHandler(
        _GetMenuEventTarget(inMenu), OpenMenuHandler, kDestructEvents, state.get(), destructHandler.Out()));
    PX_PROPAGATE(
        InstallToolboxHandler(target, AutoScrollHandler, kScrollableEvents, state.get(), state->scrollHandler.Out()));
    PX_PROPAGATE(InstallEventHandler(
        target, ViewFocusHandler, std::size(kFocusEvents), kFocusEvents, state.get(), state->focusHandler.Out()));
    OpenMenuHandlerData* const kept = state.get();
    // The last step that can fail, so an early return leaves no property naming a freed record.
    PX_PROPAGATE(SetControlSystemProperty(inView, kOpenMenuHandlerDataTag, sizeof(kept), &kept));
    static_cast<void>(destructHandler.Leak()); // It goes with the menu's target.
    *outState = state.release();
    return noErr;
}

void SendScrollable(MenuData* inMenu, bool inScrollable)
{
    if (const PxViewRef view = inMenu != nullptr && inMenu->IsBackedByView() ? inMenu->GetPrimaryView() : nullptr) {
        NewEvent(kEventClassMenu, inScrollable ? kEventMenuBecomeScrollable : kEventMenuCeaseToBeScrollable)
            .Send(GetControlEventTarget(view), kEventTargetDontPropagate);
    }
}

bool ScrollTowardMouse(OpenMenuHandlerData& ioState, const PxRect& inBounds, const PxPoint& inMouse, UInt32 inNow)
{
    if (ioState.scrollStart == 0)
        ioState.scrollStart = inNow;
    // Beside the items nothing scrolls, and the false result makes the caller start the speed
    // count again.
    if (inMouse.x < PxRectGetMinX(&inBounds) || inMouse.x >= PxRectGetMaxX(&inBounds))
        return false;
    const MenuScrollInfo info(ioState.view);
    const bool isAbove = inMouse.y < PxRectGetMinY(&inBounds);
    const float distance = isAbove ? PxRectGetMinY(&inBounds) - inMouse.y : inMouse.y - PxRectGetMaxY(&inBounds);
    // After 29 ticks (29 + 15) / 45 is still 0, after 30 it is 1, after 75 it is 2 and after 120
    // it is 3, the last entry of the table. The speed applies only when the mouse is more than a
    // line away from the items; nearer, a step stays one line.
    const size_t speed = (inNow + kFirstSpeedLeadTicks - ioState.scrollStart) / kTicksPerSpeed;
    float step = info.lineSize.height;
    if (distance > step)
        step *= kSpeedTable[std::min(speed, std::size(kSpeedTable) - 1)];
    const float origin = std::clamp(info.origin.y + (isAbove ? -step : step), 0.0f, info.MaxOrigin());
    return ScrollOpenMenu(*ioState.menuSelectData, ioState.menuData, origin);
}

/// False when there is nothing to do until the mouse moves: it is over the items.
bool AutoScrollMenu(OpenMenuHandlerData& ioState, Point inMouse)
{
    const WindowRef window = GetControlOwner(ioState.view);
    if (!IsOpen(ioState) || window == nullptr)
        return false;
    PxPoint mouse {};
    const bool isInView = ioState.menuData->ContentViewContainsPoint(ToPxPoint(inMouse), nullptr, &mouse);
    const UInt32 now = TickCount();
    // Leaving the window forgets when the arrow was entered, so the rest of 60 ticks has to be
    // served again from its start.
    if (const Rect windowBounds = GlobalPortBoundsOf(window); !PtInRect(inMouse, &windowBounds)) {
        ioState.scrollArrowEntered = 0;
    } else if (!isInView) {
        if (ioState.scrollArrowEntered == 0)
            ioState.scrollArrowEntered = now;
        ioState.scrollAllowed |= now - ioState.scrollArrowEntered > kArrowRestTicks;
    }

    PxRect bounds {};
    PxViewGetBounds(ioState.view, &bounds);
    if (isInView || !ioState.scrollAllowed || !ScrollTowardMouse(ioState, bounds, mouse, now))
        ioState.scrollStart = 0;
    // Once the mouse has been over the items, scrolling needs no rest on the arrow until the menu
    // is next opened.
    ioState.scrollAllowed |= isInView;
    return !isInView;
}

/// Watches the mouse while the timer rests.
void AutoScrollObserver(EventLoopObserverTime, EventRef inEvent, void* inState)
{
    if (!IsEvent(inEvent, kEventClassMouse, kEventMouseMoved)
        && !IsEvent(inEvent, kEventClassMouse, kEventMouseDragged))
        return;
    auto& state = *static_cast<OpenMenuHandlerData*>(inState);
    // The observer and the timer take turns. When the mouse leaves the items, this wakes the timer
    // and removes the observer; AutoScrollTimer does the reverse when the mouse comes back. The
    // timer is tested after the call, which may have led to its being dropped.
    if (AutoScrollMenu(state, GetParamOrZero<Point>(inEvent, kEventParamMouseLocation))
        && state.scrollTimer != nullptr) {
        SetEventLoopTimerNextFireTime(state.scrollTimer, kScrollInterval);
        _RemoveEventLoopObserver(AutoScrollObserver);
    }
}

void AutoScrollTimer(EventLoopTimerRef, void* inState)
{
    auto& state = *static_cast<OpenMenuHandlerData*>(inState);
    Point mouse {};
    GetGlobalMouse(&mouse);
    if (!AutoScrollMenu(state, mouse) && state.scrollTimer != nullptr) {
        SetEventLoopTimerNextFireTime(state.scrollTimer, kEventDurationForever);
        _InstallEventLoopObserver(AutoScrollObserver, kEventLoopObserveEventDequeued, &state);
    }
}

}

OpenMenuHandlerData* GetItemViewOpenMenuData(PxViewRef inView)
{
    OpenMenuHandlerData* state = nullptr;
    // Without the property state stays null, so the status need not be looked at.
    GetControlSystemProperty(inView, kOpenMenuHandlerDataTag, sizeof(state), nullptr, &state);
    return state;
}

OSStatus EnsureOpenMenuHandlers(MenuSelectData& ioData, MenuData* inMenu, PxViewRef inView)
{
    if (inView == nullptr)
        return noErr;
    OpenMenuHandlerData* state = GetItemViewOpenMenuData(inView);
    if (state == nullptr)
        PX_PROPAGATE(CreateOpenMenuHandlerData(inMenu, inView, &state));
    // A record from an earlier opening is used again, so it is pointed at this session and loses
    // what it knew of the mouse. Its old timer goes too; AutoScrollHandler installs a new one.
    state->menuSelectData = &ioData;
    state->ignoreFocusChange = state->scrollAllowed = false;
    state->scrollArrowEntered = state->scrollStart = 0;
    state->scrollTimer.Reset();
    return noErr;
}

bool SetViewFocusChangeIgnored(PxViewRef inView, bool inIgnore)
{
    OpenMenuHandlerData* state = GetItemViewOpenMenuData(inView);
    return state != nullptr && std::exchange(state->ignoreFocusChange, inIgnore);
}

bool ScrollOpenMenu(const MenuSelectData& inData, MenuData* inMenu, float inOriginY)
{
    const PxViewRef view = inMenu->GetPrimaryView();
    const PxPoint previous = MenuScrollInfo(view).origin;
    if (inOriginY == previous.y)
        return false;
    PxPoint origin { previous.x, inOriginY };
    AdjustFrameBoundsForScroll(view, previous, &origin, *GetAvailableBoundsForMenu(inData, inMenu));
    // The adjustment can change the wanted origin, and the view's own is read again in case
    // growing the window has moved it. When the two agree, nothing is left to scroll.
    const bool moves = origin.y != MenuScrollInfo(view).origin.y;
    if (moves)
        _PxViewScrollToLocation(view, &origin);

    // A submenu opens beside the item where it is now.
    if (MBEntryExtended* entry = FindMBEntry(inMenu); entry != nullptr && entry->itemUnderMouse != 0)
        _GetMenuItemBounds(inMenu, entry->itemUnderMouse, &entry->itemRect);
    return moves;
}

void SendScrollingStatusEvent(MenuSelectData& ioData, MenuData* inMenu, bool inBecomeScrollable)
{
    // A menu that opens is already in the list, and one that closes has left it. With two open
    // after an opening, the parent is at 2 - 1 - 1 = 0; with one left after a closing, at 1 - 0 -
    // 1 = 0. Testing count against above keeps the unsigned subtraction from wrapping.
    const ItemCount above = inBecomeScrollable ? 1 : 0;
    const ItemCount count = _CountOpenMenus();
    MenuData* parent = count > above ? FindMBEntryAtIndex(count - above - 1)->menuData : nullptr;
    SendScrollable(inMenu, inBecomeScrollable);
    SendScrollable(parent, !inBecomeScrollable);
    // When the last menu closes there is no parent, and captureMenu keeps its value.
    if (MenuData* innermost = inBecomeScrollable ? inMenu : parent)
        ioData.captureMenu = innermost;
}

OSStatus AutoScrollHandler(EventHandlerCallRef, EventRef inEvent, void* inState)
{
    auto& state = *static_cast<OpenMenuHandlerData*>(inState);
    // A view whose items have come to fit has nothing to scroll, whatever the event says.
    const bool ceases = GetEventKind(inEvent) == kEventMenuCeaseToBeScrollable;
    if (ceases || MenuScrollInfo(state.view).MaxOrigin() == 0) {
        state.scrollTimer.Reset();
        _RemoveEventLoopObserver(AutoScrollObserver);
        return ceases ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
    }
    // The first firing comes without delay, so a mouse already outside the items is noticed before
    // it moves. If it is over them, that firing hands the watch to the observer.
    return InstallEventLoopTimer(
        GetMainEventLoop(), 0, kScrollInterval, AutoScrollTimer, &state, state.scrollTimer.Out());
}
