// The standard Window menu. Any menu that holds the list's separator is the live one, and gets the list of windows
// when it is about to be shown and the list has changed.

#include "Windows/Menu/WindowMenu.h"

#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Launcher/LauncherLink.h"
#include "Windows/Source/WindowData.h"

#include <Plexa/Application.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MenuCommands.h>
#include <Plexa/MenuProperties.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/MenusPrivate.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowOrder.h>

namespace {

constexpr MenuID kWindowMenuID = -21405;
// The property in which each window item keeps its WindowRef. GetWindowFromWindowMenu reads it
// back.
constexpr OSType kItemWindowTag = 'wind';
// The property, set on item 0 and so on the menu itself, that records the installed populate
// handler.
constexpr OSType kMenuHandlerTag = 'mwmh';
constexpr SInt32 kGenericWindowIcon = 'gwin';
constexpr SInt32 kFrontWindowMark = 2;

constexpr EventTypeSpec kWindowMenuEvents[] = { { kEventClassMenu, kEventMenuPopulate } };
constexpr EventTypeSpec kHotKeyEvents[] = {
    { kEventClassKeyboard, kEventSymbolicHotKeyChanged },
    { kEventClassKeyboard, kEventSymbolicHotKeyEnabled },
    { kEventClassKeyboard, kEventSymbolicHotKeyDisabled },
};

// The place given to the next window that is added. It only counts up, so places that were given
// up are not filled again.
UInt32 sWindowMenuOrder = 0;
MenuRef windMenu = nullptr; ///< The master list of window items; made on first use and kept for the process.
// False means that GetWindowMenuMasterList must rebuild the list before handing it out.
bool sMasterValid = false;
MenuRef sLiveWindowMenu = nullptr; ///< Retained by the cache.
// False means that the list in the live menu is out of date and has to be copied again at a later
// populate.
bool sLiveMenuValid = false;
bool sLiveMenuNeedsHandler = false; ///< The cached menu may still lack the handler that keeps its list.
MenuRef sRotateMenu = nullptr;      ///< Not retained: forgotten when it is disposed of.

std::vector<const WindowData*> WindowsInMenuOrder()
{
    std::vector<const WindowData*> windows;
    for (const WindowData* data = GetCurrentWindowContext()->GetWindowListHead(); data != nullptr;
         data = data->GetNextWindow()) {
        if (data->IsInWindowMenu())
            windows.push_back(data);
    }
    // Puts the windows in the order in which they joined the menu. The window list has an order of
    // its own, and following it would make the items change places as windows move.
    std::ranges::sort(windows, {}, &WindowData::GetWindowMenuOrder);
    return windows;
}

/// An item of the menu or of one of its submenus; with no menu, of the whole menu bar.
struct FoundItem {
    // Finds the first item with the command. A null menu means that there was none, so callers
    // test that before they use the index. The item may sit in a submenu, in which case menu is
    // not the one that was searched.
    FoundItem(MenuRef inMenu, MenuCommand inCommand)
    {
        if (GetIndMenuItemWithCommandID(inMenu, inCommand, 1, &menu, &index) != noErr)
            menu = nullptr;
    }

