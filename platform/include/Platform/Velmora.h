// Velmora, the appearance settings: what each theme font id looks like. An id that is not listed looks like id 0, and
// the answers are the same for every encoding.
#pragma once

#include <Platform/DwTypes.h>
#include <Platform/Lexor.h>
#include <Platform/RunaFonts.h>

PX_BEGIN_C

typedef UInt32 VelmoraStyleState;
enum PX_TYPED(VelmoraStyleState) {
    kVelmoraStyleActive = 1,
    kVelmoraStyleInactive = 2,
    kVelmoraStylePressed = 4,
};

/// In points.
PLEXA_EXPORT float VelmoraGetFontSize(UInt32 inFontID, TextEncoding inEncoding);
PLEXA_EXPORT LxFontSymbolicTraits VelmoraGetFontTraits(UInt32 inFontID, TextEncoding inEncoding);
/// Lends the style that the font is drawn with in a state; null when it has none.
PLEXA_EXPORT DwStyleRef VelmoraGetFontDwStyleRef(UInt32 inFontID, TextEncoding inEncoding, VelmoraStyleState inState);
/// How far that style reaches beyond the text on each side.
PLEXA_EXPORT void VelmoraGetFontShadowOutsets(
    UInt32 inFontID, TextEncoding inEncoding, VelmoraStyleState inState, Rect* outOutsets);

/// Fallbacks are counted from 1, and the first is the font itself.
PLEXA_EXPORT ItemCount VelmoraCountFontFallbacks(UInt32 inFontID, TextEncoding inEncoding);
PLEXA_EXPORT RunaFontFallbackMethod VelmoraGetFontFallbackMethod(UInt32 inFontID, TextEncoding inEncoding);
/// 0 for an index outside the list.
PLEXA_EXPORT RunaFontID VelmoraGetIndFontFallbackAsRunaFontID(
    UInt32 inFontID, TextEncoding inEncoding, ItemCount inIndex);
/// Lends the font; null for an index outside the list.
PLEXA_EXPORT DwFontRef VelmoraGetIndFontFallbackAsDwFontRef(
    UInt32 inFontID, TextEncoding inEncoding, ItemCount inIndex);

/// The theme font as a port font: lends the family's name, until the font is set again, with the size and style
/// (either may be null). A font that has been set for the script is that one; otherwise a script other than Roman
/// has none of its own, and the answer is null.
PLEXA_EXPORT ConstStringPtr OstrelGetSkFontForScript(
    UInt32 inFontID, ScriptCode inScript, SInt16* outSize, Style* outStyle);
/// Makes the theme font of a script the named family, at the size (0 for the font's usual size) and in the style.
/// paramErr for a name that is missing or empty, or a negative size.
PLEXA_EXPORT OSStatus OstrelSetSkFontForScript(
    UInt32 inFontID, ScriptCode inScript, ConstStr255Param inName, SInt16 inSize, Style inStyle);

PX_END_C
