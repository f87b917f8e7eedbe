// The loop that all sessions share: following the mouse from menu to menu, and delivering the choice at the end.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "Support/CallGuard.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"

#include <Platform/Clock.h>
#include <Platform/ScreenZoom.h>

namespace {

// Runs a tracking session from its first pass to the delivery of the choice. TrackMenuCommon
// repeats RunOnePass, which finds the menu under the mouse, lets MenuChanged close and open menus
// when it differs from the last one, chooses the item, and then waits for one event in
// IsUserStillTracking. After the loop the choice is checked and the menus are closed;
// EndMenuTracking then tears the session down and sends the command. The steps share one
// MenuSelectData, whose `canceled` flag may be set by a handler during a step, so it is tested
// again after steps that send events.
constexpr SInt32 kDefaultDragLockSeconds = 10;

MenuTrackingMode GetTrackingMode(TrackMode inMode)
{
    // Every mode but kKeyboard is reported as mouse tracking, kInitial included.
    return inMode == kKeyboard ? kMenuTrackingModeKeyboard : kMenuTrackingModeMouse;
}

void NotifyFocusChanged(const MenuData* inMenu)
{
    NotifyMenuClients(KYSTR("AXFocusedUIElementChanged"), inMenu);
}

/// A definition procedure scrolls only when it is asked for the item under the mouse, so it must be asked often.
bool NeedsPolling(MenuData* inMenu)
{
    const MBEntryExtended* entry = inMenu->IsBackedByView() ? nullptr : FindMBEntry(inMenu);
    // A menu scrolls when its virtual extent differs from its saved rectangle: 20 to 900 shown in
    // 20 to 400 needs polling, 20 to 400 does not.
    return entry != nullptr
        && (inMenu->GetVirtualTop() != entry->mbRectSave.top || inMenu->GetVirtualBottom() != entry->mbRectSave.bottom);
}

void FollowMouse(MenuSelectData& ioData)
{
    const BarHit hit = HitTestBar(ioData.rootData, ioData.currPt);
    ioData.currInBar = hit.inBar;
    ioData.SetCurrentMenu(hit.menu);
    // Stays set once the mouse has been in a menu; RunOnePass and MayBeChosen rely on that.
    ioData.mouseEnteredMenu |= hit.menu != nullptr;
    // Away from the bar and the menus the last state is put back, so that leaving a menu does not
    // count as a change and close it.
    if (!hit.inBar && hit.menu == nullptr)
        ioData.CopyLastToCurrent();
}

/// After the menus have followed the mouse: it may not move again.
void ChooseTimeout(MenuSelectData& ioData)
{
    if (ioData.currMenu != nullptr) {
        if (NeedsPolling(ioData.currMenu))
            ioData.timeout = kEventDurationNoWait;
    } else if (ioData.trackMode == kSticky) {
        // The timeout ends the session only with this flag set. The no-wait timeout above merely
        // starts another pass.
        ioData.dismissOnTimeout = true;
        ioData.timeout = TBGetNumberPref(KYSTR("OrvelDragLockTimeout"), kDefaultDragLockSeconds);
    }
}

/// False when tracking has ended.
bool RunOnePass(MenuSelectData& ioData, bool& outCancel)
{
    // Both values are reset in each pass, since a limit set for one wait must not carry over to
    // the next.
    ioData.dismissOnTimeout = false;
    ioData.timeout = kEventDurationForever;
    if (ioData.trackMouse)
        FollowMouse(ioData);
    if (ioData.currMenu == nullptr) {
        if (ioData.currInBar)
            ioData.ClearResults();
    } else if (ioData.currMenu != ioData.menuResult.menuData) {
        // Both results must name the current menu before MenuChanged and EnterTitle read them.
        ioData.menuResult.SetMenu(ioData.currMenu);
        ioData.trueResult.SetMenu(ioData.currMenu);
    }

    outCancel = ioData.CurrentMenuChanged() && MenuChanged(ioData);
    if (outCancel || ioData.canceled)
        return false;
    if (ioData.trackMouse)
        ChooseTimeout(ioData);

    // In a pop-up no item is chosen from the mouse until it has been in a menu once.
    if (ioData.currMenu != nullptr && ioData.trackMouse && (!ioData.popUpMenuSelect || ioData.mouseEnteredMenu)) {
        ResetRectScrollData(ioData);
        ChooseItem(ioData);
        if (ioData.canceled || !CheckHItem(ioData, outCancel))
            return false;
    }
    return IsUserStillTracking(ioData, outCancel);
}

/// The current menu is a title of the bar, or none. Returns whether a title stays hilited; nothing after a cancel.
std::optional<bool> EnterTitle(MenuSelectData& ioData, MenusToHide& ioMenusToHide)
{
    ioData.firstMenu = ioData.menuResult.menuData;
    // In the bar but on no title: the last menu is forgotten, and the false result makes
    // MenuChanged clear the hilite.
    if (ioData.currInBar && ioData.currMenu == nullptr) {
        NotifyFocusChanged(ioData.rootData);
        ioData.ClearLastMenu();
        return false;
    }
    // While the bar has the focus, titles are walked without opening their menus.
    if (bool changed = false; !ioData.menubarFocus && DrawTheMenu(ioData, &ioMenusToHide, changed))
        return std::nullopt;

    if (ioData.msLastMenu == 0)
        HiliteCurrentTitle(ioData);
    if (ioData.currMenu != ioData.lastMenu)
        NotifyMenuClients(KYSTR("AXSelectedChildrenChanged"), ioData.rootData);
    if (!ioData.menubarFocus)
        NotifyFocusChanged(ioData.currMenu);
    // The current menu becomes the last one, so the next pass sees no change unless the mouse
    // moves on.
    ioData.CopyCurrentToLast();
    return true;
}

bool MayBeChosen(const MenuSelectData& inData)
{
    MenuData* menu = inData.trueResult.menuData;
    const MenuItemIndex item = inData.trueResult.itemID;
    if (menu == nullptr || item > menu->GetItemCount())
        return false;
    const MenuItemData values = menu->Item(item);
    const bool hasSubmenu =
        values.GetItemCmd() == kMenuCmdSubmenu || values.GetHierID() != 0 || values.GetHierData() != nullptr;
    // An item that opens a submenu is no choice itself, unless its attribute says so.
    if (hasSubmenu && !TestMenuItemSystemAttributes(menu, item, kMenuItemAttrSubmenuParentChoosable))
        return false;
    // In these two modes letting go of the button ends tracking, so a release before the mouse
    // entered any menu must not choose. The sticky and keyboard modes have no such condition.
    const bool endedByRelease = inData.trackMode == kModeSelect || inData.trackMode == kClassic;
    return _IsMenuItemEnabled(menu, item) && (inData.mouseEnteredMenu || !endedByRelease);
}

}