    MenuRef menu = nullptr;
    MenuItemIndex index = 0;
};

/// Deletes the window items between the two, and gives the last item that remains before the end.
OSStatus DeleteWindowItems(MenuRef ioMenu, MenuItemIndex inSeparator, MenuItemIndex inEnd, MenuItemIndex* outLast)
{
    // Works backwards, so that a deletion does not shift the items still to be looked at. With the
    // separator at 5, the end at 9 and a foreign item at 7, items 8 and 6 are deleted. The foreign
    // item moves to 6, and last ends as 8 - 2 = 6, the place after which the new list goes.
    MenuItemIndex last = inEnd - 1;
    for (MenuItemIndex item = last; item > inSeparator; --item) {
        MenuCommand command = 0;
        PX_VERIFY_AS(GetMenuItemCommandID(ioMenu, item, &command), "GetMenuItemCommandID( inLiveMenu, i, &cmd ) == 0 ");
        // Items that others have put between the two markers have a different command and are left
        // alone.
        if (command == kPxCommandSelectWindow) {
            PX_PROPAGATE(DeleteMenuItems(ioMenu, item, 1));
            --last;
        }
    }
    *outLast = last;
    return noErr;
}

OSStatus SetWindowForItem(MenuRef ioMenu, MenuItemIndex inItem, WindowRef inWindow)
{
    return SetMenuItemSystemProperty(ioMenu, inItem, kItemWindowTag, sizeof(inWindow), &inWindow);
}

/// A list that memory cuts short answers the failure, so that it is not taken for the whole list.
OSStatus RebuildWindowMenuMasterList()
{
    // Begins from an empty menu, which also clears what an earlier attempt may have left behind
    // when it failed halfway.
    PX_PROPAGATE(DeleteMenuItems(windMenu, 1, CountMenuItems(windMenu)));
    for (const WindowData* data : WindowsInMenuOrder()) {
        MenuItemIndex item = 0;
        // Window titles are arbitrary text. Without kMenuItemAttrIgnoreMeta, characters such as a
        // slash or a bracket could be read as menu formatting instead of being shown.
        PX_PROPAGATE(AppendMenuItemTextWithKyString(
            windMenu, GetTitleForQuaylo(data), kMenuItemAttrIgnoreMeta, kPxCommandSelectWindow, &item));
        // The title alone could not identify the window, since two windows may have the same one.
        PX_PROPAGATE(SetWindowForItem(windMenu, item, data->GetWindowRef()));
    }
    return noErr;
}

void InvalidateMasterList()
{
    sMasterValid = false;
}

/// Answers a failure that left the list short.
OSStatus FillWindowList(MenuRef inLiveMenu)
{
    MenuRef master = nullptr;
    // The master list comes first: if it cannot be made, the live menu is left exactly as it was.
    PX_PROPAGATE(GetWindowMenuMasterList(&master));
    const FoundItem separator(inLiveMenu, kPxCommandWindowListSeparator);
    PX_REQUIRE_AS(separator.menu != nullptr,
        "GetIndMenuItemWithCommandID( inLiveMenu, kPxCommandWindowListSeparator, 1, NULL, &sepIndex ) == 0 ", nullptr,
        noErr);
    // The separator may be in a submenu. The list belongs beside it, so all that follows works on
    // that menu and not on the one passed in.
    const MenuRef menu = separator.menu;

    MenuItemIndex after = separator.index;
    // The list ends at a hidden terminator. If there is none in the same menu after the separator,
    // one is put directly behind it, and there are no old items to delete.
    if (const FoundItem end(menu, kPxCommandWindowListTerminator); end.menu != menu || end.index < after) {
        PX_PROPAGATE(InsertMenuItemTextWithKyString(
            menu, KYSTR(""), after, kMenuItemAttrHidden, kPxCommandWindowListTerminator));
    } else if (end.index > after + 1) {
        PX_PROPAGATE(DeleteWindowItems(menu, separator.index, end.index, &after));
        // Hidden until there are windows to separate. If the master list turns out to be empty,
        // the function returns with the separator still hidden.
        PX_PROPAGATE(ChangeMenuItemAttributes(menu, separator.index, kMenuItemAttrHidden, 0));
    }

    const ItemCount windows = CountMenuItems(master);
    if (windows == 0)
        return noErr;
    // The copies go after the last item that remained, and so before the terminator, which lets
    // the next update find them again.
    PX_PROPAGATE(CopyMenuItems(master, 1, windows, menu, after));
    return ChangeMenuItemAttributes(menu, separator.index, 0, kMenuItemAttrHidden);
}

void UpdateWindowList(MenuRef inLiveMenu)
{
    PX_CHECK(!sLiveMenuValid);
    // Set before the filling and not after it: if something invalidates the list meanwhile, the
    // flag goes back to false and is not overwritten when the filling succeeds.
    sLiveMenuValid = true;
    // A list that memory cuts short, or that unwinds, is made again at the next populate.
    ScopeExit remake([] { sLiveMenuValid = false; });
    if (FillWindowList(inLiveMenu) == noErr)
        remake.Dismiss();
}

void SetRotateKey(const FoundItem& inItem, bool inEnabled, UInt16 inKeyCode, UInt8 inModifiers)
{
    // When the hot key is off, the item loses its key altogether, and with it the attribute that
    // marks the key as a virtual one.
    SetMenuItemCommandKey(inItem.menu, inItem.index, inEnabled, inEnabled ? inKeyCode : 0);
    SetMenuItemModifiers(inItem.menu, inItem.index, inModifiers);
    if (!inEnabled)
        ChangeMenuItemAttributes(inItem.menu, inItem.index, 0, kMenuItemAttrUseVirtualKey);
}

void UpdateRotateWindowsItems(MenuRef inMenu)
{
    // All three start at zero or false, so a hot key that cannot be read is treated as one that is
    // switched off.
    UInt32 keyCode = 0;
    UInt32 eventModifiers = 0;
    Boolean enabled = false;
    _GetSymbolicHotKeyValue(kDwSHotKeyRotateWindows, &keyCode, &eventModifiers, &enabled);
    const UInt8 modifiers = enabled ? EventModsToItemMods(eventModifiers) : 0;

    if (const FoundItem forward(inMenu, kPxCommandRotateWindowsForward); forward.menu != nullptr) {
        SetRotateKey(forward, enabled, static_cast<UInt16>(keyCode), modifiers);
        // The forward item is revealed once its key has been set.
        ChangeMenuItemAttributes(forward.menu, forward.index, 0, kMenuItemAttrHidden);
    }
    if (const FoundItem backward(inMenu, kPxCommandRotateWindowsBackward); backward.menu != nullptr) {
        // Going backward is the same key with Shift added, so both items follow one hot key
        // setting.
        SetRotateKey(backward, enabled, static_cast<UInt16>(keyCode), modifiers | kMenuShiftModifier);
        // Lets the item's key be matched even while the item itself is hidden.
        ChangeMenuItemAttributes(backward.menu, backward.index, kMenuItemAttrIncludeInCmdKeyMatching, 0);
    }
}

OSStatus RotateWindowsHotKeyHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    // This handler stays on the application when the menu has gone, so it checks for a menu first.
    // Changes to other hot keys are ignored.
    if (sRotateMenu != nullptr && IsValidMenu(sRotateMenu)
        && GetParamOrZero<UInt32>(inEvent, kEventParamSymbolicHotKey) == kDwSHotKeyRotateWindows)
        UpdateRotateWindowsItems(sRotateMenu);
    return noErr;
}

