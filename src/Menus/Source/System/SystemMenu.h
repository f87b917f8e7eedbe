// The commands of the system menu, and what its parts ask of each other.
#pragma once

#include "Menus/Source/System/StandardMenus.h"

enum : MenuCommand {
    kCommandAboutComputer = 'abtk',
    kCommandGetSoftware = 'soft',
    kCommandSoftwareUpdate = 'swup',
    kCommandSystemSettings = 'sysp',
    kCommandLauncherMenu = 'quay',
    kCommandLauncherHiding = 'qyhd',
    kCommandLauncherMagnification = 'qymg',
    kCommandLauncherLeft = 'qylf',
    kCommandLauncherBottom = 'qybt',
    kCommandLauncherRight = 'qyrt',
    kCommandLauncherSettings = 'qypf',
    kCommandLauncherPositionSeparator = 'qyps',
    kCommandLauncherSettingsSeparator = 'qypx',
    kCommandLocationMenu = 'loca',
    kCommandSwitchLocation = 'swlo',
    kCommandLocationSeparator = 'lodv',
    kCommandNetworkSettings = 'nprf',
    kCommandRecentMenu = 'rcnt',
    kCommandRecentSeparator = 'rctd',
    kCommandApplicationsHeader = 'apps',
    kCommandApplicationsSeparator = 'apsp',
    kCommandDocumentsHeader = 'docs',
    kCommandDocumentsSeparator = 'dcsp',
    kCommandServersHeader = 'serv',
    kCommandServersSeparator = 'srsp',
    kCommandOpenApplication = 'oapp',
    kCommandOpenDocument = 'odoc',
    kCommandOpenServer = 'osrv',
    kCommandClearRecentItems = 'clri',
    kCommandRunningApplications = 'apwn',
    kCommandForceQuit = 'exit',
    kCommandSleep = 'slep',
    kCommandRestart = 'rest',
    kCommandRestartWithDialog = 'rrst',
    kCommandShutDown = 'shut',
    kCommandShutDownWithDialog = 'rsdn',
    kCommandLogOut = 'logo',
    kCommandReallyLogOut = 'rlgo',
};

/// A text of the table "Menus" in the user's language.
Ref<KyStringRef> CopyMenuString(KyStringRef inKey);

/// Hides the items that a managed session denies and follows changes; and those that the simplified mode lacks.
void StartFollowingRestrictions(MenuData* inSystemMenu);
void UpdateOrvelMenuToReflectKivManager(MenuData* inSystemMenu);

void PopulateLocationMenu(MenuData* ioMenu);
void SwitchLocation(MenuData* ioMenu, MenuItemIndex inItem);

void PopulateRecentMenu(MenuData* ioMenu);
void OpenRecentItem(MenuData* inMenu, MenuItemIndex inItem, bool inIsDocument);
void ClearRecentItems();
bool ShouldDisplayRecentsMenu();

/// Whether the menu listed any when it was last filled.
bool HasListedRecentItems();
