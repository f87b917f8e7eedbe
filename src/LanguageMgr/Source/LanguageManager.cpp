// The language manager: the process's script and region from its localisation, its 'vers' resource or the system,
// the region map built from the 'itlm' resource, the language and script maps, and the views script.

#include "LanguageMgr/Source/LanguageManager.h"

#include "LowMem/FontInput.h"
#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Plexa/ThemeText.h>

#include <Platform/Fonts.h>
#include <Platform/KyBundle.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>

#include <memory>
#include <vector>

namespace {

constexpr UInt32 kLanguagePackVersion = 0x07578000;
constexpr ScriptCode kProcessScript = -5;
constexpr LangCode kNoLanguage = 32767;
constexpr SInt16 kUnusedFont = 1;
constexpr ResType kVersionType = 'vers', kMapsType = 'itlm';
constexpr ResID kVersionID = 1, kMapsID = 0;
constexpr size_t kVersionRegionOffset = 4;
constexpr size_t kRegionDataPlace = 6 + 2 * 8; ///< The region data's offset and length, after two other sections.

struct LanguagePackGlobalsRecord {
    UInt32 version = 0;
    SInt16 systemScriptID = 0;
    SInt16 systemRegionID = 0;
    SInt16 systemFondID = 0; ///< -1 once the languages are initialised.
    SInt16 systemFondSize = 0;
    SInt16 systemAppFondID = 0;
    SInt16 systemDefaultFontSize = 0;
    SInt16 viewsFontScript = 0;
    SInt16 fillWord = 0;
    SInt32 getNewDialogRefCon = 0;
    SInt32 modalDialogRefCon = 0;
    Handle processListHandle = nullptr;
    Handle registeredAppListHandle = nullptr;
    Handle fileIdentifierListHandle = nullptr;
    SInt16 openResFileSemaphore = 0;
    SInt16 closeResFileSemaphore = 0;
    SInt16 preferencesFileRefNum = 0;
    SInt16 systemFileRefNum = 0;
    ProcPtr vGetViewsFont = nullptr;
    std::unique_ptr<LNGRegionMap> regionMapPtr;
};

std::unique_ptr<LanguagePackGlobalsRecord> languagePackGlobals;
ScriptCode gApplicationScriptCode = smRoman;
RegionCode gApplicationRegionCode = 0;

bool IsEnabled(ScriptCode inScript)
{
    return GetScriptVariable(inScript, smScriptEnabled) != 0;
}

/// A map of words: the highest code, the default, then {order, value} for each code.
SInt16 MapValue(const SInt16* inMap, SInt16 inCode, bool inDefaultBeyond)
{
    if (inMap == nullptr)
        return 0;
    if (inCode < 0 || inCode > inMap[0])
        return inDefaultBeyond ? inMap[1] : 0;
    return inMap[2 + 2 * inCode + 1];
}

OSErr CreateRegionMap(LanguagePackGlobalsRecord& ioGlobals)
{
    LMGetLangMapPtr(); // makes the platform's maps, and the resource with them
    const Handle resource = GetResource(kMapsType, kMapsID);
    if (resource == nullptr)
        return resNotFound;
    LoadResource(resource);
    if (*resource == nullptr)
        return ResError() != noErr ? ResError() : OSErr(resNotFound);
    std::optional<LNGRegionMap> map =
        RegionMapOfItlm({ reinterpret_cast<const UInt8*>(*resource), static_cast<size_t>(GetHandleSize(resource)) });
    if (!map)
        return resNotFound;
    ioGlobals.regionMapPtr = std::make_unique<LNGRegionMap>(std::move(*map));
    return noErr;
}

/// The region code of the application's 'vers' resource, 0 without one.
RegionCode VersionRegion()
{
    const Handle version = Get1Resource(kVersionType, kVersionID);
    if (version == nullptr)
        return 0;
    LoadResource(version);
    BigEndianReader reader(*version, GetHandleSize(version));
    reader.Seek(kVersionRegionOffset);
    const auto region = reader.Read<RegionCode>();
    ReleaseResource(version);
    return reader.Ok() ? region : 0;
}

void LNGInitLanguages(LanguagePackGlobalsRecord& ioGlobals)
{
    if (ioGlobals.systemFondID == 0) {
        ioGlobals.systemFondID = -1;
        ioGlobals.systemScriptID = static_cast<SInt16>(GetScriptManagerVariable(smSysScript));
        ioGlobals.systemRegionID = static_cast<SInt16>(GetScriptManagerVariable(smRegionCode));
        gApplicationScriptCode = ioGlobals.systemScriptID;
        gApplicationRegionCode = ioGlobals.systemRegionID;
    }
    SInt32 language = -1, region = -1;
    _KyBundleGetLanguageAndRegionCodes(&language, &region);
    if (language >= 0 && region >= 0 && KyBundleGetMainBundle() != nullptr) {
        gApplicationScriptCode = LNGLanguageToScript(static_cast<LangCode>(language));
        gApplicationRegionCode = static_cast<RegionCode>(region);
        return;
    }
    const RegionCode versionRegion = VersionRegion();
    if (versionRegion == 0)
        return;
    const LangCode versionLanguage = LNGRegionToLanguage(versionRegion);
    if (versionLanguage == kNoLanguage)
        return;
    const ScriptCode script = LNGLanguageToScript(versionLanguage);
    if (script != ioGlobals.systemScriptID && IsEnabled(script)) {
        gApplicationScriptCode = script;
        gApplicationRegionCode = versionRegion;
    }
}

LanguagePackGlobalsRecord* GetLanguageMgrGlobals()
{
    if (languagePackGlobals == nullptr) {
        languagePackGlobals = std::make_unique<LanguagePackGlobalsRecord>();
        languagePackGlobals->version = kLanguagePackVersion;
        languagePackGlobals->systemScriptID = static_cast<SInt16>(GetScriptManagerVariable(smSysScript));
        LNGInitLanguages(*languagePackGlobals);
        LNGSetSystemFont(kProcessScript, nullptr);
    }
    return languagePackGlobals.get();
}

void SaveSystemFont(LNGSysFontState& outState)
{
    outState = { kLNGSysFontStateValid, LMGetSysFontFam(), LMGetSysFontSize(), GetSysDirection(), LMGetApFontID(),
        LMGetFMDefaultSize() };
}

}

