// Changing an item's text, key equivalent, icon and other values, with the invalidation that each needs.
#include "Menus/Source/InstalledMenus.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>
#include <Plexa/International.h>

#include <cstring>

namespace {

struct GlyphRun {
    UniChar first;
    SInt16 glyph;
    UniChar count = 1;
};

constexpr GlyphRun kGlyphs[] = { { 0x03, kMenuEnterGlyph }, { 0x04, kMenuEndGlyph }, { 0x05, kMenuHelpGlyph },
    { 0x08, kMenuDeleteLeftGlyph }, { 0x09, kMenuTabRightGlyph }, { 0x0A, kMenuReturnGlyph },
    { 0x0B, kMenuPageUpGlyph }, { 0x0C, kMenuPageDownGlyph }, { 0x0D, kMenuReturnGlyph }, { 0x19, kMenuTabLeftGlyph },
    { 0x1B, kMenuEscapeGlyph }, { 0x1C, kMenuLeftArrowGlyph, 2 }, { 0x1E, kMenuUpArrowGlyph },
    { 0x1F, kMenuDownArrowGlyph }, { 0x20, kMenuSpaceGlyph }, { 0x7F, kMenuDeleteRightGlyph },
    { 0x2190, kMenuLeftArrowGlyph }, { 0x2191, kMenuUpArrowGlyph }, { 0x2192, kMenuRightArrowGlyph },
    { 0x2193, kMenuDownArrowGlyph }, { 0xF700, kMenuUpArrowGlyph }, { 0xF701, kMenuDownArrowGlyph },
    { 0xF702, kMenuLeftArrowGlyph, 2 }, { 0xF704, kMenuF1Glyph, 12 }, { 0xF710, kMenuF13Glyph, 3 },
    { 0xF729, kMenuHomeGlyph }, { 0xF72B, kMenuEndGlyph }, { 0xF72C, kMenuPageUpGlyph }, { 0xF72D, kMenuPageDownGlyph },
    { 0xF73A, kMenuClearGlyph }, { 0xF746, kMenuHelpGlyph } };

}

SInt16 GetGlyphFromUnichar(UniChar inCharacter)
{
    for (const GlyphRun& run : kGlyphs) {
        if (inCharacter >= run.first && inCharacter - run.first < run.count)
            return static_cast<SInt16>(run.glyph + inCharacter - run.first);
    }
    return kMenuNullGlyph;
}

OSStatus GetCommandCharacterOf(UniChar inCharacter, std::optional<UInt8>& outCharacter)
{
    outCharacter = std::nullopt;
    const auto character = Adopted(KyStringCreateWithCharacters(nullptr, &inCharacter, 1));
    if (character == nullptr)
        return memFullErr;
    UInt8 byte = 0;
    KyIndex used = 0;
    if (KyStringGetBytes(
            character, WholeRange(character), GetApplicationTextEncoding(), 0, false, &byte, sizeof(byte), &used)
            == 1
        && used == sizeof(byte))
        outCharacter = byte;
    return noErr;
}

OSStatus CommandKeyOf(UniChar inCharacter, std::optional<UniChar>& outKey)
{
    outKey = std::nullopt;
    if (inCharacter > UINT8_MAX && GetGlyphFromUnichar(inCharacter) != kMenuNullGlyph) {
        outKey = inCharacter;
        return noErr;
    }
    std::optional<UInt8> byte;
    PX_PROPAGATE(GetCommandCharacterOf(inCharacter, byte));
    if (byte)
        outKey = *byte;
    return noErr;
}

void DiscardDerivedString(MenuData* inMenu, MenuItemIndex inItem)
{
    if (!TestMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrUnicodeText))
        inMenu->Item(inItem).RemoveItemString();
}

TextEncoding _GetMenuItemTextEncoding(MenuData* inMenu, MenuItemIndex inItem)
{
    const MenuItemData item = inMenu->Item(inItem);
    if (item.GetItemCmd() == kMenuCmdScript)
        return static_cast<TextEncoding>(static_cast<SInt8>(item.GetItemIcon()));
    return item.GetEncoding();
}

