// Whether a key press, read through the current keyboard layout, is a menu item's command key.
#pragma once

#include <Plexa/KeyCodes.h>
#include <Plexa/Types.h>

/// The modifiers that can be part of a key equivalent.
constexpr UInt32 kKeyEquivalentModifiers = cmdKey | shiftKey | optionKey | controlKey;

/// The kinds of key-translation data a script's layout carries.
constexpr UInt32 kScriptKeysKCHR = 1;
constexpr UInt32 kScriptKeysUchr = 4;

/// The byte that a key types in an encoding; 0 when there is none.
UInt32 TranslateKey(UInt32 inKeycode, UInt32 inModifiers, TextEncoding inAppEncoding);

/// Whether the current layout types something else for this key when the command key is down.
bool KeyLayoutRequiresCommandKey(UInt16 inKeycode);

/// Whether the command key is down and changes what this key types.
bool CurrentKeyLayoutRequiresCommandKey(UInt32 inModifiers, UInt32 inKeycode);

/// The rule by which a key event matches a menu item's command character and modifiers.
bool KeyEventMatchesMenuItemInternal(SInt32 inItemEncoding, UInt32 inItemCharacter, UInt32 inItemModifiers,
    UInt16 inKeycode, UInt32 inCharacter, UInt32 inAltCharacter, UInt32 inModifiers, UInt32 inCharWithoutCmd,
    UInt32 inCharWithoutShift, bool inRequiresCmdKey);

/// The kinds of key-translation data of the script's layout, kept for each layout from its first request.
UInt32 GetScriptKeysKindInfo(ScriptCode inKeyboardScript);

/// Whether the key now held down types the character, with or without the command key.
bool TestLetter(SInt16 inTestChar);
