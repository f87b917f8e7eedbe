// The steps of menu tracking, which its files share. A handler may cancel the session during any step that sends an
// event, and may tear it down there: the record then stays, with `canceled` set and no open menus.
#pragma once

#include "Events/EventOwners.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Menus/Source/MenuWindows.h"
#include "Menus/Source/Tracking/MenuSelectData.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/SketchaPorts.h>
#include <Plexa/Controls.h>
#include <Plexa/MenuList.h>
#include <Plexa/Private/MenuBarPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

/// The ID in the high half and the item in the low; 0 without a menu.
SInt32 MakeMenuResult(const MenuData* inMenu, MenuItemIndex inItem);

/// What a session hands to whoever started it. The menu is null when nothing was chosen, or the command was handled.
struct ChosenResult {
    Ref<MenuData> menu;
    MenuItemIndex item = 0;

    SInt32 Packed() const { return MakeMenuResult(menu, item); }

    /// Gives the reference on the menu to the caller. Either output may be null.
    void HandOver(MenuRef* outMenu, MenuItemIndex* outItem);
};

/// How a session starts. The pointers may be null, and must outlive the session.
struct TrackingRequest {
    bool popUp = false;
    Point startPoint {};
    EventTime startTime = 0;
    MenuData* root = nullptr;
    OptionBits options = 0;
    const Rect* stickyBounds = nullptr;
    const Rect* exclusionBounds = nullptr;
    GDHandle device = nullptr;
    const Rect* menuBounds = nullptr;
    KyStringRef mode = nullptr;

    /// Takes the point and the time from a press or, for null, from the mouse and the clock.
    void StartFrom(EventRef inEvent);
};

/// Stands for a menu where there is none to name: the top-level menu of a pop-up.
inline MenuData* const kNoTopLevelMenu = reinterpret_cast<MenuData*>(-1);

// The session.
bool SetupMenuTracking(MenuSelectData& ioData, const TrackingRequest& inRequest);
void TearDownMenuTracking(MenuSelectData& ioData);

/// Runs the session to its end and closes its menus. True when it was cancelled.
bool TrackMenuCommon(MenuSelectData& ioData);
void SetTrackingMode(MenuSelectData& ioData, TrackMode inMode);
void SetTickCounters(MenuSelectData& ioData);
void SelectItemAndRestoreAllMenuBits(MenuSelectData& ioData);

/// Tears the session down and sends the command of the item that was chosen.
ChosenResult EndMenuTracking(MenuSelectData& ioData, MenuData* inFirstMenu);

/// An item on its way to the application, as it was before the handlers of the end of tracking ran.
struct ChosenItem {
    explicit ChosenItem(const MenuResult& inResult);

    ChosenResult choice;
    MenuCommand commandID = 0;
    bool hasItemView = false;
};

ChosenResult FinishMenuSelection(
    MenuData* inRoot, MenuData* inFirstMenu, const ChosenItem& inItem, UInt32 inContext, UInt32 inModifiers);

/// Performs the selection that was noted for this call, if there is one. Noted options replace the given ones.
std::optional<ChosenResult> SimulateSelection(bool inFromPopUp, OptionBits& ioOptions);

/// Whether the bar was visible before a request from outside showed it. The note serves one session.
bool TakeNotedMenuBarVisibility();

/// Posts a click on an item, on the title for item 0, or in the bar's corner for no menu.
OSStatus PostFakeMenuSelectionEvent(MenuRef inMenu, MenuItemIndex inItem);

// One pass of the loop.

/// Waits for one event and acts on it. False when tracking has ended; only then can it have been cancelled.
bool IsUserStillTracking(MenuSelectData& ioData, bool& outCancel);

/// Closes and opens menus to follow the current one. True when the session must be cancelled.
bool MenuChanged(MenuSelectData& ioData);
bool CheckHItem(MenuSelectData& ioData, bool& outCancel);
bool CheckForMenuChanged(MenuSelectData& ioData);
bool IsAppSwitchPending(MenuSelectData& ioData);
void HiliteCurrentTitle(MenuSelectData& ioData);

struct BarHit {
    bool inBar = false;
    MenuData* menu = nullptr;
};

BarHit HitTestBar(MenuData* inRoot, Point inPoint);

// Events.
OSStatus SendTrackingStatus(UInt32 inKind, MenuData* inRoot, MenuTrackingMode inCurrentMode, MenuTrackingMode inNewMode,
    UInt32 inDismissalReason, UInt32 inContext, bool inPropagate);
OSStatus SendBeginTracking(MenuData* inRoot, MenuTrackingMode inMode, UInt32 inContext, MenuSelectData* inData);
void SendEndTracking(MenuData* inRoot, UInt32 inDismissalReason, UInt32 inContext, KyDictionaryRef inOpenedMenus,
    MenuSelectData* inData);
void SendItemEvent(const MenuSelectData& inData, UInt32 inKind, MenuData* inMenu, MenuItemIndex inItem);
Ref<KyMutableDictionaryRef> MakeOpenedMenus();

/// The session may be null. A menu that has not been shown since the given time is populated and enabled.
OSStatus SendMenuOpening(MenuSelectData* inData, MenuData* inMenu, EventTime inSince, UInt32 inContext,
    KyMutableDictionaryRef ioOpenedMenus, bool inNotifyAX, bool& outFirstTimeOpen);
