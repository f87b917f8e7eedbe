// The public calls on a menu as a whole, and the settings that all menus share.
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"

#include <Platform/Displays.h>
#include <Platform/Fonts.h>
#include <Plexa/Controls.h>
#include <Plexa/MenuList.h>
#include <Plexa/Windows.h>

namespace {

constexpr UInt16 kSmallestFontSize = 9;
constexpr UInt16 kLargestFontSize = 24;

SInt32 sDefaultMenuWindowLevel = DwWindowLevelForKey(kDwPopUpMenuWindowLevelKey);
MenuFontSpec sDefaultMenuFont {};
SInt16 sMenuFlash = 3;
SInt16 sTheMenu = -1;
SInt32 sMenuDisable = -1;

}

OSStatus RetainMenu(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "RetainMenu", menuInvalidErr);
    return _RetainMenu(menuData);
}
PX_CATCH(memFullErr)

OSStatus ReleaseMenu(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "ReleaseMenu", menuInvalidErr);
    return _ReleaseMenu(menuData);
}
PX_CATCH(memFullErr)

EventTargetRef GetMenuEventTarget(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuEventTarget", nullptr);
    return _GetMenuEventTarget(menuData);
}
PX_CATCH(nullptr)

OSStatus ChangeMenuAttributes(MenuRef inMenu, MenuAttributes inSet, MenuAttributes inClear)
try {
    PX_REQUIRE_MENU(inMenu, "ChangeMenuAttributes", menuInvalidErr);
    return _ChangeMenuAttributes(menuData, inSet, inClear);
}
PX_CATCH(memFullErr)

OSStatus InvalidateMenuSize(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "InvalidateMenuSize", menuInvalidErr);
    return _InvalidateMenuSize(menuData);
}
PX_CATCH(memFullErr)

Boolean IsMenuSizeInvalid(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "IsMenuSizeInvalid", false);
    return _IsMenuSizeInvalid(menuData);
}
PX_CATCH(false)

void CalcMenuSize(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "CalcMenuSize");
    _CalcMenuSize(menuData);
}
PX_CATCH()

ItemCount CountLinkedMenuItems(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "CountLinkedMenuItems", 0);
    return _CountLinkedMenuItems(menuData);
}
PX_CATCH(ItemCount {})

void DisposeMenu(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "DisposeMenu");
    _ReleaseMenu(menuData);
}
PX_CATCH()

ItemCount GetMenuRetainCount(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuRetainCount", 0);
    return static_cast<ItemCount>(menuData->GetRetainCount());
}
PX_CATCH(ItemCount {})

Boolean IsValidMenu(MenuRef inMenu)
try {
    return GetMenuData(inMenu) != nullptr;
}
PX_CATCH(false)

OSStatus _PxMenuChangeSystemAttributes(MenuRef inMenu, MenuAttributes inSet, MenuAttributes inClear)
try {
    PX_REQUIRE_MENU(inMenu, "PxMenuChangeSystemAttributes", menuInvalidErr);
    return ChangeMenuSystemAttributes(menuData, inSet, inClear);
}
PX_CATCH(memFullErr)

OSStatus _CalcMenuSizeOnDevice(MenuRef inMenu, ThemeMenuType inMenuType, GDHandle inDevice, const Rect* inBounds)
try {
    PX_REQUIRE_MENU(inMenu, "CalcMenuSizeOnDevice", menuInvalidErr);
    return _CalcMenuSizeOnDevice(menuData, inMenuType, inDevice, inBounds, true);
}
PX_CATCH(memFullErr)

Boolean _IsMenuSizeInvalidOnDevice(MenuRef inMenu, ThemeMenuType inMenuType, GDHandle inDevice, const Rect* inBounds)
try {
    PX_REQUIRE_MENU(inMenu, "IsMenuSizeInvalidOnDevice", false);
    return _IsMenuSizeInvalidOnDevice(menuData, inMenuType, inDevice, inBounds);
}
PX_CATCH(false)

MenuID GetMenuID(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuID", 0);
    return menuData->GetID();
}
PX_CATCH(MenuID {})

void SetMenuID(MenuRef inMenu, MenuID inMenuID)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuID");
    menuData->SetID(inMenuID);
}
PX_CATCH()

SInt16 GetMenuWidth(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuWidth", 0);
    return ToCoordinate(menuData->GetWidth());
}
PX_CATCH(SInt16 {})

