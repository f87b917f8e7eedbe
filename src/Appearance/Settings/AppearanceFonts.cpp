// The system's fonts for each script, and the smoothing of port text.

#include "Appearance/Settings/AppearanceRuntime.h"

#include "LowMem/FontInput.h"
#include "Menus/Source/MenuCaches.h"
#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/DrawingGeneration.h"

#include <Platform/Fonts.h>
#include <Platform/KyPreferences.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Plexa/MenuBar.h>
#include <Plexa/ThemeText.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <map>

namespace {

enum : OSType {
    kSystemFontPreference = 'sysf',
    kSmallSystemFontPreference = 'smsf',
    kViewsFontPreference = 'vfnt',
    kViewsFontSizePreference = 'vfsz',
    kSmoothingPreference = 'smoo',
    kSmoothingSizePreference = 'smos',
};

constexpr SInt16 kSmallSystemFontSize = 11;

/// The fonts other than the system font, which the script system keeps.
std::map<std::pair<ThemeFontID, ScriptCode>, FontEntry> gScriptFonts;

ScriptCode SystemScript()
{
    return static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
}

SInt16 FamilyOf(const FontEntry& inEntry)
{
    SInt16 family = 0;
    GetFNum(inEntry.fontName, &family);
    return family;
}

template<typename Value>
void SavePreference(OSType inTag, SInt32 inID, const Value& inValue)
{
    PX_VERIFY(SetAppearancePref(kAppearancePrefsGeneral, inTag, inID, sizeof(inValue), &inValue));
}

void SetSystemFontForProcess(SInt16 inFamily, SInt16 inSize)
{
    if (FontToScript(inFamily) != FontToScript(LMGetSysFontFam()))
        return;
    LMSetSysFontFam(inFamily);
    LMSetSysFontSize(inSize);
    FMInput input {};
    LMGetCurFMInput(&input);
    input.family = input.size = -1;
    LMSetCurFMInput(&input);
    InvalMenuBar();
    CalcMenuBar();
}

void InternalSetSystemFont(const FontEntry& inEntry, ScriptCode inScript, bool inRefreshScreen)
{
    const ScriptCode script = inScript == smSystemScript ? SystemScript() : inScript;
    const SInt16 family = FamilyOf(inEntry);
    if (!PX_CHECK(family != 0))
        return;
    const SInt16 size = inEntry.fontSize != 0 ? inEntry.fontSize : SInt16(kSystemFontSize);
    PX_VERIFY(SetScriptVariable(script, smScriptSysFond, family));
    PX_VERIFY(SetScriptVariable(script, smScriptSysFondSize, static_cast<SInt32>(PackHalves(family, size))));
    // The script variables are where the system font of a script is read. The international values hold no system
    // font or size: their table refuses those keys with paramErr, so they are not written there.
    if (script != SystemScript())
        return;
    SetSystemFontForProcess(family, size);
    if (inRefreshScreen) {
        InvalidateAllMenuSizes();
        InvalidateAllCachedMenuPixels();
    }
}

/// Each resource is a list for the script that its id names, of which the first font is used.
void SetDefaultThemeFont(ThemeFontID inFont, ResType inType)
{
    for (const SInt16 index : Through<SInt16>(1, CountResources(inType))) {
        const Handle table = GetIndResource(inType, index);
        if (table == nullptr)
            continue;
        ResID script = 0;
        GetResInfo(table, &script, nullptr, nullptr);
        BigEndianReader reader(*table, GetHandleSize(table));
        const auto count = reader.Read<SInt16>();
        FontEntry entry { reader.Read<SInt16>(), reader.Read<SInt16>() };
        reader.ReadCountedString(entry.fontName);
        if (count > 0 && reader.Ok() && FamilyOf(entry) != 0)
            InternalSetFont(inFont, entry, script, {});
    }
}

void ToolboxListenerProc(ToolboxMessage inMessage, void*, void*)
{
    if (inMessage != kToolboxMessageFontPreferencesChanged)
        return;
    KyPreferencesSynchronize(kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    NotifyThisClient(kOvViewsFontChanged);
}

}

OSStatus InitAppearanceFonts()
{
    if (!gScriptFonts.empty())
        return noErr;
    // Left half made, the fonts would never be set up again, nor their change heard.
    ScopeExit unmade([] { gScriptFonts.clear(); });
    for (const ScriptCode script : { SystemScript(), ScriptCode(smRoman) }) {
        const auto store = [=](ThemeFontID inFont, SInt16 inSize, SInt16 inStyle) {
            FontEntry& entry = gScriptFonts[{ inFont, script }] = { inSize, inStyle };
            GetFontName(HighHalf(GetScriptVariable(script, smScriptSmallFondSize)), entry.fontName);
        };
        store(kThemeSmallSystemFont, kSmallSystemFontSize, kFacePlain);
        store(kThemeViewsFont, kSystemFontSize, kFacePlain);
        store(kThemeSmallEmphasizedSystemFont, kSmallSystemFontSize, kFaceBold);
    }

    constexpr std::pair<ThemeFontID, ResType> kFontTables[] = {
        { kThemeSystemFont, 'sfn#' },
        { kThemeSmallSystemFont, 'sfs#' },
        { kThemeSmallEmphasizedSystemFont, 'sfe#' },
        { kThemeViewsFont, 'vfnt' },
    };
    for (const auto& [font, type] : kFontTables)
        SetDefaultThemeFont(font, type);
    const OSStatus listening =
        RegisterSystemToolboxListener(ToolboxListenerProc, kToolboxMessageFontPreferencesChanged, nullptr);
    if (listening == noErr)
        unmade.Dismiss();
    return listening;
}

OSStatus InternalSetFont(ThemeFontID inFont, const FontEntry& inEntry, ScriptCode inScript, FontChange inChange)
{
    constexpr struct {
        OSType preference;
        OSType notification;
    } kTags[] = {
        { kSystemFontPreference, kOvSystemFontChanged },
        { kSmallSystemFontPreference, kOvSmallSystemFontChanged },
        { 0, 0 },
        { kViewsFontPreference, kOvViewsFontChanged },
    };
    if (inFont >= std::size(kTags))
        return paramErr;
    if (inFont == kThemeSystemFont)
        InternalSetSystemFont(inEntry, inScript, inChange.refreshScreen);
    else
        gScriptFonts[{ inFont, inScript }] = inEntry;
    NoteDrawingChanged();

    const auto [preference, notification] = kTags[inFont];
    if (inChange.saveToPrefs && preference != 0)
        PX_VERIFY(SetAppearancePref(
            kAppearancePrefsGeneral, preference, inScript, inEntry.fontName[0] + 1, inEntry.fontName));
    if (inChange.saveToPrefs && inFont == kThemeViewsFont)
        SavePreference(kViewsFontSizePreference, inScript, inEntry.fontSize);
    if (inChange.broadcast && notification != 0 && inScript == SystemScript()) {
        NotifyAllClients(notification);
        BroadcastToolboxMessage(notification, nullptr);
    }
    return noErr;
}

OSStatus GetSystemFont(ScriptCode inScript, Str255 outName)
try {
    PX_REQUIRE(outName != NULL, "GetSystemFont_NilStringPtrPassed", paramErr);
    return GetThemeFont(kThemeSystemFont, inScript, outName, nullptr, nullptr);
}
PX_CATCH(memFullErr)

OSStatus GetSmallSystemFont(ScriptCode inScript, Str255 outName)
try {
    PX_REQUIRE(outName != NULL, "GetSystemFont_NilStringPtrPassed", paramErr);
    return GetThemeFont(kThemeSmallSystemFont, inScript, outName, nullptr, nullptr);
}
PX_CATCH(memFullErr)

OSStatus GetViewsFont(ScriptCode inScript, Str255 outName, SInt16* outSize)
try {
    PX_REQUIRE(outName != NULL, "GetSystemFont_NilStringPtrPassed", paramErr);
    PX_REQUIRE(outSize != NULL, "GetSystemFont_NilSizePtrPassed", paramErr);
    return GetThemeFont(kThemeViewsFont, inScript, outName, outSize, nullptr);
}
PX_CATCH(memFullErr)

OSStatus SetSystemFont(ScriptCode, ConstStr255Param, Boolean)
{
    return unimpErr;
}

OSStatus SetSmallSystemFont(ScriptCode, ConstStr255Param, Boolean)
{
    return unimpErr;
}

OSStatus SetViewsFont(ScriptCode, ConstStr255Param, SInt16, Boolean)
{
    return unimpErr;
}

OSStatus SetThemeFontSmoothingInternal(bool inEnable, UInt16 inMinSize)
{
    constexpr UInt16 kLeastMinimum = 11;
    constexpr UInt16 kGreatestMinimum = 24;
    auto size = static_cast<SInt16>(inMinSize);
    if (inMinSize == 0)
        IsAntiAliasedTextEnabled(&size);
    else if (inMinSize < kLeastMinimum || inMinSize > kGreatestMinimum)
        return paramErr;
    return SetAntiAliasedTextEnabled(inEnable, size);
}

OSStatus SetThemeFontSmoothing(Boolean inEnable, UInt16 inMinSize, Boolean inRefreshScreen)
try {
    INIT_Appearance();
    PX_VERIFY(SetThemeFontSmoothingInternal(inEnable, inMinSize));
    SavePreference(kSmoothingPreference, 0, inEnable);
    SavePreference(kSmoothingSizePreference, 0, inMinSize);
    if (inRefreshScreen) {
        PaintBehind(nullptr, GetGrayRgn());
        DrawMenuBar();
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeFontSmoothing(Boolean* outEnabled, UInt16* outMinSize)
try {
    if (outEnabled == nullptr && outMinSize == nullptr)
        return paramErr;
    INIT_Appearance();
    SInt16 size = 0;
    StoreIfWanted(outEnabled, IsAntiAliasedTextEnabled(&size));
    StoreIfWanted(outMinSize, static_cast<UInt16>(size));
    return noErr;
}
PX_CATCH(memFullErr)
