// Writing a menu into an archive and reading it back.
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Support/KyValues.h"
#include "TBObjects/ArchiveKeys.h"

namespace {

constexpr ArchiveKey<SInt16> kIDKey { "PxMenuID", "MenuData_CantEncodeMenuID", "MenuData_CantDecodeMenuID" };
constexpr ArchiveKey<KyStringRef> kTitleKey { "PxTitle", nullptr, "MenuData_CantDecodeMenuTitle" };
constexpr ArchiveKey<SInt32> kAttributesKey { "PxAttributes", "MenuData_CantEncodeAttributes",
    "MenuData_CantDecodeMenuAttributes" };
constexpr ArchiveKey<SInt16> kFontIDKey { "PxFontID", "MenuData_CantEncodeMenuFontID",
    "MenuData_CantDecodeMenuFontID" };
constexpr ArchiveKey<SInt16> kFontSizeKey { "PxFontSize", "MenuData_CantEncodeMenuFontSize",
    "MenuData_CantDecodeMenuFontSize" };
constexpr ArchiveKey<KyArrayRef> kItemsKey { "PxMenuItems", "MenuData_CantEncodeItems",
    "MenuData_CantDecodeMenuItems" };

/// Fills an item's entry. Throws when memory runs out, so that no archive is written with an item short of a value.
void EncodeItem(MenuData* inMenu, MenuItemIndex inItem, KyMutableDictionaryRef ioEntry)
{
    const auto add = [&](KyStringRef inKey, auto inNumber) {
        if (inNumber != 0)
            StoreOrThrow(ioEntry, inKey, MakeNumber(static_cast<std::make_signed_t<decltype(inNumber)>>(inNumber)));
    };
    const MenuItemData item = inMenu->Item(inItem);
    if (const KyStringRef text = NeedItemString(inMenu, inItem); !IsNullOrEmpty(text))
        StoreOrThrow(ioEntry, KYSTR("Text"), text);
    if (const UInt16 key = _GetItemCmd(inMenu, inItem); !IsMetaCommandCode(key))
        add(KYSTR("Key"), key);
    add(KYSTR("Modifiers"), item.GetModifiers());
    add(KYSTR("Command"), item.GetCommandID());
    if (const MenuData* submenu = SubmenuOfItem(inMenu, inItem))
        StoreOrThrow(ioEntry, KYSTR("SubMenu"), submenu->GetMenuRef());
    add(KYSTR("Attributes"), CleanItemAttributes(GetMenuItemSystemAttributes(inMenu, inItem)));
    add(KYSTR("Indent"), UInt32 { item.GetIndent() });
    add(KYSTR("FontID"), item.GetFontID());
    // "Key" holds the character form of the command key; an item matched by its virtual key keeps that one too, which
    // would otherwise be lost on the way back.
    if (item.GetAttributes() & kMenuItemAttrUseVirtualKey)
        add(KYSTR("VirtualKey"), item.GetVirtualKey());
}

OSStatus DecodeItem(MenuData* inMenu, KyDictionaryRef inEntry)
{
    PX_REQUIRE(inEntry != nullptr, "MenuData_CantGetItemDictionary", kybaseUnknownErr);
    const auto number = [&](KyStringRef inKey) {
        return static_cast<UInt32>(NumberValue<SInt32>(KyDictionaryGetValue(inEntry, inKey)).value_or(0));
    };
    MenuItemIndex item = 0;
    PX_TRY(_AppendMenuItemTextWithKyString(inMenu, DictionaryValue<KyStringRef>(inEntry, KYSTR("Text")),
               number(KYSTR("Attributes")), number(KYSTR("Command")), &item),
        "MenuData_CantAppendMenuItem");
    PX_TRY(_SetMenuItemCommandKey(inMenu, item, false, static_cast<UInt16>(number(KYSTR("Key")))),
        "MenuData_CantSetMenuItemCommandKey");
    _SetMenuItemModifiers(inMenu, item, static_cast<UInt8>(number(KYSTR("Modifiers"))));
    const auto submenu = static_cast<MenuRef>(const_cast<void*>(KyDictionaryGetValue(inEntry, KYSTR("SubMenu"))));
    PX_TRY(SetMenuItemHierarchicalMenu(inMenu->GetMenuRef(), item, submenu), "MenuData_CantSetMenuItemSubMenu");
    _SetMenuItemIndent(inMenu, item, number(KYSTR("Indent")));
    inMenu->Item(item).SetVirtualKey(static_cast<UInt16>(number(KYSTR("VirtualKey"))));
    return _SetMenuItemFontID(inMenu, item, static_cast<SInt16>(number(KYSTR("FontID"))));
}

}

OSStatus MenuData::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxObject::Encode(inArchive), "MenuData_CantEncodeSuperClass");
    const auto items = MakeMutableArray();
    PX_REQUIRE(items != nullptr, "MenuData_CantCreateItemsArray", OSStatus { kybaseUnknownErr });
    for (const MenuItemIndex item : ItemsOf(this)) {
        const auto entry = MakeMutableDictionary();
        PX_REQUIRE(entry != nullptr, "MenuData_CantCreateMenuItemDictionary", OSStatus { kybaseUnknownErr });
        EncodeItem(this, item, entry);
        AppendOrThrow(items, entry);
    }
    return ArchiveWriter(inArchive)
        .PutIf(fID != 0, kIDKey, fID)
        .PutIf(!IsNullOrEmpty(GetTitleString()), kTitleKey, GetTitleString())
        .PutIf(fAttributes != 0, kAttributesKey, fAttributes)
        .PutIf(GetFontID() != 0, kFontIDKey, GetFontID())
        .PutIf(GetFontSize() != 0, kFontSizeKey, GetFontSize())
        .PutIf(GetItemCount() != 0, kItemsKey, items.Get())
        .Status();
}

OSStatus MenuData::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxObject::InitializeFromArchive(inEvent, inArchive), "MenuData_CantInitializePxObject");
    PX_PROPAGATE(InitializeCommon());
    SetViewClass(kPxStandardMenuViewClassID);
    Ref<KyStringRef> title;
    Ref<KyArrayRef> items;
    MenuAttributes attributes = 0;
    SInt16 fontID = 0;
    UInt16 fontSize = 0;
    PX_PROPAGATE(ArchiveReader(inArchive)
                     .Get(kIDKey, fID)
                     .Get(kTitleKey, title)
                     .Get(kAttributesKey, attributes)
                     .Get(kFontIDKey, fontID)
                     .Get(kFontSizeKey, fontSize)
                     .Get(kItemsKey, items)
                     .Status());
    SetTitleString(title);
    _ChangeMenuAttributes(this, attributes, 0);
    if (fontSize != 0)
        PX_TRY(SetMenuFont(GetMenuRef(), fontID, fontSize), "MenuData_CantSetMenuFontSizeAndID");
    for (const KyTypeRef entry : ValuesOfArray(items))
        PX_PROPAGATE(DecodeItem(this, KyCast<KyDictionaryRef>(entry)));
    return SendMenuInit(this);
}