void SetMenuWidth(MenuRef inMenu, SInt16 inWidth)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuWidth");
    menuData->SetWidth(inWidth);
}
PX_CATCH()

SInt16 GetMenuHeight(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuHeight", 0);
    return ToCoordinate(menuData->GetHeight());
}
PX_CATCH(SInt16 {})

void SetMenuHeight(MenuRef inMenu, SInt16 inHeight)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuHeight");
    menuData->SetHeight(inHeight);
}
PX_CATCH()

OSStatus _GetMenuSize(MenuRef inMenu, PxSize* outSize)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuSize", menuInvalidErr);
    return Answer(
        outSize, PxSize { static_cast<float>(menuData->GetWidth()), static_cast<float>(menuData->GetHeight()) });
}
PX_CATCH(memFullErr)

StringPtr GetMenuTitle(MenuRef inMenu, Str255 outTitle)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuTitle", outTitle);
    if (PX_CHECK_AS(outTitle != nullptr, "title != NULL"))
        _GetMenuTitle(menuData, outTitle);
    return outTitle;
}
PX_CATCH(nullptr)

OSStatus SetMenuTitle(MenuRef inMenu, ConstStr255Param inTitle)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuTitle", menuInvalidErr);
    PX_REQUIRE(inTitle != nullptr, "exception_SetMenuTitle_BadTitleParam", paramErr);
    return _SetMenuTitle(menuData, inTitle, kInvalMenuBar);
}
PX_CATCH(memFullErr)

OSStatus CopyMenuTitleAsKyString(MenuRef inMenu, KyStringRef* outString)
try {
    PX_REQUIRE_MENU(inMenu, "CopyMenuTitleAsKyString", menuInvalidErr);
    PX_REQUIRE(outString != nullptr, "exception_CopyMenuTitleAsKyString_InvalidString", paramErr);
    return _CopyMenuTitleAsKyString(menuData, outString);
}
PX_CATCH(memFullErr)

OSStatus SetMenuTitleWithKyString(MenuRef inMenu, KyStringRef inString)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuTitleWithKyString", menuInvalidErr);
    PX_REQUIRE(inString != nullptr, "exception_SetMenuTitleWithKyString_InvalidString", paramErr);
    return _SetMenuTitleWithKyString(menuData, inString, kInvalMenuBar);
}
PX_CATCH(memFullErr)

OSStatus SetMenuTitleIcon(MenuRef inMenu, UInt32 inType, void* inIcon)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuTitleIcon", menuInvalidErr);
    const UInt32 type = inType & ~UInt32 { kMenuIconNotOwnedFlag };
    PX_REQUIRE(type == kMenuNoIcon || (type >= kMenuIconSuiteType && type <= kMenuDwImageRefType),
        "exception_SetMenuTitleIcon_UnsupportedIconType", paramErr);
    PX_REQUIRE((type == kMenuNoIcon) == (inIcon == nullptr), "exception_SetMenuTitleIcon_InvalidIcon", paramErr);
    return _SetMenuTitleIcon(menuData, static_cast<UInt8>(inType), inIcon, kInvalMenuBar);
}
PX_CATCH(memFullErr)

OSStatus GetMenuTitleIcon(MenuRef inMenu, UInt32* outType, void** outIcon)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuTitleIcon", menuInvalidErr);
    Answer(outType, menuData->GetTitleIconType());
    return Answer(outIcon, menuData->GetTitleIcon());
}
PX_CATCH(memFullErr)

OSStatus GetMenuFont(MenuRef inMenu, SInt16* outFontID, UInt16* outFontSize)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuFont", menuInvalidErr);
    Answer(outFontID, menuData->GetFontID());
    return Answer(outFontSize, menuData->GetFontSize());
}
PX_CATCH(memFullErr)

OSStatus _GetMenuCallout(MenuRef inMenu, UInt32* outLocation, UInt32* outOffset)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuCallout", menuInvalidErr);
    Answer(outLocation, menuData->GetCallout());
    return Answer(outOffset, menuData->GetCalloutOffset());
}
PX_CATCH(memFullErr)

OSStatus GetMenuAttributes(MenuRef inMenu, MenuAttributes* outAttributes)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuAttributes", menuInvalidErr);
    PX_REQUIRE(outAttributes != nullptr, "exception_GetMenuAttributes_BadAttributesParameter", paramErr);
    return Answer(outAttributes, CleanMenuAttributes(menuData->GetAttributes()));
}
PX_CATCH(memFullErr)

