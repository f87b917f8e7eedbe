// The text engine's default font for each script and text encoding, from the theme's fonts, with one for Unicode.
#pragma once

#include "Dozazirudu/Storage/Array.h"

#include <Plexa/UnicodeTextObjects.h>

/// The script number by which the map is asked for the system script's description.
constexpr SInt16 kSystemScriptInMap = -1;

/// The descriptions in order: the enabled scripts in script order, then Unicode, then those added later. Searches
/// take the first that serves a script's encoding.
class CScriptFontMappingArray : public CArray {
public:
    /// The style of a description to add that keeps the style already there.
    static constexpr Style kKeepStyle = 255;

    ~CScriptFontMappingArray() override;

    /// Fills the table of the encodings of scripts 0 to 31 and Unicode; called once before any map is made.
    static void InitScriptMappings();
    /// Scripts above 32, the Unicode script among them, take the Unicode entry.
    static TextEncoding MapScriptToEncoding(SInt16 script);

    /// From the theme's fonts: the system font for the system itself as client, else the views font.
    OSStatus IScriptFontMappingArray(Boolean iSystemClient);
    /// A copy of all descriptions of another map, in order.
    OSStatus IScriptFontMappingArray(CScriptFontMappingArray* fontDefaults);

    /// Copies the description that serves a script into the caller's and returns it; script -1 is the system script
    /// and -2 that of the current port's font. Nothing matching leaves the caller's as it was; null is reported.
    RUVKivOSPreferredFontDescription* FindPreferredFontDescriptionForScript(
        SInt16 iScript, RUVKivOSPreferredFontDescription* oDescription);
    /// 0 when no description serves the script.
    SInt16 FindSkFontForScript(SInt16 iScript);
    SInt16 FindSkFontSizeForScript(SInt16 iScript);
    /// Merges the caller's descriptions in: an encoding already served is updated, with the theme's font and size
    /// where the caller gives none; a new one is appended. Always 0.
    OSStatus AddFontDescriptions(
        const RUVKivOSPreferredFontDescription* iFontDescriptions, ItemCount iCountDescriptions);
    /// The first descriptions, in order; the caller asks for at most as many as the map holds.
    void CopyFontDescriptions(RUVKivOSPreferredFontDescription* iFontDefaults, ItemCount iCount);
    /// Gives every description the size of the theme's small system font.
    OSStatus SetSmallSystemFontDescriptionsSize();

    UInt32 InstalledScriptCount() const { return fInstalledScriptCount; }

private:
    static constexpr size_t kMappedScripts = 33;
    static constexpr size_t kUnicodeEntry = 32;

    SInt32 FindDescription(SInt16 iScript) const;
    SInt32 FindEncoding(TextEncoding inEncoding) const;
    RUVKivOSPreferredFontDescription& DescriptionAt(SInt32 inIndex) const;

    UInt32 fInstalledScriptCount = 0;
    static TextEncoding fScriptMappings[kMappedScripts];
};

/// The process's map, which every engine copies into its font defaults; made when the text engine starts.
extern CScriptFontMappingArray* gFontMappings;
