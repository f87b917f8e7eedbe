// The stored values of one item. A setter changes the value and nothing that depends on it.
#pragma once

#include "Menus/Source/Element/MenuElementInterface.h"

#include <Platform/OvDescriptors.h>
#include <Plexa/MenuTypes.h>
#include <Plexa/TypeCodes.h>

#include <type_traits>

class MenuData;

/// The value types that only menus store.
enum : OSType {
    typeMenuData = 'mdat',
    typeOwnedIconSuite = 'oics',
    typeMenuString = 'mstr',     ///< A length-prefixed text in a block that the store frees.
    typeMenuProperties = 'mpcl', ///< A collection that the store takes over.
};

/// Where and how one value is stored. The absent value is read for a missing key, and removes the key.
template<typename T>
struct MenuDatum {
    MenuElementKey key;
    OSType type;
    T absent {};
};

/// It owns nothing and may be copied freely.
struct MenuItemData {
    MenuElementRef element = nullptr;
    MenuItemIndex item = 0;

    MenuCommand GetCommandID() const { return Get(kCommandID); }
    void SetCommandID(MenuCommand inValue) const { Set(kCommandID, inValue); }
    UInt8 GetModifiers() const { return Get(kModifiers); }
    void SetModifiers(UInt8 inValue) const { Set(kModifiers, inValue); }
    UInt8 GetIconType() const { return Get(kIconType); }
    void SetIconType(UInt8 inValue) const { Set(kIconType, inValue); }
    Handle GetIconHandle() const { return Get(kIconHandle); }
    void SetIconHandle(Handle inValue) const { Set(kIconHandle, inValue); }
    IconRef GetIconRef() const { return Get(kIconRef); }
    void SetIconRef(IconRef inValue) const { Set(kIconRef, inValue); }
    DwImageRef GetDwImage() const { return Get(kDwImage); }
    void SetDwImage(DwImageRef inValue) const { Set(kDwImage, inValue); }
    KyStringRef GetIconResourceName() const { return Get(kIconResourceName); }
    void SetIconResourceName(KyStringRef inValue) const { Set(kIconResourceName, inValue); }
    KyDictionaryRef GetIconDict() const { return Get(kIconDict); }
    void SetIconDict(KyDictionaryRef inValue) const { Set(kIconDict, inValue); }
    UInt32 GetIconSize() const { return Get(kIconSize); }
    void SetIconSize(UInt32 inValue) const { Set(kIconSize, inValue); }
    TextEncoding GetEncoding() const { return Get(kEncoding); }
    void SetEncoding(TextEncoding inValue) const { Set(kEncoding, inValue); }
    PxRefCon GetRefCon() const { return Get(kRefCon); }
    void SetRefCon(PxRefCon inValue) const { Set(kRefCon, inValue); }
    MenuID GetHierID() const { return Get(kHierID); }
    void SetHierID(MenuID inValue) const { Set(kHierID, inValue); }
    SInt16 GetFontID() const { return Get(kFontID); }
    void SetFontID(SInt16 inValue) const { Set(kFontID, inValue); }
    SInt16 GetGlyph() const { return Get(kGlyph); }
    void SetGlyph(SInt16 inValue) const { Set(kGlyph, inValue); }
    UInt8 GetItemCmd() const { return Get(kItemCmd); }
    void SetItemCmd(UInt8 inValue) const { Set(kItemCmd, inValue); }
    UInt8 GetItemMark() const { return Get(kItemMark); }
    void SetItemMark(UInt8 inValue) const { Set(kItemMark, inValue); }
    UInt8 GetItemIcon() const { return Get(kItemIcon); }
    void SetItemIcon(UInt8 inValue) const { Set(kItemIcon, inValue); }
    Style GetItemStyle() const { return Get(kItemStyle); }
    void SetItemStyle(Style inValue) const { Set(kItemStyle, inValue); }
    MenuItemAttributes GetAttributes() const { return Get(kAttributes); }
    void SetAttributes(MenuItemAttributes inValue) const { Set(kAttributes, inValue); }
    MenuData* GetHierData() const { return Get(kHierData); }
    void SetHierData(MenuData* inValue) const { Set(kHierData, inValue); }
    MenuData* GetHierDataFromID() const { return Get(kHierDataFromID); }
    void SetHierDataFromID(MenuData* inValue) const { Set(kHierDataFromID, inValue); }
    StringPtr GetStr255() const { return Get(kStr255); }
    void SetStr255(StringPtr inValue) const { Set(kStr255, inValue); }
    KyStringRef GetItemString() const { return Get(kItemString); }
    void SetItemString(KyStringRef inValue) const { Set(kItemString, inValue); }
    UInt16 GetIndent() const { return Get(kIndent); }
    void SetIndent(UInt16 inValue) const { Set(kIndent, inValue); }
    UInt16 GetVirtualKey() const { return Get(kVirtualKey); }
    void SetVirtualKey(UInt16 inValue) const { Set(kVirtualKey, inValue); }
    Collection GetProperties() const { return Get(kProperties); }
    void SetProperties(Collection inValue) const { Set(kProperties, inValue); }
    PxViewRef GetView() const { return Get(kView); }
    void SetView(PxViewRef inValue) const { Set(kView, inValue); }
    KyStringRef GetViewClass() const { return Get(kViewClass); }
    void SetViewClass(KyStringRef inValue) const { Set(kViewClass, inValue); }
    EventRef GetViewInitEvent() const { return Get(kViewInitEvent); }
    void SetViewInitEvent(EventRef inValue) const { Set(kViewInitEvent, inValue); }

