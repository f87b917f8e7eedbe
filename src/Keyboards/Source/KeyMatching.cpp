// The rule by which a key press matches a command character.

#include "Keyboards/Source/KeyMatching.h"

#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Support/Report.h"

#include <Platform/Scripts.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/International.h>

constexpr UInt32 kModifierByteMask = 0xFF00;
constexpr UInt32 kLastAsciiCharacter = 0x7F;

// The layout's table yields bytes of its own script, so there is nothing to convert.
UInt32 TranslateKey(UInt32 inKeycode, UInt32 inModifiers, TextEncoding)
{
    const void* layout = nullptr;
    if (inKeycode >= kVirtualKeyCount || KLGetCurrentKCHRitlk(&layout, nullptr) != noErr)
        return 0;
    UInt32 deadKey = 0;
    UInt32 typed = KeyTranslate(layout, static_cast<UInt16>((inModifiers & kModifierByteMask) | inKeycode), &deadKey);
    if (deadKey != 0)
        typed = KeyTranslate(layout, kVirtualKeySpace, &deadKey);
    return typed & charCodeMask;
}

bool CurrentKeyLayoutRequiresCommandKey(UInt32 inModifiers, UInt32 inKeycode)
{
    const TextEncoding encoding = GetApplicationTextEncoding();
    return (inModifiers & cmdKey) && TranslateKey(inKeycode, cmdKey, encoding) != TranslateKey(inKeycode, 0, encoding);
}

static bool CanKeyScriptType(SInt32 inEncoding)
{
    const intptr_t keyScript = GetScriptManagerVariable(smKeyScript);
    return keyScript == smUnicodeScript
        || keyScript == (inEncoding == smSystemScript ? GetScriptManagerVariable(smSysScript) : inEncoding);
}

bool KeyEventMatchesMenuItemInternal(SInt32 inItemEncoding, UInt32 inItemCharacter, UInt32 inItemModifiers,
    UInt16 inKeycode, UInt32 inCharacter, UInt32 inAltCharacter, UInt32 inModifiers, UInt32 inCharWithoutCmd,
    UInt32 inCharWithoutShift, bool inRequiresCmdKey)
{
    const UInt32 needed = inItemModifiers & kModifierByteMask;
    const UInt32 down = inModifiers & kKeyEquivalentModifiers;
    if ((needed & down) != needed || (inItemCharacter > kLastAsciiCharacter && !CanKeyScriptType(inItemEncoding)))
        return false;
    if ((inItemCharacter == inCharacter || inItemCharacter == inAltCharacter) && needed == down)
        return true;
    if (inItemCharacter < kSpaceCharCode || inItemCharacter == kDeleteCharCode || inKeycode >= kVirtualKeyCount
        || (inModifiers & kModifierByteMask) == 0)
        return false;

    const auto typesItem = [&](UInt32 inWith) {
        return TranslateKey(inKeycode, inWith, GetApplicationTextEncoding()) == inItemCharacter;
    };
    // Modifiers that the character can be typed without make it another shortcut.
    if ((down & cmdKey) && ((down ^ needed) & ~cmdKey) && typesItem(needed | cmdKey))
        return false;
    if ((needed & cmdKey) && !inRequiresCmdKey && inItemCharacter == inCharWithoutCmd)
        return true;
    if ((needed & shiftKey) && inItemCharacter == inCharWithoutShift)
        return true;

    UInt32 rest = down & ~needed;
    if (inAltCharacter != 0) {
        PX_CHECK_AS(down & controlKey, "( keyEventModifiers & controlKey ) != 0");
        rest |= controlKey;
    }
    return typesItem(inRequiresCmdKey ? rest | cmdKey : rest);
}
