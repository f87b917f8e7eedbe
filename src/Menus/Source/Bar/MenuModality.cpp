// Disabling the menus during application-modal states, and noting that their enabling is out of date.

#include "Events/EventsCore/EventLoopInternal.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Support/CallGuard.h"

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

/// Changes the level of a menu and of those linked after it. Returns the submenus of them all.
std::vector<Ref<MenuData>> ChangeModalLevel(MenuData* inMenu, bool inRaise)
{
    std::vector<Ref<MenuData>> submenus;
    for (MenuData* menu = inMenu; menu != nullptr; menu = menu->GetNextMenu()) {
        const UInt32 oldLevel = menu->GetModalLevel();
        const UInt32 level = inRaise ? oldLevel + 1 : std::max(oldLevel, 1u) - 1;
        const ItemCount count = menu->GetItemCount();
        menu->SetModalLevel(level);
        if ((level == 0) != (oldLevel == 0) && count != 0)
            _PxMenuSetNeedsDisplay(menu, 1, count);

        for (MenuItemIndex item = 1; level != 0 && item <= count; ++item) {
            if (menu->Item(item).GetAttributes() & kMenuItemAttrModalEnabled)
                ChangeMenuItemSystemAttributes(menu, item, 0, kMenuItemAttrModalEnabled);
            if (MenuData* submenu = inRaise ? _GetMenuItemHierarchicalMenu(menu, item) : nullptr)
                submenus.push_back(Retained(submenu));
        }
    }
    return submenus;
}

void PushMenuState(MenuData* inMenu, OpaqueMenuModalState& ioState, MenuPath& ioPath)
{
    const MenuPathStep step(ioPath, inMenu);
    if (!step)
        return;
    ioState.pushed.push_back(Retained(inMenu));

    MenuAttributes attributes = kMenuAttrAutoDisable;
    if (inMenu->GetModalLevel() == 0) {
        PX_CHECK((inMenu->GetAttributes() & (kMenuAttrSavedAutoDisable | kMenuAttrSavedEnable)) == 0);
        if (TestMenuSystemAttributes(inMenu, kMenuAttrAutoDisable))
            attributes |= kMenuAttrSavedAutoDisable;
        if (_IsMenuItemEnabled(inMenu, 0))
            attributes |= kMenuAttrSavedEnable;
    }
    // Setting the attribute anew is what makes the menu follow its items.
    ChangeMenuSystemAttributes(inMenu, 0, kMenuAttrAutoDisable);
    for (const auto& submenu : ChangeModalLevel(inMenu, true))
        PushMenuState(submenu, ioState, ioPath);
    ChangeMenuSystemAttributes(inMenu, attributes, 0);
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
        MenuAttributes attributes = kMenuAttrSavedEnable | kMenuAttrSavedAutoDisable;
        if (!TestMenuSystemAttributes(inMenu, kMenuAttrSavedAutoDisable))
            attributes |= kMenuAttrAutoDisable;
        ChangeMenuSystemAttributes(inMenu, 0, attributes);
        SetMenuItemEnableState(inMenu, 0, wasEnabled);
    }
}

}

OSStatus PushDisabledMenuState(MenuRef inRootMenu, MenuModalStateRef* outModalState)
{
    PX_REQUIRE(
        inRootMenu == NULL || IsValidMenu(inRootMenu), "exception_PushDisabledMenuState_InvalidMenu", menuInvalidErr);
    const Ref<MenuData> root = NormalizeMenu(GetMenuData(inRootMenu));
    PX_REQUIRE(root != NULL, "exception_PushDisabledMenuState_CouldntPushState", memFullErr);
    auto state = std::make_unique<OpaqueMenuModalState>();
    MenuPath path;
    PushMenuState(root, *state, path);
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
