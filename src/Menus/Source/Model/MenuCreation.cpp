// Making menus: empty ones, duplicates and those of resources; and their definitions.
#include "Menus/Source/InstalledMenus.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/Model/MenuResources.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Data/DefinitionRegistry.h"
#include "ToolboxUtils/Data/StringUtilities.h"

#include <Plexa/PxObject.h>

namespace {

DefRegistryRef GetMenuDefRegistry()
{
    static DefRegistryRef sRegistry = nullptr;
    if (sRegistry == nullptr)
        TBCreateDefinitionRegistry(&sRegistry);
    return sRegistry;
}

bool ValidDefSpecType(const MenuDefSpec* inDefSpec)
{
    return inDefSpec != nullptr && (inDefSpec->defType == kMenuDefProcPtr || inDefSpec->defType == kMenuDefClassID);
}

bool NamesDefinition(const MenuDefSpec& inSpec)
{
    return inSpec.defType == kMenuDefProcPtr ? inSpec.u.defProc != nullptr : inSpec.u.view.classID != nullptr;
}

OSStatus AddMenuItemsFromResource(MenuData* inMenu, BigEndianReader& ioReader)
{
    for (MenuItemIndex after = 0;; ++after) {
        Str255 text;
        ioReader.ReadCountedString(text);
        const MenuItemRec record { ioReader.Read<UInt8>(), ioReader.Read<UInt8>(), ioReader.Read<UInt8>(),
            ioReader.Read<Style>() };
        if (text[0] == 0 || !ioReader.Ok())
            return noErr;
        PX_TRY(inMenu->InsertItem(after, text, &record), "exception_CreateMenuRef_CouldntAddItem");
        UpdateSubmenuCount(inMenu, record.itemCmd == kMenuCmdSubmenu);
    }
}

void SetExtendedMenuInfo(MenuData* inMenu, MenuItemIndex inItem, bool inVersionOne, BigEndianReader inEntry)
{
    const MenuItemData item = inMenu->Item(inItem);
    item.SetCommandID(inEntry.Read<MenuCommand>());
    item.SetModifiers(inEntry.Read<UInt8>());
    const auto virtualKey = inEntry.Read<UInt8>();
    const auto attributes = inEntry.Read<MenuItemAttributes>();
    item.SetEncoding(inEntry.Read<TextEncoding>());
    item.SetRefCon(inEntry.Read<UInt32>());
    const auto indent = inEntry.Read<UInt32>();
    if (const auto hierID = inEntry.Read<MenuID>(); hierID != 0) {
        item.SetHierID(hierID);
        if (item.GetItemCmd() != kMenuCmdSubmenu) {
            UpdateSubmenuCount(inMenu, 1);
        } else if (item.GetItemMark() != hierID) {
            item.SetItemCmd(0);
            item.SetItemMark(0);
        }
    }
    item.SetFontID(inEntry.Read<SInt16>());
    item.SetGlyph(inEntry.Read<SInt16>());
    if (!inVersionOne)
        return;
    _ChangeMenuItemAttributes(inMenu, inItem, attributes, 0);
    if (attributes & kMenuItemAttrUseVirtualKey)
        item.SetVirtualKey(virtualKey);
    item.SetIndent(static_cast<UInt16>(indent));
}

void GetExtendedMenuRes(MenuData* inMenu, SInt16 inResourceID)
{
    constexpr SInt16 kDataEntry = 1;
    constexpr size_t kEntryBodySize = 28;
    BigEndianReader reader(BytesOfResource(kExtendedMenuResType, inResourceID));
    const auto version = reader.Read<UInt16>();
    const auto count = static_cast<ItemCount>(reader.Read<SInt16>());
    if (version > 1)
        return;
    for (const MenuItemIndex item : ItemRun(1, std::min(count, inMenu->GetItemCount()))) {
        if (reader.Read<SInt16>() != kDataEntry)
            continue;
        if (const ByteSpan entry = reader.ReadBytes(kEntryBodySize); reader.Ok())
            SetExtendedMenuInfo(inMenu, item, version == 1, BigEndianReader(entry));
    }
}

void DisableMenuItemsFromFlags(MenuData* inMenu, UInt32 inFlags)
{
    constexpr ItemCount kLastFlag = 31;
    for (const MenuItemIndex item : ItemRun(0, std::min(inMenu->GetItemCount(), kLastFlag) + 1)) {
        if (!(inFlags >> item & 1))
            _DisableMenuItem(inMenu, item);
    }
}

OSStatus CreateMenuDataFromResource(BigEndianReader inReader, SInt16 inResourceID, MenuData** outMenu)
{
    const auto menuID = inReader.Read<MenuID>();
    inReader.Skip(sizeof(Point));
    const auto definitionID = inReader.Read<SInt16>();
    inReader.Skip(sizeof(SInt16));
    const auto enableFlags = inReader.Read<UInt32>();
    PX_REQUIRE(inReader.Ok(), "exception_CreateMenuDataFromResource_CannotCreateMenuObject", paramErr);
    Str255 title;
    inReader.ReadCountedString(title);

    ProcPtr procedure = nullptr;
    const bool custom = TBFindStdDefSpec(GetMenuDefRegistry(), definitionID, &procedure);
    const MenuDefSpec definition { kMenuDefProcPtr, { reinterpret_cast<MenuDefUPP>(procedure) } };
    const bool onlyLooksLikeIcon = IsIconTitle(title) && GetTitleIcon(title) == nullptr;
    Ref<MenuData> menu;
    PX_TRY(CreateMenuData(
               custom ? &definition : nullptr, menuID, onlyLooksLikeIcon ? nullptr : title, 0, true, menu.Out()),
        "exception_CreateMenuDataFromResource_CannotCreateMenuObject");
    if (onlyLooksLikeIcon)
        menu->SetTitleString(Adopted(TBStringCreateWithPascalString(title, GetMenuTitleEncoding(menu), true)));
    PX_TRY(AddMenuItemsFromResource(menu, inReader), "exception_CreateMenuDataFromResource_CannotAddItems");
    GetExtendedMenuRes(menu, inResourceID);
    DisableMenuItemsFromFlags(menu, enableFlags);
    PX_TRY(SendMenuInit(menu), "exception_CreateMenuDataFromResource_MenuInitFailed");
    *outMenu = menu.Leak();
    return noErr;
}

OSStatus CopyFields(MenuData* inSource, MenuData* ioCopy)
{
    ioCopy->SetAttributes(inSource->GetAttributes() & kMenuCopyableAttributes & ~kMenuAttrMenuIsOpen);
    ioCopy->SetWidth(inSource->GetWidth());
    ioCopy->SetHeight(inSource->GetHeight());
    ioCopy->SetEnabled(inSource->IsEnabled());
    ioCopy->SetSubmenuCount(inSource->GetSubmenuCount());
    ioCopy->SetSubmenuCache(inSource->GetSubmenuCache());
    ioCopy->SetSubmenuItemCache(inSource->GetSubmenuItemCache());
    ioCopy->SetCalcTypeCache(inSource->GetCalcTypeCache());
    ioCopy->SetCalcDeviceCache(inSource->GetCalcDeviceCache());
    ioCopy->SetCalcBoundsCache(inSource->GetCalcBoundsCache());
    if (inSource->GetProperties() != nullptr) {
        ioCopy->SetProperties(CopyCollection(inSource->GetProperties(), nullptr));
        PX_REQUIRE(ioCopy->GetProperties() != nullptr, "exception_DuplicateMenu_CouldntCopyProperties", memFullErr);
    }
    if (inSource->GetHierMenus() != nullptr) {
        ioCopy->SetHierMenus(CopyCollection(inSource->GetHierMenus(), nullptr));
        PX_REQUIRE(ioCopy->GetHierMenus() != nullptr, "exception_DuplicateMenu_CouldntCopyHierMenus", memFullErr);
    }
    for (const auto& menu : CopyHierMenus(ioCopy))
        _RetainMenu(menu);
    return noErr;
}

// A suite that the source owns was copied with its row; one that it only borrows is copied here.
void OwnTitleIconSuite(MenuData* inSource, MenuData* ioCopy)
{
    if (ioCopy->GetTitleIconSuite() == inSource->GetTitleIconSuite())
        ioCopy->SetTitleIconSuiteOwned(CopyTitleIconSuite(inSource->GetTitleIconSuite()));
    if (ioCopy->GetTitleIconSuite() == nullptr)
        _SetMenuTitleIcon(ioCopy, kMenuNoIcon, nullptr, false);
}

OSStatus CopyMenuData(MenuData* inSource, MenuData** outCopy)
{
    const MenuDefSpec definition = inSource->GetDefinition();
    const ItemCount rows = inSource->GetItemCount() + 1;
    Ref<MenuData> copy;
    PX_TRY(CreateMenuData(&definition, inSource->GetID(), nullptr, 0, true, copy.Out()),
        "exception_DuplicateMenu_CouldntCreateMenuData");
    PX_TRY(_MenuElementCopy(inSource->GetElement(), 0, rows, copy->GetElement(), 1),
        "exception_DuplicateMenu_CouldntCopyElement");
    _MenuElementDelete(copy->GetElement(), 0, 1);
    PX_PROPAGATE(CopyFields(inSource, copy));
    if (inSource->GetTitleIconType() == kMenuIconSuiteType)
        OwnTitleIconSuite(inSource, copy);
    for (const MenuItemIndex item : ItemsOf(copy)) {
        if (MenuData* submenu = SubmenuOfItem(copy, item))
            EnsureParentMenu(submenu, copy->GetMenuRef(), copy->Item(item));
    }
    copy->PostCopyProperties(0, rows);
    if (IsMenuDynamic(inSource, false))
        UpdateMenuDynamic(copy, true);
    *outCopy = copy.Leak();
    return noErr;
}

}

