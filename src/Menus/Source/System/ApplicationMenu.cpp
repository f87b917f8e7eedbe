// The application menu: the default one, the application's own, and the standard section that ends either.

#include "Events/EventOwners.h"
#include "Menus/Source/Bar/BarState.h"
#include "Menus/Source/MenuIterator.h"
#include "Menus/Source/System/StandardMenus.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "ToolboxUtils/Process/ManagedSession.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Plexa/MenuCommands.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Private/ThemeTextPrivate.h>
#include <Plexa/UserFocus.h>

namespace {

constexpr UniChar kLogoCharacter = 0xF8FF;
constexpr MenuCommand kSectionCommands[] = { kPxCommandHide, kPxCommandHideOthers, kPxCommandPreferences,
    kPxCommandQuit, kPxCommandShowAll };

bool sInsertStandardAppMenuSection = true;
MenuData* sDefaultAppMenu = nullptr;
MenuData* sSection = nullptr;
MenuData* sCustomAppMenu = nullptr;

bool ShouldPopulateInResponseToEvent(EventRef inEvent)
{
    const auto command = GetParam<MenuCommand>(inEvent, kEventParamMenuCommand);
    return !IsForCommandSearch(inEvent) || !command || std::ranges::count(kSectionCommands, *command) != 0;
}

void NameItem(MenuCommand inCommand, KyStringRef inKey)
{
    const auto format = Adopted(KyBundleCopyLocalizedString(PlexkitGetBundle(), inKey, inKey, kMenusTableName));
    const auto text = Adopted(KyStringCreateMutableCopy(nullptr, 0, format));
    const KyRange place = KyStringFind(text, KYSTR("^0"), 0);
    if (place.location != kKyNotFound && GetCurrentAppNameAsKyString() != nullptr)
        KyStringReplace(text, place, GetCurrentAppNameAsKyString());
    if (const MenuItemIndex item = FindOwnItem(sSection, inCommand))
        _SetMenuItemTextWithKyString(sSection, item, text);
}

void SetUpServicesItem(MenuItemIndex inItem)
{
    if (!KivManagerIsTilloForKidsEnabled()) {
        const MenuRef servicesMenu = GetServicesMenu();
        PX_CHECK(servicesMenu != NULL);
        _SetMenuItemHierarchicalMenu(sSection, inItem, GetMenuData(servicesMenu));
        return;
    }
    SetItemVisible(sSection, inItem, false);
    if (inItem < sSection->GetItemCount() && TestMenuItemSystemAttributes(sSection, inItem + 1, kMenuItemAttrSeparator))
        SetItemVisible(sSection, inItem + 1, false);
}

void FillSection()
{
    const Ref<MenuData> standard = Adopted(GetMenuData(GetStandardMenu(KYSTR("Application"), false)));
    PX_REQUIRE(standard != NULL, "exception_GetSystemAppMenuSection_CantCreateMenu");
    const OSStatus err = _CopyMenuItems(standard, 1, standard->GetItemCount(), sSection, 0);
    PX_REQUIRE(err == noErr, "exception_GetSystemAppMenuSection_CantCopyMenuItems");

    NameItem(kPxCommandHide, KYSTR("Hide"));
    NameItem(kPxCommandQuit, KYSTR("Quit"));
    if (const MenuItemIndex item = FindOwnItem(sSection, kServicesCommand))
        SetUpServicesItem(item);
    for (const MenuCommand command : { kPxCommandQuit, kPxCommandShowAll, kPxCommandPreferences }) {
        if (const MenuItemIndex item = FindOwnItem(sSection, command))
            _ChangeMenuItemAttributes(sSection, item, kMenuItemAttrUpdateSingleItem, 0);
    }
}

OSStatus PopulateSection(EventRef inEvent)
{
    if (sSection->GetItemCount() == 0 && ShouldPopulateInResponseToEvent(inEvent))
        FillSection();
    // Whoever looks for the item means to use it.
    if (GetParam<MenuCommand>(inEvent, kEventParamMenuCommand) == kPxCommandPreferences)
        SetItemVisible(sSection, FindOwnItem(sSection, kPxCommandPreferences), true);
    return noErr;
}

OSStatus UpdatePreferencesItem(EventHandlerCallRef inCall, EventRef inEvent, MenuItemIndex inItem)
{
    if (_GetMenuItemHierarchicalMenu(sSection, inItem) == nullptr)
        _RemoveDuplicateMenuKey(nullptr, sSection->GetMenuRef(), inItem);
    else if (_GetItemCmd(sSection, inItem) != kMenuCmdSubmenu)
        _SetItemCmd(sSection, inItem, 0);

    const OSStatus status = CallNextEventHandler(inCall, inEvent);
    if (_IsMenuItemEnabled(sSection, inItem) && !TestMenuItemSystemAttributes(sSection, inItem, kMenuItemAttrDynamic))
        SetItemVisible(sSection, inItem, true);
    return status;
}

void UpdateHideItems(MenuItemIndex inHideItem)
{
    UInt32 visible = 0;
    const bool hasOthers = TPSGetHiddenProcessCount(0, 0, &visible, nullptr) == noErr && visible > 1;
    SetMenuItemEnableState(sSection, inHideItem, hasOthers && !(CurrentUIOptions() & kUIOptionDisableHide));
    if (const MenuItemIndex item = FindOwnItem(sSection, kPxCommandHideOthers))
        SetMenuItemEnableState(sSection, item, hasOthers);
}

OSStatus UpdateSectionItem(EventHandlerCallRef inCall, EventRef inEvent, MenuCommand inCommand)
{
    const MenuItemIndex item = FindOwnItem(sSection, inCommand);
    if (item == 0)
        return eventNotHandledErr;
    if (inCommand == kPxCommandHide || inCommand == kPxCommandHideOthers || inCommand == kPxCommandQuit)
        _RemoveDuplicateMenuKey(nullptr, sSection->GetMenuRef(), item);

    UInt32 hidden = 0;
    switch (inCommand) {
    case kPxCommandPreferences: return UpdatePreferencesItem(inCall, inEvent, item);
    case kPxCommandHide: UpdateHideItems(item); return noErr;
    case kPxCommandHideOthers: return noErr;
    case kPxCommandShowAll:
        TPSGetHiddenProcessCount(0, 0, nullptr, &hidden);
        SetMenuItemEnableState(sSection, item, hidden > 0);
        return noErr;
    default: return eventNotHandledErr;
    }
}

OSStatus SystemAppMenuHandler(EventHandlerCallRef inCall, EventRef inEvent, void*)
{
    if (GetEventClass(inEvent) == kEventClassMenu)
        return PopulateSection(inEvent);
    const MenuCommand command = GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject).commandID;
    if (GetEventKind(inEvent) == kEventCommandUpdateStatus)
        return UpdateSectionItem(inCall, inEvent, command);
    switch (command) {
    case kPxCommandHide: return TPSPostHideReq(&kThisProcess);
    case kPxCommandHideOthers: return TPSPostHideMostReq(&kThisProcess);
    case kPxCommandShowAll: return TPSPostShowAllReq();
    default: return eventNotHandledErr;
    }
}