OSStatus RotateMenuDisposedHandler(EventHandlerCallRef, EventRef, void* inMenu)
{
    // Forgets the menu only if it is still the one being followed, for a newer one may have taken
    // its place. The answer lets the other handlers see the disposal as well.
    if (sRotateMenu == inMenu)
        sRotateMenu = nullptr;
    return eventNotHandledErr;
}

void FollowRotateHotKey(MenuRef inMenu)
{
    static constexpr EventTypeSpec kDisposeEvents[] = { { kEventClassMenu, kEventMenuDispose } };
    static bool sHandlerInstalled = false;
    // The hot key handler is installed once for the process, however many menus are made. The
    // disposal handler is installed on each menu. Only the latest menu is followed.
    if (!std::exchange(sHandlerInstalled, true))
        InstallToolboxHandler(GetApplicationEventTarget(), RotateWindowsHotKeyHandler, kHotKeyEvents);
    sRotateMenu = inMenu;
    InstallToolboxHandler(GetMenuEventTarget(inMenu), RotateMenuDisposedHandler, kDisposeEvents, inMenu);
    UpdateRotateWindowsItems(inMenu);
}

/// Gives the empty menu its fixed items. A missing standard menu leaves it without them; a shortage of memory answers
/// memFullErr and leaves it empty, to be filled again.
OSStatus PopulateWindowMenu(MenuRef ioMenu, OptionBits inOptions)
{
    Ref<MenuRef> menuContents;
    const OSStatus found = CopyStandardMenu(KYSTR("Window"), false, menuContents.Out());
    // Memory shortage is the one reason that is passed on, because another attempt may then
    // succeed. Any other reason answers noErr, and the menu goes without its fixed items.
    PX_REQUIRE(menuContents != NULL, "WindowMenuHandler_NoMenu", found == memFullErr ? found : OSStatus { noErr });
    if (const OSStatus copied = CopyMenuItems(menuContents, 1, CountMenuItems(menuContents), ioMenu, 0);
        copied != noErr) {
        // A partial copy must go: PopulateWindowMenuHandler fills a menu only if it has no items,
        // and would take a half-filled one for finished.
        DeleteMenuItems(ioMenu, 1, CountMenuItems(ioMenu));
        return copied;
    }
    ChangeMenuAttributes(ioMenu, kMenuAttrAutoDisable, 0);
    // Has to follow the copying, because it looks for the two rotate items in the menu.
    if ((inOptions & kWindowMenuIncludeRotate) != 0)
        FollowRotateHotKey(ioMenu);
    return noErr;
}

