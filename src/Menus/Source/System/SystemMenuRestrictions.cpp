// The items of the system menu that a managed session, or the file browser's simplified mode, takes away.

#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/System/SystemMenu.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Process/ManagedSession.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/KyPreferences.h>

namespace {

// Shows or hides the system menu's items by command, from preference flags and the state of the
// session. StartFollowingRestrictions is the way in: under a managed session it applies the flags
// once and asks for notification of the three domains they are read from.
// UpdateOrvelMenuToReflectKivManager can run again at any time, since it sets the visibility of
// its commands either way. The pass for the simplified mode only hides, and comes last so that at
// the start it overrides whatever the first pass showed.
#define kLauncherDomain KYSTR("orvel.quaylo")
#define kSettingsDomain KYSTR("orvel.palvane")

// An absent value gives nullopt, not false, so that IsPowerCommandDenied can tell an explicit
// false from no setting.
std::optional<bool> ReadFlag(KyStringRef inKey, KyStringRef inDomain)
{
    const auto value = AdoptedAs<KyBooleanRef>(KyPreferencesCopyAppValue(inKey, inDomain));
    return value != nullptr ? std::optional(value == kKyBooleanTrue) : std::nullopt;
}

bool IsLauncherSettingFixed(KyStringRef inKey)
{
    return ReadFlag(inKey, kLauncherDomain).value_or(false);
}

bool IsLauncherPaneDenied()
{
    // The array lists the panes that are allowed: without it nothing is denied, while an empty one
    // denies the pane.
    const auto panes =
        AdoptedAs<KyArrayRef>(KyPreferencesCopyAppValue(KYSTR("EnablePreferencePanes"), kSettingsDomain));
    return panes != nullptr && !KyArrayContainsValue(panes, WholeRange(panes), kLauncherDomain);
}

bool IsPowerCommandDenied(KyStringRef inKey)
{
    // The command's own flag wins even when it is false: with RestartDisabledWhileLoggedIn false
    // and PowerOffDisabledWhileLoggedIn true, Restart stays. The general flag counts only where
    // the command's own is unset.
    return ReadFlag(inKey, kLoginProcessID)
        .value_or(ReadFlag(KYSTR("PowerOffDisabledWhileLoggedIn"), kLoginProcessID).value_or(false));
}

void SetHidden(MenuData* inMenu, bool inHidden, std::initializer_list<MenuCommand> inCommands, bool inDynamic = false)
{
    for (const MenuCommand command : inCommands)
        PX_VERIFY(UpdateVisibilityOfMenuItemWithMenuCommand(inMenu, command, !inHidden, inDynamic));
}

void UpdateSystemMenusToReflectSimpleTillo(MenuData* inMenu)
{
    SetHidden(inMenu, true,
        { kCommandAboutComputer, kCommandGetSoftware, kCommandSoftwareUpdate, kCommandSystemSettings,
            kCommandLauncherMenu, kCommandLocationMenu, kCommandRecentMenu, kCommandRecentSeparator,
            kCommandRunningApplications, kCommandLauncherHiding });
    SetHidden(inMenu, true,
        { kCommandRestart, kCommandRestartWithDialog, kCommandShutDown, kCommandShutDownWithDialog }, true);
    // Separators are found by attribute, not by command, so those without a command of their own
    // go as well.
    for (const MenuItemIndex item : ItemsOf(inMenu)) {
        if (TestMenuItemSystemAttributes(inMenu, item, kMenuItemAttrSeparator))
            SetItemVisible(inMenu, item, false);
    }
}

}

void UpdateOrvelMenuToReflectKivManager(MenuData* inSystemMenu)
{
    const bool magnification = IsLauncherSettingFixed(KYSTR("magsize-immutable"));
    const bool hiding = IsLauncherSettingFixed(KYSTR("autohide-immutable"));
    const bool position = IsLauncherSettingFixed(KYSTR("position-immutable"));
    const bool settings = IsLauncherPaneDenied();
    SetHidden(inSystemMenu, magnification, { kCommandLauncherMagnification });
    SetHidden(inSystemMenu, hiding, { kCommandLauncherHiding });
    SetHidden(inSystemMenu, position, { kCommandLauncherLeft, kCommandLauncherBottom, kCommandLauncherRight });
    SetHidden(inSystemMenu, settings, { kCommandLauncherSettings });
    // A separator goes when one side of it would be empty. With only the position fixed, this one
    // stays, because the settings item remains on its far side, and the next one goes.
    SetHidden(inSystemMenu, (magnification && hiding) || (position && settings), { kCommandLauncherPositionSeparator });
    SetHidden(inSystemMenu, position || settings, { kCommandLauncherSettingsSeparator });
    SetHidden(inSystemMenu, IsPowerCommandDenied(KYSTR("RestartDisabledWhileLoggedIn")),
        { kCommandRestart, kCommandRestartWithDialog }, true);
    SetHidden(inSystemMenu, IsPowerCommandDenied(KYSTR("ShutDownDisabledWhileLoggedIn")),
        { kCommandShutDown, kCommandShutDownWithDialog }, true);
    SetHidden(inSystemMenu, KivManagerIsBundleIDRestricted(kSettingsDomain), { kCommandSystemSettings });
}

void StartFollowingRestrictions(MenuData* inSystemMenu)
{
    if (KivManagerIsSessionManaged()) {
        UpdateOrvelMenuToReflectKivManager(inSystemMenu);
        // These are the domains that the flags above come from; a flag read from another domain
        // needs its domain here too.
        for (const KyStringRef domain : { kLauncherDomain, kSettingsDomain, kLoginProcessID })
            PX_VERIFY(KivManagerRegisterForNotification(domain));
    }
    if (KivManagerIsTilloForKidsEnabled())
        UpdateSystemMenusToReflectSimpleTillo(inSystemMenu);
}