OSStatus CreateMenuData(const MenuDefSpec* inDefSpec, MenuID inMenuID, ConstStr255Param inTitle,
    MenuAttributes inAttributes, bool inSuppressInit, MenuData** outMenu)
{
    const MenuDefSpec standard { kMenuDefClassID, { .view = { kPxStandardMenuViewClassID, nullptr } } };
    Ref<EventRef> event;
    PX_TRY(MenuData::CreateInitEvent(inMenuID, inTitle, inAttributes, event.Out()),
        "exception_CreateMenuObject_CouldntCreateEvent");
    if (inSuppressInit)
        SetParam(event, kEventParamMenuSuppressInit, true);
    SetParam(event, kEventParamMenuInitDefinition, typeMenuDefSpec, inDefSpec != nullptr ? *inDefSpec : standard);
    PxObjectRef object = nullptr;
    PX_TRY(CreateObjectOfOwnClass(MenuData::GetClassID(), event, &object),
        "exception_CreateMenuObject_CouldntCreatePxObject");
    *outMenu = GetMenuData(reinterpret_cast<MenuRef>(object));
    return noErr;
}

MenuData* _NewMenu(MenuID inMenuID, ConstStr255Param inTitle)
{
    PX_CHECK_MESSAGE(inTitle != nullptr, "menuTitle != NULL",
        "NewMenu: menuTitle is NULL. This may cause havoc with earlier versions of the Menu Manager.");
    MenuData* menu = nullptr;
    CreateMenuData(nullptr, inMenuID, inTitle, 0, false, &menu);
    return menu;
}

