// Disabling the menus during application-modal states, and noting that their enabling is out of date.

#include "Events/EventsCore/EventLoopInternal.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <Plexa/InputState.h>
#include <Plexa/MenuEnabling.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/Private/MenuBarPrivate.h>

constexpr MenuAttributes kInvalidEnablingBits = kMenuAttrInvalidEnabling | kMenuAttrInvalidSubmenuEnabling;

struct OpaqueMenuModalState {
    /// A menu that two items share is here twice.
    std::vector<Ref<MenuData>> pushed;
};

namespace {

/// How many items a menu and those linked after it have.
ItemCount ChainItemCount(MenuData* inMenu)
{
    ItemCount count = 0;
    for (MenuData* menu = inMenu; menu != nullptr; menu = menu->GetNextMenu())
        count += menu->GetItemCount();
    return count;
}

/// Changes the level of a menu and of those linked after it. When raising, adds the submenus of them all to
/// `ioSubmenus`, which has room for one for each item.
void ChangeModalLevel(MenuData* inMenu, bool inRaise, std::vector<Ref<MenuData>>* ioSubmenus = nullptr)
{
    for (MenuData* menu = inMenu; menu != nullptr; menu = menu->GetNextMenu()) {
        const UInt32 oldLevel = menu->GetModalLevel();
        const UInt32 level = inRaise ? oldLevel + 1 : std::max(oldLevel, 1u) - 1;
        const ItemCount count = menu->GetItemCount();
        menu->SetModalLevel(level);
        if ((level == 0) != (oldLevel == 0) && count != 0)
            _PxMenuSetNeedsDisplay(menu, 1, count);

        for (const MenuItemIndex item : Through<MenuItemIndex>(1, level != 0 ? count : 0)) {
            if (menu->Item(item).GetAttributes() & kMenuItemAttrModalEnabled)
                ChangeMenuItemSystemAttributes(menu, item, 0, kMenuItemAttrModalEnabled);
            if (MenuData* submenu = inRaise ? _GetMenuItemHierarchicalMenu(menu, item) : nullptr)
                ioSubmenus->push_back(Retained(submenu));
        }
    }
}

/// Throws when memory runs out. A menu is recorded in the state as soon as its level is raised and its enable state
/// saved, so that popping what was recorded undoes a push that a failure cut short.
void PushMenuState(MenuData* inMenu, OpaqueMenuModalState& ioState, MenuPath& ioPath)
{
    const MenuPathStep step(ioPath, inMenu);
    if (!step)
        return;

    MenuAttributes saved = 0;
    if (inMenu->GetModalLevel() == 0) {
        PX_CHECK((inMenu->GetAttributes() & (kMenuAttrSavedAutoDisable | kMenuAttrSavedEnable)) == 0);
        if (TestMenuSystemAttributes(inMenu, kMenuAttrAutoDisable))
            saved |= kMenuAttrSavedAutoDisable;
        if (_IsMenuItemEnabled(inMenu, 0))
            saved |= kMenuAttrSavedEnable;
    }
    ioState.pushed.reserve(ioState.pushed.size() + 1);
    std::vector<Ref<MenuData>> submenus;
    submenus.reserve(ChainItemCount(inMenu));

    // Setting the attribute anew is what makes the menu follow its items.
    ChangeMenuSystemAttributes(inMenu, saved, kMenuAttrAutoDisable);
    ChangeModalLevel(inMenu, true, &submenus);
    ioState.pushed.push_back(Retained(inMenu));
    for (const auto& submenu : submenus)
        PushMenuState(submenu, ioState, ioPath);
    ChangeMenuSystemAttributes(inMenu, kMenuAttrAutoDisable, 0);
}

void PopMenuState(MenuData* inMenu)
{
    const UInt32 oldLevel = inMenu->GetModalLevel();
    if (oldLevel > 1)
        ChangeMenuSystemAttributes(inMenu, 0, kMenuAttrAutoDisable);
    ChangeModalLevel(inMenu, false);
    if (oldLevel > 1) {
        ChangeMenuSystemAttributes(inMenu, kMenuAttrAutoDisable, 0);
    } else if (oldLevel == 1) {
        const bool wasEnabled = TestMenuSystemAttributes(inMenu, kMenuAttrSavedEnable);
        // Set again as well as kept: a push that a failure cut short may have left the attribute cleared.
        const MenuAttributes autoDisable =
            TestMenuSystemAttributes(inMenu, kMenuAttrSavedAutoDisable) ? MenuAttributes { kMenuAttrAutoDisable } : 0;
        ChangeMenuSystemAttributes(inMenu, autoDisable,
            kMenuAttrSavedEnable | kMenuAttrSavedAutoDisable | (kMenuAttrAutoDisable & ~autoDisable));
        SetMenuItemEnableState(inMenu, 0, wasEnabled);
    }
}

}