    void RemoveStr255() const { SetStr255(nullptr); }
    void RemoveItemString() const { SetItemString(nullptr); }

    /// Removes both the attached submenu and the one found by ID.
    void RemoveHierData() const;

    /// The icon value, in the place that its type has.
    Handle GetIcon() const;
    void SetIcon(UInt8 inType, Handle inIcon) const;
    void RemoveIcon() const;

    /// Stores a copy of the text; null or an empty one leaves none.
    OSStatus CreateAndSetStr255(ConstStr255Param inText) const;

    /// Leaves the buffer alone when there is no text.
    void CopyStr255(Str255 outText) const;

    template<typename T>
    T Get(const MenuDatum<T>& inDatum) const
    {
        T value = inDatum.absent;
        _MenuElementGetDataAtIndex(
            element, item, AsElementKey(inDatum.key), inDatum.type, nullptr, sizeof(T), nullptr, &value);
        return value;
    }

    template<typename T>
    void Set(const MenuDatum<T>& inDatum, std::type_identity_t<T> inValue) const
    {
        if (inValue == inDatum.absent)
            _MenuElementRemoveDataAtIndex(element, item, AsElementKey(inDatum.key));
        else
            _MenuElementSetDataAtIndex(element, item, AsElementKey(inDatum.key), inDatum.type, sizeof(T), &inValue);
    }

    static constexpr MenuDatum<MenuCommand> kCommandID { kMenuElementKeyCommandID, typeMenuCommand };
    static constexpr MenuDatum<UInt8> kModifiers { kMenuElementKeyModifiers, typeUInt32 };
    static constexpr MenuDatum<UInt8> kIconType { kMenuElementKeyIconType, typeUInt32 };
    static constexpr MenuDatum<Handle> kIconHandle { kMenuElementKeyIconHandle, typePtr };
    static constexpr MenuDatum<IconRef> kIconRef { kMenuElementKeyIcon, typeIconRef };
    static constexpr MenuDatum<DwImageRef> kDwImage { kMenuElementKeyImage, typeDwImageRef };
    static constexpr MenuDatum<KyStringRef> kIconResourceName { kMenuElementKeyIconName, typeKyStringRef };
    static constexpr MenuDatum<KyDictionaryRef> kIconDict { kMenuElementKeyIconDict, typeKyDictionaryRef };
    static constexpr MenuDatum<UInt32> kIconSize { kMenuElementKeyIconSize, typeUInt32 };
    static constexpr MenuDatum<TextEncoding> kEncoding { kMenuElementKeyTextEncoding, typeUInt32, kMenuNoTextEncoding };
    static constexpr MenuDatum<PxRefCon> kRefCon { kMenuElementKeyRefcon, typeUInt32 };
    static constexpr MenuDatum<MenuID> kHierID { kMenuElementKeySubmenuID, typeSInt16 };
    static constexpr MenuDatum<SInt16> kFontID { kMenuElementKeyFontID, typeSInt16 };
    static constexpr MenuDatum<SInt16> kGlyph { kMenuElementKeyGlyph, typeSInt16 };
    static constexpr MenuDatum<UInt8> kItemCmd { kMenuElementKeyCommandChar, typeChar };
    static constexpr MenuDatum<UInt8> kItemMark { kMenuElementKeyMarkChar, typeChar };
    static constexpr MenuDatum<UInt8> kItemIcon { kMenuElementKeyIconID, typeUInt8 };
    static constexpr MenuDatum<Style> kItemStyle { kMenuElementKeyStyle, typeUInt8 };
    static constexpr MenuDatum<MenuItemAttributes> kAttributes { kMenuElementKeyAttributes, typeUInt32 };
    static constexpr MenuDatum<MenuData*> kHierData { kMenuElementKeySubmenuRef, typeMenuData };
    static constexpr MenuDatum<MenuData*> kHierDataFromID { kMenuElementKeySubmenuRefFromID, typeMenuData };
    static constexpr MenuDatum<StringPtr> kStr255 { kMenuElementKeyStr255, typeMenuString };
    static constexpr MenuDatum<KyStringRef> kItemString { kMenuElementKeyLabel, typeKyStringRef };
    static constexpr MenuDatum<UInt16> kIndent { kMenuElementKeyIndent, typeUInt16 };
    static constexpr MenuDatum<UInt16> kVirtualKey { kMenuElementKeyVirtualKey, typeUInt16 };
    static constexpr MenuDatum<Collection> kProperties { kMenuElementKeyProperties, typeMenuProperties };
    static constexpr MenuDatum<PxViewRef> kView { kMenuElementKeyItemView, typePxObjectRef };
    static constexpr MenuDatum<KyStringRef> kViewClass { kMenuElementKeyItemViewClass, typeKyStringRef };
    static constexpr MenuDatum<EventRef> kViewInitEvent { kMenuElementKeyItemViewInitEvent, typeEventRef };
};

struct MenuItemDataRef {
    MenuItemData data;

    const MenuItemData* operator->() const { return &data; }
};

/// As MenuData::Item. It cannot fail.
OSStatus GetMenuItemData(MenuData* inMenu, MenuItemIndex inItem, MenuItemDataRef* outData, bool inCreate);