std::optional<LNGRegionMap> RegionMapOfItlm(ByteSpan inItlm)
{
    BigEndianReader reader(inItlm);
    reader.Seek(kRegionDataPlace);
    const UInt32 offset = reader.Read<UInt32>();
    const UInt32 length = reader.Read<UInt32>();
    reader.Seek(offset);
    BigEndianReader region(reader.ReadBytes(length));
    const SInt16 maxCode = region.Read<SInt16>();
    const SInt16 defaultCode = region.Read<SInt16>();
    const SInt16 count = region.Read<SInt16>();
    if (!region.Ok() || maxCode < 0 || count < 0 || !region.Holds(count, 2 * sizeof(SInt16)))
        return std::nullopt;
    LNGRegionMap map { maxCode, defaultCode, std::vector<LangCode>(static_cast<size_t>(maxCode) + 1, defaultCode) };
    for (SInt16 i = 0; i < count; ++i) {
        const SInt16 regionCode = region.Read<SInt16>();
        const SInt16 language = region.Read<SInt16>();
        if (PX_CHECK_AS(0 <= regionCode && regionCode <= maxCode, "0 <= regionCode && regionCode <= maxRegionCode",
                "CreateRegionMap_RegionOutOfRange"))
            map.langCode[regionCode] = language;
    }
    return map;
}

OSErr LNGSetSystemFont(ScriptCode inScript, LNGSysFontState* outSaveState)
{
    if (outSaveState != nullptr)
        outSaveState->valid = 0;
    ScriptCode script = inScript;
    if (script == kProcessScript)
        script = gApplicationScriptCode;
    else if (script == smSystemScript)
        return noErr;
    else if (script < 0)
        return paramErr;
    if (script == GetScriptManagerVariable(smSysScript))
        return noErr;
    if (!IsEnabled(script))
        return paramErr;
    if (outSaveState != nullptr)
        SaveSystemFont(*outSaveState);
    const SInt32 system = GetScriptVariable(script, smScriptSysFondSize);
    const SInt32 application = GetScriptVariable(script, smScriptAppFondSize);
    LMSetSysFontFam(HighHalf(static_cast<UInt32>(system)));
    LMSetSysFontSize(LowHalf(static_cast<UInt32>(system)));
    // A script's default justification is always left to right here.
    SetSysDirection(0);
    LMSetApFontID(HighHalf(static_cast<UInt32>(application)));
    LMSetFMDefaultSize(static_cast<SInt16>(application & 0xFF));
    FMInput input;
    LMGetCurFMInput(&input);
    input.family = -1;
    LMSetCurFMInput(&input);
    return noErr;
}