OSStatus _CreateNewMenu(MenuID inMenuID, MenuAttributes inAttributes, MenuData** outMenu)
{
    return CreateMenuData(nullptr, inMenuID, nullptr, inAttributes, false, outMenu);
}

MenuData* _GetMenu(SInt16 inResourceID)
{
    const ByteSpan bytes = BytesOfResource(kMenuResType, inResourceID);
    MenuData* menu = nullptr;
    if (PX_CHECK(!bytes.empty(), "exception_GetMenu_GetResource"))
        PX_VERIFY(CreateMenuDataFromResource(BigEndianReader(bytes), inResourceID, &menu),
            "exception_GetMenu_CouldntCreateData");
    if (menu == nullptr) {
        const std::string message = "  'MENU' resource ID " + std::to_string(inResourceID) + " not loaded\n";
        PX_CHECK_MESSAGE(false, "menuData != NULL", message.c_str());
        return nullptr;
    }
    for (const MenuItemIndex item : ItemsOf(menu))
        CheckForDash(menu, item, false, nullptr, nullptr);
    _InvalidateMenuSize(menu);
    LoadMenuColorResource(inResourceID);
    return menu;
}

OSStatus _DuplicateMenu(MenuData* inSource, MenuData** outMenu)
{
    *outMenu = nullptr;
    Ref<MenuData> copy;
    PX_TRY(CopyMenuData(inSource, copy.Out()), "exception_DuplicateMenu_CouldntCopyMenuData");
    PX_TRY(SendMenuInit(copy), "exception_DuplicateMenu_DefInitFailed");
    *outMenu = copy.Leak();
    return noErr;
}

MenuRef NewMenu(MenuID inMenuID, ConstStr255Param inTitle)
try {
    return MenuRefOf(_NewMenu(inMenuID, inTitle));
}
PX_CATCH(nullptr)

MenuRef GetMenu(SInt16 inResourceID)
try {
    return MenuRefOf(_GetMenu(inResourceID));
}
PX_CATCH(nullptr)

