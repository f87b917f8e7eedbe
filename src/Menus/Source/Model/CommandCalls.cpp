// The calls that act on the first item that has a command.
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Support/CallGuard.h"

#include <Plexa/MenuCommands.h>

namespace {

std::pair<MenuData*, MenuItemIndex> FindFirst(MenuData* inMenu, MenuCommand inCommandID)
{
    std::pair<MenuData*, MenuItemIndex> found {};
    _GetIndMenuItemWithCommandID(inMenu, inCommandID, 1, &found.first, &found.second);
    return found;
}

}

void EnableMenuCommand(MenuRef inMenu, MenuCommand inCommandID)
try {
    PX_REQUIRE_MENU_OR_BAR("EnableMenuCommand");
    if (const auto [menu, item] = FindFirst(menuData, inCommandID); menu != nullptr)
        _EnableMenuItem(menu, item);
}
PX_CATCH()

void DisableMenuCommand(MenuRef inMenu, MenuCommand inCommandID)
try {
    PX_REQUIRE_MENU_OR_BAR("DisableMenuCommand");
    if (const auto [menu, item] = FindFirst(menuData, inCommandID); menu != nullptr)
        _DisableMenuItem(menu, item);
}
PX_CATCH()

Boolean IsMenuCommandEnabled(MenuRef inMenu, MenuCommand inCommandID)
try {
    PX_REQUIRE_MENU_OR_BAR("IsMenuCommandEnabled", false);
    const auto [menu, item] = FindFirst(menuData, inCommandID);
    return menu != nullptr && _IsMenuItemEnabled(menu, item);
}
PX_CATCH(false)

OSStatus SetMenuCommandMark(MenuRef inMenu, MenuCommand inCommandID, UniChar inMark)
try {
    PX_REQUIRE_MENU_OR_BAR("SetMenuCommandMark", menuInvalidErr);
    const auto [menu, item] = FindFirst(menuData, inCommandID);
    return menu != nullptr ? _SetItemMark(menu, item, static_cast<UInt8>(inMark)) : noErr;
}
PX_CATCH(memFullErr)

OSStatus GetMenuCommandMark(MenuRef inMenu, MenuCommand inCommandID, UniChar* outMark)
try {
    PX_REQUIRE_MENU_OR_BAR("GetMenuCommandMark", menuInvalidErr);
    if (const auto [menu, item] = FindFirst(menuData, inCommandID); menu != nullptr)
        Answer(outMark, menu->Item(item).GetItemMark());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetMenuCommandProperty(MenuRef inMenu, MenuCommand inCommandID, OSType inCreator, OSType inTag,
    ByteCount inBufferSize, ByteCount* outActualSize, void* outBuffer)
try {
    PX_REQUIRE_MENU_OR_BAR("GetMenuCommandProperty", menuInvalidErr);
    const auto [menu, item] = FindFirst(menuData, inCommandID);
    if (menu == nullptr)
        return menuItemNotFoundErr;
    return GetMenuItemProperty(menu->GetMenuRef(), item, inCreator, inTag, inBufferSize, outActualSize, outBuffer);
}
PX_CATCH(memFullErr)

OSStatus GetMenuCommandPropertySize(
    MenuRef inMenu, MenuCommand inCommandID, OSType inCreator, OSType inTag, ByteCount* outSize)
try {
    PX_REQUIRE_MENU_OR_BAR("GetMenuCommandPropertySize", menuInvalidErr);
    const auto [menu, item] = FindFirst(menuData, inCommandID);
    if (menu == nullptr)
        return menuItemNotFoundErr;
    return GetMenuItemPropertySize(menu->GetMenuRef(), item, inCreator, inTag, outSize);
}
PX_CATCH(memFullErr)

OSStatus SetMenuCommandProperty(
    MenuRef inMenu, MenuCommand inCommandID, OSType inCreator, OSType inTag, ByteCount inSize, const void* inData)
try {
    PX_REQUIRE_MENU_OR_BAR("SetMenuCommandProperty", menuInvalidErr);
    const auto [menu, item] = FindFirst(menuData, inCommandID);
    if (menu == nullptr)
        return menuItemNotFoundErr;
    return SetMenuItemProperty(menu->GetMenuRef(), item, inCreator, inTag, inSize, inData);
}
PX_CATCH(memFullErr)

OSStatus RemoveMenuCommandProperty(MenuRef inMenu, MenuCommand inCommandID, OSType inCreator, OSType inTag)
try {
    PX_REQUIRE_MENU_OR_BAR("RemoveMenuCommandProperty", menuInvalidErr);
    const auto [menu, item] = FindFirst(menuData, inCommandID);
    if (menu == nullptr)
        return menuItemNotFoundErr;
    return RemoveMenuItemProperty(menu->GetMenuRef(), item, inCreator, inTag);
}
PX_CATCH(memFullErr)
