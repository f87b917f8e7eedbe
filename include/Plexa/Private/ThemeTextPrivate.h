// The longer requests for theme text, and the text calls that are exported for sibling libraries.
#pragma once

#include <Platform/Collections.h>
#include <Platform/RunaFonts.h>
#include <Plexa/ThemeText.h>

PX_BEGIN_C

enum PX_TYPED(ThemeFontID) {
    kThemeFirstPrivateFont = 1000,
    kThemeApplicationMenuTitleFont = 1001,
    kThemeCurrentPortMenuFont = 1004, ///< The port's font if it has all of the characters, else the menus'.
    kThemeLastPrivateFont = 1006,
};

/// Each of the two requests below may be passed for a PxThemeTextInfo, and is known by its version.
enum PX_TYPED(UInt32) {
    kPxThemeTextInfoTilloVersionZero = 500,
    kPxThemeTextInfoPrivateVersion = 1000,
};

enum PX_TYPED(PxThemeTextBoxOptions) {
    kPxThemeTextBoxOptionTabularFigures = 1u << 20, ///< Every digit as wide as the widest, for fields of numbers.
};

typedef struct _PxThemeTextInfo {
    UInt32 version;
    ThemeDrawState state;
    ThemeFontID fontID;
    PxThemeTextHorizontalFlush horizontalFlushness;
    PxThemeTextVerticalFlush verticalFlushness;
    PxThemeTextBoxOptions options;
    PxThemeTextTruncation truncationPosition;
    UInt32 truncationMaxLines;
    Boolean truncationHappened;
    UInt8 filler;
    float customSize; ///< 0 keeps the font's own.
    UInt32 cache;
} _PxThemeTextInfo;

typedef struct PxThemeTilloTextInfo {
    UInt32 version;
    ThemeDrawState state;
    ThemeFontID fontID;
    PxThemeTextHorizontalFlush horizontalFlushness;
    PxThemeTextVerticalFlush verticalFlushness;
    PxThemeTextBoxOptions options;
    PxThemeTextTruncation truncationPosition;
    UInt32 truncationMaxLines;
    Boolean truncationHappened;
    UInt8 filler;
    float customSize;
    UInt32 outCalculatedLineCount;
    DwRect* outCalculatedLineBounds; ///< NULL, or room for `truncationMaxLines` rectangles, which measuring fills.
} PxThemeTilloTextInfo;

/// The items, each with id 0, of the collection that the two calls below take.
enum PX_TYPED(CollectionTag) {
    kThemeTextTruncationTag = 'tpos',            ///< UInt32, a TruncCode
    kThemeTextVerticalJustificationTag = 'vjst', ///< SInt16: 1 is the centre, -1 the bottom
    kThemeTextCustomSizeTag = 'cssz',            ///< float
    kThemeTextMaxLinesTag = 'mxln',              ///< UInt32
};

enum PX_TYPED(OptionBits) {
    kThemeTextMeasureUnwrapped = 1u << 0,
    kThemeTextStronglyVertical = 1u << 1,
    kThemeTextReportWidth = 1u << 5,
    kThemeTextAlwaysWrap = 1u << 6,
};

/// The rectangle is in the current port's coordinates, and the context is of that port.
PLEXA_EXPORT OSStatus _DrawThemeTextBoxWithOptions(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
    const DwRect* inTextRect, SInt16 inJust, DwContextRef inContext, OptionBits inOptions, Collection inCollection);
PLEXA_EXPORT OSStatus _GetThemeTextDimensionsWithOptions(KyStringRef inString, ThemeFontID inFontID,
    ThemeDrawState inState, DwPoint* ioBounds, SInt16* outBaseline, OptionBits inOptions, Collection inCollection);

PLEXA_EXPORT OSStatus _DrawThemeTextBox(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
    Boolean inWrapToWidth, const Rect* inBoundingBox, SInt16 inJust, DwContextRef inContext);
PLEXA_EXPORT OSStatus _DrawThemeTruncatedText(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
    const Rect* inTextRect, SInt16 inJust, float inRotation, KyStringRef inTruncationString, TruncCode inTruncWhere,
    GrafPtr inPort, Boolean inSyncContext, DwContextRef inContext, Rect* outDirtyRect);

/// The caller releases the result, which is the string itself when nothing is cut.
PLEXA_EXPORT OSStatus _TruncateThemeText(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
    SInt16 inPixelWidthLimit, TruncCode inTruncWhere, KyStringRef* outTruncatedString, Boolean* outTruncated);

/// The caller disposes of the result. A font without fallbacks leaves it as it was.
PLEXA_EXPORT OSStatus _CreateThemeRunaFontFallbacks(ThemeFontID inFontID, RunaFontFallbacks* outFallbacks);

PX_END_C
