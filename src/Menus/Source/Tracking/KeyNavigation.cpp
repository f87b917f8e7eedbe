// The keys and the wheel during tracking: moving between items and menus, choosing and cancelling.
#include "Menus/Source/Tracking/OpenMenuView.h"

#include "Accessibility/AccessibilityServer.h"
#include "Menus/Source/MenuKeyCache.h"

#include <Platform/Clock.h>
#include <Plexa/Application.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/EventRoutingPrivate.h>

namespace {

constexpr MenuNavigation kNoNavigation = 0;

// All three must be held together; Shift is left out because it picks the variant of the command.
constexpr UInt32 kTimingCommandModifiers = cmdKey | optionKey | controlKey;
constexpr UInt8 kShowMenuTimingKey = '6';
constexpr UInt8 kScanBarTimingKey = '7';

// In other modes HandleKeyEvent skips navigation and typed text, leaving cancelling and key
// equivalents.
bool TakesKeys(const MenuSelectData& inData)
{
    return inData.trackMode == kSticky || inData.trackMode == kKeyboard;
}

/// A procedure's menu does not jump to an item that has scrolled out on the side that the user is leaving.
bool IsScrolledPast(MenuData* inMenu, MenuItemIndex inItem, bool inNext)
{
    const MBEntryExtended* entry = inMenu->IsBackedByView() ? nullptr : FindMBEntry(inMenu);
    Rect item {};
    if (entry == nullptr || _GetMenuItemBounds(inMenu, inItem, &item) != noErr)
        return false;
    // Going forward with the visible top at 100, an item whose bottom is at 90 is passed over. One
    // beyond the far edge still qualifies, since selecting it makes the procedure scroll.
    return inNext ? item.bottom <= entry->mbRectSave.top : item.top >= entry->mbRectSave.bottom;
}

/// The nearest selectable item after or before one, counted across the chain; 0 for none. From 0 it is the first
/// or the last.
MenuItemIndex GetAdjacentMenuAndItem(MenuData* inMenu, MenuItemIndex inFrom, bool inNext)
{
    const auto count = static_cast<SInt32>(_CountLinkedMenuItems(inMenu));
    // From 0 there is no wrapping, because the search already covers the whole menu once.
    const bool wraps = inFrom != 0 && PlexkitIsUIEnhanced();
    // Starting one past the end makes the first step back land on the last item.
    SInt32 index = inFrom == 0 && !inNext ? count + 1 : inFrom;
    // The count of steps, not the index, ends a wrapping search in which nothing can be selected.
    for (SInt32 visited = 0; visited < count; ++visited) {
        index += inNext ? 1 : -1;
        if (index < 1 || index > count) {
            if (!wraps)
                break;
            // With 5 items, going forward from 5 gives 6, which becomes 1.
            index = inNext ? 1 : count;
        }
        MenuData* holder = inMenu;
        const auto candidate = static_cast<MenuItemIndex>(index);
        // The starting item is refused, so a full circle yields 0 instead of selecting it again.
        // Resolving works on copies, since the caller needs the number within the chain.
        if (MenuItemIndex item = candidate; candidate != inFrom && ResolveLinkedMenuItem(&holder, &item)
            && IsItemSelectable(holder, item) && !IsScrolledPast(inMenu, candidate, inNext)) {
            return candidate;
        }
    }
    return 0;
}

MenuItemIndex ItemAt(PxViewRef inView, const PxPoint& inPoint)
{
    PxViewPartCode part = 0;
    PxViewGetPartHit(inView, &inPoint, &part);
    return static_cast<MenuItemIndex>(part);
}

// Scrolls first, then selects the selectable item nearest the top or bottom edge of what is now
// visible.
void ScrollMenuViewAndSelectItem(MenuSelectData& ioData, MenuData* inMenu, float inOriginY, bool inFromTop)
{
    ScrollOpenMenu(ioData, inMenu, inOriginY);
    const PxViewRef view = inMenu->GetPrimaryView();
    PxRect bounds {};
    PxViewGetBounds(view, &bounds);
    const MenuItemIndex top = ItemAt(view, bounds.origin);
    // The maximum edge lies just outside the bounds: for a view from 0 to 300 the point tested is
    // 299.
    const MenuItemIndex bottom = ItemAt(view, { bounds.origin.x, PxRectGetMaxY(&bounds) - 1 });
    if (top == 0 || bottom == 0)
        return;
    // The search starts one item outside the edge so that the edge item itself is tried first:
    // with 4 at the top it starts from 3.
    const MenuItemIndex item = GetAdjacentMenuAndItem(inMenu, inFromTop ? top - 1 : bottom + 1, inFromTop);
    // The nearest selectable item may lie out of sight, or there may be none; the menu then stays
    // scrolled with its selection unchanged.
    if (item >= top && item <= bottom)
        SelectMenuItem(ioData, inMenu, item);
}

/// Home and End, or a page at a time.
void SelectByScrolling(MenuSelectData& ioData, bool inUp, bool inToEnd)
{
    MenuData* menu = ioData.currMenu;
    // A procedure's menu has no view to scroll, so these keys do nothing there.
    if (!DepthOfOpenMenu(menu) || !menu->IsBackedByView())
        return;
    const MenuScrollInfo info(menu->GetPrimaryView());
    // A page is one line short of the view, so a line stays in sight: a height of 300 with lines
    // of 20 moves by 280. Home and End move by the whole height and rely on the clamp to stop at
    // the limit.
    const float distance = inToEnd ? info.imageSize.height : info.viewSize.height - info.lineSize.height;
    const float origin = std::clamp(info.origin.y + (inUp ? -distance : distance), 0.0f, info.MaxOrigin());
    ScrollMenuViewAndSelectItem(ioData, menu, origin, inUp);
}

// Steps round the visible titles of the menu bar. A pop-up has no neighbours and reports the event
// as not handled.
OSStatus SelectAdjacentMenu(MenuSelectData& ioData, bool inNext)
{
    if (ioData.popUpMenuSelect)
        return eventNotHandledErr;
    EnsureRootIter(ioData);
    const ItemCount count = ioData.rootItemCount;
    ItemCount index = inNext ? 1 : count;
    // In bar focus a title is current with no menu open: stepping from it lets the arrows walk the titles.
    if (ioData.currMenu != nullptr) {
        // The search is for firstMenu rather than currMenu, which may be a submenu and so not in
        // the bar.
        ItemCount from = count;
        while (from > 0 && _MenuIterGetDataAtIndex(ioData.iter, from) != ioData.firstMenu)
            --from;
        // With 5 titles, next from 5 is (4 + 1) % 5 + 1 = 1 and previous from 1 is (0 + 4) % 5 + 1
        // = 5. A title that is not found gives 0, which also avoids dividing by a count of zero.
        index = from == 0 ? 0 : (from - 1 + (inNext ? 1 : count - 1)) % count + 1;
    }
    if (index == 0 || count == 0)
        ioData.ClearCurrentMenu();
    else
        SelectMenu(ioData, _MenuIterGetDataAtIndex(ioData.iter, index));
    return noErr;
}

// Decides what Left and Right mean from the event's parameters, which SendNavigation fills in. The
// order of the tests matters: Right opens a submenu before it is considered for closing the
// present one.
OSStatus NavigateSideways(MenuSelectData& ioData, EventRef inEvent, bool inRight)
{
    MenuData* submenu = GetMenuData(GetParamOrZero<MenuRef>(inEvent, kEventParamMenuSubmenu));
    const bool opensLeft = GetParamOrZero<MenuDirection>(inEvent, kEventParamMenuDirection) == kPxMenuLeftDirection;
    const bool hasSelection = GetParamOrZero<MenuItemIndex>(inEvent, kEventParamMenuItemIndex) != 0;
    // In a pop-up with nothing selected, either arrow picks the first selectable item.
    if (ioData.popUpMenuSelect && ioData.msLastMenu == 1 && !hasSelection)
        SelectAdjacentMenuItem(ioData, true);
    else if (inRight && submenu != nullptr)
        OpenAndSelectSubmenu(ioData, submenu);
    else if (ioData.msLastMenu > 1 && (!inRight || opensLeft))
        CloseSubmenu(ioData);
    else
        return SelectAdjacentMenu(ioData, inRight);
    return noErr;
}

// For Up and Down, Command is tested before Option, so both together move by a page. In a pop-up
// Option is ignored for Left and Right, since there are no other menus to go to.
MenuNavigation NavigationForKey(UInt8 inCharacter, UInt32 inModifiers, bool inPopUp)
{
    const bool byMenu = (inModifiers & optionKey) != 0 && !inPopUp;
    const bool byPage = (inModifiers & cmdKey) != 0;
    const bool toEnd = (inModifiers & optionKey) != 0;
    switch (inCharacter) {
    case kHomeCharCode: return kMenuNavigateHome;
    case kEndCharCode: return kMenuNavigateEnd;
    case kPageUpCharCode: return kMenuNavigatePageUp;
    case kPageDownCharCode: return kMenuNavigatePageDown;
    case kTabCharCode: return inModifiers & shiftKey ? kMenuNavigatePreviousMenu : kMenuNavigateNextMenu;
    case kLeftArrowCharCode: return byMenu ? kMenuNavigatePreviousMenu : kMenuNavigateLeft;
    case kRightArrowCharCode: return byMenu ? kMenuNavigateNextMenu : kMenuNavigateRight;
    case kUpArrowCharCode: return byPage ? kMenuNavigatePageUp : toEnd ? kMenuNavigateHome : kMenuNavigatePreviousItem;
    case kDownArrowCharCode: return byPage ? kMenuNavigatePageDown : toEnd ? kMenuNavigateEnd : kMenuNavigateNextItem;
    default: return kNoNavigation;
    }
}

// Sends the step as an event to the root menu's target, where RootHandler can carry it out.
KeyEventResult SendNavigation(const MenuSelectData& inData, MenuNavigation inNavigation, const MenuData* inSubmenu)
{
    const MenuRef menu = MenuRefOf(inData.currMenu);
    NewEvent event(kEventClassMenu, kEventMenuNavigate);
    if (event.Status() != noErr)
        return kKeyEventNotHandled;
    event.With(kEventParamMenuNavigation, inNavigation)
        .With(kEventParamMenuRef, menu)
        .With(kEventParamMenuIsPopup, inData.popUpMenuSelect)
        .WithIf(menu != nullptr, kEventParamMenuItemIndex, inData.menuResult.itemID)
        .WithIf(menu != nullptr, kEventParamMenuDirection, _GetOpenMenuDirection(menu))
        .WithIf(menu != nullptr && inSubmenu != nullptr, kEventParamMenuSubmenu, MenuRefOf(inSubmenu));
    const OSStatus status = event.Send(_GetMenuEventTarget(inData.rootData), kEventTargetDontPropagate);
    // A refused step is ignored rather than not handled, so HandleKeyEvent stops there and does
    // not try the key as an equivalent or as text.
    return status == noErr ? kKeyEventHandled : kKeyEventIgnored;
}

// The key counts just while it is enabled in the system's settings.
bool IsMenuBarFocusKey(EventRef inEvent)
{
    DwSSymbolicHotKey hotKey = 0;
    Boolean enabled = false;
    return _IsSymbolicHotKeyEvent(inEvent, &hotKey, &enabled) && hotKey == kDwSHotKeyFocusMenuBar && enabled;
}

KeyEventResult ToggleMenuBarFocus(MenuSelectData& ioData)
{
    // The exchange sets the flag and returns its old value, so a second press cancels the session.
    if (std::exchange(ioData.menubarFocus, true)) {
        ioData.ClearResults();
        return kKeyEventCancel;
    }
    // The item is cleared before the first title becomes current, so no item of a menu that was
    // open stays chosen.
    ioData.menuResult.itemID = ioData.trueResult.itemID = 0;
    SelectMenu(ioData, ioData.firstMenu);
    RestoreAllBits(ioData);
    NotifyMenuClients(KYSTR("AXFocusedUIElementChanged"), ioData.rootData);
    return kKeyEventHandled;
}

void RunTimingCommand(MenuSelectData& ioData, UInt8 inCharacter, UInt32 inModifiers)
{
    if ((inModifiers & kTimingCommandModifiers) != kTimingCommandModifiers)
        return;
    if (inCharacter == kShowMenuTimingKey)
        MenuPerfShowMenu(ioData, (inModifiers & shiftKey) != 0);
    else if (inCharacter == kScanBarTimingKey)
        MenuPerfScanBar(ioData, (inModifiers & shiftKey) != 0);
}

// Returning kKeyEventNotHandled lets HandleKeyEvent go on to cancelling, equivalents and typed
// text; any other result ends the key's handling.
KeyEventResult HandleNavigationKey(MenuSelectData& ioData, EventRef inEvent, UInt8 inCharacter)
{
    // A pop-up has no bar to focus: taking the key would close its windows while it is still tracked.
    if (!ioData.popUpMenuSelect && IsMenuBarFocusKey(inEvent))
        return ToggleMenuBarFocus(ioData);
    const auto modifiers = GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers);
    // A timing command does not use up the key, which goes on through the tests below.
    RunTimingCommand(ioData, inCharacter, modifiers);
    if (inCharacter == kNullCharCode)
        return kKeyEventIgnored;