namespace {

/// The encoding that the item was given, in which its legacy text can be converted.
TextEncoding GivenEncoding(MenuData* inMenu, MenuItemIndex inItem)
{
    const TextEncoding encoding = _GetMenuItemTextEncoding(inMenu, inItem);
    if (encoding != kMenuAnyScriptEncoding)
        return encoding;
    TextEncoding system = 0;
    if (UpgradeScriptInfoToTextEncoding(smSystemScript, kTextLanguageDontCare, kTextRegionDontCare, nullptr, &system)
        != noErr)
        return GetApplicationTextEncoding();
    return system;
}

}

TextEncoding GetMenuItemEncoding(MenuData* inMenu, MenuItemIndex inItem)
{
    if (const TextEncoding encoding = GivenEncoding(inMenu, inItem); encoding != kMenuNoTextEncoding)
        return encoding;
    const SInt16 font = inMenu->Item(inItem).GetFontID();
    return font != 0 ? static_cast<TextEncoding>(Font2RealScript(font)) : GetApplicationTextEncoding();
}

OSStatus _SetMenuItemTextEncoding(MenuData* inMenu, MenuItemIndex inItem, TextEncoding inEncoding)
{
    if (inMenu->Item(inItem).GetItemCmd() == kMenuCmdScript) {
        _SetItemCmd(inMenu, inItem, 0);
        _SetItemIcon(inMenu, inItem, 0);
    }
    if (inMenu->Item(inItem).GetEncoding() != inEncoding)
        DiscardDerivedString(inMenu, inItem);
    UpdateItem(inMenu, inItem, MenuItemData::kEncoding, inEncoding);
    return noErr;
}

OSStatus _SetMenuItemFontID(MenuData* inMenu, MenuItemIndex inItem, SInt16 inFontID)
{
    if (inMenu->Item(inItem).GetFontID() != inFontID)
        DiscardDerivedString(inMenu, inItem);
    UpdateItem(inMenu, inItem, MenuItemData::kFontID, inFontID);
    return noErr;
}

OSStatus _GetMenuItemText(MenuData* inMenu, MenuItemIndex inItem, Str255 outText)
{
    outText[0] = 0;
    const KyStringRef string = inMenu->Item(inItem).GetItemString();
    if (string == nullptr)
        inMenu->Item(inItem).CopyStr255(outText);
    else if (const TextEncoding encoding = GivenEncoding(inMenu, inItem); encoding == kMenuNoTextEncoding)
        KyStringGetBestEncodingAndString(string, outText);
    else
        KyStringGetPascalString(string, outText, sizeof(Str255), encoding);
    return noErr;
}

OSStatus _SetMenuItemText(MenuData* inMenu, MenuItemIndex inItem, ConstStr255Param inText)
{
    const MenuItemData item = inMenu->Item(inItem);
    const StringPtr old = item.GetStr255();
    if (old != nullptr && old[0] == inText[0] && std::memcmp(old, inText, old[0] + 1u) == 0)
        return noErr;
    const bool wasDash = MayClearSeparator(inMenu, inItem);
    PX_PROPAGATE(item.CreateAndSetStr255(inText));
    item.RemoveItemString();
    ChangeMenuSystemAttributes(inMenu, 0, kMenuAttrUserKeysApplied);
    ChangeMenuItemSystemAttributes(inMenu, inItem, 0, kMenuItemAttrUserKeyLookedUp | kMenuItemAttrUnicodeText);
    InvalidateItem(inMenu, inItem);
    CheckForDash(inMenu, inItem, wasDash, inText, nullptr);
    return noErr;
}

KyStringRef NeedItemString(MenuData* inMenu, MenuItemIndex inItem)
{
    const MenuItemData item = inMenu->Item(inItem);
    if (item.GetItemString() == nullptr) {
        Str255 text;
        _GetMenuItemText(inMenu, inItem, text);
        item.SetItemString(Adopted(TBStringCreateWithPascalString(text, GetMenuItemEncoding(inMenu, inItem), true)));
    }
    return item.GetItemString();
}