OSStatus PushDisabledMenuState(MenuRef inRootMenu, MenuModalStateRef* outModalState)
{
    PX_REQUIRE(
        inRootMenu == NULL || IsValidMenu(inRootMenu), "exception_PushDisabledMenuState_InvalidMenu", menuInvalidErr);
    auto state = MakeUniqueOrNull<OpaqueMenuModalState>();
    PX_REQUIRE(state != nullptr, "exception_CreateMenuState_CouldntAllocateState", memFullErr);
    try {
        const Ref<MenuData> root = NormalizeMenu(GetMenuData(inRootMenu));
        PX_REQUIRE(root != NULL, "exception_PushDisabledMenuState_CouldntPushState", memFullErr);
        MenuPath path;
        PushMenuState(root, *state, path);
    } catch (const std::bad_alloc&) {
        std::ranges::for_each(state->pushed, PopMenuState);
        PX_REPORT("err == noErr", "exception_PushDisabledMenuState_CouldntPushState", memFullErr);
        return memFullErr;
    }
    *outModalState = state.release();
    return noErr;
}

OSStatus PopDisabledMenuState(MenuModalStateRef inModalState)
{
    PX_REQUIRE(inModalState != NULL, "exception_PopDisabledMenuState_InvalidState", paramErr);
    const std::unique_ptr<OpaqueMenuModalState> state(inModalState);
    std::ranges::for_each(state->pushed, PopMenuState);
    return noErr;
}

UInt32 GetMenuModalLevel(MenuRef inMenu)
{
    const MenuData* menu = GetMenuData(inMenu);
    return menu != nullptr ? menu->GetModalLevel() : 0;
}

OSStatus InvalidateMenuEnabling(MenuRef inMenu)
try {
    MenuData* menu = inMenu != nullptr ? GetMenuData(inMenu) : InternalGetRootMenu();
    PX_REQUIRE(menu != NULL, "exception_InvalidateMenuEnabling_InvalidMenu", menuInvalidErr);
    ChangeMenuSystemAttributes(menu, kMenuAttrInvalidEnabling, 0);
    if (!IsRootMenu(menu) && VisibleMenuTitle(menu))
        ChangeMenuSystemAttributes(InternalGetRootMenu(), kMenuAttrInvalidSubmenuEnabling, 0);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean IsMenuEnablingInvalid(MenuRef inRootMenu)
try {
    MenuData* root = inRootMenu != nullptr ? GetMenuData(inRootMenu) : InternalGetRootMenu();
    PX_REQUIRE(root != NULL, "exception_IsMenuEnablingInvalid_InvalidMenu", false);
    return (root->GetAttributes() & kInvalidEnablingBits) != 0;
}
PX_CATCH(false)

void UpdateMenuEnabling()
try {
    if (GetCurrentButtonState() != 0 || GetMenuTrackingMode() != 0 || !IsSafeToCallApplication())
        return;
    MenuData* root = InternalGetRootMenu();
    if (root->GetAttributes() & kInvalidEnablingBits)
        ChangeMenuSystemAttributes(root, 0, kInvalidEnablingBits);
}
PX_CATCH()
