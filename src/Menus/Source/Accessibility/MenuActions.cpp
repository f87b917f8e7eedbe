// What accessibility clients can do to menus: select, open, choose and cancel.
#include "Menus/Source/Accessibility/MenuAccessibility.h"

#include "Menus/Source/MenuViewCalls.h"

namespace {

OSStatus SelectMenuTitle(MenuData* inMenu, bool inOpen)
{
    if (TestMenuSystemAttributes(inMenu, kMenuAttrHidden))
        return paramErr;
    if (gInMenuTracking)
        return _OpenMenu(nullptr, MenuRefOf(inMenu), inOpen);
    return _HandleMenuSelection2(
        nullptr, MenuRefOf(inMenu), nullptr, kMenuSelectDeferred | kMenuSelectKeyboard, nullptr, nullptr);
}

OSStatus SelectElement(MenuData* inMenu, UInt64 inIdentifier, bool inSelect)
{
    const AccessibleItem item = GetAccessibleItemChild(inMenu, inIdentifier);
    PX_REQUIRE_AS(item.menu != nullptr, "menuData != NULL", "exception_SetAttribute_InvalidItem", eventNotHandledErr);
    if (item.item != 0)
        return _SetMenuSelection(
            inMenu, inMenu->GetMenuType(), inSelect ? static_cast<MenuItemIndex>(inIdentifier) : 0);
    if (inSelect)
        return SelectMenuTitle(item.menu, false);
    return DepthOfOpenMenu(item.menu) ? _CloseMenu(nullptr, MenuRefOf(item.menu)) : noErr;
}

OSStatus SetSelectedChildren(MenuData* inMenu, KyArrayRef inChildren)
{
    const bool isBar = IsRootMenu(inMenu);
    if (!isBar && !gInMenuTracking)
        return eventNotHandledErr;
    if (inChildren == nullptr)
        return paramErr;
    if (KyArrayGetCount(inChildren) == 0) {
        if (!isBar)
            return _SetMenuSelection(inMenu, inMenu->GetMenuType(), 0);
        return _CountOpenMenus() > 0 ? _CloseMenu(nullptr, _GetIndOpenMenu(0)) : noErr;
    }
    const auto child = static_cast<AXUIElementRef>(KyArrayGetValueAtIndex(inChildren, 0));
    if (KyGetTypeID(child) != AXUIElementGetTypeID() || AXUIElementGetPxObject(child) != inMenu->GetEncodedRef()
        || IdentifierOfElement(child) == 0) {
        return paramErr;
    }
    return SelectElement(inMenu, IdentifierOfElement(child), true);
}

OSStatus CancelMenu(const MenuData* inMenu)
{
    const auto depth = DepthOfOpenMenu(inMenu);
    if (!depth)
        return eventNotHandledErr;
    if (*depth == 0)
        return _CancelMenuTracking(false);
    for (ItemCount open = _CountOpenMenus(); open > *depth; --open)
        _CloseCurrentSubmenu();
    return noErr;
}

OSStatus PressItem(MenuData* inMenu, UInt64 inIdentifier)
{
    const AccessibleItem item = GetAccessibleItemChild(inMenu, inIdentifier);
    PX_REQUIRE_AS(item.menu != nullptr, "menuData != NULL", "exception_PerformAction_InvalidItem", eventNotHandledErr);
    if (item.item == 0)
        return SelectMenuTitle(item.menu, true);
    const auto index = static_cast<MenuItemIndex>(inIdentifier);
    if (!gInMenuTracking)
        return _SimulateMenuSelection(nullptr, MenuRefOf(inMenu), index, 0);
    if (sCurrentData == nullptr || sCurrentData->currMenu != inMenu)
        return eventNotHandledErr;
    SelectMenuItem(*sCurrentData, inMenu, index);
    return item.child != nullptr ? _OpenAndSelectSubmenu(MenuRefOf(item.child))
                                 : PostFakeMenuSelectionEvent(MenuRefOf(inMenu), index);
}

bool IsPress(UInt32 inActionID)
{
    return inActionID == kAXActionPress || inActionID == kAXActionPick;
}

}

OSStatus HandleSetNamedAccessibleAttribute(
    MenuData* inMenu, UInt64 inIdentifier, UInt32 inAttributeID, KyTypeRef inValue)
{
    if (inIdentifier == 0 && inAttributeID == kAXAttributeSelectedChildren)
        return SetSelectedChildren(inMenu, KyCast<KyArrayRef>(inValue));
    if (inIdentifier == 0 || inAttributeID != kAXAttributeSelected)
        return eventNotHandledErr;
    const auto selected = KyCast<KyBooleanRef>(inValue);
    return selected != nullptr ? SelectElement(inMenu, inIdentifier, KyBooleanGetValue(selected))
                               : OSStatus { paramErr };
}

OSStatus HandleGetAllAccessibleActionNames(MenuData* inMenu, UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    KyArrayAppendValue(ioNames, KYSTR("AXCancel"));
    if (inIdentifier != 0 || !IsRootMenu(inMenu))
        KyArrayAppendValue(ioNames, KYSTR("AXPress"));
    return noErr;
}

OSStatus HandleCopyAccessibleActionDescription(
    MenuData* inMenu, UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription)
{
    if (inActionID != kAXActionCancel && !IsPress(inActionID))
        return eventNotHandledErr;
    const bool choosesItem = IsPress(inActionID) && inIdentifier != 0 && !IsRootMenu(inMenu);
    *outDescription = _AXCopyActionDescription(choosesItem ? KYSTR("AXPress") : inName);
    return noErr;
}

OSStatus HandlePerformAccessibleAction(MenuData* inMenu, UInt64 inIdentifier, UInt32 inActionID)
{
    if (inActionID == kAXActionCancel)
        return inIdentifier == 0 && !IsRootMenu(inMenu) ? CancelMenu(inMenu) : _CancelMenuTracking(false);
    if (!IsPress(inActionID))
        return eventNotHandledErr;
    if (inIdentifier != 0)
        return PressItem(inMenu, inIdentifier);
    if (UInt16 position = 0; !FindRootMenuChild(InternalGetRootMenu(), inMenu, &position))
        return eventNotHandledErr;
    return PostFakeMenuSelectionEvent(MenuRefOf(inMenu), 0);
}
