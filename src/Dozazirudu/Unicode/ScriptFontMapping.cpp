// The script font map: the theme's fonts by script, merged with the application's font defaults.

#include "Dozazirudu/Unicode/ScriptFontMapping.h"

#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/Fonts.h>
#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>
#include <Plexa/ThemeText.h>

// Keeps an ordered array of font descriptions keyed by text encoding and answers questions about
// the font and size of a script. InitScriptMappings fills the shared encoding table first, since
// building a map from the theme and looking up a script both read it. A lookup runs from
// SearchScript, which resolves the special script codes, through MapScriptToEncoding to
// FindEncoding, where the first match wins. A map starts from the theme's fonts or as a copy of
// another map, and AddFontDescriptions then updates the entry found or appends.
CScriptFontMappingArray* gFontMappings = nullptr;
TextEncoding CScriptFontMappingArray::fScriptMappings[kMappedScripts] {};

namespace {

constexpr SInt16 kLastScript = 31;
constexpr LangCode kAnyLanguage = -128;
constexpr RegionCode kAnyRegion = -128;
constexpr TextEncoding kUnicodeDefaultEncoding = 256;
constexpr UInt32 kEncodingBaseMask = 0xFFFF;
constexpr int kFixedShift = 16;

bool IsEnabled(SInt16 inScript)
{
    return GetScriptVariable(inScript, smScriptEnabled) != 0;
}

/// The search code of a script: -1 the system script, -2 the script of the current port's font.
SInt16 SearchScript(SInt16 inScript)
{
    const SInt16 system = SInt16(GetScriptManagerVariable(smSysScript));
    if (inScript == smSystemScript)
        return system;
    if (inScript == smCurrentScript)
        return GetCurrentPortScript();
    // Caps from above only. A negative number other than the two special codes passes through and
    // is raised to 0 by the clamp in MapScriptToEncoding.
    return std::min<SInt16>(inScript, smUnicodeScript);
}

/// A theme font of a script as a font number, size and style; the script's own font variables when the theme has
/// none. Each output is written only when it is wanted.
void GetThemeFontInfo(ThemeFontID theThemeID, SInt16 iScript, SInt16* oFontID, SInt16* oFontSize, Style* oStyle)
try {
    Str255 name {};
    SInt16 size = 0;
    Style style = 0;
    SInt16 font = 0;
    if (GetThemeFont(theThemeID, iScript, name, &size, &style) == noErr) {
        GetFNum(name, &font);
    } else {
        const SInt16 variable = theThemeID == kThemeSystemFont ? smScriptSysFondSize : smScriptAppFondSize;
        // The variable packs the font number in the high half and the size in the low half:
        // 0x0003000C gives font 3 at size 12.
        const UInt32 fontAndSize = GetScriptVariable(iScript, variable);
        font = SInt16(fontAndSize >> kFixedShift);
        size = SInt16(fontAndSize & kEncodingBaseMask);
        style = 0;
    }
    if (oFontID != nullptr)
        *oFontID = font;
    if (oFontSize != nullptr)
        *oFontSize = size;
    if (oStyle != nullptr)
        *oStyle = style;
}
PX_CATCH()

}

CScriptFontMappingArray::~CScriptFontMappingArray()
{
    Free();
}

void CScriptFontMappingArray::InitScriptMappings()
{
    for (SInt16 script = 0; script <= kLastScript; ++script) {
        const OSStatus status =
            UpgradeScriptInfoToTextEncoding(script, kAnyLanguage, kAnyRegion, nullptr, &fScriptMappings[script]);
        PX_CHECK_AS(status == noErr, "status == noErr");
    }
    fScriptMappings[kUnicodeEntry] = kUnicodeDefaultEncoding;
}

TextEncoding CScriptFontMappingArray::MapScriptToEncoding(SInt16 script)
{
    // Any number finds a slot: 7 stays 7, 126 becomes 32, the Unicode entry, and -5 becomes 0.
    return fScriptMappings[std::clamp<SInt16>(script, 0, kUnicodeEntry)];
}

OSStatus CScriptFontMappingArray::IScriptFontMappingArray(Boolean iSystemClient)
{
    // This is the script manager's count, not the number of descriptions: the Unicode entry
    // appended below comes on top of it.
    fInstalledScriptCount = GetScriptManagerVariable(smEnabled);
    IArray(sizeof(RUVKivOSPreferredFontDescription), SInt16(std::max<UInt32>(fInstalledScriptCount, 1)));
    const ThemeFontID themeFont = iSystemClient ? kThemeSystemFont : kThemeViewsFont;
    const auto append = [&](SInt16 inScript, TextEncoding inEncoding) {
        SInt16 font = 0;
        SInt16 size = 0;
        GetThemeFontInfo(themeFont, inScript, &font, &size, nullptr);
        // Sizes are stored as 16.16 fixed values, so 12 points become 0x000C0000.
        // FindSkFontSizeForScript shifts them back.
        const RUVKivOSPreferredFontDescription description { font, Fixed(size) << kFixedShift, inEncoding, 0 };
        return InsertElements(1, &description, -1) != nullptr ? noErr : OSStatus(memFullErr);
    };
    for (SInt16 script = 0; script <= kLastScript; ++script) {
        if (IsEnabled(script))
            PX_TRY(append(script, MapScriptToEncoding(script)), "IScriptFontMappingArray_NoMemory");
    }
    PX_TRY(append(smUnicodeScript, fScriptMappings[kUnicodeEntry]), "IScriptFontMappingArray_NoMemory");
    return noErr;
}

