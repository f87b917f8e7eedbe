// Whether a key press, read through the current keyboard layout, is a menu item's command key.
#pragma once

#include <Plexa/KeyCodes.h>
#include <Plexa/Types.h>

/// The modifiers that can be part of a key equivalent.
constexpr UInt32 kKeyEquivalentModifiers = cmdKey | shiftKey | optionKey | controlKey;

/// The byte that a key types in an encoding; 0 when there is none.
UInt32 TranslateKey(UInt32 inKeycode, UInt32 inModifiers, TextEncoding inAppEncoding);

/// Whether the command key is down and changes what this key types.
bool CurrentKeyLayoutRequiresCommandKey(UInt32 inModifiers, UInt32 inKeycode);

bool KeyEventMatchesMenuItemInternal(SInt32 inItemEncoding, UInt32 inItemCharacter, UInt32 inItemModifiers,
    UInt16 inKeycode, UInt32 inCharacter, UInt32 inAltCharacter, UInt32 inModifiers, UInt32 inCharWithoutCmd,
    UInt32 inCharWithoutShift, bool inRequiresCmdKey);