bool WantsWindowList(EventRef inEvent)
{
    const auto context = GetParamOrZero<UInt32>(inEvent, kEventParamMenuContext);
    // A search for a key or a command ID does not show the menu, so it is not worth rebuilding the
    // list for. The list stays marked as out of date until a populate with another purpose.
    return !sLiveMenuValid && (context & (kMenuContextKeyMatching | kMenuContextCommandIDSearch)) == 0;
}

OSStatus PopulateWindowMenuHandler(EventHandlerCallRef, EventRef inEvent, void* inMenu)
{
    const auto menu = static_cast<MenuRef>(inMenu);
    // The fixed items are put in at the first populate. The options for them were left in the
    // reference constant of item 0 by CreateStandardWindowMenu.
    if (CountMenuItems(menu) == 0) {
        PxRefCon options = 0;
        GetMenuItemRefCon(menu, 0, &options);
        // A menu that memory leaves empty is filled, and given its list, at its next populate.
        if (PopulateWindowMenu(menu, static_cast<OptionBits>(options)) != noErr)
            return noErr;
    }
    if (WantsWindowList(inEvent))
        UpdateWindowList(menu);
    return noErr;
}

OSStatus UpdateWindowMenuHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inMenu)
{
    // The next handlers may release the menu, and it is still needed after them, so it is held for
    // the duration of the call.
    const Ref<MenuRef> menu = Retained(static_cast<MenuRef>(inMenu));
    // The other handlers go first, so that the list is added to the menu as they leave it. Their
    // status is the one returned.
    const OSStatus status = CallNextEventHandler(inCall, inEvent);
    if (!sLiveMenuValid)
        UpdateWindowList(menu);
    return status;
}

/// A menu gets one such handler at most: one that cannot be noted on the menu is removed again.
OSStatus InstallPopulateHandler(MenuRef inMenu, EventHandlerUPP inHandler)
{
    EventHandlerRef handler = nullptr;
    // A property that is already there shows that the menu has its handler. A second one would do
    // the same work again.
    if (GetMenuItemSystemProperty(inMenu, 0, kMenuHandlerTag, sizeof(handler), nullptr, &handler) == noErr)
        return noErr;
    PX_PROPAGATE(InstallToolboxHandler(GetMenuEventTarget(inMenu), inHandler, kWindowMenuEvents, inMenu, &handler));
    const OSStatus status = SetMenuItemSystemProperty(inMenu, 0, kMenuHandlerTag, sizeof(handler), &handler);
    if (status != noErr)
        RemoveEventHandler(handler);
    return status;
}