    const MenuData* focused = ioData.menubarFocus ? ioData.rootData : ioData.currMenu;
    // Space chooses while nothing has been typed; after that it belongs to the name being typed.
    // The buffer asked is the root's in bar focus and the current menu's otherwise.
    const bool chooses = inCharacter == kReturnCharCode || inCharacter == kEnterCharCode
        || (inCharacter == kSpaceCharCode && IsTypeSelectBufferEmpty(focused, GetEventTime(inEvent)));
    // In bar focus these keys end the focus and keep the title current, without choosing anything.
    if ((chooses || inCharacter == kDownArrowCharCode) && ioData.menubarFocus && ioData.currMenu != nullptr) {
        ioData.menubarFocus = false;
        return kKeyEventHandled;
    }
    const MenuData* submenu = SubmenuOfLinkedItem(ioData.trueResult.menuData, ioData.trueResult.itemID);
    // An item with a submenu is not chosen: Return, Enter and Space act as Right and open it.
    if (chooses)
        return submenu != nullptr ? SendNavigation(ioData, kMenuNavigateRight, submenu) : kKeyEventChoose;
    const MenuNavigation navigation = NavigationForKey(inCharacter, modifiers, ioData.popUpMenuSelect);
    return navigation != kNoNavigation ? SendNavigation(ioData, navigation, submenu) : kKeyEventNotHandled;
}