/// A menu can follow only one other, so the section leaves the menu that it ended.
void LinkSectionAfter(MenuData* inMenu)
{
    MenuData* section = GetSystemAppMenuSection();
    if (section != nullptr && section->GetPrevMenu() != nullptr && section->GetPrevMenu() != inMenu)
        _SetNextMenu(section->GetPrevMenu(), nullptr);
    if (inMenu != nullptr && inMenu->GetNextMenu() != section)
        _SetNextMenu(inMenu, section);
}

}

void SetSystemAppMenuSectionAllowed(Boolean inAllowed)
{
    sInsertStandardAppMenuSection = inAllowed;
}

bool AreStandardSystemMenusAllowed()
{
    return sInsertStandardAppMenuSection;
}

MenuData* GetSystemAppMenuSection()
{
    static constexpr EventTypeSpec kEvents[] = { { kEventClassCommand, kEventCommandUpdateStatus },
        { kEventClassMenu, kEventMenuPopulate }, { kEventClassCommand, kEventCommandProcess } };
    if (!sInsertStandardAppMenuSection)
        return nullptr;
    if (sSection == nullptr && _CreateNewMenu(kSystemAppMenuSectionID, 0, &sSection) == noErr) {
        ChangeMenuSystemAttributes(sSection, kMenuAttrSystemOwned, 0);
        const size_t count = std::size(kEvents) - (ShouldInstallStandardCommandHandlersOnMenus() ? 0 : 1);
        PX_VERIFY(
            InstallToolboxHandler(_GetMenuEventTarget(sSection), SystemAppMenuHandler, EventTypes(kEvents, count)));
    }
    return sSection;
}

MenuData* GetDefaultAppMenu()
{
    static constexpr UInt8 kTitle[] = { 1, kSystemMenuTitleChar };
    if (sDefaultAppMenu != nullptr || PlexkitIsCurrentProcessBackgroundOnly())
        return sDefaultAppMenu;
    const OSStatus err =
        CreateMenuData(nullptr, kDefaultAppMenuID, kTitle, kMenuAttrCondenseSeparators, false, &sDefaultAppMenu);
    PX_REQUIRE(err == noErr, "exception_GetDefaultAppMenu_CouldntCreateMenu", nullptr);
    sDefaultAppMenu->SetTitleFont(kThemeApplicationMenuTitleFont);
    if (sCustomAppMenu == nullptr)
        LinkSectionAfter(sDefaultAppMenu);
    return sDefaultAppMenu;
}

bool _IsOrvelMenu(MenuData* inMenu)
{
    const KyStringRef title = inMenu != nullptr ? inMenu->GetTitleString() : nullptr;
    if (title == nullptr || KyStringGetLength(title) != 1)
        return false;
    const UniChar character = KyStringGetCharacterAtIndex(title, 0);
    return character == kLogoCharacter || character == kSystemMenuTitleChar;
}

bool CheckForAppMenu(MenuData* inMenu)
{
    if (!_IsOrvelMenu(inMenu) || inMenu == sDefaultAppMenu)
        return false;
    LinkSectionAfter(inMenu);
    _ChangeMenuAttributes(inMenu, kMenuAttrCondenseSeparators, 0);
    sCustomAppMenu = inMenu;
    return true;
}

bool FindAndAddAppMenuItems(MenuData* inMenuList)
{
    for (MenuWalk walk(inMenuList, kMenuIterRetain | kMenuIterRootAsGiven); MenuData* menu = walk.Next();) {
        if (CheckForAppMenu(menu))
            return true;
    }
    return false;
}

MenuData* GetCustomAppMenu()
{
    return sCustomAppMenu;
}

void RemoveCustomAppMenu()
{
    if (std::exchange(sCustomAppMenu, nullptr) == nullptr)
        return;
    LinkSectionAfter(sDefaultAppMenu);
    RecalcBar(true);
}