OSErr LNGTermLanguages()
{
    return noErr;
}

OSErr LNGGetProcessScript(const ProcessSerialNumber* inProcess, ScriptCode* outScript, RegionCode* outRegion)
try {
    PX_REQUIRE_AS(inProcess == nullptr, "LNGGetProcessScript does not take a process serial number",
        "LNGGetProcessScript_PSNNotNULL", paramErr);
    PX_REQUIRE_AS(
        GetLanguageMgrGlobals() != nullptr, "globals != NULL", "LNGGetProcessScript_LangGlobalNULL", memFullErr);
    StoreIfWanted(outScript, gApplicationScriptCode);
    StoreIfWanted(outRegion, gApplicationRegionCode);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr LNGGetProcessRegion(RegionCode* outRegion)
try {
    PX_REQUIRE_AS(outRegion != nullptr, "region != NULL", "LNGGetProcessRegion_NULL", paramErr);
    PX_REQUIRE_AS(
        GetLanguageMgrGlobals() != nullptr, "globals != NULL", "LNGGetProcessRegion_LangGlobalNULL", memFullErr);
    *outRegion = gApplicationRegionCode;
    return noErr;
}
PX_CATCH(memFullErr)

OSErr LNGGetProcessLanguage(ScriptCode* outScript, LangCode* outLanguage)
try {
    RegionCode region = 0;
    const OSErr status = LNGGetProcessRegion(&region);
    if (status != noErr)
        return status;
    const LangCode language = LNGRegionToLanguage(region);
    StoreIfWanted(outLanguage, language);
    StoreIfWanted(outScript, LNGLanguageToScript(language));
    return noErr;
}
PX_CATCH(memFullErr)

LangCode LNGRegionToLanguage(RegionCode inRegion)
try {
    LanguagePackGlobalsRecord* globals = GetLanguageMgrGlobals();
    if (globals == nullptr)
        return 0;
    if (globals->regionMapPtr == nullptr && CreateRegionMap(*globals) != noErr)
        return 0;
    const LNGRegionMap& map = *globals->regionMapPtr;
    if (inRegion < 0 || inRegion > map.maxCode)
        return map.defaultCode;
    return map.langCode[inRegion];
}
PX_CATCH(LangCode {})

ScriptCode LNGRegionToScript(RegionCode inRegion)
try {
    return LNGLanguageToScript(LNGRegionToLanguage(inRegion));
}
PX_CATCH(ScriptCode {})

ScriptCode LNGLanguageToScript(LangCode inLanguage)
try {
    return MapValue(LMGetLangMapPtr(), inLanguage, true);
}
PX_CATCH(ScriptCode {})

LangCode LNGGetDefaultLanguage(ScriptCode inScript)
try {
    return MapValue(LMGetScriptMapPtr(), inScript, false);
}
PX_CATCH(LangCode {})

ScriptCode LNGGetViewsScript()
try {
    const auto systemScript = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    LanguagePackGlobalsRecord* globals = GetLanguageMgrGlobals();
    if (globals == nullptr)
        return systemScript;
    const auto firstFont = static_cast<SInt16>(GetScriptVariable(systemScript, smScriptAppFond));
    SInt16 font = firstFont;
    Str255 name {};
    SInt16 size = 0;
    if (GetViewsFont(systemScript, name, &size) == noErr) {
        GetFNum(name, &font);
        if (font == kUnusedFont || !IsEnabled(Font2RealScript(font)))
            font = firstFont;
    }
    globals->viewsFontScript = FontToScript(font);
    return globals->viewsFontScript;
}
PX_CATCH(ScriptCode {})