SInt32 MakeMenuResult(const MenuData* inMenu, MenuItemIndex inItem)
{
    constexpr int kMenuIDShift = 16;
    // Menu 129 with item 3 gives 129 * 65536 + 3 = 8454147. The ID is made unsigned before the
    // shift, so a negative one shifts as a plain bit pattern.
    return inMenu != nullptr ? static_cast<SInt32>(static_cast<UInt32>(inMenu->GetID()) << kMenuIDShift | inItem) : 0;
}

void ChosenResult::HandOver(MenuRef* outMenu, MenuItemIndex* outItem)
{
    // Leak passes the reference on. Without an output it stays here and is released with this
    // object.
    if (outMenu != nullptr)
        *outMenu = MenuRefOf(menu.Leak());
    if (outItem != nullptr)
        *outItem = item;
}

MenuTrackingMode GetMenuTrackingMode()
try {
    if (!gInMenuTracking)
        return kMenuTrackingModeNone;
    // Tracking may be on while there is no session record; that is reported as the mouse mode.
    return GetTrackingMode(sCurrentData != nullptr ? sCurrentData->trackMode : kInitial);
}
PX_CATCH(MenuTrackingMode {})

void SetTrackingMode(MenuSelectData& ioData, TrackMode inMode)
{
    const MenuTrackingMode before = GetTrackingMode(std::exchange(ioData.trackMode, inMode));
    const MenuTrackingMode after = GetTrackingMode(inMode);
    ioData.trackMouse = after != kMenuTrackingModeKeyboard;
    // The event goes out only when the reported mode changes: kSticky to kClassic is mouse to
    // mouse and sends nothing, kSticky to kKeyboard sends one.
    if (before != after && ioData.valid)
        SendTrackingStatus(
            kEventMenuChangeTrackingMode, ioData.rootData, before, after, 0, ioData.trackingContext, true);
}

void SetTickCounters(MenuSelectData& ioData)
{
    const UInt32 now = TickCount();
    ioData.delayTicks = now + ioData.menuDelaySave;
    ioData.dragTicks = now + ioData.menuDragSave;
}

BarHit HitTestBar(MenuData* inRoot, Point inPoint)
{
    // These starting values stand for a miss, should the call leave them untouched.
    Boolean inBar = false;
    MenuData* menu = nullptr;
    PX_VERIFY(_MBarHit(inRoot, inPoint, &inBar, &menu));
    return { inBar != 0, menu };
}

void HiliteCurrentTitle(MenuSelectData& ioData)
{
    _HiliteMenuTitle(ioData.rootData, ioData.currMenu, false);
    if (ioData.currMenu == nullptr || ioData.trackMode != kKeyboard || !_UAZoomingEnabled())
        return;
    Rect title {};
    _GetMenuTitleBounds(MenuRefOf(ioData.rootData), MenuRefOf(ioData.currMenu), &title);
    const PxRect focus = ToPxRect(title);
    _UAZoomFocusChange(&focus, kUAZoomFocusMenuTitle);
}