OSStatus CScriptFontMappingArray::IScriptFontMappingArray(CScriptFontMappingArray* fontDefaults)
{
    const SInt32 count = fontDefaults->CountElements();
    IArray(sizeof(RUVKivOSPreferredFontDescription), SInt16(std::max<SInt32>(count, 1)));
    OSStatus err = Reserve(count);
    if (err == noErr && count > 0) {
        // The source array stays locked while its storage is read, and is unlocked whether or not
        // the replacement succeeded.
        err = ReplaceElements(CountElements(), count, 0, fontDefaults->LockArray(false));
        fontDefaults->UnlockArray();
    }
    PX_CHECK(err == noErr);
    // In a copied map this counts every description of the source, its Unicode entry included.
    fInstalledScriptCount = count;
    return err;
}

RUVKivOSPreferredFontDescription& CScriptFontMappingArray::DescriptionAt(SInt32 inIndex) const
{
    return *static_cast<RUVKivOSPreferredFontDescription*>(GetElementPtr(inIndex));
}

SInt32 CScriptFontMappingArray::FindEncoding(TextEncoding inEncoding) const
{
    for (SInt32 index = 0; index < CountElements(); ++index) {
        const TextEncoding encoding = DescriptionAt(index).encoding;
        // A stored encoding also matches by its low 16 bits alone, but not the other way round:
        // stored 0x00020001 serves a request for 1, while a request for 0x00020001 passes over a
        // stored 1.
        if (encoding == inEncoding || (encoding & kEncodingBaseMask) == inEncoding)
            return index;
    }
    return -1;
}

SInt32 CScriptFontMappingArray::FindDescription(SInt16 iScript) const
{
    return FindEncoding(MapScriptToEncoding(SearchScript(iScript)));
}

RUVKivOSPreferredFontDescription* CScriptFontMappingArray::FindPreferredFontDescriptionForScript(
    SInt16 iScript, RUVKivOSPreferredFontDescription* oDescription)
{
    PX_REQUIRE(oDescription != NULL, "NULL_Description_Ptr", static_cast<RUVKivOSPreferredFontDescription*>(nullptr));
    if (const SInt32 index = FindDescription(iScript); index >= 0)
        *oDescription = DescriptionAt(index);
    return oDescription;
}

SInt16 CScriptFontMappingArray::FindSkFontForScript(SInt16 iScript)
{
    const SInt32 index = FindDescription(iScript);
    return index >= 0 ? SInt16(DescriptionAt(index).fontID & kEncodingBaseMask) : 0;
}

SInt16 CScriptFontMappingArray::FindSkFontSizeForScript(SInt16 iScript)
{
    const SInt32 index = FindDescription(iScript);
    // Drops the fraction: a stored 0x000C8000, 12.5 points, is reported as 12.
    return index >= 0 ? SInt16(DescriptionAt(index).pointSize >> kFixedShift) : 0;
}

OSStatus CScriptFontMappingArray::AddFontDescriptions(
    const RUVKivOSPreferredFontDescription* iFontDescriptions, ItemCount iCountDescriptions)
{
    bool converting = true;
    for (ItemCount given = 0; iFontDescriptions != nullptr && given < iCountDescriptions && converting; ++given) {
        const RUVKivOSPreferredFontDescription& description = iFontDescriptions[given];
        const SInt32 found = FindEncoding(description.encoding);
        if (found < 0) {
            // A new encoding is stored exactly as given; the theme's font and size are filled in
            // only for an encoding already served.
            InsertElements(1, &description, -1);
            continue;
        }
        ScriptCode script = 0;
        if (description.encoding != smUnicodeScript) {
            converting = RevertTextEncodingToScriptInfo(description.encoding, &script, nullptr, nullptr) == noErr;
            // A script that cannot be derived or is not enabled falls back to script 0, so the
            // theme is still asked for a usable script.
            if (!converting || !IsEnabled(script))
                script = 0;
        }
        SInt16 themeFont = 0;
        SInt16 themeSize = 0;
        GetThemeFontInfo(description.fontID == 0 ? kThemeSystemFont : kThemeApplicationFont, script, &themeFont,
            &themeSize, nullptr);
        RUVKivOSPreferredFontDescription& entry = DescriptionAt(found);
        // Font numbers 0, 1 and -1 ask for the theme's font: 0 gets the system font, the other two
        // the application font. With font 1 and size 0 the entry takes both font and size from the
        // theme; font 5 at 9 points is stored unchanged.
        const bool takesTheme = description.fontID == 0 || description.fontID == 1 || description.fontID == -1;
        entry.fontID = takesTheme ? themeFont : description.fontID;
        // Only the whole part of the size is tested, so half a point counts as no size and takes
        // the theme's.
        entry.pointSize =
            (description.pointSize >> kFixedShift) > 0 ? description.pointSize : Fixed(themeSize) << kFixedShift;
        if (description.fontStyle != kKeepStyle)
            entry.fontStyle = description.fontStyle;
    }
    return noErr;
}

void CScriptFontMappingArray::CopyFontDescriptions(RUVKivOSPreferredFontDescription* iFontDefaults, ItemCount iCount)
{
    GetElementsVal(0, iFontDefaults, std::min<SInt32>(iCount, CountElements()));
}

OSStatus CScriptFontMappingArray::SetSmallSystemFontDescriptionsSize()
{
    Str255 name {};
    SInt16 size = 0;
    Style style = 0;
    const OSStatus status = GetThemeFont(kThemeSmallSystemFont, smSystemScript, name, &size, &style);
    // When the theme font cannot be read the loop does not run, and all sizes stay as they were.
    for (SInt32 index = 0; status == noErr && index < CountElements(); ++index)
        DescriptionAt(index).pointSize = Fixed(size) << kFixedShift;
    return status;
}
