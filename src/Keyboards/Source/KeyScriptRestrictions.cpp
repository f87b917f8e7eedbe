// The application's restriction of key scripts, the effective scripts of each state, and what the input sources of a
// script may offer under it.

#include "Keyboards/Source/KeyboardMenu.h"

#include "Support/Numeric.h"

#include <Plexa/LanguageManager.h>

#include <Platform/Scripts.h>

namespace {

constexpr UInt32 kAllScripts = 0xFFFFFFFF;
constexpr UInt32 kRomanBit = 1;
constexpr SInt16 kBitsInArray = 32;

UInt8 gSmgrAppDisableKybds = kKeyScriptsAll;
UInt32 gSmgrAppEnabledKeyScripts = kAllScripts;
UInt32 gSmgrAppEnabledUnicode = kUnicodeScriptEnabledMask | kUnicodeScriptASCIIOnlyMask;
AppEnabledKeyScriptsInfoChangedProcPtr gChangedCallback = nullptr;

// Codes outside 0 to 31, Unicode's 126 among them, give 0. A test against any bit array then
// fails, and no shift runs past the word.
UInt32 BitOf(ScriptCode inScript)
{
    return inScript >= 0 && inScript < kBitsInArray ? UInt32 { 1 } << inScript : 0;
}

ScriptCode SystemScript()
{
    return static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
}

struct Effective {
    UInt8 state;
    UInt32 bits;
    UInt32 flags;
};

// Narrows copies, so the stored values stay as the application set them. The work is redone on
// each call and so follows the views and system scripts as they are at that moment.
Effective CurrentEffective()
{
    Effective effective { gSmgrAppDisableKybds, gSmgrAppEnabledKeyScripts, gSmgrAppEnabledUnicode };
    GenerateEnabledBitArray(effective.state, &effective.bits, &effective.flags);
    return effective;
}

/// Whether a state that allows the script keeps it to its ASCII-capable input sources.
bool OnlyASCII(UInt8 inState, ScriptCode inScript)
{
    switch (inState) {
    case kKeyScriptsViewsAndRoman: return inScript != LNGGetViewsScript() && inScript != smRoman;
    case kKeyScriptsRomanOnly: return inScript != smRoman;
    case kKeyScriptsSystemAndRoman: return inScript != SystemScript() && inScript != smRoman;
    default: return false;
    }
}

}

OSStatus GetAppEnabledKeyScriptsInfo(UInt8* outMenuState, UInt32* outBitArray, UInt32* outUnicodeIsEnabled)
{
    // These are the values as they were set, not narrowed by the menu state; CurrentEffective does
    // the narrowing.
    StoreIfWanted(outMenuState, gSmgrAppDisableKybds);
    StoreIfWanted(outBitArray, gSmgrAppEnabledKeyScripts);
    StoreIfWanted(outUnicodeIsEnabled, gSmgrAppEnabledUnicode);
    return noErr;
}

OSStatus SetAppEnabledKeyScriptsInfo(UInt8 inMenuState, UInt32 inBitArray, UInt32 inEnableUnicode)
{
    LMSetKeyboardSwitchingState(inMenuState, inBitArray, inEnableUnicode);
    gSmgrAppDisableKybds = inMenuState;
    gSmgrAppEnabledKeyScripts = inBitArray;
    gSmgrAppEnabledUnicode = inEnableUnicode;
    return noErr;
}

void GenerateEnabledBitArray(UInt8 inMenuState, UInt32* ioScriptsEnabledBitArray, UInt32* ioEnableUnicode)
{
    // Must be read before the switch overwrites the flags. Unicode that was enabled alone becomes
    // enabled and ASCII-only; Unicode that was not enabled becomes 0, whatever the other flag
    // said.
    const UInt32 asciiOnly = (*ioEnableUnicode & kUnicodeScriptEnabledMask) != 0
        ? kUnicodeScriptEnabledMask | kUnicodeScriptASCIIOnlyMask
        : 0;
    switch (inMenuState) {
    case kKeyScriptsNoSwitching:
        *ioScriptsEnabledBitArray = 0;
        *ioEnableUnicode = 0;
        break;
    case kKeyScriptsRomanOnly:
        *ioScriptsEnabledBitArray = kRomanBit;
        *ioEnableUnicode = asciiOnly;
        break;
    // A views script of 1 gives 2 | 1 = 3. With Roman as the views script both terms are 1, and so
    // is the result.
    case kKeyScriptsViewsAndRoman:
        *ioScriptsEnabledBitArray = BitOf(LNGGetViewsScript()) | kRomanBit;
        *ioEnableUnicode = asciiOnly;
        break;
    case kKeyScriptsSystemAndRoman:
        *ioScriptsEnabledBitArray = BitOf(SystemScript()) | kRomanBit;
        *ioEnableUnicode = asciiOnly;
        break;
    // Any other state keeps the caller's bits and flags, so only there does the application's own
    // bit array count.
    default: break;
    }
}

void SetInputMenuState(UInt8 inMenuState, UInt32* ioBitArray, UInt32* ioEnableUnicode)
{
    // Without the menu the caller's values stay as passed and the callback does not run.
    if (!IsKeyboardMenuAvailable())
        return;
    GenerateEnabledBitArray(inMenuState, ioBitArray, ioEnableUnicode);
    // The callback gets the narrowed values. The stored restriction is not changed here;
    // SetAppEnabledKeyScriptsInfo does that.
    if (gChangedCallback != nullptr)
        gChangedCallback(inMenuState, *ioBitArray, *ioEnableUnicode);
}

void RegisterAppEnabledKeyScriptsInfoChangedCallback(AppEnabledKeyScriptsInfoChangedProcPtr inCallback)
{
    // There is one slot: a new callback replaces the last, and null ends the calls.
    gChangedCallback = inCallback;
}

AppEnabledKeyScriptsInfoChangedProcPtr GetAppEnabledKeyScriptsInfoChangedCallback()
{
    return gChangedCallback;
}

UInt32 GetScriptEnabledStateBitField(ScriptCode inScript)
{
    constexpr UInt32 kOffered = 1, kASCIIOnly = 2;
    const Effective effective = CurrentEffective();
    if (inScript == smUnicodeScript)
        return effective.flags & (kUnicodeScriptEnabledMask | kUnicodeScriptASCIIOnlyMask);
    if ((effective.bits & BitOf(inScript)) != 0)
        return kOffered | (OnlyASCII(effective.state, inScript) ? kASCIIOnly : 0);
    // A script outside the allowed bits still keeps its ASCII-capable sources unless switching is
    // off. Under Roman only, script 1 has no bit and gets 1 | 2 = 3, while Roman itself gets 1.
    return effective.state == kKeyScriptsNoSwitching ? 0 : kOffered | kASCIIOnly;
}

Boolean IsScriptEnabledForCurrentState(ScriptCode inScript, ScriptCode* outAltScript)
{
    const Effective effective = CurrentEffective();
    const bool enabled = inScript == smUnicodeScript ? (effective.flags & kUnicodeScriptEnabledMask) != 0
                                                     : (effective.bits & BitOf(inScript)) != 0;
    // The alternative is written only for a script that is not enabled. It can be inScript itself
    // when GetNextScript finds nothing to offer.
    if (!enabled && outAltScript != nullptr)
        *outAltScript = GetNextScript(inScript, effective.bits, effective.flags);
    return enabled;
}
