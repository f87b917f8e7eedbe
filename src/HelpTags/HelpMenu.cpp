// The Help menu at the end of the menu bar, the application's part of it with the item that opens its help book,
// and opening the application's help.

#include "HelpTags/HelpMenu.h"

#include "Dozazirudu/Media/MediaLibrary.h"
#include "Events/EventParameters.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyBundle.h>
#include <Platform/KyString.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/HelpTags.h>
#include <Plexa/MenuCommands.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuList.h>
#include <Plexa/MenuProperties.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/EventTargetsPrivate.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

// Builds the Help menu as two chained menus and opens the application's help book through a viewer
// library found at run time. HMGetHelpMenu makes the system menu on its first call and keeps it in
// sHelpMenu; the application's menu is made once a caller asks for it and is found afterwards
// through GetNextMenu. The index of the first item free for the application travels with that
// second menu as a property. Choosing the help item reaches AppHelpHandler, which calls
// PlexkitGotoApplicationHelp.
constexpr OSType kHelpCreator = 'help';
constexpr OSType kHelpFirstCustomItemTag = 'fcit';
constexpr MenuCommand kAppHelpCommand = 'ahlp';
constexpr UInt16 kAppHelpKey = '?';
constexpr UInt32 kMenuContextCommandSearch = 0x00100000;
constexpr MenuItemIndex kFirstItem = 1;

MenuRef sHelpMenu = nullptr;

KyStringRef HelpString(KyStringRef inKey)
{
    return PlexkitCopyPreferredLanguageString(inKey, KYSTR("Help"));
}

void SetFirstCustomItem(MenuRef inMenu, MenuItemIndex inItem)
{
    // Item 0 attaches the property to the menu itself, so the index lives as long as the menu and
    // needs no variable here.
    SetMenuItemProperty(inMenu, 0, kHelpCreator, kHelpFirstCustomItemTag, sizeof(inItem), &inItem);
}

MenuItemIndex GetFirstCustomItem(MenuRef inMenu)
{
    MenuItemIndex item = kFirstItem;
    const OSStatus status =
        GetMenuItemProperty(inMenu, 0, kHelpCreator, kHelpFirstCustomItemTag, sizeof(item), nullptr, &item);
    PX_CHECK(status == noErr);
    return status == noErr ? item : kFirstItem;
}

// Answers for the one command of the default help item and passes on all others, so the
// application's own commands still reach their handlers.
OSStatus AppHelpHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    const UInt32 kind = GetEventKind(inEvent);
    PX_CHECK(kind == kEventCommandProcess || kind == kEventCommandUpdateStatus);
    const auto command = GetParam<PxCommand>(inEvent, kEventParamDirectObject, typePxCommand);
    if (!command || command->commandID != kAppHelpCommand)
        return eventNotHandledErr;
    if (kind == kEventCommandProcess) {
        // The result is dropped: the command counts as handled even when no viewer could be
        // opened.
        PlexkitGotoApplicationHelp();
    } else if (PX_CHECK((command->attributes & kPxCommandFromMenu) != 0)) {
        EnableMenuItem(command->menu.menuRef, command->menu.menuItemIndex);
    }
    return noErr;
}