Boolean GetMenuExcludesMarkColumn(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuExcludesMarkColumn", false);
    return TestMenuSystemAttributes(menuData, kMenuAttrExcludesMarkColumn);
}
PX_CATCH(false)

OSStatus SetMenuExcludesMarkColumn(MenuRef inMenu, Boolean inExcludes)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuExcludesMarkColumn", menuInvalidErr);
    return SwitchMenuSystemAttributes(menuData, kMenuAttrExcludesMarkColumn, inExcludes);
}
PX_CATCH(memFullErr)

OSStatus SetMenuFont(MenuRef inMenu, SInt16 inFontID, UInt16 inFontSize)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuFont", menuInvalidErr);
    PX_REQUIRE(inFontSize == 0 || (inFontSize >= kSmallestFontSize && inFontSize <= kLargestFontSize),
        "SetMenuFont_InvalidFontSize", paramErr);
    if (inFontID != 0) {
        Str255 name {};
        GetFontName(inFontID, name);
        PX_REQUIRE(name[0] != 0, "SetMenuFont_InvalidFontID", paramErr);
    }
    menuData->SetFontID(inFontID);
    menuData->SetFontSize(inFontSize);
    return _InvalidateMenuSize(menuData);
}
PX_CATCH(memFullErr)

ThemeFontID _GetMenuTitleFont(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuTitleFont", 0);
    return menuData->GetTitleFont();
}
PX_CATCH(ThemeFontID {})

OSStatus _SetMenuTitleFont(MenuRef inMenu, ThemeFontID inFont)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuTitleFont", menuInvalidErr);
    menuData->SetTitleFont(inFont);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _SetMenuWindowLevel(MenuRef inMenu, SInt32 inLevel)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuWindowLevel", menuInvalidErr);
    menuData->SetWindowLevel(inLevel);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _SetNextMenuCommandTarget(MenuRef inMenu, PxObjectRef inObject)
try {
    PX_REQUIRE_MENU(inMenu, "SetNextMenuCommandTarget", menuInvalidErr);
    menuData->SetNextCommandTarget(inObject);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _SetMenuCallout(MenuRef inMenu, UInt32 inLocation, UInt32 inOffset)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuCallout", menuInvalidErr);
    menuData->SetCallout(inLocation);
    menuData->SetCalloutOffset(inOffset);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _GetMenuMinimumWidth(MenuRef inMenu, UInt32* outWidth)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuMinimumWidth", menuInvalidErr);
    PX_REQUIRE(outWidth != nullptr, nullptr, paramErr);
    return Answer(outWidth, menuData->GetMinimumWidth());
}
PX_CATCH(memFullErr)

OSStatus _SetMenuMinimumWidth(MenuRef inMenu, UInt32 inWidth)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuMinimumWidth", menuInvalidErr);
    menuData->SetMinimumWidth(inWidth);
    if (!_IsMenuSizeInvalid(menuData) && static_cast<UInt32>(menuData->GetWidth()) < inWidth)
        menuData->SetWidth(static_cast<SInt32>(inWidth));
    return noErr;
}
PX_CATCH(memFullErr)

SInt32 _GetMenuWindowLevel(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuWindowLevel", DwWindowLevelForKey(kDwBaseWindowLevelKey));
    return menuData->GetWindowLevel();
}
PX_CATCH(SInt32 {})

SInt32 _GetDefaultMenuWindowLevel()
{
    return sDefaultMenuWindowLevel;
}

void _SetDefaultMenuWindowLevel(SInt32 inLevel)
try {
    if (inLevel > DwWindowLevelForKey(kDwPopUpMenuWindowLevelKey))
        sDefaultMenuWindowLevel = inLevel;
}
PX_CATCH()

void _GetDefaultMenuFont(MenuFontSpec* outFont)
try {
    if (sDefaultMenuFont.fontType == kMenuFontUnset)
        sDefaultMenuFont = { kMenuFontTheme, { kThemeMenuItemFont } };
    Answer(outFont, sDefaultMenuFont);
}
PX_CATCH()

void _SetDefaultMenuFont(const MenuFontSpec* inFont)
try {
    if (PX_CHECK(inFont != nullptr))
        sDefaultMenuFont = *inFont;
}
PX_CATCH()