void RetainCachedLiveMenu(MenuRef inMenu)
{
    PX_CHECK(sLiveWindowMenu == NULL);
    // A list made meanwhile was made for another menu: this one still needs its own.
    if (!PX_CHECK(!sLiveMenuValid))
        sLiveMenuValid = false;
    // The cache holds a reference of its own. GetLiveWindowMenu relies on that when it takes a
    // count of 1 to mean that nobody else is left.
    sLiveWindowMenu = Retained(inMenu).Leak();
    // Nothing is known yet about the handlers of a menu that was just found, so InvalidateLiveMenu
    // must look. CreateStandardWindowMenu clears this again, as it has installed one itself.
    sLiveMenuNeedsHandler = true;
}

void ReleaseCachedLiveMenu()
{
    if (PX_CHECK(sLiveWindowMenu != NULL))
        ReleaseMenu(std::exchange(sLiveWindowMenu, nullptr));
    // The flag described the menu that was let go, and says nothing about the next one.
    sLiveMenuValid = false;
}

/// The menu that holds the command: the cached one while somebody besides the cache holds it and it still has the
/// command, else the first of the menu bar's, which is cached in its place. Null when no menu holds it.
MenuRef GetLiveWindowMenu(MenuCommand inCommand)
{
    // A count of 1 is the cache's own reference, which means that the application has dropped the
    // menu. The command is looked for again too, since the separator may have been removed since.
    if (sLiveWindowMenu != nullptr && GetMenuRetainCount(sLiveWindowMenu) > 1
        && FoundItem(sLiveWindowMenu, inCommand).menu != nullptr)
        return sLiveWindowMenu;
    if (sLiveWindowMenu != nullptr)
        ReleaseCachedLiveMenu();
    // With no menu given, the search covers the whole menu bar.
    const MenuRef found = FoundItem(nullptr, inCommand).menu;
    if (found != nullptr)
        RetainCachedLiveMenu(found);
    return found;
}

void InvalidateLiveMenu()
{
    sLiveMenuValid = false;
    // Looking the menu up here also replaces a cached one that is no longer in use. If no menu
    // holds the separator, there is nothing to keep up to date.
    const MenuRef live = GetLiveWindowMenu(kPxCommandWindowListSeparator);
    if (live == nullptr || !sLiveMenuNeedsHandler)
        return;
    // Without it the menu is asked again at the next change.
    if (InstallPopulateHandler(live, UpdateWindowMenuHandler) == noErr)
        sLiveMenuNeedsHandler = false;
}

OSStatus StdWindowMenuClass(EventHandlerCallRef inCall, EventRef ioEvent, void*)
{
    PX_CHECK_AS(
        GetEventClass(ioEvent) == kEventClassToolboxObject, "GetEventClass( event ) == kEventClassToolboxObject");
    // Constructing the menu is the only thing handled here; the other events are passed on.
    if (GetEventKind(ioEvent) != kEventToolboxObjectConstruct)
        return eventNotHandledErr;
    MenuRef menu = nullptr;
    PX_TRY_AS(CreateStandardWindowMenu(GetParamOrZero<OptionBits>(ioEvent, kEventParamOptionBits), &menu),
        "CreateStandardWindowMenu( options, &menu ) == 0 ", nullptr);
    EventHandlerRef handler = nullptr;
    PX_VERIFY_AS(GetEventHandlerFromCallRef(inCall, &handler), "GetEventHandlerFromCallRef( callRef, &handler ) == 0 ");
    // Ties the new menu to this instance of the handler, and the parameter below gives it to
    // whoever asked for the object.
    PX_VERIFY_AS(SetEventHandlerUserData(handler, menu), "SetEventHandlerUserData( handler, menu ) == 0 ");
    PX_VERIFY_AS(SetParam(ioEvent, kEventParamToolboxObjectInstance, typeVoidPtr, menu),
        "SetEventParam( event, kEventParamToolboxObjectInstance, typeVoidPtr, menu ) == 0 ");
    return noErr;
}

}