/// Only for an application whose bundle names a help book folder.
void AddDefaultHelpItem(MenuRef inMenu, MenuItemIndex* outItem)
{
    // The bundle keeps ownership of this value, so it is not released here.
    const KyTypeRef folder =
        KyBundleGetValueForInfoDictionaryKey(KyBundleGetMainBundle(), KYSTR("KyBundleHelpBookFolder"));
    // Leaves outItem untouched; the caller starts it at 0 and reads that as "no item added".
    if (folder == nullptr || KyGetTypeID(folder) != KyStringGetTypeID())
        return;
    const Ref<KyStringRef> format = Adopted(HelpString(KYSTR("AppHelp")));
    const Ref<KyMutableStringRef> text = Adopted(KyStringCreateMutableCopy(nullptr, 0, format));
    const KyRange marker = KyStringFind(text, KYSTR("^0"), 0);
    // With the format "^0 Help" and an application named Editor the item reads "Editor Help"; a
    // translation without the marker is used as it stands.
    if (marker.location != kKyNotFound)
        KyStringReplace(text, marker, GetCurrentAppNameAsKyString());
    AppendMenuItemTextWithKyString(inMenu, text, 0, kAppHelpCommand, outItem);
    SetMenuItemCommandKey(inMenu, *outItem, false, kAppHelpKey);

    static constexpr EventTypeSpec kUpdate { kEventClassCommand, kEventCommandUpdateStatus };
    static constexpr EventTypeSpec kProcess { kEventClassCommand, kEventCommandProcess };
    EventHandlerRef handler = nullptr;
    // Registered for status updates alone at first. The process event is added below only when
    // standard handlers are wanted on menus; otherwise choosing the item is left to other
    // handlers.
    InstallToolboxEventHandler(GetMenuEventTarget(inMenu), AppHelpHandler, 1, &kUpdate, nullptr, &handler);
    if (handler != nullptr && ShouldInstallStandardCommandHandlersOnMenus())
        AddEventTypesToHandler(handler, 1, &kProcess);
}

/// Separates the application's part from the system's.
void AddSeparatorOnce(MenuRef inMenu)
{
    const MenuRef next = GetNextMenu(inMenu);
    const MenuItemIndex count = CountMenuItems(inMenu);
    // Nothing to separate while either part is empty.
    if (count == 0 || next == nullptr || CountMenuItems(next) == 0)
        return;
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(inMenu, count, &attributes);
    // The menu is populated again and again, so a separator already standing last must stop a
    // second one from being appended.
    if ((attributes & kMenuItemAttrSeparator) == 0)
        AppendMenuItemTextWithKyString(inMenu, nullptr, kMenuItemAttrSeparator, 0, nullptr);
}

OSStatus HelpMenuHandler(EventHandlerCallRef, EventRef inEvent, void* inMenu)
{
    // Command events are registered for but passed on, so they travel further along the handler
    // chain.
    if (GetEventClass(inEvent) == kEventClassCommand)
        return eventNotHandledErr;
    PX_CHECK(GetEventKind(inEvent) == kEventMenuPopulate);
    const auto menu = static_cast<MenuRef>(inMenu);
    // The count makes the filling happen once: after the copy the menu is no longer empty.
    if (PlexkitGetEnvironmentVariable(KYSTR("Tarvesk")) != 0 && CountMenuItems(menu) == 0) {
        const UInt32 context = GetParam<UInt32>(inEvent, kEventParamMenuContext, typeUInt32).value_or(0);
        const MenuCommand asked = GetParam<MenuCommand>(inEvent, kEventParamMenuCommand, typeMenuCommand).value_or(0);
        // A search for a command key need not build the standard items unless it looks for the
        // help command, so other searches leave the menu empty for a later event to fill.
        if ((context & kMenuContextCommandSearch) != 0 && asked != kAppHelpCommand)
            return eventNotHandledErr;
        if (const MenuRef standard = GetStandardMenu(KYSTR("Help"), false)) {
            // Inserting after item 0 puts the copies at the start of the menu. They are copies, so
            // the standard menu can be released right after.
            CopyMenuItems(standard, 1, CountMenuItems(standard), menu, 0);
            ReleaseMenu(standard);
        }
    }
    AddSeparatorOnce(menu);
    return noErr;
}

OSStatus MakeSystemHelpMenu()
{
    PX_TRY(CreateNewMenu(kHelpMenuID, 0, &sHelpMenu), "HMGetHelpMenu_CannotCreate");
    SetMenuTitleWithKyString(sHelpMenu, Adopted(HelpString(KYSTR("HelpMenuTitle"))));
    static constexpr EventTypeSpec kEvents[] = {
        { kEventClassMenu, kEventMenuPopulate },
        { kEventClassCommand, kEventCommandUpdateStatus },
        { kEventClassCommand, kEventCommandProcess },
    };
    // The menu goes along as user data and comes back as inMenu in HelpMenuHandler.
    InstallEventHandler(
        GetMenuEventTarget(sHelpMenu), HelpMenuHandler, std::size(kEvents), kEvents, sHelpMenu, nullptr);
    // A before-ID of 0 places the menu after those already in the bar.
    InsertMenu(sHelpMenu, 0);
    return noErr;
}