/// The dispatcher turns the key into text, which comes back to TextInputHandler. A key whose text no menu can
/// select by is not handled, so that it ends a sticky session.
KeyEventResult SendToTypeSelect(MenuSelectData& ioData, EventRef inEvent)
{
    // Cleared before sending, so that a refusal left from an earlier key does not count against
    // this one.
    ioData.typedTextRefused = false;
    const OSStatus status = SendEventToEventTarget(inEvent, GetEventDispatcherTarget());
    return status == noErr && !ioData.typedTextRefused ? kKeyEventHandled : kKeyEventNotHandled;
}

// Looks for an item with this key equivalent in the whole root menu and records it as the
// session's result.
bool ChooseByKeyEquivalent(MenuSelectData& ioData, EventRef inEvent)
{
    MenuData* menu = nullptr;
    MenuItemIndex item = 0;
    // Cancellation is tested after the search, because the session may have ended while it ran.
    if (!_IsMenuKeyEvent(ioData.rootData, inEvent, kMenuEventQueryOnly | kMenuEventSimpleCheck, &menu, &item)
        || ioData.canceled) {
        return false;
    }
    // Saved before the next call overwrites menu and item with their place in the chain. Item 2 of
    // a second menu, after a first with 5 items, gives trueResult 2 and menuResult 7.
    const MenuResult chosen = ResultOf(ioData.Hold(menu), item);
    UnresolveLinkedMenuItem(&menu, &item);
    ioData.menuResult = ResultOf(ioData.Hold(menu), item);
    ioData.trueResult = chosen;
    ioData.keyEventSelected = true;
    if (ioData.msLastMenu > 0) {
        // Feedback has to come before the current menu is cleared, and it applies just when the
        // item's menu is the current one.
        if (menu == ioData.currMenu)
            FlashFeedback(ioData);
        ioData.ClearCurrentMenu();
        RestoreAllBits(ioData);
    }
    return true;
}

}

