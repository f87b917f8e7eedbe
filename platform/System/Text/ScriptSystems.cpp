// The variables of the script manager and of each script, and the scripts of fonts and encodings.

#include "System/Text/ScriptSystems.h"

#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Platform/TextEncodings.h>

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Bytes.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>

namespace {

// Keeps two tables of numbers, one for the script manager and one keyed by script and selector,
// and works out which script a font, a port or an encoding belongs to. Both tables are filled when
// State() is first called; reads and writes then go through ReadVariable and WriteVariable under
// one lock. ExplicitScript turns the placeholder codes into a script before the script table is
// consulted. The resource IDs in that table and the arithmetic of Font2RealScript use the same
// ranges, so the range constants have to change together.
constexpr SInt32 kManagerVersion = 0x0100;
constexpr SInt32 kSystemFamily = 0;
constexpr SInt32 kApplicationFamily = 1;
constexpr SInt32 kSystemFontSize = 13;
constexpr SInt32 kSmallFontSize = 11;
constexpr SInt32 kRightToLeft = -1;

// Each script but Roman owns a range of font family IDs.
constexpr UInt16 kFirstScriptFamily = 0x4000;
// The range 0x4000 to 0xBFFF holds 0x8000 IDs, which at 512 a script is room for the codes 1 to
// 64.
constexpr UInt16 kLastScriptFamily = 0xBFFF;
constexpr UInt16 kFamiliesPerScript = 512;

constexpr ScriptCode kTwoByteScripts[] = { smJapanese, smTradChinese, smKorean, smSimpChinese };

constexpr UInt32 kEncodingBaseMask = 0xFFFF;
constexpr int kEncodingVariantShift = 16;
constexpr int kEncodingFormatShift = 26;

// An installed script needs a row here: Variables makes entries from these rows alone, and a
// script without entries reads as 0 and refuses writes with smBadVerb. The rows are also searched
// the other way, for a script by its language, so a language should appear once.
constexpr std::pair<ScriptCode, LangCode> kScriptLanguages[] = {
    { smRoman, langEnglish },
    { smHebrew, langHebrew },
    { smJapanese, langJapanese },
    { smArabic, langArabic },
    { smGreek, langGreek },
    { smTradChinese, langTradChinese },
    { smThai, langThai },
    { smKorean, langKorean },
    { smCentralEuroRoman, langPolish },
    { smCyrillic, langRussian },
    { smSimpChinese, langSimpChinese },
};

constexpr bool IsTwoByteScript(ScriptCode inScript)
{
    return std::ranges::find(kTwoByteScripts, inScript) != std::end(kTwoByteScripts);
}

// The family goes into the upper 16 bits, the size into the lower: family 1 at size 13 gives
// 0x0001000D. A size that is negative or wider than 16 bits would spill into the family.
constexpr SInt32 FamilyAndSize(SInt32 inFamily, SInt32 inSize)
{
    return inFamily << UINT16_WIDTH | inSize;
}

/// A variable is known when it has an entry.
struct Variables {
    Variables()
    {
        // Only the selectors listed here can be written later, because WriteVariable adds none for
        // its caller. smEnabled starts as the count of installed scripts, 11.
        manager = { { smVersion, kManagerVersion }, { smMunged, 0 }, { smEnabled, std::size(kInstalledScripts) },
            { smBidirect, 0 }, { smFontForce, 0 }, { smIntlForce, 0 }, { smSysScript, smRoman },
            { smLastScript, smRoman }, { smKeyScript, smRoman }, { smGenFlags, 0 }, { smHasTwoByteScript, true },
            { smKCHRCache, 0 }, { smRegionCode, 0 }, { smKeyDisableState, 0 } };
        for (const auto& [script, language] : kScriptLanguages)
            AddScript(script, language);
    }