OSStatus INIT_WindowMenu()
try {
    static constexpr EventTypeSpec kEvent { kEventClassToolboxObject, kEventToolboxObjectConstruct };
    static ToolboxObjectClassRef sClass = nullptr;
    // The class is registered once for the process, and later calls find it in place.
    if (sClass != nullptr)
        return noErr;
    return RegisterToolboxObjectClass(
        KYSTR("orvel.Plexa.Windows.StdWindowMenu"), nullptr, 1, &kEvent, StdWindowMenuClass, nullptr, &sClass);
}
PX_CATCH(memFullErr)

OSStatus CreateStandardWindowMenu(OptionBits inOptions, MenuRef* outMenu)
try {
    // The rotate option is the only one accepted; any other bit is an error.
    PX_REQUIRE_AS((inOptions & ~kWindowMenuIncludeRotate) == 0, "ValidWindowMenuOptions( inOptions )",
        "CreateStandardWindowMenu_InvalidOptions", paramErr);
    PX_REQUIRE(outMenu != NULL, "CreateStandardWindowMenu_InvalidOutput", paramErr);
    const Str255 noTitle {};
    *outMenu = NewMenu(kWindowMenuID, noTitle);
    PX_REQUIRE(*outMenu != NULL, "CreateStandardWindowMenu_NoMenu", memFullErr);
    // A separate copy, because the cleanup below also clears the caller's variable.
    const MenuRef menu = *outMenu;
    // A menu that could not fill itself, or keep its list, is no Window menu.
    ScopeExit disposeOfMenu([&] {
        ReleaseMenu(menu);
        *outMenu = nullptr;
    });
    SetMenuTitleWithKyString(menu, Adopted(PlexkitCopyPreferredLanguageString(KYSTR("Window"), KYSTR("Menus"))));

    // The menu gets its fixed items either now or at its first populate. In the first case a
    // failure is seen here and no menu is returned. In the second the menu starts empty, and its
    // options have to be stored for PopulateWindowMenuHandler.
    if (ShouldPopulateWindowMenuInAdvance()) {
        PX_PROPAGATE(PopulateWindowMenu(menu, inOptions));
        PX_PROPAGATE(InstallPopulateHandler(menu, UpdateWindowMenuHandler));
    } else {
        SetMenuItemRefCon(menu, 0, static_cast<PxRefCon>(inOptions));
        _PxMenuChangeSystemAttributes(menu, kMenuAttrSystemOwned, 0);
        PX_PROPAGATE(InstallPopulateHandler(menu, PopulateWindowMenuHandler));
    }
    // From here on nothing can fail, so the caller keeps the menu. It takes the place of any
    // earlier live menu, and the old one is released first because RetainCachedLiveMenu expects an
    // empty cache.
    disposeOfMenu.Dismiss();
    if (sLiveWindowMenu != nullptr)
        ReleaseCachedLiveMenu();
    RetainCachedLiveMenu(menu);
    sLiveMenuNeedsHandler = false;
    return noErr;
}
PX_CATCH(memFullErr)

WindowRef GetWindowFromWindowMenu(MenuRef inMenu, MenuItemIndex inItem)
try {
    // Stays null for an item that carries no window, such as a separator or a command.
    WindowRef window = nullptr;
    GetMenuItemSystemProperty(inMenu, inItem, kItemWindowTag, sizeof(window), nullptr, &window);
    return window;
}
PX_CATCH(nullptr)

