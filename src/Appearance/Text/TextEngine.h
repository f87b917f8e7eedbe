// The data engine's text: a request becomes a text object, or the image of a menu mark.
#pragma once

#include "Appearance/Text/LexorEngine.h"

namespace DataEngine {

/// The bounds of the lines are stored if they are wanted.
OSStatus GetTextDimensions(KyStringRef inString, float inWidth, _PxThemeTextInfo& ioInfo, TextDimensions* outSize,
    std::vector<DwRect>* outLines = nullptr);

/// These two draw in a context whose y axis points up.
OSStatus DrawTextBox(KyStringRef inString, const DwRect& inBox, _PxThemeTextInfo& ioInfo, DwContextRef inContext);
OSStatus DrawText(KyStringRef inString, const _PxThemeTextInfo& inInfo, float inRotation, DwContextRef inContext);

/// Null when nothing is cut.
Ref<KyStringRef> TruncateText(KyStringRef inString, const _PxThemeTextInfo& inInfo, SInt16 inWidth);

/// Each result may be unwanted.
OSStatus GetFontInfo(
    const _PxThemeTextInfo& inInfo, FontInfo* outInfo, Rect* outShadowOutset, Boolean* outIsStyled = nullptr);

}

inline _PxThemeTextInfo MakeTextInfo(ThemeFontID inFont, ThemeDrawState inState)
{
    return { .version = kPxThemeTextInfoPrivateVersion, .state = inState, .fontID = inFont };
}

/// The longer request as the Px calls take it.
inline PxThemeTextInfo* AsTextInfo(_PxThemeTextInfo* inInfo)
{
    return reinterpret_cast<PxThemeTextInfo*>(inInfo);
}

PxThemeTextHorizontalFlush GetFlushnessFlushFromHorizJust(SInt16 inJust);
PxThemeTextTruncation GetThemeTextTruncationFromTruncCode(SInt32 inCode);
void SyncDwContextFillColorWithPortTextColor(DwContextRef inContext, GrafPtr inPort);

/// Each result may be unwanted.
OSStatus GetThemeFontCore(ThemeFontID inThemeFontID, ScriptCode inScriptID, Str255 outName, SInt16* outFamily,
    SInt16* outSize, Style* outStyle);
