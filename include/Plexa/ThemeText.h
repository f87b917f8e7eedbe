// The fonts of the theme, and text measured, cut and drawn in them.
#pragma once

#include <Platform/SketchaText.h>
#include <Plexa/ThemeTypes.h>

PX_BEGIN_C

enum PX_TYPED(ThemeFontID) {
    kThemeSystemFont = 0,
    kThemeSmallSystemFont = 1,
    kThemeSmallEmphasizedSystemFont = 2,
    kThemeViewsFont = 3,
    kThemeEmphasizedSystemFont = 4,
    kThemeApplicationFont = 5,
    kThemeLabelFont = 6,
    kThemeSystemDetailFont = 7,
    kThemeEmphasizedSystemDetailFont = 8,
    kThemeMenuTitleFont = 100,
    kThemeMenuItemFont = 101,
    kThemeMenuItemMarkFont = 102,
    kThemeMenuItemCmdKeyFont = 103,
    kThemeWindowTitleFont = 104,
    kThemePushButtonFont = 105,
    kThemeUtilityWindowTitleFont = 106,
    kThemeAlertHeaderFont = 107,
    kThemeToolbarFont = 108,
    kThemeMiniSystemFont = 109,
    kThemeCurrentPortFont = 200,
};

typedef UInt32 PxThemeTextHorizontalFlush;
enum PX_TYPED(PxThemeTextHorizontalFlush) {
    kPxThemeTextHorizontalFlushLeft = 0,
    kPxThemeTextHorizontalFlushCenter = 1,
    kPxThemeTextHorizontalFlushRight = 2,
};

typedef UInt32 PxThemeTextVerticalFlush;
enum PX_TYPED(PxThemeTextVerticalFlush) {
    kPxThemeTextVerticalFlushTop = 0,
    kPxThemeTextVerticalFlushCenter = 1,
    kPxThemeTextVerticalFlushBottom = 2,
};

typedef UInt32 PxThemeTextTruncation;
enum PX_TYPED(PxThemeTextTruncation) {
    kPxThemeTextTruncationNone = 0,
    kPxThemeTextTruncationMiddle = 1,
    kPxThemeTextTruncationEnd = 2,
};

typedef OptionBits PxThemeTextBoxOptions;
enum PX_TYPED(PxThemeTextBoxOptions) {
    kPxThemeTextBoxOptionNone = 0,
    kPxThemeTextBoxOptionDontWrap = 1u << 0, ///< Line feeds still break lines.
    kPxThemeTextBoxOptionStronglyVertical = 1u << 1,
    kPxThemeTextBoxOptionScaled = 1u << 16, ///< By the interface's scale factor.
    kPxThemeTextBoxOptionAlwaysAntialias = 1u << 17,
    kPxThemeTextBoxOptionDontClip = 1u << 18,
    kPxThemeTextBoxOptionOnePointWider = 1u << 19,
};

/// The justification codes of the classic calls. The default follows the system's direction of writing.
enum PX_TYPED(SInt16) {
    kThemeTextFlushLeft = -2,
    kThemeTextFlushRight = -1,
    kThemeTextFlushDefault = 0,
    kThemeTextCentered = 1,
};

typedef struct PxThemeTextInfo {
    UInt32 version;
    ThemeDrawState state;
    ThemeFontID fontID;
    PxThemeTextHorizontalFlush horizontalFlushness;
    PxThemeTextVerticalFlush verticalFlushness;
    PxThemeTextBoxOptions options;
    PxThemeTextTruncation truncationPosition;
    UInt32 truncationMaxLines;  ///< 0 is no limit.
    Boolean truncationHappened; ///< Set by a call that was allowed to truncate.
} PxThemeTextInfo;

/// Draws in the context's fill colour.
PLEXA_EXPORT OSStatus PxThemeDrawTextBox(KyStringRef inString, const PxRect* inTextRect, PxThemeTextInfo* ioTextInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);