// The iterator is made on first use and kept, so the titles' positions stay comparable from one
// step to the next. If creation fails, the count is not touched.
void EnsureRootIter(MenuSelectData& ioData)
{
    if (ioData.iter == nullptr
        && _MenuIterCreateWithOptions(ioData.rootData, kMenuIterRetain | kMenuIterVisibleOnly, ioData.iter.Out())
            == noErr)
        ioData.rootItemCount = _MenuIterCount(ioData.iter);
}

// Makes a menu current with no item chosen and switches to keyboard tracking. Null clears the
// current menu and leaves the mode alone.
void SelectMenu(MenuSelectData& ioData, MenuData* inMenu)
{
    ioData.SetCurrentMenu(inMenu);
    if (inMenu == nullptr)
        return;
    LMSetMenuDisable(MakeMenuResult(inMenu, 0));
    SetTrackingMode(ioData, kKeyboard);
}

void SelectAdjacentMenuItem(MenuSelectData& ioData, bool inNext)
{
    MenuData* menu = ioData.currMenu;
    if (!DepthOfOpenMenu(menu))
        return;
    // With nothing selected this finds the first or last selectable item; if none is found, the
    // selection stays.
    if (const MenuItemIndex item = GetAdjacentMenuAndItem(menu, ioData.menuResult.itemID, inNext))
        SelectMenuItem(ioData, menu, item);
}

