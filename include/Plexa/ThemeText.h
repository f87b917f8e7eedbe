// The fonts of the theme, and text drawn in them.
#pragma once

#include <Platform/KyBase.h>
#include <Plexa/ThemeTypes.h>

PX_BEGIN_C

enum PX_TYPED(ThemeFontID) {
    kThemeMenuTitleFont = 100,
    kThemeMenuItemFont = 101,
    kThemeWindowTitleFont = 104,
    kThemeUtilityWindowTitleFont = 106,
};

enum PX_TYPED(ThemeFontID) {
    kThemeSystemFont = 0,
    kThemeSmallSystemFont = 1,
    kThemeSmallEmphasizedSystemFont = 2,
    kThemeViewsFont = 3,
};

/// Gives the current port the font, size and face of a theme font.
PLEXA_EXPORT OSStatus UseThemeFont(ThemeFontID inThemeFontID, ScriptCode inScriptID);

/// The name and the size of the font for lists and other views.
PLEXA_EXPORT OSStatus GetViewsFont(ScriptCode inScript, Str255 outName, SInt16* outSize);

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
    kPxThemeTextBoxOptionScaled = 1u << 16, ///< The font grows with the interface's scale factor.
    kPxThemeTextBoxOptionAlwaysAntialias = 1u << 17,
};

typedef struct PxThemeTextInfo {
    UInt32 version;
    ThemeDrawState state;
    ThemeFontID fontID;
    PxThemeTextHorizontalFlush horizontalFlushness;
    PxThemeTextVerticalFlush verticalFlushness;
    PxThemeTextBoxOptions options;
    PxThemeTextTruncation truncationPosition;
    UInt32 truncationMaxLines; ///< 0 for no limit.
    Boolean truncationHappened;
} PxThemeTextInfo;

/// A width of 0 is no limit. Each output may be NULL.
PLEXA_EXPORT OSStatus PxThemeGetTextDimensions(KyStringRef inString, float inWidth, PxThemeTextInfo* ioTextInfo,
    float* outWidth, float* outHeight, float* outBaseline);
/// Draws in the context's fill colour.
PLEXA_EXPORT OSStatus PxThemeDrawTextBox(KyStringRef inString, const PxRect* inBounds, PxThemeTextInfo* ioTextInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);

PX_END_C