OSStatus PxMenuGetContentView(MenuRef inMenu, ThemeMenuType, PxViewRef* outView)
try {
    PX_REQUIRE_MENU(inMenu, "PxMenuGetContentView", menuInvalidErr);
    PX_REQUIRE(outView != nullptr, nullptr, paramErr);
    *outView = menuData->IsBackedByView() ? menuData->GetPrimaryView() : nullptr;
    return menuData->IsBackedByView() && *outView == nullptr ? memFullErr : noErr;
}
PX_CATCH(memFullErr)

UInt32 _PxMenuGetDwWindowID(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "PxMenuGetDwWindowID", 0);
    WindowRef window = nullptr;
    if (IsRootMenu(menuData))
        window = _GetMenuBarWindow(false);
    // The root menu without a bar window falls back, as any other menu does, to the window of its content view.
    if (window == nullptr && menuData->IsBackedByView() && menuData->GetPrimaryView() != nullptr)
        window = GetControlOwner(menuData->GetPrimaryView());
    return window != nullptr ? GetNativeWindowFromWindowRef(window) : 0;
}
PX_CATCH(UInt32 {})

OSStatus _PxMenuCopyParents(MenuRef inMenu, KyArrayRef* outParents)
try {
    PX_REQUIRE_MENU(inMenu, "PxMenuCopyParents", menuInvalidErr);
    PX_REQUIRE(outParents != nullptr, nullptr, paramErr);
    // A list that memory cut short is answered as the failure it is, not as the menu's parents.
    const auto parents = MakeMutableArray();
    if (parents == nullptr)
        return memFullErr;
    for (const MenuRef parent : menuData->GetParents()) {
        if (IsValidMenu(parent))
            AppendOrThrow(parents, parent);
    }
    *outParents = KyArrayGetCount(parents) != 0 ? Ref(parents).Leak() : nullptr;
    return noErr;
}
PX_CATCH(memFullErr)

Boolean _PxMenuHasSubmenus(MenuRef inMenu, ItemCount* outCount)
try {
    PX_REQUIRE_MENU(inMenu, "PxMenuHasSubmenus", false);
    Answer(outCount, std::max(menuData->GetSubmenuCount(), 0));
    return MenuHasSubmenus(menuData);
}
PX_CATCH(false)

OSStatus SetNextMenu(MenuRef inMenu, MenuRef inNext)
try {
    PX_REQUIRE_MENU(inMenu, "SetNextMenu", menuInvalidErr);
    PX_REQUIRE(inNext == nullptr || IsValidMenu(inNext), "exception_SetNextMenu_InvalidMenu", menuInvalidErr);
    return _SetNextMenu(menuData, GetMenuData(inNext));
}
PX_CATCH(memFullErr)

MenuRef GetNextMenu(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "GetNextMenu", nullptr);
    return MenuRefOf(menuData->GetNextMenu());
}
PX_CATCH(nullptr)

MenuRef GetPreviousMenu(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "GetPreviousMenu", nullptr);
    return MenuRefOf(menuData->GetPrevMenu());
}
PX_CATCH(nullptr)

MenuRef GetFirstMenu(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "GetFirstMenu", nullptr);
    return MenuRefOf(GetFirstData(menuData));
}
PX_CATCH(nullptr)

UInt32 GetMenuContext(Boolean inFromPopUp, MenuRef inMenu)
try {
    PX_REQUIRE_MENU_OR_BAR("GetMenuContext", 0);
    return _GetMenuContext(inFromPopUp, menuData);
}
PX_CATCH(UInt32 {})

OSStatus _CopyMenuElement(MenuRef inMenu, MenuElementRef* outElement)
{
    PX_REQUIRE_MENU(inMenu, "CopyMenuElement", menuInvalidErr);
    *outElement = Retained(menuData->GetElement()).Leak();
    return noErr;
}

SInt16 LMGetMenuFlash()
{
    return sMenuFlash;
}

void LMSetMenuFlash(SInt16 inCount)
{
    sMenuFlash = inCount;
}

SInt16 LMGetTheMenu()
{
    return sTheMenu;
}

void LMSetTheMenu(SInt16 inMenuID)
{
    sTheMenu = inMenuID;
}

SInt32 LMGetMenuDisable()
{
    return sMenuDisable;
}

void LMSetMenuDisable(SInt32 inValue)
{
    sMenuDisable = inValue;
}

SInt32 MenuChoice()
try {
    return LMGetMenuDisable();
}
PX_CATCH(SInt32 {})

void SetMenuFlashCount(SInt16 inCount)
try {
    LMSetMenuFlash(inCount);
}
PX_CATCH()