    void AddScript(ScriptCode inScript, LangCode inLanguage)
    {
        const SInt32 direction = inScript == smArabic || inScript == smHebrew ? kRightToLeft : 0;
        // The inverse of Font2RealScript: script code 7 gets 0x4000 + 6 * 512 = 0x4C00, the first
        // ID of its range. Roman has no range and takes 0.
        const SInt32 firstID = inScript == smRoman ? 0 : kFirstScriptFamily + (inScript - 1) * kFamiliesPerScript;
        const SInt32 text = FamilyAndSize(kApplicationFamily, kSystemFontSize);
        const SInt32 small = FamilyAndSize(kApplicationFamily, kSmallFontSize);
        const std::pair<SInt16, SInt32> values[] = {
            { smScriptVersion, kManagerVersion },
            { smScriptMunged, 0 },
            { smScriptEnabled, true },
            { smScriptRight, direction },
            { smScriptJust, direction },
            { smScriptRedraw, 0 },
            { smScriptSysFond, kSystemFamily },
            { smScriptAppFond, kApplicationFamily },
            { smScriptNumber, firstID },
            { smScriptDate, firstID },
            { smScriptSort, firstID },
            { smScriptFlags, IsTwoByteScript(inScript) ? 0 : kScriptFlagSingleByte },
            { smScriptToken, firstID },
            { smScriptEncoding, firstID },
            { smScriptLang, inLanguage },
            { smScriptNumDate, 0 },
            { smScriptKeys, firstID },
            { smScriptIcon, firstID },
            { smScriptMonoFondSize, small },
            { smScriptPrefFondSize, text },
            { smScriptSmallFondSize, small },
            { smScriptSysFondSize, FamilyAndSize(kSystemFamily, kSystemFontSize) },
            { smScriptAppFondSize, text },
            { smScriptHelpFondSize, small },
        };
        for (const auto& [selector, value] : values)
            scripts[{ inScript, selector }] = value;
    }

    // Guards both maps. It is not recursive, so code that holds it must not call anything that
    // reads a variable, ExplicitScript included.
    std::mutex lock;
    std::map<SInt16, intptr_t> manager;
    std::map<std::pair<ScriptCode, SInt16>, SInt32> scripts;
};

Variables& State()
{
    static Immortal<Variables> sVariables;
    return *sVariables;
}

// An unknown key gives 0, which a caller can't tell from a variable that holds 0. The callers
// finish building inKey before the lock is taken here; that order matters, since ExplicitScript
// may itself read a variable.
template<typename Table>
typename Table::mapped_type ReadVariable(const Table& inTable, const typename Table::key_type& inKey)
{
    const std::lock_guard guard(State().lock);
    const auto found = inTable.find(inKey);
    return found != inTable.end() ? found->second : 0;
}

template<typename Table>
OSErr WriteVariable(Table& ioTable, const typename Table::key_type& inKey, typename Table::mapped_type inValue)
{
    const std::lock_guard guard(State().lock);
    const auto found = ioTable.find(inKey);
    if (found == ioTable.end())
        return smBadVerb;
    found->second = inValue;
    // One counter covers both tables: a write to a script's variable raises the manager's smMunged
    // too, even if the value is the same as before. The script's own smScriptMunged stays as it
    // is.
    ++State().manager[smMunged];
    return noErr;
}

bool IsInstalled(ScriptCode inScript)
{
    return std::ranges::count(kInstalledScripts, inScript) != 0;
}

}

// The current script comes from the port's font and may lead back here with smSystemScript, which
// ends the recursion by reading smSysScript. The result is not checked against the installed
// scripts; callers that need that ask IsInstalled.
ScriptCode ExplicitScript(ScriptCode inScript)
{
    if (inScript == smCurrentScript)
        return FontScript();
    return inScript == smSystemScript ? GetScriptManagerVariable(smSysScript) : inScript;
}

TextEncoding EncodingOfScript(ScriptCode inScript)
{
    const ScriptCode script = ExplicitScript(inScript);
    // A script code doubles as the number of its text encoding, so a cast is enough.
    return IsInstalled(script) ? TextEncoding(script) : kTextEncodingKivRoman;
}

intptr_t GetScriptManagerVariable(SInt16 inSelector)
try {
    return ReadVariable(State().manager, inSelector);
}
PX_CATCH(intptr_t {})

OSErr SetScriptManagerVariable(SInt16 inSelector, intptr_t inValue)
try {
    return WriteVariable(State().manager, inSelector, inValue);
}
PX_CATCH(memFullErr)

SInt32 GetScriptVariable(ScriptCode inScript, SInt16 inSelector)
try {
    return ReadVariable(State().scripts, { ExplicitScript(inScript), inSelector });
}
PX_CATCH(SInt32 {})

OSErr SetScriptVariable(ScriptCode inScript, SInt16 inSelector, SInt32 inValue)
try {
    // The placeholders are resolved first, so that the check sees a real code. A script that is
    // not installed gives smBadScript, an unknown selector of an installed one smBadVerb.
    const ScriptCode script = ExplicitScript(inScript);
    return IsInstalled(script) ? WriteVariable(State().scripts, { script, inSelector }, inValue) : OSErr(smBadScript);
}
PX_CATCH(memFullErr)

static std::optional<SInt16>& SystemDirection()
{
    // Empty until SetSysDirection is called, which keeps "never set" apart from a direction of 0.
    static std::optional<SInt16> sDirection;
    return sDirection;
}

SInt16 GetSysDirection()
try {
    if (SystemDirection())
        return *SystemDirection();
    // Without a direction of its own, the system follows its script: any value but 0 in
    // smScriptRight counts as right to left. Once a direction has been set, a change of system
    // script no longer shows here.
    return GetScriptVariable(smSystemScript, smScriptRight) != 0 ? kRightToLeft : 0;
}
PX_CATCH(SInt16 {})

