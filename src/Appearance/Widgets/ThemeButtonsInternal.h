// The routines behind the button calls.
#pragma once

#include "Appearance/Widgets/WidgetSupport.h"

/// The images that make up one button, and the rectangles that go with them.
struct ButtonImages {
    static constexpr UInt32 kMaxImageCount = 10;

    ThemeImageDrawInfo images[kMaxImageCount];
    UInt32 count = 0;
    Box outsetBounds { 0, 0, 0, 0 }; ///< What the images cover.
    Box eraseBounds { 0, 0, 0, 0 };
    Box labelRect { 0, 0, 0, 0 };
    bool drawPulsed = false;
    bool drawFocusManually = false;
};

/// Lays out a button of a kind whose size is settled. False for a kind that has no images.
bool LayOutButtonImages(
    ThemeButtonKind inKind, const DwRect& inBounds, const PxThemeButtonDrawInfo& inInfo, ButtonImages* outImages);

OSStatus _PxThemeDrawButtonInternal(const DwRect* inBounds, const PxThemeButtonDrawInfo* inNewInfo,
    const ThemeEraseXUPP& inEraseProc, const ThemeButtonDrawXUPP& inLabelProc, PxRefCon inUserData,
    DwContextRef inContext, PxThemeOrientation inOrientation, DwRect* outLabelRect);
OSStatus _PxThemeGetButtonShapeInternal(
    const DwRect* inBounds, const PxThemeButtonDrawInfo* inDrawInfo, RgnHandle outRegion);

/// The kinds that are drawn by code. The context's y axis points up.
OSStatus _PxThemeDrawBevelButtonInset(
    const DwRect* r, const PxThemeButtonDrawInfo* inDrawInfo, DwContextRef inContext, DwRect* outLabelRect);
OSStatus _PxThemeDrawRoundedButton(
    const DwRect* inBounds, const PxThemeButtonDrawInfo* inDrawInfo, DwContextRef inContext, DwRect* outLabelRect);

/// What a failed read of a rounded button's height reports: for each kind, the name of the value read.
struct RoundedHeightReports {
    const char* rounded;
    const char* recessed;
};
constexpr RoundedHeightReports kRoundedHeightReportsForDrawing {
    PX_REPORT_PREFIX "GetThemeMetric( kThemeMetricButtonRoundedHeight, &enforcedHeight ) == 0 ",
    PX_REPORT_PREFIX "GetThemeMetric( kThemeMetricButtonRoundedRecessedHeight, &enforcedHeight ) == 0 ",
};
constexpr RoundedHeightReports kRoundedHeightReportsForBounds {
    PX_REPORT_PREFIX "GetThemeMetric( kThemeMetricButtonRoundedHeight, &metric ) == 0 ",
    PX_REPORT_PREFIX "GetThemeMetric( kThemeMetricButtonRoundedRecessedHeight, &metric ) == 0 ",
};

/// The height of a rounded or a rounded recessed button, whatever its bounds.
float RoundedButtonHeight(ThemeButtonKind inKind, const RoundedHeightReports& inReports);

/// The ring of a square bevel button lies inside it.
OSStatus DrawBevelButtonFocus(const Box& inBounds, DwContextRef inContext);
