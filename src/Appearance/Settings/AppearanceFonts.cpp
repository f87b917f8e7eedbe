// The system's fonts for each script, and the smoothing of port text.

#include "Appearance/Settings/AppearanceRuntime.h"

#include "LowMem/FontInput.h"
#include "Menus/Source/MenuCaches.h"
#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingGeneration.h"

#include <Platform/Fonts.h>
#include <Platform/KyPreferences.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Platform/Velmora.h>
#include <Plexa/MenuBar.h>
#include <Plexa/ThemeText.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

namespace {

// Sets the theme fonts of each script and the smoothing of text. InitAppearanceFonts stores
// fallback fonts taken from the script variables, then lets the font resources replace them by way
// of SetDefaultThemeFont. InternalSetFont is the common path for a change: it stores the font
// first, and then saves and announces it as the FontChange asks. The public getters read the fonts
// back through GetThemeFont, while the public font setters are not implemented. The public
// smoothing calls run INIT_Appearance first, so that the start-up default cannot later replace
// what they set.
enum : OSType {
    kSystemFontPreference = 'sysf',
    kSmallSystemFontPreference = 'smsf',
    kViewsFontPreference = 'vfnt',
    kViewsFontSizePreference = 'vfsz',
    kSmoothingPreference = 'smoo',
    kSmoothingSizePreference = 'smos',
};

constexpr SInt16 kSmallSystemFontSize = 11;

/// Whether the fonts have been set up, which is done once for the process.
bool gFontsMade = false;

ScriptCode SystemScript()
{
    return static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
}

// Answers 0 for a name that is not installed, which the callers take to mean that there is no such
// font.
SInt16 FamilyOf(const FontEntry& inEntry)
{
    SInt16 family = 0;
    GetFNum(inEntry.fontName, &family);
    return family;
}

// Stores the value's bytes just as they lie in memory, so Value must be plain data without
// pointers. A failure is reported but not returned.
template<typename Value>
void SavePreference(OSType inTag, SInt32 inID, const Value& inValue)
{
    PX_VERIFY(SetAppearancePref(kAppearancePrefsGeneral, inTag, inID, sizeof(inValue), &inValue));
}

/// The appearance's fonts are kept in the platform's table of theme fonts, so that the theme font lookup, and with it
/// every public getter, answers the fonts that were set.
OSStatus SetScriptFont(ThemeFontID inFont, ScriptCode inScript, const FontEntry& inEntry)
{
    return PX_VERIFY(OstrelSetSkFontForScript(
        inFont, inScript, inEntry.fontName, inEntry.fontSize, static_cast<Style>(inEntry.fontStyle)));
}

void SetSystemFontForProcess(SInt16 inFamily, SInt16 inSize)
{
    // The process's system font stays within its present script; a family of another script
    // changes nothing here.
    if (FontToScript(inFamily) != FontToScript(LMGetSysFontFam()))
        return;
    LMSetSysFontFam(inFamily);
    LMSetSysFontSize(inSize);
    FMInput input {};
    LMGetCurFMInput(&input);
    // A family and size of -1 match no real request, so the next font lookup cannot take the old
    // result for its own.
    input.family = input.size = -1;
    LMSetCurFMInput(&input);
    InvalMenuBar();
    CalcMenuBar();
}

/// memFullErr where the font could not be kept; a family that is not installed changes nothing.
OSStatus InternalSetSystemFont(const FontEntry& inEntry, ScriptCode inScript, bool inRefreshScreen)
{
    const ScriptCode script = inScript == smSystemScript ? SystemScript() : inScript;
    const SInt16 family = FamilyOf(inEntry);
    if (!PX_CHECK(family != 0))
        return noErr;
    FontEntry entry = inEntry;
    // The default is filled in before the entry is stored, so the table and the script variable
    // hold the same size.
    if (entry.fontSize == 0)
        entry.fontSize = kSystemFontSize;
    PX_PROPAGATE(SetScriptFont(kThemeSystemFont, script, entry));
    // The script system keeps the font in its variables too. The international values hold no system font or size:
    // their table refuses those keys with paramErr, so they are not written there.
    PX_VERIFY(SetScriptVariable(script, smScriptSysFond, family));
    // The family goes in the high half and the size in the low: family 3 at size 12 makes
    // 0x0003000C.
    PX_VERIFY(SetScriptVariable(script, smScriptSysFondSize, static_cast<SInt32>(PackHalves(family, entry.fontSize))));
    // The process's system font and its menus follow the system script alone, so a font for
    // another script is finished here.
    if (script != SystemScript())
        return noErr;
    SetSystemFontForProcess(family, entry.fontSize);
    if (inRefreshScreen) {
        InvalidateAllMenuSizes();
        InvalidateAllCachedMenuPixels();
    }
    return noErr;
}

/// Each resource is a list for the script that its id names, of which the first font is used. False where memory
/// kept a font from being kept.
bool SetDefaultThemeFont(ThemeFontID inFont, ResType inType)
{
    bool whole = true;
    // Resource indexes start at 1.
    for (const SInt16 index : Through<SInt16>(1, CountResources(inType))) {
        const Handle table = GetIndResource(inType, index);
        if (table == nullptr)
            continue;
        ResID script = 0;
        // The resource's id serves as the script code.
        GetResInfo(table, &script, nullptr, nullptr);
        BigEndianReader reader(*table, GetHandleSize(table));
        const auto count = reader.Read<SInt16>();
        // Braces evaluate from left to right, so the size is read before the style, as they lie in
        // the resource after the count.
        FontEntry entry { reader.Read<SInt16>(), reader.Read<SInt16>() };
        reader.ReadCountedString(entry.fontName);
        // An empty list, a resource that is cut short or a font that is not installed is passed
        // over, and the fallback stays. The call stands before "&& whole" so that it still runs
        // after an earlier failure.
        if (count > 0 && reader.Ok() && FamilyOf(entry) != 0)
            whole = InternalSetFont(inFont, entry, script, {}) != memFullErr && whole;
    }
    return whole;
}

void ToolboxListenerProc(ToolboxMessage inMessage, void*, void*)
{
    if (inMessage != kToolboxMessageFontPreferencesChanged)
        return;
    KyPreferencesSynchronize(kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    // Sends the event to the current process alone, not to every client.
    NotifyThisClient(kOvViewsFontChanged);
}

}

OSStatus InitAppearanceFonts()
{
    if (gFontsMade)
        return noErr;
    bool whole = true;
    // Where the system script is Roman, both rounds store the same values.
    for (const ScriptCode script : { SystemScript(), ScriptCode(smRoman) }) {
        FontEntry entry {};
        // One family, from the high half of the script's small font variable, serves all three
        // fallbacks; they differ in size and style.
        GetFontName(HighHalf(GetScriptVariable(script, smScriptSmallFondSize)), entry.fontName);
        const auto store = [&](ThemeFontID inFont, SInt16 inSize, SInt16 inStyle) {
            entry.fontSize = inSize;
            entry.fontStyle = inStyle;
            // The font is stored before whole is tested, so one failure does not leave out the
            // fonts after it.
            whole = SetScriptFont(inFont, script, entry) != memFullErr && whole;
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
    // Runs after the fallbacks, since the later store for the same font and script wins.
    // kThemeSystemFont has no fallback above and comes from its resource alone.
    for (const auto& [font, type] : kFontTables)
        whole = SetDefaultThemeFont(font, type) && whole;
    // Fonts that memory cut short, or a change of them left unheard, are set up whole by the next start.
    const OSStatus listening =
        RegisterSystemToolboxListener(ToolboxListenerProc, kToolboxMessageFontPreferencesChanged, nullptr);
    gFontsMade = whole && listening == noErr;
    // A listener that could not be registered outranks fonts that memory cut short.
    return listening != noErr ? listening : whole ? OSStatus(noErr) : memFullErr;
}

OSStatus InternalSetFont(ThemeFontID inFont, const FontEntry& inEntry, ScriptCode inScript, FontChange inChange)
{
    // Indexed by the theme font ID, so the rows must stay in the order of those constants. The row
    // of zeros is for a font with neither a preference nor a notification.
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
    // An error returns here, before anything is saved or announced.
    PX_PROPAGATE(inFont == kThemeSystemFont ? InternalSetSystemFont(inEntry, inScript, inChange.refreshScreen)
                                            : SetScriptFont(inFont, inScript, inEntry));
    NoteDrawingChanged();

    const auto [preference, notification] = kTags[inFont];
    // The name is saved as a Pascal string with its length byte: "Geneva" takes 7 bytes.
    if (inChange.saveToPrefs && preference != 0)
        PX_VERIFY(SetAppearancePref(
            kAppearancePrefsGeneral, preference, inScript, inEntry.fontName[0] + 1, inEntry.fontName));
    if (inChange.saveToPrefs && inFont == kThemeViewsFont)
        SavePreference(kViewsFontSizePreference, inScript, inEntry.fontSize);
    // Other processes are told first, then the listeners of the toolbox message. Fonts of other
    // scripts are not announced.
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
    // A minimum of 0 keeps the present size, which the call writes into size. Otherwise 11 to 24
    // is accepted: 12 passes, while 10 and 25 answer paramErr.
    if (inMinSize == 0)
        IsAntiAliasedTextEnabled(&size);
    else if (inMinSize < kLeastMinimum || inMinSize > kGreatestMinimum)
        return paramErr;
    return SetAntiAliasedTextEnabled(inEnable, size);
}

OSStatus SetThemeFontSmoothing(Boolean inEnable, UInt16 inMinSize, Boolean inRefreshScreen)
try {
    // The first call turns smoothing on at the default size; if it came after the next line it
    // would undo the caller's choice.
    INIT_Appearance();
    PX_VERIFY(SetThemeFontSmoothingInternal(inEnable, inMinSize));
    SavePreference(kSmoothingPreference, 0, inEnable);
    SavePreference(kSmoothingSizePreference, 0, inMinSize);
    if (inRefreshScreen) {
        PaintBehind(nullptr, GetGrayRgn());
        // The grey region leaves out the menu bar, so painting the windows does not redraw it.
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
    // This call also fills in size, so it must come before the next line stores it.
    StoreIfWanted(outEnabled, IsAntiAliasedTextEnabled(&size));
    StoreIfWanted(outMinSize, static_cast<UInt16>(size));
    return noErr;
}
PX_CATCH(memFullErr)
