// The system menu at the left end of the bar: filling it, and the state and the effect of its commands.

#include "Menus/Source/System/SystemMenu.h"

#include "Events/EventOwners.h"
#include "Menus/Source/Bar/BarState.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSHotKeys.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyURL.h>
#include <Platform/KyUserNotification.h>
#include <Platform/LaunchServices.h>
#include <Platform/LauncherBar.h>
#include <Platform/Power.h>
#include <Platform/User.h>
#include <Plexa/Application.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/SystemEvents.h>

namespace {

constexpr OvEventClass kSystemRequestClass = 'ovet';
constexpr SInt32 kSystemRequestTimeout = 600;

constexpr SystemUIOptions kNoLaunching = kUIOptionDisableProcessSwitch | kUIOptionDisableForceQuit;

constexpr EventTypeSpec kOrvelMenuEvents[] = {
    { kEventClassMenu, kEventMenuPopulate },
    { kEventClassMenu, kEventMenuEnableItems },
    { kEventClassCommand, kEventCommandProcess },
    { kEventClassCommand, kEventCommandUpdateStatus },
};

constexpr EventTypeSpec kAppEvents[] = {
    { kEventClassKeyboard, kEventSymbolicHotKeyChanged },
    { kEventClassKeyboard, kEventSymbolicHotKeyEnabled },
    { kEventClassKeyboard, kEventSymbolicHotKeyDisabled },
    { kEventClassKivManager, kEventKivManagerChanged },
};

MenuData* sOrvelMenu = nullptr;
bool sEnabled = true;
bool sInstallerMode = false;
EventHandlerRef sAppHandler = nullptr;

/// What is done once for each filling of the menu.
struct {
    bool userName, appName, restrictions;
} sDone;

OSStatus OrvelMenuHandler(EventHandlerCallRef, EventRef inEvent, void* inMenu);

MenuData* SubmenuWithCommand(MenuCommand inCommand)
{
    const MenuItemIndex item = FindOwnItem(sOrvelMenu, inCommand);
    return item != 0 ? _GetMenuItemHierarchicalMenu(sOrvelMenu, item) : nullptr;
}

void UpdateQuayloHidingItem()
{
    MenuData* menu = SubmenuWithCommand(kCommandLauncherMenu);
    const MenuItemIndex item = menu != nullptr ? FindOwnItem(menu, kCommandLauncherHiding) : 0;
    if (item == 0)
        return;
    UInt32 keyCode = 0, modifiers = 0;
    Boolean enabled = false;
    const OSStatus status = _GetSymbolicHotKeyValue(kDwSHotKeyToggleLauncherBarHiding, &keyCode, &modifiers, &enabled);
    _SetMenuItemCommandKey(menu, item, false, 0);
    if (status == noErr && enabled) {
        _SetMenuItemCommandKey(menu, item, true, static_cast<UInt16>(keyCode));
        _SetMenuItemModifiers(menu, item, EventModsToItemMods(modifiers));
    } else {
        _ChangeMenuItemAttributes(menu, item, 0, kMenuItemAttrUseVirtualKey);
    }
}

void FillSystemMenu()
{
    const Ref<MenuData> standard = Adopted(GetMenuData(GetStandardMenu(KYSTR("Orvel"), true)));
    PX_REQUIRE(standard != NULL, "CantGetOrvelMenuOhNo");
    const OSStatus err = _CopyMenuItems(standard, 1, standard->GetItemCount(), sOrvelMenu, 0);
    PX_REQUIRE(err == noErr, "CantCopyOrvelMenu");
    sDone = {};

    for (const MenuCommand command : { kCommandLauncherMenu, kCommandLocationMenu, kCommandRecentMenu }) {
        if (MenuData* submenu = SubmenuWithCommand(command); PX_CHECK(submenu != NULL))
            PX_VERIFY(InstallToolboxHandler(_GetMenuEventTarget(submenu), OrvelMenuHandler, kOrvelMenuEvents, submenu));
    }
    UpdateQuayloHidingItem();
    if (sAppHandler == nullptr)
        PX_VERIFY(
            InstallToolboxHandler(GetApplicationEventTarget(), OrvelMenuHandler, kAppEvents, sOrvelMenu, &sAppHandler));
}

OSStatus HandleMenuEvent(EventRef inEvent, MenuData* inMenu)
{
    if (GetEventKind(inEvent) == kEventMenuEnableItems) {
        const bool disabled = (CurrentUIOptions() & kUIOptionDisableSystemMenu) != 0;
        SetMenuItemEnableState(inMenu, 0, !disabled);
        return disabled ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
    }
    const bool isShown = (GetParamOrZero<UInt32>(inEvent, kEventParamMenuContext) & kMenuContextMenuBarTracking) != 0;
    if (inMenu == sOrvelMenu && !sInstallerMode && inMenu->GetItemCount() == 0 && !IsForCommandSearch(inEvent))
        FillSystemMenu();
    else if (isShown && inMenu == SubmenuWithCommand(kCommandLocationMenu))
        PopulateLocationMenu(inMenu);
    else if (isShown && inMenu == SubmenuWithCommand(kCommandRecentMenu))
        PopulateRecentMenu(inMenu);
    return noErr;
}

OSStatus SendOrvelEventToSystemProcess(OvEventID inEventID)
{
    static constexpr ProcessSerialNumber kSystem { 0, kSystemProcess };
    ScopedDesc address, event, reply;
    PX_PROPAGATE(OvCreateDesc(typeProcessSerialNumber, &kSystem, sizeof(kSystem), &address));
    PX_PROPAGATE(
        OvCreateOrvelEvent(kSystemRequestClass, inEventID, &address, kAutoGenerateReturnID, kAnyTransactionID, &event));
    PX_PROPAGATE(OvSendMessage(&event, &reply, kOvNoReply, kSystemRequestTimeout));
    SetFrontProcess(&kSystem);
    return noErr;
}

void ShowAboutComputer()
{
    static const bool sUseAboutThisKivApp =
        Adopted(KyPreferencesCopyValue(
            KYSTR("AboutThisKiv"), kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost))
        != nullptr;
    if (!sUseAboutThisKivApp) {
        SendOrvelEventToSystemProcess(kCommandAboutComputer);
        return;
    }
    const auto url = Adopted(
        KyURLCreateWithFileSystemPath(nullptr, KYSTR("/usr/lib/orvel/AboutThisKiv.app"), kKyURLPOSIXPathStyle, true));
    const LqLaunchURLSpec spec { url, nullptr, nullptr,
        kLqLaunchAsync | kLqLaunchDontSwitch | kLqLaunchDontAddToRecents, nullptr };
    PX_VERIFY(LqOpenFromURLSpec(&spec, nullptr));
}

void GetMoreSoftware()
{
    const auto address = CopyMenuString(KYSTR("https://software.orvel.example/"));
    PX_REQUIRE(address != NULL, "GetMoreSoftware_CantGetURLString");
    const auto url = Adopted(KyURLCreateWithString(nullptr, address, nullptr));
    PX_REQUIRE(url != NULL, "GetMoreSoftware_CantCreateURL");
    if (LqOpenKyURLRef(url, nullptr) == noErr)
        return;
    const auto notice = MakeMutableDictionary();
    KyDictionarySetValue(notice, kKyUserNotificationAlertHeaderKey, CopyMenuString(KYSTR("Get Software Failed")));
    KyDictionarySetValue(
        notice, kKyUserNotificationAlertMessageKey, CopyMenuString(KYSTR("Get Software Failed Message")));
    SInt32 error = noErr;
    PX_CHECK(
        Adopted(KyUserNotificationCreate(nullptr, 0, kKyUserNotificationNoteAlertLevel, &error, notice)) != nullptr);
}

void ToggleLauncherHiding(UInt32 inMenuContext)
{
    DwSGlobalHotKeyOperatingMode mode = kDwSGlobalHotKeysEnabled;
    if (inMenuContext & kMenuContextKeyMatching)
        DwSGetGlobalHotKeyOperatingMode(GetDwSConnectionID(), &mode);
    if (mode == kDwSGlobalHotKeysEnabled)
        CoreQuayloSetAutoHideEnabled(!CoreQuayloGetAutoHideEnabled());
}

CoreQuayloOrientation OrientationOfCommand(MenuCommand inCommand)
{
    if (inCommand == kCommandLauncherBottom)
        return kCoreQuayloOrientationBottom;
    return inCommand == kCommandLauncherLeft ? kCoreQuayloOrientationLeft : kCoreQuayloOrientationRight;
}

OSStatus ProcessCommand(MenuCommand inCommand, MenuData* inMenu, MenuItemIndex inItem, UInt32 inMenuContext)
{
    switch (inCommand) {
    case kCommandLogOut:
    case kCommandReallyLogOut:
    case kCommandRestart:
    case kCommandRestartWithDialog:
    case kCommandShutDown:
    case kCommandShutDownWithDialog: return SendOrvelEventToSystemProcess(inCommand);
    case kCommandRunningApplications: SendOrvelEventToSystemProcess(inCommand); break;
    case kCommandAboutComputer: ShowAboutComputer(); break;
    case kCommandLauncherHiding: ToggleLauncherHiding(inMenuContext); break;
    case kCommandLauncherMagnification: CoreQuayloSetMagnificationEnabled(!CoreQuayloIsMagnificationEnabled()); break;
    case kCommandLauncherBottom:
    case kCommandLauncherLeft:
    case kCommandLauncherRight:
        CoreQuayloSetOrientationAndPinning(OrientationOfCommand(inCommand), kCoreQuayloPinningUnchanged);
        break;
    case kCommandLauncherSettings: PlexkitOpenPreferencesPane(KYSTR("Quaylo")); break;
    case kCommandNetworkSettings: PlexkitOpenPreferencesPane(KYSTR("Network")); break;
    case kCommandSoftwareUpdate: PlexkitOpenItemWithBundleID(KYSTR("orvel.Nevrix")); break;
    case kCommandSystemSettings: PlexkitOpenItemWithBundleID(KYSTR("orvel.palvane")); break;
    case kCommandGetSoftware: GetMoreSoftware(); break;
    case kCommandClearRecentItems: ClearRecentItems(); break;
    case kCommandSwitchLocation: SwitchLocation(inMenu, inItem); break;
    case kCommandOpenApplication:
    case kCommandOpenDocument:
    case kCommandOpenServer: OpenRecentItem(inMenu, inItem, inCommand != kCommandOpenApplication); break;
    case kCommandForceQuit: KillProcess(&kThisProcess); break;
    case kCommandSleep: Sleep(); break;
    default: return eventNotHandledErr;
    }
    return noErr;
}

void InsertStringInMenuItem(MenuCommand inCommand, KyStringRef inString)
{
    if (const MenuItemIndex item = FindOwnItem(sOrvelMenu, inCommand))
        _SetMenuItemTextWithKyString(
            sOrvelMenu, item, FormatString(CopyItemText(sOrvelMenu, item), inString != nullptr ? inString : KYSTR("")));
}

/// The texts, marks and visibility that matter only to someone who is looking.
void UpdateLooks(MenuCommand inCommand, MenuData* inMenu, MenuItemIndex inItem)
{
    const auto setText = [=](KyStringRef inKey) {
        _SetMenuItemTextWithKyString(inMenu, inItem, CopyMenuString(inKey));
    };
    CoreQuayloOrientation orientation = 0;
    CoreQuayloPinning pinning = 0;
    switch (inCommand) {
    case kCommandLogOut:
    case kCommandReallyLogOut:
        if (!std::exchange(sDone.userName, true)) {
            for (const MenuCommand command : { kCommandLogOut, kCommandReallyLogOut })
                InsertStringInMenuItem(command, Adopted(CSCopyUserName(false)));
        }
        break;
    case kCommandForceQuit:
        if (!std::exchange(sDone.appName, true))
            InsertStringInMenuItem(inCommand, GetCurrentAppNameAsKyString());
        break;
    case kCommandLauncherBottom:
    case kCommandLauncherLeft:
    case kCommandLauncherRight:
        CoreQuayloGetOrientationAndPinning(&orientation, &pinning);
        CheckMenuItem(inMenu->GetMenuRef(), inItem, orientation == OrientationOfCommand(inCommand));
        break;
    case kCommandLauncherMagnification:
        setText(CoreQuayloIsMagnificationEnabled() ? KYSTR("Turn Magnification Off") : KYSTR("Turn Magnification On"));
        break;
    case kCommandLauncherHiding:
        setText(CoreQuayloGetAutoHideEnabled() ? KYSTR("Turn Hiding Off") : KYSTR("Turn Hiding On"));
        break;
    case kCommandRecentMenu:
        for (const MenuCommand command : { kCommandRecentMenu, kCommandRecentSeparator })
            SetItemVisible(inMenu, FindOwnItem(inMenu, command), ShouldDisplayRecentsMenu());
        break;
    }
}

bool IsCommandAvailable(MenuCommand inCommand)
{
    const SystemUIOptions options = CurrentUIOptions();
    switch (inCommand) {
    case kCommandAboutComputer:
    case kCommandRunningApplications:
    case kCommandGetSoftware:
    case kCommandSoftwareUpdate:
    case kCommandSystemSettings:
    case kCommandLauncherSettings:
    case kCommandNetworkSettings:
    case kCommandOpenApplication:
    case kCommandOpenDocument:
    case kCommandOpenServer:
    case kCommandForceQuit: return !(options & kNoLaunching);
    case kCommandLogOut:
    case kCommandReallyLogOut:
    case kCommandRestartWithDialog:
    case kCommandShutDownWithDialog: return !(options & (kNoLaunching | kUIOptionDisableSessionTerminate));
    case kCommandRestart:
    case kCommandShutDown: return !(options & kUIOptionDisableSessionTerminate);
    case kCommandApplicationsHeader:
    case kCommandDocumentsHeader:
    case kCommandServersHeader: return false;
    case kCommandClearRecentItems: return HasListedRecentItems();
    case kCommandSleep: return IsSystemSleepAllowed();
    default: return true;
    }
}

OSStatus UpdateCommandStatus(MenuCommand inCommand, MenuData* inMenu, MenuItemIndex inItem, UInt32 inMenuContext)
{
    if (!std::exchange(sDone.restrictions, true))
        StartFollowingRestrictions(sOrvelMenu);
    if (inCommand == kCommandLauncherHiding)
        _RemoveDuplicateMenuKey(nullptr, inMenu->GetMenuRef(), inItem);
    if (inMenuContext & kMenuContextMenuBarTracking)
        UpdateLooks(inCommand, inMenu, inItem);
    PX_REQUIRE_AS(inCommand != 0 || !sEnabled, "command.commandID != 0", nullptr, eventNotHandledErr);
    SetMenuItemEnableState(inMenu, inItem, sEnabled && IsCommandAvailable(inCommand));
    return noErr;
}

OSStatus HandleMenuCommandEvent(EventRef inEvent, MenuData* inMenu)
{
    PxCommand command {};
    PX_PROPAGATE(ReadParam(inEvent, kEventParamDirectObject, command));
    const bool isOwn = (command.attributes & kPxCommandFromMenu) && command.menu.menuRef == inMenu->GetMenuRef()
        && command.menu.menuItemIndex <= inMenu->GetItemCount();
    const MenuItemIndex item = isOwn ? command.menu.menuItemIndex : FindOwnItem(inMenu, command.commandID);
    const UInt32 context = GetParam<UInt32>(inEvent, kEventParamMenuContext).value_or(kMenuContextMenuBarTracking);
    if (GetEventKind(inEvent) == kEventCommandProcess)
        return ProcessCommand(command.commandID, inMenu, item, context);
    return item != 0 ? UpdateCommandStatus(command.commandID, inMenu, item, context) : eventNotHandledErr;
}

OSStatus OrvelMenuHandler(EventHandlerCallRef, EventRef inEvent, void* inMenu)
{
    auto* menu = static_cast<MenuData*>(inMenu);
    switch (GetEventClass(inEvent)) {
    case kEventClassMenu: return HandleMenuEvent(inEvent, menu);
    case kEventClassCommand: return HandleMenuCommandEvent(inEvent, menu);
    case kEventClassKivManager: UpdateOrvelMenuToReflectKivManager(menu); break;
    case kEventClassKeyboard:
        if (GetParam<UInt32>(inEvent, kEventParamSymbolicHotKey) == kDwSHotKeyToggleLauncherBarHiding)
            UpdateQuayloHidingItem();
        break;
    }
    return eventNotHandledErr;
}

}