OSStatus AddWindowToWindowMenu(WindowData* inWindow)
{
    if (!inWindow->IsInWindowMenu()) {
        inWindow->SetInWindowMenu(true);
        // A window that leaves the menu and returns gets a new number, and so comes last. If
        // windows A, B and C have 0, 1 and 2, then A has 3 after being removed and added again,
        // and the order is B, C, A.
        inWindow->SetWindowMenuOrder(sWindowMenuOrder++);
        // The list is only marked here and is rebuilt when somebody asks for it, so opening many
        // windows in a row does not rebuild it each time.
        InvalidateMasterList();
        InvalidateLiveMenu();
    }
    return noErr;
}

OSStatus RemoveWindowFromWindowMenu(WindowData* inWindow)
{
    // A window that is not in the menu changes nothing, so calling this twice does no harm.
    if (inWindow->IsInWindowMenu()) {
        inWindow->SetInWindowMenu(false);
        InvalidateMasterList();
        InvalidateLiveMenu();
    }
    return noErr;
}

void UpdateWindowTitleInWindowMenu(WindowData* inWindow)
{
    // The items hold copies of the titles, so a new title means making the list again. The window
    // keeps its place, since its order number does not change.
    if (inWindow->IsInWindowMenu()) {
        InvalidateMasterList();
        InvalidateLiveMenu();
    }
}

OSStatus GetWindowMenuMasterList(MenuRef* outMenu)
{
    if (windMenu == nullptr && CreateNewMenu(0, 0, &windMenu) != noErr) {
        // Reset so that the next call tries again to create the menu.
        windMenu = nullptr;
        return memFullErr;
    }
    if (!sMasterValid) {
        PX_PROPAGATE(RebuildWindowMenuMasterList());
        // Reached only if the whole list was made. After a failure the flag stays false, and the
        // next call starts over.
        sMasterValid = true;
    }
    *outMenu = windMenu;
    return noErr;
}

KyArrayRef CreateWindowMenuForQuaylo()
{
    MenuRef master = nullptr;
    if (GetWindowMenuMasterList(&master) != noErr)
        return nullptr;
    const WindowRef front = GetFrontWindowOfClass(kDocumentWindowClass, true);
    Ref<KyMutableArrayRef> entries = MakeMutableArray();
    for (MenuItemIndex item = 1; item <= CountMenuItems(master); ++item) {
        const WindowRef window = GetWindowFromWindowMenu(master, item);
        const WindowData* data = GetWindowDataQuietly(window);
        KyStringRef name = nullptr;
        // An item whose window has gone, or whose text cannot be copied, is left out, and the rest
        // of the list is still built.
        if (data == nullptr || CopyMenuItemTextAsKyString(master, item, &name) != noErr)
            continue;
        // The platform window's number travels as the entry's command. When the entry is chosen,
        // the tag below tells DoMenuCommand to read it as a window to select.
        const Ref<KyMutableDictionaryRef> entry = MakeTileMenuEntry(Adopted(name), data->GetPlatformWindow());
        KyDictionarySetValue(entry, KYSTR("tag"), MakeNumber(static_cast<SInt32>(kQuayloWindowEntryTag)));
        KyDictionarySetValue(entry, KYSTR("system-icon"), MakeNumber(kGenericWindowIcon));
        if (window == front)
            KyDictionarySetValue(entry, KYSTR("mark"), MakeNumber(kFrontWindowMark));
        KyArrayAppendValue(entries, entry);
    }
    // The caller receives the reference and must release it.
    return entries.Leak();
}

Ref<KyMutableDictionaryRef> MakeTileMenuEntry(KyStringRef inName, UInt32 inCommand)
{
    Ref<KyMutableDictionaryRef> entry = MakeMutableDictionary();
    KyDictionarySetValue(entry, KYSTR("name"), inName);
    // The number is stored as a signed 32-bit value, so an ID above 2147483647 appears negative
    // there but keeps its bits.
    KyDictionarySetValue(entry, KYSTR("command"), MakeNumber(static_cast<SInt32>(inCommand)));
    return entry;
}
