// The keyboard menu's state inside the library: key-script restrictions, the order of scripts, and the menu itself.
#pragma once

#include <Plexa/KeyScripts.h>

/// Whether the keyboard menu exists and holds the inputs.
bool IsKeyboardMenuAvailable();

/// The script after `inScript` in the installed-script order whose bit is set and whose key-script state is on;
/// the Unicode script when none is and flag bit 0 allows it; else the first such script from the start; else
/// `inScript` itself.
ScriptCode GetNextScript(ScriptCode inScript, UInt32 inActiveKeyScriptsBitArray, UInt32 inUnicodeInputEnabled);

/// The per-process restriction of key scripts: a state code, the allowed scripts 0 to 31 as bits, and the Unicode
/// flags (bit 0 its input sources allowed, bit 1 only the ASCII-capable ones).
enum : UInt8 {
    kKeyScriptsAll = 0,
    kKeyScriptsNoSwitching = 1,
    kKeyScriptsListed = 2,
    kKeyScriptsRomanOnly = 3,
    kKeyScriptsViewsAndRoman = 4,
    kKeyScriptsSystemAndRoman = 255
};
constexpr UInt32 kUnicodeScriptEnabledMask = 1 << 0;
constexpr UInt32 kUnicodeScriptASCIIOnlyMask = 1 << 1;

/// What the text services manager learns when the restriction changes: the state and its effective bits and flags.
using AppEnabledKeyScriptsInfoChangedProcPtr = void (*)(UInt8 inMenuState, UInt32 inBitArray, UInt32 inUnicode);

/// The stored restriction; any output may be null.
OSStatus GetAppEnabledKeyScriptsInfo(UInt8* outMenuState, UInt32* outBitArray, UInt32* outUnicodeIsEnabled);
/// Tells the platform's script layer, then stores the restriction.
OSStatus SetAppEnabledKeyScriptsInfo(UInt8 inMenuState, UInt32 inBitArray, UInt32 inEnableUnicode);
/// Turns stored bits and flags into the effective ones of a state, in place.
void GenerateEnabledBitArray(UInt8 inMenuState, UInt32* ioScriptsEnabledBitArray, UInt32* ioEnableUnicode);
/// With the keyboard menu available: makes the caller's bits and flags effective and tells the callback.
void SetInputMenuState(UInt8 inMenuState, UInt32* ioBitArray, UInt32* ioEnableUnicode);
void RegisterAppEnabledKeyScriptsInfoChangedCallback(AppEnabledKeyScriptsInfoChangedProcPtr inCallback);
AppEnabledKeyScriptsInfoChangedProcPtr GetAppEnabledKeyScriptsInfoChangedCallback();

/// Value 1: the script's input sources may be offered; value 2 with it: only the ASCII-capable ones.
UInt32 GetScriptEnabledStateBitField(ScriptCode inScript);
/// Whether the restriction allows the script; when not, the next one that it allows, if asked.
Boolean IsScriptEnabledForCurrentState(ScriptCode inScript, ScriptCode* outAltScript);
