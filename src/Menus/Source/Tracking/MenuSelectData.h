// The record of one session of menu tracking. Whoever starts the session keeps it on its stack.
#pragma once

#include "Menus/Source/MenuIterator.h"
#include "Menus/Source/OpenMenus.h"

#include <Plexa/EventLoop.h>

#include <memory>

struct MenuResult {
    MenuData* menuData = nullptr;
    MenuID menuID = 0;
    MenuItemIndex itemID = 0;

    /// Names another menu, and keeps the item.
    void SetMenu(MenuData* inMenu)
    {
        menuData = inMenu;
        menuID = inMenu != nullptr ? inMenu->GetID() : 0;
    }
};

inline MenuResult ResultOf(MenuData* inMenu, MenuItemIndex inItem)
{
    return { inMenu, inMenu->GetID(), inItem };
}

enum TrackMode : UInt32 {
    kModeSelect, ///< The button is down, and it is not yet known whether this is a click or a drag.
    kClassic,    ///< The release ends tracking.
    kSticky,     ///< The button is up, and the next click decides.
    kKeyboard,   ///< The mouse's position selects nothing.
    kInitial,
};

struct MenuSelectData {
    MenuSelectData() = default;
    MenuSelectData(const MenuSelectData&) = delete;
    /// Ends the session of a starter that an exception unwinds, as an immediate cancel would.
    ~MenuSelectData();

    bool valid = false;    ///< Set up, and not torn down yet.
    MenuResult menuResult; ///< The selection, with the item counted across the chain of linked menus.
    MenuResult trueResult; ///< The same, in the menu that holds the item.
    MenuResult lastResult; ///< What the previous submenu check saw.
    Rect menuRect {};
    Point currPt {};
    bool currInBar = false;
    MenuData* currMenu = nullptr;
    bool lastInBar = false;
    MenuData* lastMenu = nullptr;
    GrafPtr savePort = nullptr;
    SInt16 msLastMenu = 0; ///< The open menus, with one that is just being opened.
    UInt32 delayTicks = 0; ///< From when the submenu under the mouse may open.
    UInt32 dragTicks = 0;  ///< Until when a move toward a submenu keeps it open.
    UInt8 menuDelaySave = 8;
    UInt8 menuDragSave = 60;
    MenuData* firstMenu = nullptr;
    MenuData* newHMenu = nullptr;
    const Rect* stickyBoundsPtr = nullptr;
    GDHandle menuDevice = nullptr;
    Rect exclusionBounds {};
    Rect menuBounds {};
    const Rect* menuBoundsPtr = nullptr; ///< Set once the caller or a handler has narrowed menuBounds.
    Rect submenuBounds {};
    EventLoopRef eventLoop = nullptr;
    KyStringRef rlMode = nullptr;
    std::vector<std::unique_ptr<MBEntryExtended>> openMenus;
    Ref<KyMutableDictionaryRef> openedMenus; ///< Its keys keep alive each menu that the session has opened.
    Point startPt {};
    TrackMode trackMode = kInitial;
    EventTime initialEventTime = 0;
    Point lastMousePt {};
    UInt32 lastUserEvent = 0;
    bool trackMouse = false;
    UInt32 trackingContext = 0;
    OptionBits options = 0;
    WindowRef active = nullptr;
    EventHandlerRef activeHandler = nullptr;
    EventHandlerRef rootHandler = nullptr;
    EventHandlerRef textInputHandler = nullptr;
    bool popUpMenuSelect = false;
    bool keyEventSelected = false;
    bool mbarSaveVis = true;
    bool doFade = true;
    bool canceled = false;
    bool mustBeFront = false;
    bool mustNotSwitch = false;
    bool mouseEnteredMenu = false;
    bool beginTrackingSent = false;
    bool ignoreBeginTracking = false;
    bool menubarFocus = false;     ///< The keyboard focus is on a title, and no menu is open.
    bool typedTextRefused = false; ///< The text of the key being handled reached no menu that selects by typing.
    Owned<MenuIteratorRef, _MenuIterRelease> iter;
    ItemCount rootItemCount = 0;
    MenuData* rootData = nullptr;
    EventTimeout timeout = kEventDurationForever;
    bool dismissOnTimeout = false;
    UInt32 keyModifiers = 0;
    UInt32 dismissalReason = 0;
    EventTime nextCheckForCancel = 0;
    EventTime showWaitCursor = 0;
    UInt32 cursorStep = 0;
    bool cursorChanged = false;
    bool menuChanged = false; ///< The user moved on during slow work.
    UInt32 oldEventMask = 0;
    bool restoreEventMask = false;
    bool restoreFocus = false;
    MenuData* captureMenu = nullptr;
    bool deactivationSeen = false; ///< It stays in the queue for the application, and is not waited for again.

    /// The menus that the fields above have named: a handler may dispose of any of them.
    std::vector<Ref<MenuData>> heldMenus;
    MenuData* Hold(MenuData* inMenu);

    void SetCurrentMenu(MenuData* inMenu) { currMenu = Hold(inMenu); }
    void ClearCurrentMenu();
    void ClearLastMenu();
    void CopyCurrentToLast();
    void CopyLastToCurrent();
    void ClearResults() { menuResult = trueResult = {}; }
    bool CurrentMenuChanged() const;

    /// The next wait lasts no longer than this.
    void LimitTimeout(UInt32 inTicks);
};

/// Null outside a session.
extern MenuSelectData* sCurrentData;

/// Also set during a simulated selection, which has no record.
extern bool gInMenuTracking;

/// The open menu's type (GetMenuType) while menus are tracked; a pull-down otherwise, where the exported call
/// refuses, so that the library's own views ask without a report when they draw or measure a menu.
ThemeMenuType TrackedMenuTypeOrPullDown(MenuRef inMenu);

/// The area in which the session may place a menu.
const Rect* GetAvailableBoundsForMenu(const MenuSelectData& inData, const MenuData* inMenu);