void SetSysDirection(SInt16 inDirection)
try {
    SystemDirection() = inDirection;
}
PX_CATCH()

ScriptCode Font2RealScript(SInt16 inFamily)
try {
    // IDs from 0x8000 up are negative as SInt16, so the comparisons need the unsigned value:
    // -32768 becomes 0x8000 and belongs to script (0x8000 - 0x4000) / 512 + 1 = 33.
    const auto family = static_cast<UInt16>(inFamily);
    // These two families stand for whatever fonts the system script uses, so they must be caught
    // before the test below would call them Roman.
    if (family == kSystemFamily || family == kApplicationFamily)
        return ExplicitScript(smSystemScript);
    if (family < kFirstScriptFamily || family > kLastScriptFamily)
        return smRoman;
    return (family - kFirstScriptFamily) / kFamiliesPerScript + 1;
}
PX_CATCH(ScriptCode {})

ScriptCode FontToScript(SInt16 inFamily)
try {
    const ScriptCode script = Font2RealScript(inFamily);
    // Font2RealScript can name any code up to 64, installed or not; this turns the ones without a
    // script system into the system script.
    return IsInstalled(script) ? script : ExplicitScript(smSystemScript);
}
PX_CATCH(ScriptCode {})

ScriptCode FontScript()
try {
    GrafPtr port = nullptr;
    GetPort(&port);
    return port != nullptr ? FontToScript(GetPortTextFont(port)) : ExplicitScript(smSystemScript);
}
PX_CATCH(ScriptCode {})

TextEncoding CreateTextEncoding(UInt32 inBase, UInt32 inVariant, UInt32 inFormat)
try {
    // The base fills bits 0 to 15, the variant starts at bit 16 and the format at bit 26: base
    // 0x100 with format 2 gives 0x08000100. Only the base is masked, so a variant must stay below
    // 1024 to keep out of the format.
    return (inBase & kEncodingBaseMask) | (inVariant << kEncodingVariantShift) | (inFormat << kEncodingFormatShift);
}
PX_CATCH(TextEncoding {})

UInt32 GetTextEncodingBase(TextEncoding inEncoding)
{
    return inEncoding & kEncodingBaseMask;
}

OSStatus UpgradeScriptInfoToTextEncoding(
    ScriptCode inScript, LangCode inLanguage, RegionCode, ConstStr255Param, TextEncoding* outEncoding)
try {
    ScriptCode script = ExplicitScript(inScript);
    for (const auto& [candidate, language] : kScriptLanguages) {
        // The language decides only when the caller leaves the script open. If no row has the
        // language, the code stays as given and goes to the range check below.
        if (inScript == kTextScriptDontCare && language == inLanguage)
            script = candidate;
    }
    // This checks the range only, so a script that is not installed still gets its encoding.
    if (outEncoding == nullptr || script < smRoman || (script > smUninterp && script != smUnicodeScript))
        return paramErr;
    *outEncoding = script;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RevertTextEncodingToScriptInfo(
    TextEncoding inEncoding, ScriptCode* outScript, LangCode* outLanguage, StringPtr outFontName)
try {
    const UInt32 base = GetTextEncodingBase(inEncoding);
    // These two encodings have no script code of their own and are reported as Roman, so
    // converting back does not restore them.
    const bool isRoman = base == kTextEncodingKivKeyboardGlyphs || base == kTextEncodingASCII;
    if (outScript == nullptr || (base > smUninterp && base != kTextEncodingKivUnicode && !isRoman))
        return paramErr;
    *outScript = isRoman ? ScriptCode(smRoman) : ScriptCode(base);
    StoreIfWanted(outLanguage, kTextLanguageDontCare);
    StoreCounted("", outFontName);
    return noErr;
}
PX_CATCH(memFullErr)

const SInt16* LMGetItlSysCachePtr()
try {
    // The count comes first, then the codes in the order of kInstalledScripts: 11 followed by 11
    // codes. The array is static because callers keep only a pointer to it.
    static const auto sList = [] {
        std::array<SInt16, std::size(kInstalledScripts) + 1> list {};
        list[0] = std::size(kInstalledScripts);
        std::ranges::copy(kInstalledScripts, list.begin() + 1);
        return list;
    }();
    return sList.data();
}
PX_CATCH(nullptr)

void LMSetKeyboardSwitchingState(UInt8 inState, UInt32, UInt32)
try {
    // The allowed scripts and the Unicode flags are kept by the keyboard menu, which is their only reader.
    SetScriptManagerVariable(smKeyDisableState, inState);
}
PX_CATCH()