OSStatus _CopyMenuItemTextAsKyString(MenuData* inMenu, MenuItemIndex inItem, KyStringRef* outString)
{
    *outString = Retained(NeedItemString(inMenu, inItem)).Leak();
    PX_REQUIRE(*outString != nullptr, "exception_CopyMenuItemTextAsKyString_CouldntCopyItem", memFullErr);
    return noErr;
}

OSStatus _SetMenuItemTextWithKyString(MenuData* inMenu, MenuItemIndex inItem, KyStringRef inString)
{
    const MenuItemData item = inMenu->Item(inItem);
    const KyStringRef old = item.GetItemString();
    if (inString == old)
        return noErr;
    const bool changed = old == nullptr || !KyEqual(old, inString);
    const auto copy = Adopted(KyStringCreateCopy(nullptr, inString));
    PX_REQUIRE(copy != nullptr, "exception_SetMenuItemTextWithKyString_CouldntCopyItem", kybaseUnknownErr);
    const bool wasDash = MayClearSeparator(inMenu, inItem);
    item.RemoveStr255();
    item.SetItemString(copy);
    if (changed) {
        CheckForDash(inMenu, inItem, wasDash, nullptr, copy);
        InvalidateItem(inMenu, inItem);
    }
    ChangeMenuSystemAttributes(inMenu, 0, kMenuAttrUserKeysApplied);
    return ChangeMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrUnicodeText, kMenuItemAttrUserKeyLookedUp);
}

OSStatus _SetItemMark(MenuData* inMenu, MenuItemIndex inItem, SInt16 inMark)
{
    const MenuItemData item = inMenu->Item(inItem);
    const UInt8 oldMark = item.GetItemMark();
    if (!UpdateItem(inMenu, inItem, MenuItemData::kItemMark, static_cast<UInt8>(inMark))
        || item.GetItemCmd() != kMenuCmdSubmenu)
        return noErr;
    MenuData* submenu = _GetMenuHandle(inMark);
    if (MenuData* old = _GetMenuHandle(oldMark); old != nullptr && old != submenu)
        RemoveParentMenu(old, inMenu);
    if (submenu != nullptr)
        EnsureParentMenu(submenu, inMenu->GetMenuRef(), item);
    return noErr;
}

OSStatus _SetItemIcon(MenuData* inMenu, MenuItemIndex inItem, SInt16 inIcon)
{
    const MenuItemData item = inMenu->Item(inItem);
    if (item.GetItemIcon() != inIcon && item.GetItemCmd() == kMenuCmdScript)
        DiscardDerivedString(inMenu, inItem);
    UpdateItemWithWhole(inMenu, inItem, MenuItemData::kItemIcon, inIcon);
    return noErr;
}

OSStatus _SetItemStyle(MenuData* inMenu, MenuItemIndex inItem, SInt16 inStyle)
{
    UpdateItemWithWhole(inMenu, inItem, MenuItemData::kItemStyle, inStyle);
    return noErr;
}

UInt8 _GetItemCmd(MenuData* inMenu, MenuItemIndex inItem)
{
    UpdateItemCommandKey(inMenu, inItem);
    return inMenu->Item(inItem).GetItemCmd();
}

OSStatus _SetItemCmd(MenuData* inMenu, MenuItemIndex inItem, SInt16 inCommandChar)
{
    const MenuItemData item = inMenu->Item(inItem);
    const auto command = static_cast<UInt8>(inCommandChar);
    const UInt8 old = item.GetItemCmd();
    const bool hadSubmenu = NamesSubmenu(item);
    const Ref<MenuData> oldSubmenu = Retained(SubmenuOfItem(inMenu, inItem, true));

    if (command == kMenuCmdSubmenu)
        item.SetHierID(0);
    if (command == kMenuCmdSubmenu || old == kMenuCmdSubmenu)
        item.RemoveHierData();
    if (command == kMenuCmdScript || old == kMenuCmdScript)
        DiscardDerivedString(inMenu, inItem);
    if (command != old) {
        item.SetItemCmd(command);
        UpdateSubmenuCount(inMenu, NamesSubmenu(item) - hadSubmenu);
        InvalidateItemKey(inMenu, inItem);
        InvalidateItem(inMenu, inItem);
    }
    if (SubmenuOfItem(inMenu, inItem) != oldSubmenu && oldSubmenu != nullptr)
        RemoveParentMenu(oldSubmenu, inMenu);
    return noErr;
}