bool MenuChanged(MenuSelectData& ioData)
{
    // The item numbers belong to the menu that was left and mean nothing in the new one.
    ioData.menuResult.itemID = ioData.trueResult.itemID = 0;
    const bool hadMenu = ioData.lastMenu != nullptr;
    const bool isTopLevel = ioData.currMenu == nullptr || ioData.currMenu->GetMenuType() == kThemeMenuTypePullDown;
    MenusToHide closed;
    if (hadMenu && isTopLevel) {
        RestoreSomeBits(ioData, &closed);
        SetTickCounters(ioData);
        if (ioData.currMenu != nullptr && !ioData.menubarFocus && ioData.msLastMenu > 0)
            ResetRectScrollData(ioData);
    }

    // Holds three answers: true keeps the title's hilite, false clears it, and no value means that
    // the session must be cancelled.
    std::optional<bool> keepsHilite = true;
    // For a move into a menu that is not a pull-down, or while msLastMenu is above 0, nothing new
    // is drawn from the bar; only the focus and the last menu are updated.
    if (hadMenu && (!isTopLevel || ioData.msLastMenu > 0)) {
        NotifyFocusChanged(ioData.currMenu);
        ioData.CopyCurrentToLast();
    } else {
        keepsHilite = EnterTitle(ioData, closed);
    }
    if (hadMenu && keepsHilite != true)
        _HiliteMenuTitle(ioData.rootData, nullptr, false);
    HideMenus(ioData, closed);
    // Tests whether there is a value, not the value itself: an optional holding false is no
    // cancel.
    return !keepsHilite;
}

bool TrackMenuCommon(MenuSelectData& ioData)
{
    const ScopedUserActivity activity;
    RemoveMenuCacheInvalidationTimer();
    if (ioData.menubarFocus)
        NotifyFocusChanged(ioData.rootData);

    bool cancel = false;
    while (!ioData.canceled && RunOnePass(ioData, cancel)) { }
    // Without an item, SelectItemAndRestoreAllMenuBits skips the check and the flash and just
    // closes the menus.
    if (cancel || ioData.canceled)
        ioData.ClearResults();
    SelectItemAndRestoreAllMenuBits(ioData);
    // Asked again because the call above may have refused the item, or a handler may have
    // cancelled while menus closed.
    if (ioData.menuResult.itemID == 0 || ioData.canceled)
        ioData.ClearResults();
    InstallMenuCacheInvalidationTimer();
    return cancel || ioData.canceled;
}

void SelectItemAndRestoreAllMenuBits(MenuSelectData& ioData)
{
    if (ioData.currMenu != nullptr && ioData.menuResult.itemID != 0) {
        // The verdict is taken before RestoreSomeBits runs, but the item is cleared only after it.
        // FlashFeedback then runs for a refused item too, with item 0.
        const bool stands = MayBeChosen(ioData);
        RestoreSomeBits(ioData);
        if (!stands)
            ioData.menuResult.itemID = ioData.trueResult.itemID = 0;
        FlashFeedback(ioData);
    }
    if (ioData.currMenu != nullptr && LMGetMenuFlash() > 0)
        FadeMenuWindows(ioData);
    RestoreAllBits(ioData);
}

ChosenItem::ChosenItem(const MenuResult& inResult)
    : choice { Retained(inResult.menuData), inResult.itemID }
{
    if (choice.menu != nullptr && choice.item != 0 && choice.item <= choice.menu->GetItemCount()) {
        commandID = choice.menu->Item(choice.item).GetCommandID();
        hasItemView = _PxMenuHasItemView(choice.menu, choice.item);
    }
}

ChosenResult FinishMenuSelection(
    MenuData* inRoot, MenuData* inFirstMenu, const ChosenItem& inItem, UInt32 inContext, UInt32 inModifiers)
{
    const bool hasTitle = inFirstMenu != kNoTopLevelMenu;
    // A pop-up passes kNoTopLevelMenu, which leaves both the global and the bar's hilite alone. A
    // null menu is different: it stores 0.
    if (hasTitle)
        LMSetTheMenu(inFirstMenu != nullptr ? inFirstMenu->GetID() : 0);
    const ChosenResult& choice = inItem.choice;
    if (choice.menu == nullptr || inItem.hasItemView)
        return choice;
    // When the command was handled, the title's hilite is cleared and an empty result returned, so
    // that the caller does not act on the choice again. Otherwise the choice goes back for the
    // caller to perform.
    if (SendMenuItemSelectedEvent(MenuRefOf(choice.menu), choice.Packed(), inItem.commandID, inContext, inModifiers)
        != noErr) {
        return choice;
    }
    if (hasTitle)
        _HiliteMenuTitle(inRoot, nullptr, false);
    return {};
}

ChosenResult EndMenuTracking(MenuSelectData& ioData, MenuData* inFirstMenu)
{
    // Copied first, with a reference on the menu, because the handlers that run during the
    // teardown may change the menu or its items. The record itself is still read afterwards.
    const ChosenItem chosen(ioData.trueResult);
    TearDownMenuTracking(ioData);
    return FinishMenuSelection(ioData.rootData, inFirstMenu, chosen, ioData.trackingContext, ioData.keyModifiers);
}