void HandleMouseWheel(MenuSelectData& ioData, EventRef inEvent)
{
    // Just the sign of the delta counts: -5 moves one item forward, like -1. A missing or zero
    // delta does nothing.
    if (const auto delta = GetParamOrZero<SInt32>(inEvent, kEventParamMouseWheelDelta))
        SelectAdjacentMenuItem(ioData, delta < 0);
}

// Carries out the steps that SendNavigation sends; inData must point to the live session. Item and
// scrolling steps report success even if nothing moved, while sideways steps can be declined.
OSStatus RootHandler(EventHandlerCallRef, EventRef inEvent, void* inData)
{
    auto& data = *static_cast<MenuSelectData*>(inData);
    switch (GetParamOrZero<MenuNavigation>(inEvent, kEventParamMenuNavigation)) {
    case kMenuNavigateLeft: return NavigateSideways(data, inEvent, false);
    case kMenuNavigateRight: return NavigateSideways(data, inEvent, true);
    case kMenuNavigateNextMenu: return SelectAdjacentMenu(data, true);
    case kMenuNavigatePreviousMenu: return SelectAdjacentMenu(data, false);
    case kMenuNavigatePreviousItem: SelectAdjacentMenuItem(data, false); return noErr;
    case kMenuNavigateNextItem: SelectAdjacentMenuItem(data, true); return noErr;
    case kMenuNavigatePageUp: SelectByScrolling(data, true, false); return noErr;
    case kMenuNavigatePageDown: SelectByScrolling(data, false, false); return noErr;
    case kMenuNavigateHome: SelectByScrolling(data, true, true); return noErr;
    case kMenuNavigateEnd: SelectByScrolling(data, false, true); return noErr;
    default: return eventNotHandledErr;
    }
}

// Tries a key in a fixed order: navigation, cancelling, key equivalents, then typed text. The
// earlier stages win, so an arrow with Command held moves through the menu before it is looked up
// as an equivalent.
KeyEventResult HandleKeyEvent(EventRef inEvent, MenuSelectData& ioData)
{
    // Set before the early returns, so releases and modifier changes count as user activity too.
    ioData.lastUserEvent = TickCount();
    if (GetEventKind(inEvent) == kEventRawKeyUp)
        return kKeyEventIgnored;
    if (GetEventKind(inEvent) == kEventRawKeyModifiersChanged) {
        const bool isProcedure = ioData.currMenu != nullptr && !ioData.currMenu->IsBackedByView();
        return isProcedure && ioData.trackMode == kKeyboard ? kKeyEventNotHandled : kKeyEventIgnored;
    }

    // The cast to an unsigned byte keeps codes above 127 from turning negative where char is
    // signed.
    const auto character = static_cast<UInt8>(GetParamOrZero<char>(inEvent, kEventParamKeyKivCharCodes));
    if (TakesKeys(ioData)) {
        if (const KeyEventResult result = HandleNavigationKey(ioData, inEvent, character);
            result != kKeyEventNotHandled)
            return result;
    }
    if (IsUserCancelEventRef(inEvent)) {
        ioData.ClearResults();
        RestoreAllBits(ioData);
        return kKeyEventCancel;
    }
    if (ChooseByKeyEquivalent(ioData, inEvent))
        return kKeyEventChoose;
    // Looking for an equivalent may have cancelled the session, and typed text must not be sent
    // then.
    return TakesKeys(ioData) && !ioData.canceled ? SendToTypeSelect(ioData, inEvent) : kKeyEventNotHandled;
}