OSStatus _SetMenuItemCommandID(MenuData* inMenu, MenuItemIndex inItem, MenuCommand inCommandID)
{
    if (inMenu->Item(inItem).GetCommandID() != inCommandID) {
        inMenu->Item(inItem).SetCommandID(inCommandID);
        InvalidateMenuCommandCache(inMenu);
    }
    return noErr;
}

OSStatus _SetMenuItemCommandKey(MenuData* inMenu, MenuItemIndex inItem, bool inVirtualKey, UInt16 inKey)
{
    if (inVirtualKey) {
        if (UpdateItem(inMenu, inItem, MenuItemData::kVirtualKey, inKey))
            InvalidateItemKey(inMenu, inItem);
        return ChangeMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrUseVirtualKey, 0);
    }
    PX_REQUIRE_AS(!IsMetaCommandCode(inKey) || !ShouldNotSupportMetaCommandCodesInSetMenuItemCommandKey(),
        "inKey < firstAltMenuCmd || inKey > lastAltMenuCmd",
        "exception_SetMenuItemCommandKey_DoesNotSupportMetaCommandCodes", paramErr);
    if (const SInt16 glyph = GetGlyphFromUnichar(inKey); glyph != kMenuNullGlyph) {
        _SetItemCmd(inMenu, inItem, 0);
        return _SetMenuItemKeyGlyph(inMenu, inItem, glyph);
    }
    if (IsMetaCommandCode(inKey))
        return paramErr;
    if (inKey <= UINT8_MAX)
        return _SetItemCmd(inMenu, inItem, static_cast<SInt16>(inKey));
    // The command character is one byte, where the low byte of a wider key would name another key or one of the
    // menu's own codes: such a key is stored as its byte in the application's encoding, and refused if it has none.
    std::optional<UInt8> character;
    PX_PROPAGATE(GetCommandCharacterOf(inKey, character));
    PX_REQUIRE_AS(character && !IsMetaCommandCode(*character), "the key has a one-byte form",
        "exception_SetMenuItemCommandKey_NoCommandCharacter", paramErr);
    return _SetItemCmd(inMenu, inItem, *character);
}

OSStatus _SetMenuItemModifiers(MenuData* inMenu, MenuItemIndex inItem, UInt8 inModifiers)
{
    if (UpdateItem(inMenu, inItem, MenuItemData::kModifiers, inModifiers))
        InvalidateItemKey(inMenu, inItem);
    return noErr;
}

OSStatus _SetMenuItemKeyGlyph(MenuData* inMenu, MenuItemIndex inItem, SInt16 inGlyph)
{
    // Key matching reads the glyph of an item that has one, so its cached key goes with the old glyph.
    if (UpdateItem(inMenu, inItem, MenuItemData::kGlyph, inGlyph))
        InvalidateItemKey(inMenu, inItem);
    return noErr;
}

OSStatus _SetMenuItemIconHandle(MenuData* inMenu, MenuItemIndex inItem, UInt8 inType, Handle inIcon)
{
    const MenuItemData item = inMenu->Item(inItem);
    if (item.GetIconType() != inType)
        item.RemoveIcon();
    else if (item.GetIcon() == inIcon)
        return noErr;
    item.SetIconType(inType);
    if (inType != kMenuNoIcon)
        item.SetIcon(inType, inIcon);
    InvalidateItem(inMenu, inItem);
    return noErr;
}

OSStatus _SetMenuItemIndent(MenuData* inMenu, MenuItemIndex inItem, UInt32 inIndent)
{
    UpdateItemWithWhole(inMenu, inItem, MenuItemData::kIndent, inIndent);
    return noErr;
}
