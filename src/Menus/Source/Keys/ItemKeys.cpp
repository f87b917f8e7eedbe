// An item's key equivalent, and whether a key press matches it.

#include "Menus/Source/Keys/KeySearch.h"
#include "Support/CallGuard.h"

#include <Platform/Scripts.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/International.h>
#include <Plexa/Private/MenuTrackingPrivate.h>

namespace {

struct GlyphKey {
    SInt32 glyph;
    MenuCommandKey key;
};

constexpr MenuCommandKey Virtual(UInt16 inKey)
{
    return { inKey, 0, true };
}

constexpr MenuCommandKey Character(UInt8 inCharacter)
{
    return { 0, inCharacter, false };
}

constexpr GlyphKey kGlyphKeys[] = { { 0x02, Virtual(kVirtualKeyTab) }, { 0x03, Virtual(kVirtualKeyTab) },
    { 0x04, Character(kEnterCharCode) }, { 0x05, Virtual(kVirtualKeyShift) }, { 0x06, Virtual(kVirtualKeyControl) },
    { 0x07, Virtual(kVirtualKeyOption) }, { 0x09, Virtual(kVirtualKeySpace) }, { 0x0A, Character(kDeleteCharCode) },
    { 0x0B, Character(kReturnCharCode) }, { 0x0C, Character(kReturnCharCode) }, { 0x0D, Character(kReturnCharCode) },
    { 0x0F, Virtual(kVirtualKeyCommand) }, { 0x10, Virtual(kVirtualKeyDownArrow) },
    { 0x11, Virtual(kVirtualKeyCommand) }, { 0x17, Character(kBackspaceCharCode) },
    { 0x18, Virtual(kVirtualKeyLeftArrow) }, { 0x19, Virtual(kVirtualKeyUpArrow) },
    { 0x1A, Virtual(kVirtualKeyRightArrow) }, { 0x1B, Virtual(kVirtualKeyEscape) },
    { 0x1C, Virtual(kVirtualKeyEscape) }, { 0x62, Character(kPageUpCharCode) }, { 0x63, Virtual(kVirtualKeyCapsLock) },
    { 0x64, Virtual(kVirtualKeyLeftArrow) }, { 0x65, Virtual(kVirtualKeyRightArrow) },
    { 0x66, Character(kHomeCharCode) }, { 0x67, Character(kHelpCharCode) }, { 0x68, Virtual(kVirtualKeyUpArrow) },
    { 0x69, Character(kEndCharCode) }, { 0x6A, Virtual(kVirtualKeyDownArrow) }, { 0x6B, Character(kPageDownCharCode) },
    { 0x6E, Virtual(kVirtualKeyPower) }, { 0x6F, Virtual(kVirtualKeyF1) }, { 0x70, Virtual(kVirtualKeyF2) },
    { 0x71, Virtual(kVirtualKeyF3) }, { 0x72, Virtual(kVirtualKeyF4) }, { 0x73, Virtual(kVirtualKeyF5) },
    { 0x74, Virtual(kVirtualKeyF6) }, { 0x75, Virtual(kVirtualKeyF7) }, { 0x76, Virtual(kVirtualKeyF8) },
    { 0x77, Virtual(kVirtualKeyF9) }, { 0x78, Virtual(kVirtualKeyF10) }, { 0x79, Virtual(kVirtualKeyF11) },
    { 0x7A, Virtual(kVirtualKeyF12) }, { 0x87, Virtual(kVirtualKeyF13) }, { 0x88, Virtual(kVirtualKeyF14) },
    { 0x89, Virtual(kVirtualKeyF15) }, { 0x8A, Virtual(kVirtualKeyControl) }, { 0x8D, Virtual(kVirtualKeyEisu) },
    { 0x8E, Virtual(kVirtualKeyKana) }, { 0x8F, Virtual(kVirtualKeyF16) } };

MenuCommandKey KeyFromGlyph(SInt32 inGlyph)
{
    const auto found = std::ranges::find(kGlyphKeys, inGlyph, &GlyphKey::glyph);
    return found != std::end(kGlyphKeys) ? found->key : MenuCommandKey {};
}

UInt8 FastLowercaseText(UInt8 inCharacter, ScriptCode inScript)
{
    if ((inScript == smRoman || inScript == smSimpChinese) && inCharacter <= kDeleteCharCode)
        return inCharacter >= 'A' && inCharacter <= 'Z' ? static_cast<UInt8>(inCharacter - 'A' + 'a') : inCharacter;
    LowercaseText(&inCharacter, 1, inScript);
    return inCharacter;
}

ScriptCode CommandCharacterScript()
{
    constexpr ScriptCode kScripts[] = { smJapanese, smTradChinese, smKorean, smCyrillic, smSimpChinese,
        smCentralEuroRoman };
    const ScriptCode script = GetApplicationScript();
    return std::ranges::count(kScripts, script) != 0 ? script : ScriptCode { smRoman };
}

}

