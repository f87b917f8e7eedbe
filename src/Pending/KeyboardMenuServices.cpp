// While the key-script state, the keyboard menu and the international values are not kept, the input services see
// scripts and their keyboard-layout ids through the script variables alone.

#include "InputServices/KeyboardMenuServices.h"

#include "Support/KyValues.h"

#include <Platform/KyString.h>
#include <Platform/Scripts.h>

#include <iterator>

// Translates between script codes, their key strings and two stored international values, with the
// script variables as the only storage. One table serves both directions of the key-string lookup,
// and IntlGetValue and IntlSetValue must treat each key alike for a value to survive the round
// trip. The calls that would change key-script state, layouts or the keyboard menu report success
// without doing anything.
SInt32 gKeyboardMenuDontWrite = 0;
Boolean gIgnoreAtLeastOneInputMethodEnabled = false;

void CallRegisterSystemComponents() { }

OSStatus SetKeyScriptState(ScriptCode, Boolean)
{
    return noErr;
}

OSStatus EnableKeyboardLayout(SInt32)
{
    return noErr;
}

OSStatus DisableKeyboardLayout(SInt32)
{
    return noErr;
}

OSStatus RebuildKeybdMenu()
{
    return noErr;
}

// Nothing is cached here: the supplied procedure is asked afresh on each call, and its answer is
// returned as it is.
Boolean IsInputMethodOfClassKeyboardEnabled(
    TextServiceClass inClass, ConstStringPtr inComponentName, IsInputMethodOfClassEnabledCoreProc inCore)
{
    return inCore(inClass, inComponentName);
}

void InvalidateEnabledInputMethodsOfClassKeyboard(
    TextServiceClass inClass, InvalidateEnabledInputMethodsOfClassCoreProc inCore)
{
    inCore(inClass);
}

namespace {

// The position is the script code, so entries must not be moved or dropped. The last one, at 33,
// is the exception: it stands for code 126.
constexpr const char* kScriptKeys[] = { "smRoman", "smJapanese", "smTradChinese", "smKorean", "smArabic", "smHebrew",
    "smGreek", "smCyrillic", "smRSymbol", "smDevanagari", "smGurmukhi", "smGujarati", "smOriya", "smBengali", "smTamil",
    "smTelugu", "smKannada", "smMalayalam", "smSinhalese", "smBurmese", "smKhmer", "smThai", "smLao", "smGeorgian",
    "smArmenian", "smSimpChinese", "smTibetan", "smMongolian", "smEthiopic", "smCentralEuroRoman", "smVietnamese",
    "smExtArabic", "smUninterp", "smUnicodeScript" };
constexpr ScriptCode kUnicodeScriptCode = 126;
constexpr ScriptCode kUnicodeScriptIndex = 33;
constexpr int kGenFlagsByteShift = 24;

KyArrayRef ScriptKeyStrings()
{
    // Built once and kept for the life of the process, so strings returned from it are borrowed
    // and callers must not release them.
    static const KyArrayRef keys = [] {
        auto array = MakeMutableArray();
        for (const char* key : kScriptKeys)
            KyArrayAppendValue(array, MakeString(key));
        return static_cast<KyArrayRef>(array.Leak());
    }();
    return keys;
}

}

KyStringRef GetScriptKeyString(ScriptCode inScript)
{
    // Here -1 means the system script, which is looked up before the index is worked out.
    if (inScript == -1)
        inScript = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    // Code 126 lies far beyond the 34 entries, so it is moved to index 33 before the range check;
    // 40, for instance, gives null.
    const ScriptCode index = inScript == kUnicodeScriptCode ? kUnicodeScriptIndex : inScript;
    if (index < 0 || index >= ScriptCode(std::size(kScriptKeys)))
        return nullptr;
    return static_cast<KyStringRef>(KyArrayGetValueAtIndex(ScriptKeyStrings(), index));
}

ScriptCode GetKeyStringScript(KyStringRef inKeyString)
{
    for (ScriptCode index = 0; inKeyString != nullptr && index < ScriptCode(std::size(kScriptKeys)); ++index) {
        if (KyEqual(inKeyString, KyArrayGetValueAtIndex(ScriptKeyStrings(), index)))
            return index == kUnicodeScriptIndex ? kUnicodeScriptCode : index;
    }
    // A null or unknown string gives 0, the same answer as for "smRoman", so callers cannot tell
    // the two apart.
    return 0;
}

KyTypeRef IntlGetValue(ScriptCode inScript, KyStringRef inKey)
{
    // The caller owns the number returned for either key; an unknown key gives null.
    if (KyEqual(inKey, KYSTR("OrvelItlbKeys")))
        return MakeNumber<SInt32>(GetScriptVariable(inScript, smScriptKeys)).Leak();
    // Only the top byte of the flags is exposed, as a signed value: flags of 0x80345678 give -128.
    if (KyEqual(inKey, KYSTR("OrvelItlcGenFlags")))
        return MakeNumber<SInt8>(static_cast<SInt8>(GetScriptManagerVariable(smGenFlags) >> kGenFlagsByteShift)).Leak();
    return nullptr;
}

OSStatus IntlSetValue(ScriptCode inScript, KyStringRef inKey, KyTypeRef inData)
{
    if (KyEqual(inKey, KYSTR("OrvelItlbKeys"))) {
        if (const auto id = NumberValue<SInt32>(inData))
            return SetScriptVariable(inScript, smScriptKeys, *id);
        return paramErr;
    }
    if (KyEqual(inKey, KYSTR("OrvelItlcGenFlags"))) {
        const auto byte = NumberValue<SInt8>(inData);
        if (!byte)
            return paramErr;
        const auto flags = static_cast<UInt32>(GetScriptManagerVariable(smGenFlags));
        // The lower 24 bits are kept and only the top byte is replaced: flags 0x12345678 with byte
        // -128 (0x80) become 0x80345678.
        const UInt32 updated = (flags & 0x00FFFFFFu) | (UInt32(UInt8(*byte)) << kGenFlagsByteShift);
        return SetScriptManagerVariable(smGenFlags, static_cast<intptr_t>(static_cast<SInt32>(updated)));
    }
    return paramErr;
}

// Until the per-script layout configurations are kept, the preferences hold no enabled layout to convert.
void ReadAllEnabledKeyboardLayoutsIntoInputSourceArray(KyMutableArrayRef) { }