OSStatus CreateNewMenu(MenuID inMenuID, MenuAttributes inAttributes, MenuRef* outMenu)
try {
    PX_REQUIRE(outMenu != nullptr, nullptr, paramErr);
    MenuData* menu = nullptr;
    PX_TRY(_CreateNewMenu(inMenuID, inAttributes, &menu), "exception_CreateNewMenu_CouldntCreateMenuData");
    *outMenu = menu->GetMenuRef();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CreateCustomMenu(const MenuDefSpec* inDefSpec, MenuID inMenuID, MenuAttributes inAttributes, MenuRef* outMenu)
try {
    PX_REQUIRE(outMenu != nullptr, nullptr, paramErr);
    *outMenu = nullptr;
    PX_REQUIRE(ValidDefSpecType(inDefSpec), "exception_CreateCustomMenu_InvalidDefSpecType", paramErr);
    PX_REQUIRE(NamesDefinition(*inDefSpec), "exception_CreateCustomMenu_InvalidDefSpec", paramErr);
    MenuData* menu = nullptr;
    PX_TRY(CreateMenuData(inDefSpec, inMenuID, nullptr, inAttributes, false, &menu),
        "exception_CreateCustomMenu_CouldntCreateMenu");
    *outMenu = menu->GetMenuRef();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DuplicateMenu(MenuRef inSourceMenu, MenuRef* outMenu)
try {
    PX_REQUIRE_MENU(inSourceMenu, "DuplicateMenu", menuInvalidErr);
    PX_REQUIRE(outMenu != nullptr, nullptr, paramErr);
    MenuData* copy = nullptr;
    PX_PROPAGATE(_DuplicateMenu(menuData, &copy));
    *outMenu = copy->GetMenuRef();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RegisterMenuDefinition(SInt16 inResourceID, const MenuDefSpec* inDefSpec)
try {
    PX_REQUIRE(inResourceID != textMenuProc && inResourceID != kMenuStdMenuProc,
        "exception_RegisterMenuDefinition_CantRegisterSystemID", paramErr);
    if (inDefSpec == nullptr)
        return TBRegisterStdDefSpec(GetMenuDefRegistry(), kMenuDefProcPtr, inResourceID, nullptr);
    const GenericDefSpec spec { inDefSpec->defType, { reinterpret_cast<ProcPtr>(inDefSpec->u.defProc) } };
    return TBRegisterStdDefSpec(GetMenuDefRegistry(), kMenuDefProcPtr, inResourceID, &spec);
}
PX_CATCH(memFullErr)

OSStatus GetMenuDefinition(MenuRef inMenu, MenuDefSpec* outDefSpec)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuDefinition", menuInvalidErr);
    PX_REQUIRE(outDefSpec != nullptr, nullptr, paramErr);
    if (menuData->IsBackedByView() && KyEqual(menuData->GetViewClass(), kPxStandardMenuViewClassID)) {
        *outDefSpec = {};
        return menuUsesSystemDefErr;
    }
    *outDefSpec = menuData->GetDefinition();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetMenuDefinition(MenuRef inMenu, const MenuDefSpec* inDefSpec)
try {
    PX_REQUIRE_MENU(inMenu, "SetMenuDefinition", menuInvalidErr);
    PX_REQUIRE(
        ValidDefSpecType(inDefSpec) && NamesDefinition(*inDefSpec), "SetMenuDefinition_BadDefSpecParam", paramErr);
    // The new definition may be the one that GetMenuDefinition lent.
    const auto oldClass = Retained(menuData->GetViewClass());
    const auto oldEvent = Retained(menuData->GetViewInitEvent());
    SendMenuDispose(menuData);
    DisposeMenuWindow(menuData);
    menuData->DisposeViewData();
    DisposePixelsAndDequeueMenu(menuData);
    menuData->SetDefinition(*inDefSpec);
    PX_TRY(SendMenuInit(menuData), "exception_SetMenuDefinition_DefInitFailed");
    return _InvalidateMenuSize(menuData);
}
PX_CATCH(memFullErr)

MenuDefUPP NewMenuDefUPP(MenuDefProcPtr inProc)
{
    return inProc;
}

void InvokeMenuDefUPP(
    SInt16 inMessage, MenuRef inMenu, Rect* ioRect, Point inWhere, SInt16* ioWhichItem, MenuDefUPP inProc)
{
    inProc(inMessage, inMenu, ioRect, inWhere, ioWhichItem);
}

void DisposeMenuDefUPP(MenuDefUPP) { }