void SendMenuClosed(MenuData* inMenu, UInt32 inContext, bool inNotifyAX);

/// The menu may be null.
void NotifyMenuClients(KyStringRef inNotification, const MenuData* inMenu);

// Opening and closing. Menus that close into a list stay on the screen until the list is hidden.

/// True when the session must be cancelled. A menu that is shown hides and empties the list, which may be null.
bool DrawTheMenu(MenuSelectData& ioData, MenusToHide* ioMenusToHide, bool& outMenuChanged);
bool DrawFirstMenu(Point inLocation, MenuItemIndex inItem, MenuSelectData& ioData);
void RestoreSomeBits(MenuSelectData& ioData, MenusToHide* ioMenusToHide = nullptr);
void RestoreAllBits(MenuSelectData& ioData);
void HideMenus(const MenuSelectData& inData, MenusToHide& ioMenus);
void FlashFeedback(MenuSelectData& ioData);
void FadeMenuWindows(MenuSelectData& ioData);
void InstallMenuCacheInvalidationTimer();
void RemoveMenuCacheInvalidationTimer();

/// Null when no menu is open.
MBEntryExtended* InnermostMBEntry();

/// How many menus were opened before this one; nothing unless it is open.
std::optional<ItemCount> DepthOfOpenMenu(const MenuData* inMenu);

// Placement.
OSStatus GetMenuFrameRect(MenuSelectData& ioData, MenuData* inMenu, Point inPopUpLocation, MenuItemIndex inPopUpItem,
    Rect* outBounds, PxPoint* outOrigin);
OSStatus GetCurrentMenuRect(MenuSelectData& ioData, PxPoint* outOrigin);
OSStatus ResetRectScrollData(MenuSelectData& ioData);
Rect SectRectPreservingBounds(const Rect& inFirst, const Rect& inSecond);

/// Asks a definition procedure where its pop-up goes. Returns the virtual top.
SInt16 CallPopUpMenuDef(MenuData* inMenu, Point inLocation, MenuItemIndex inItem, Rect* ioRect);

// The selection.
enum : OptionBits {
    kTrackingDataEntry = 1 << 0,
    kTrackingDataResults = 1 << 1,
    kTrackingDataVirtualBounds = 1 << 2,
    kTrackingDataAll = kTrackingDataEntry | kTrackingDataResults | kTrackingDataVirtualBounds,
};

MenuTrackingData SetupTrackingData(MenuData* inMenu, OptionBits inWhichData);

/// Returns the item under the mouse, in the menu that holds it.
MenuResult StoreTrackingData(
    MenuSelectData& ioData, OptionBits inWhichData, MenuData* inMenu, const MenuTrackingData& inTracking);

/// With a rectangle, the choice counts only while the mouse is in it.
void ChooseItem(MenuSelectData& ioData, const Rect* inMouseRect = nullptr);
void HiliteItem(MenuSelectData& ioData, MenuItemIndex inPrevious, MenuItemIndex inNew);
void UpdateMenuViewFocus(
    MenuSelectData& ioData, MenuData* inMenu, MenuItemIndex inItemUnderMouse, MenuItemIndex inItemSelected);
void SelectMenuItem(MenuSelectData& ioData, MenuData* inMenu, MenuItemIndex inItem);
OSStatus SetMenuSelection(MenuSelectData& ioData, MenuData* inMenu, MenuItemIndex inItem);

/// Asks a definition procedure for the item at a point.
MenuTrackingData CallFindItemMenuDef(
    MenuData* inMenu, Rect inMenuRect, Point inPoint, const MenuTrackingData& inTracking);
void FocusMenuItem(PxViewRef inView, MenuItemIndex inItem);

// Submenus.

/// The submenu of an item that is counted across the chain; null for none, and for item 0.
MenuData* SubmenuOfLinkedItem(MenuData* inMenu, MenuItemIndex inItem);
OSStatus OpenAndSelectSubmenu(MenuSelectData& ioData, MenuData* inSubmenu);
void CloseSubmenu(MenuSelectData& ioData);

// The keyboard and the wheel.
enum KeyEventResult : SInt16 {
    kKeyEventCancel,
    kKeyEventChoose,
    kKeyEventIgnored,
    kKeyEventHandled,
    kKeyEventNotHandled,
};

KeyEventResult HandleKeyEvent(EventRef inEvent, MenuSelectData& ioData);
OSStatus RootHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inData);
OSStatus TextInputHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inData);
bool IsTypeSelectBufferEmpty(const MenuData* inMenu, EventTime inTime);
void HandleMouseWheel(MenuSelectData& ioData, EventRef inEvent);
void SelectMenu(MenuSelectData& ioData, MenuData* inMenu);
void SelectAdjacentMenuItem(MenuSelectData& ioData, bool inNext);
void EnsureRootIter(MenuSelectData& ioData);

// The hidden timing commands.
void MenuPerfShowMenu(MenuSelectData& ioData, bool inWithoutCache);
void MenuPerfScanBar(MenuSelectData& ioData, bool inWithoutCache);