/// A width of 0 wraps nothing. The baseline is the first line's, from the top. Each result may be NULL.
PLEXA_EXPORT OSStatus PxThemeGetTextDimensions(KyStringRef inString, float inWidth, PxThemeTextInfo* ioTextInfo,
    float* outWidth, float* outHeight, float* outBaseline);

/// Draws in the current port and its text colour, or through a context of that port in the context's colour.
PLEXA_EXPORT OSStatus DrawThemeTextBox(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
    Boolean inWrapToWidth, const Rect* inBoundingBox, SInt16 inJust, DwContextRef inContext);

/// Draws from the port's pen, turned by an angle in radians, and moves the pen past the text.
PLEXA_EXPORT OSStatus DrawThemeText(
    KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState, float inRotation, DwContextRef inContext);

/// Gives unimpErr and draws nothing.
PLEXA_EXPORT OSStatus DrawThemeTruncatedText(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
    const Rect* inTextRect, SInt16 inJust, float inRotation, KyStringRef inTruncationString, TruncCode inTruncWhere,
    GrafPtr inPort, Boolean inSyncContext, DwContextRef inContext, Rect* outDirtyRect);

/// When wrapping, `ioBounds->h` gives the width and stays. The baseline, which may be NULL, counts from the bottom.
PLEXA_EXPORT OSStatus GetThemeTextDimensions(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
    Boolean inWrapToWidth, Point* ioBounds, SInt16* outBaseline);
PLEXA_EXPORT OSStatus GetThemeTextLength(
    KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState, SInt16* outTextLength);

/// How far the font's shadow reaches beyond the text on each side.
PLEXA_EXPORT OSStatus GetThemeTextShadowOutset(ThemeFontID inFontID, ThemeDrawState inState, Rect* outOutset);

/// Shortens the string with an ellipsis until it fits. `outTruncated` may be NULL.
PLEXA_EXPORT OSStatus TruncateThemeText(KyMutableStringRef ioString, ThemeFontID inFontID, ThemeDrawState inState,
    SInt16 inPixelWidthLimit, TruncCode inTruncWhere, Boolean* outTruncated);

PLEXA_EXPORT OSStatus GetThemeFontInfo(
    ThemeFontID inFontID, TextEncoding inEncoding, ThemeDrawState inState, FontInfo* outFontInfo);

/// A theme font as a port's font. Each result may be NULL.
PLEXA_EXPORT OSStatus GetThemeFont(
    ThemeFontID inThemeFontID, ScriptCode inScriptID, Str255 outName, SInt16* outSize, Style* outStyle);

/// Gives the current port the font, size and face of a theme font.
PLEXA_EXPORT OSStatus UseThemeFont(ThemeFontID inThemeFontID, ScriptCode inScriptID);

PLEXA_EXPORT OSStatus GetSystemFont(ScriptCode inScript, Str255 outName);
PLEXA_EXPORT OSStatus GetSmallSystemFont(ScriptCode inScript, Str255 outName);
PLEXA_EXPORT OSStatus GetViewsFont(ScriptCode inScript, Str255 outName, SInt16* outSize);

/// An application cannot change these fonts: each call gives unimpErr.
PLEXA_EXPORT OSStatus SetSystemFont(ScriptCode inScript, ConstStr255Param inName, Boolean inRefreshScreen);
PLEXA_EXPORT OSStatus SetSmallSystemFont(ScriptCode inScript, ConstStr255Param inName, Boolean inRefreshScreen);
PLEXA_EXPORT OSStatus SetViewsFont(
    ScriptCode inScript, ConstStr255Param inName, SInt16 inSize, Boolean inRefreshScreen);

/// Whether port text is smoothed, and from which size on: 11 to 24, or 0 to keep it. One result may be NULL.
PLEXA_EXPORT OSStatus SetThemeFontSmoothing(Boolean inEnable, UInt16 inMinSize, Boolean inRefreshScreen);
PLEXA_EXPORT OSStatus GetThemeFontSmoothing(Boolean* outEnabled, UInt16* outMinSize);

PX_END_C
