// The session record's own operations, and the list of open menus that it holds.
#include "Menus/Source/Tracking/OpenMenuView.h"

#include "Controls/Source/Input/ViewTracking.h"
#include "Support/CallGuard.h"

namespace {

/// False, with the list as it was, when there is no memory for one more.
bool Append(std::vector<std::unique_ptr<MBEntryExtended>>& ioList, std::unique_ptr<MBEntryExtended> inEntry)
{
    try {
        // When push_back throws, the list is unchanged and the entry dies with the parameter, so
        // the caller has nothing to free.
        ioList.push_back(std::move(inEntry));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}

MenuSelectData* sCurrentData = nullptr;
bool gInMenuTracking = false;

MenuData* MenuSelectData::Hold(MenuData* inMenu)
{
    // A menu is retained once, however often a field comes to name it. Null passes through without
    // a place in the list.
    if (inMenu != nullptr && std::ranges::find(heldMenus, inMenu, &Ref<MenuData>::Get) == heldMenus.end())
        heldMenus.push_back(Retained(inMenu));
    return inMenu;
}

void MenuSelectData::ClearCurrentMenu()
{
    currInBar = false;
    currMenu = nullptr;
}

void MenuSelectData::ClearLastMenu()
{
    lastInBar = false;
    lastMenu = nullptr;
}

void MenuSelectData::CopyCurrentToLast()
{
    // Plain copies are enough: SetCurrentMenu has already put the menu in heldMenus, which keeps
    // it alive for both fields.
    lastInBar = currInBar;
    lastMenu = currMenu;
}

void MenuSelectData::CopyLastToCurrent()
{
    currInBar = lastInBar;
    currMenu = lastMenu;
}

bool MenuSelectData::CurrentMenuChanged() const
{
    // The same menu also counts as changed when msLastMenu is 0 and the focus is not on a title,
    // so a title whose menu has closed can be acted on again.
    return currMenu != lastMenu || (currMenu != nullptr && msLastMenu == 0 && !menubarFocus);
}

void MenuSelectData::LimitTimeout(UInt32 inTicks)
{
    const EventTime limit = TicksToEventTime(inTicks);
    // A wait of 30 ticks stays when 60 are asked for, and one of 60 falls to 30. Forever is tested
    // apart, so the result does not depend on how that constant compares with a real duration.
    timeout = timeout == kEventDurationForever ? limit : std::min(timeout, limit);
}

ItemCount _CountOpenMenus()
try {
    return sCurrentData != nullptr ? static_cast<ItemCount>(sCurrentData->openMenus.size()) : 0;
}
PX_CATCH(ItemCount {})

MBEntryExtended* FindMBEntryAtIndex(ItemCount inIndex)
{
    // The count is 0 without a session, so an index below it also proves that sCurrentData is not
    // null.
    return inIndex < _CountOpenMenus() ? sCurrentData->openMenus[inIndex].get() : nullptr;
}

MBEntryExtended* InnermostMBEntry()
{
    return _CountOpenMenus() > 0 ? sCurrentData->openMenus.back().get() : nullptr;
}

// Depth 0 is the outermost menu and a valid answer, so callers test the optional and not the
// number in it.
std::optional<ItemCount> DepthOfOpenMenu(const MenuData* inMenu)
{
    for (ItemCount depth = 0; depth < _CountOpenMenus(); ++depth) {
        if (FindMBEntryAtIndex(depth)->menuData == inMenu)
            return depth;
    }
    return std::nullopt;
}

MBEntryExtended* FindMBEntry(MenuData* inMenu)
{
    PX_CHECK_AS(inMenu != nullptr, "menuData != NULL");
    const auto depth = DepthOfOpenMenu(inMenu);
    return depth ? FindMBEntryAtIndex(*depth) : nullptr;
}

MenuRef _GetIndOpenMenu(ItemCount inIndex)
try {
    const MBEntryExtended* entry = FindMBEntryAtIndex(inIndex);
    return entry != nullptr ? entry->mbMLHandle : nullptr;
}
PX_CATCH(nullptr)

OSStatus _AddOpenMenu(MenuRef inMenu, const Rect& inMenuRect, const Rect& inBackgroundRect, MenuDirection inDirection)
{
    PX_REQUIRE_MENU(inMenu, "AddOpenMenu", menuInvalidErr);
    PX_REQUIRE_AS(sCurrentData != nullptr, "sCurrentData != NULL", "exception_AddOpenMenus_NotTrackingMenus", paramErr);
    // The view's handlers come before the record: a menu listed as open without them would stay listed when they
    // cannot be made, and follow neither its focus nor the mouse.
    if (menuData->IsBackedByView()) {
        PX_TRY(EnsureOpenMenuHandlers(*sCurrentData, menuData, menuData->GetPrimaryView()),
            "exception_AddOpenMenu_CouldntInstallHandlers");
    }
    // Read before the append, while the last entry is still the parent. The pointer survives
    // growth of the list, which moves the unique_ptrs and not the entries.
    const MBEntryExtended* parent = InnermostMBEntry();
    auto entry = MakeUniqueOrNull<MBEntryExtended>(MBEntryExtended {
        .mbRectSave = inMenuRect,
        .mbMenuDir = static_cast<SInt16>(inDirection),
        .mbMLHandle = inMenu,
        .menuData = sCurrentData->Hold(menuData),
        .backgroundBounds = inBackgroundRect,
        .levelSave = _GetMenuWindowLevel(inMenu),
    });
    // The null test comes first, so no empty entry enters the list, where the lookups by depth
    // would dereference it.
    PX_REQUIRE(entry != nullptr && Append(sCurrentData->openMenus, std::move(entry)),
        "exception_AddOpenMenu_CouldntAllocateMenuEntry", memFullErr);
    if (parent != nullptr)
        menuData->SetOpenParent(parent->menuData);
    // The selector stays with the menu between openings, so text typed last time could otherwise
    // join what is typed now.
    if (const UCTypeSelectRef selector = menuData->GetTypeSelectRef())
        UCTypeSelectFlushSelectorData(selector);
    return noErr;
}

OSStatus _RemoveOpenMenu(MenuRef inMenu)
{
    PX_REQUIRE_MENU(inMenu, "RemoveOpenMenu", menuInvalidErr);
    PX_REQUIRE(_CountOpenMenus() > 0, "exception_RemoveOpenMenu_NoMenusOpen", paramErr);
    PX_REQUIRE(InnermostMBEntry()->menuData == menuData, "exception_RemoveOpenMenu_CanOnlyRemoveLastMenu", paramErr);
    // Popped before the event is sent, because SendScrollingStatusEvent looks for the parent at
    // the end of the list. With two menus open, one is left, and index 0 is that parent.
    sCurrentData->openMenus.pop_back();
    SendScrollingStatusEvent(*sCurrentData, menuData, false);
    return noErr;
}

OSStatus _FindMenuUnderMouse(Point inPoint, MenuRef* outMenu, PxViewRef*)
try {
    // Goes from the innermost menu outward, so the deeper one wins where two overlap. The test
    // precedes the decrement: with three open, depth takes 2, 1 and 0 in the body.
    for (ItemCount depth = _CountOpenMenus(); depth-- > 0;) {
        const MBEntryExtended* entry = FindMBEntryAtIndex(depth);
        if (PtInRect(inPoint, &entry->backgroundBounds)) {
            *outMenu = entry->mbMLHandle;
            return noErr;
        }
    }
    return menuNotFoundErr;
}
PX_CATCH(memFullErr)

MenuDirection _GetOpenMenuDirection(MenuRef inMenu)
try {
    const auto depth = DepthOfOpenMenu(GetMenuData(inMenu));
    // A menu that is not open gives the same answer as one that opened to the right.
    return depth ? FindMBEntryAtIndex(*depth)->mbMenuDir : MenuDirection { kPxMenuRightDirection };
}
PX_CATCH(MenuDirection {})

OSStatus GetMenuType(MenuRef inMenu, UInt16* outType)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuType", menuInvalidErr);
    PX_REQUIRE(gInMenuTracking, "exception_GetMenuType_NotTrackingMenus", paramErr);
    PX_REQUIRE(outType != nullptr, nullptr, paramErr);
    *outType = menuData->GetMenuType();
    return noErr;
}
PX_CATCH(memFullErr)

ThemeMenuType TrackedMenuTypeOrPullDown(MenuRef inMenu)
{
    ThemeMenuType type = kThemeMenuTypePullDown;
    if (!gInMenuTracking || GetMenuType(inMenu, &type) != noErr)
        return kThemeMenuTypePullDown;
    return type;
}

UInt32 _GetCurrentMenuContext()
try {
    if (!gInMenuTracking)
        return 0;
    // Tracking without a record is a simulated selection, which counts as tracking in the menu
    // bar.
    return sCurrentData != nullptr ? _GetMenuContext(sCurrentData->popUpMenuSelect, nullptr)
                                   : UInt32 { kMenuContextMenuBarTracking };
}
PX_CATCH(UInt32 {})

MenuRef _GetFocusedMenuTitle(MenuRef inRootMenu)
try {
    PX_CHECK_AS(inRootMenu == nullptr, "inRootMenu == NULL");
    return sCurrentData != nullptr ? MenuRefOf(sCurrentData->currMenu) : nullptr;
}
PX_CATCH(nullptr)