OSStatus MakeApplicationHelpMenu(MenuRef* outMenu)
{
    MenuRef menu = nullptr;
    PX_TRY(CreateNewMenu(kApplicationHelpMenuID, 0, &menu), "HMGetHelpMenu_CannotCreateApplicationMenu");
    KyStringRef title = nullptr;
    if (CopyMenuTitleAsKyString(sHelpMenu, &title) == noErr && title != nullptr) {
        SetMenuTitleWithKyString(menu, title);
        KyRelease(title);
    }
    MenuItemIndex item = 0;
    AddDefaultHelpItem(menu, &item);
    // Custom items start behind the default one: default item 1 gives 2. Without a default item
    // the menu is empty, and 0 + 1 gives 1.
    SetFirstCustomItem(menu, item != 0 ? MenuItemIndex(item + 1) : MenuItemIndex(CountMenuItems(menu) + 1));
    PX_VERIFY(SetNextMenu(sHelpMenu, menu));
    // Gives up the creation reference. The menu handed out is then held by its place behind
    // sHelpMenu, and the caller owns no reference to it.
    ReleaseMenu(menu);
    *outMenu = menu;
    return noErr;
}

} // namespace

OSStatus HMGetHelpMenu(MenuRef* outHelpMenu, MenuItemIndex* outFirstCustomItem)
try {
    if (sHelpMenu == nullptr)
        PX_PROPAGATE(MakeSystemHelpMenu());
    // Null until an earlier call has asked for the menu and so created the application's part.
    MenuRef menu = GetNextMenu(sHelpMenu);
    if (outHelpMenu != nullptr) {
        if (menu == nullptr)
            PX_PROPAGATE(MakeApplicationHelpMenu(&menu));
        *outHelpMenu = menu;
    }
    // Asked before the application's part exists, the index cannot be read: 1, and the report says so.
    if (outFirstCustomItem != nullptr)
        *outFirstCustomItem = PX_CHECK_AS(menu != nullptr, "menu != NULL") ? GetFirstCustomItem(menu) : kFirstItem;
    return noErr;
}
PX_CATCH(memFullErr)

namespace {

/// The help viewer's library, in the PlugIns folder of the toolbox's bundle, and its entry that opens the help book
/// of an application bundle.
constexpr char kHelpViewerLibrary[] = "libPlexaHelpViewer.so";
constexpr char kOpenApplicationHelpEntry[] = "HelpViewerOpenApplicationHelp";
using OpenApplicationHelpProc = OSStatus (*)(KyBundleRef inApplication);

// Guards sHelpViewerPath, which may be set on one thread while another looks up the viewer.
std::mutex sHelpViewerPathLock;
std::string sHelpViewerPath; ///< Empty for the system's own library.

// Returns a copy, so that the caller can go on using the path after the lock is released.
std::string HelpViewerPath()
{
    const std::lock_guard lock(sHelpViewerPathLock);
    return sHelpViewerPath.empty() ? PlugInPath(kHelpViewerLibrary) : sHelpViewerPath;
}

} // namespace

void SetHelpViewerPath(const char* inPath)
{
    const std::lock_guard lock(sHelpViewerPathLock);
    // Null turns into the empty string, which HelpViewerPath reads as the choice of the built-in
    // library.
    sHelpViewerPath = inPath != nullptr ? inPath : "";
}

OSStatus PlexkitGotoApplicationHelp()
try {
    static std::atomic<OpenApplicationHelpProc> sOpenHelp { nullptr };
    const OpenApplicationHelpProc openHelp = KeptOnceFound(sOpenHelp, [] {
        // The temporary path string lives until the end of this whole expression, so its
        // characters stay valid during the lookup.
        return reinterpret_cast<OpenApplicationHelpProc>(
            LookupOrNullSymbol(kOpenApplicationHelpEntry, HelpViewerPath().c_str()));
    });
    // Without the library or its entry the answer is paramErr, and nothing is opened.
    return openHelp != nullptr ? openHelp(KyBundleGetMainBundle()) : OSStatus { paramErr };
}
PX_CATCH(memFullErr)