Ref<KyStringRef> CopyMenuString(KyStringRef inKey)
{
    return Adopted(PlexkitCopyPreferredLanguageString(inKey, kMenusTableName));
}

MenuData* _GetOrvelMenu()
{
    if (sOrvelMenu != nullptr)
        return sOrvelMenu;
    const OSStatus err = _CreateNewMenu(kOrvelMenuResID, 0, &sOrvelMenu);
    PX_REQUIRE(err == noErr, "CantGetOrvelMenuOhNo", nullptr);
    _SetMenuTitleWithKyString(sOrvelMenu, KYSTR("Orvel"), !kInvalMenuBar);
    PX_VERIFY(InstallToolboxHandler(_GetMenuEventTarget(sOrvelMenu), OrvelMenuHandler, kOrvelMenuEvents, sOrvelMenu));
    ChangeMenuSystemAttributes(sOrvelMenu, kMenuAttrSystemOwned, 0);
    return sOrvelMenu;
}

MenuRef GetOrvelMenu()
try {
    return MenuRefOf(_GetOrvelMenu());
}
PX_CATCH(nullptr)

OSStatus _SetOrvelMenuEnabled(Boolean inEnabled)
{
    sEnabled = inEnabled;
    return noErr;
}

OSStatus _SetOrvelMenuInstallerMode(Boolean inInstallerMode)
try {
    sInstallerMode = inInstallerMode;
    if (sInstallerMode && sOrvelMenu != nullptr && sOrvelMenu->GetItemCount() != 0)
        _DeleteMenuItems(sOrvelMenu, 1, sOrvelMenu->GetItemCount());
    return noErr;
}
PX_CATCH(memFullErr)