UInt16 _GetCharFromMenuKeyGlyph(SInt32 inGlyph)
try {
    return KeyFromGlyph(inGlyph).ch;
}
PX_CATCH(UInt16 {})

UInt8 LowercaseForKeyScript(UInt32 inCharacter)
{
    const auto script = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    return FastLowercaseText(
        static_cast<UInt8>(inCharacter), script == smUnicodeScript ? ScriptCode { smRoman } : script);
}

MenuCommandKey FetchItemCommandKey(MenuData* inMenu, MenuItemIndex inItem)
{
    const MenuItemData item = inMenu->Item(inItem);
    if (item.GetAttributes() & kMenuItemAttrUseVirtualKey)
        return Virtual(item.GetVirtualKey());
    const UInt8 character = item.GetItemCmd();
    if (character == 0)
        return KeyFromGlyph(item.GetGlyph());
    return Character(IsMetaCommandCode(character) ? 0 : FastLowercaseText(character, CommandCharacterScript()));
}

UInt32 GetItemEventModifiers(MenuData* inMenu, MenuItemIndex inItem)
{
    return ItemModsToEventMods(inMenu->Item(inItem).GetModifiers());
}

bool Check1ItemForKeyEvent(MenuData* inMenu, MenuItemIndex inItem, const CheckMenuData& inData)
{
    const MenuCommandKey key =
        inItem <= inMenu->GetItemCount() ? FetchItemCommandKey(inMenu, inItem) : MenuCommandKey {};
    if (!key)
        return false;
    const UInt32 modifiers = GetItemEventModifiers(inMenu, inItem);
    if (key.useVKey)
        return inData.useKeyCode && key.vkey == inData.eventKey && modifiers == inData.eventMods;
    if (!inData.useKeyCode)
        return (key.ch == inData.eventChar || key.ch == inData.eventAltChar) && modifiers == inData.eventMods;
    if (!(modifiers & cmdKey) && (inData.eventMods & cmdKey))
        return false;
    return KeyEventMatchesMenuItemInternal(inData.appScript, key.ch, modifiers, static_cast<UInt16>(inData.eventKey),
        inData.eventChar, inData.eventAltChar, inData.eventRawMods, inData.charWithoutCmd, inData.charWithoutShift,
        inData.requiresCmdKey);
}

bool CouldMenuMatchKeyEvent(MenuData* inMenu, const CheckMenuData& inData)
{
    return inData.IncludeDisabledItems() || _IsMenuItemEnabled(inMenu, 0);
}

bool CouldItemMatchKeyEvent(MenuData* inMenu, MenuItemIndex inItem, const CheckMenuData& inData)
{
    if (inItem > inMenu->GetItemCount() || !(inData.IncludeDisabledItems() || _IsMenuItemEnabled(inMenu, inItem)))
        return false;
    const MenuItemAttributes attributes = inMenu->Item(inItem).GetAttributes();
    if ((attributes & kMenuItemAttrHidden)
        && !(attributes & (kMenuItemAttrIncludeInCmdKeyMatching | kMenuItemAttrDynamic)))
        return false;
    return !inData.autoRepeat || (attributes & kMenuItemAttrAutoRepeat);
}
