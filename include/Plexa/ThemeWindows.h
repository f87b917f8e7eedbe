// Drawing, measuring and hit-testing window frames. The rectangle is always the content's.
#pragma once

#include <Plexa/ThemeTypes.h>
#include <Plexa/WindowTypes.h>

PX_BEGIN_C

typedef UInt16 ThemeWindowType;
enum PX_TYPED(ThemeWindowType) {
    kThemeDocumentWindow = 0,
    kThemeDialogWindow = 1,
    kThemeMovableDialogWindow = 2,
    kThemeAlertWindow = 3,
    kThemeMovableAlertWindow = 4,
    kThemePlainDialogWindow = 5,
    kThemeShadowDialogWindow = 6,
    kThemePopupWindow = 7,
    kThemeUtilityWindow = 8,
    kThemeUtilitySideWindow = 9,
    kThemeSheetWindow = 10,
    kThemeDrawerWindow = 11,
};

typedef UInt32 ThemeWindowAttributes;
enum PX_TYPED(ThemeWindowAttributes) {
    kThemeWindowAttrGrowBox = 1u << 0,
    kThemeWindowAttrHorizontalZoom = 1u << 3,
    kThemeWindowAttrVerticalZoom = 1u << 4,
    kThemeWindowAttrCloseBox = 1u << 5,
    kThemeWindowAttrCollapseBox = 1u << 6,
    kThemeWindowAttrTitleText = 1u << 7,
    kThemeWindowAttrModified = 1u << 9,
    kThemeWindowAttrExtraWidget = 1u << 10,
    kThemeWindowAttrToolbarButton = 1u << 11,
    kThemeWindowAttrMetal = 1u << 12,
};

typedef UInt16 ThemeTitleBarWidget;
enum PX_TYPED(ThemeTitleBarWidget) {
    kThemeWidgetCloseBox = 0,
    kThemeWidgetZoomBox = 1,
    kThemeWidgetCollapseBox = 2,
    kThemeWidgetDirtyCloseBox = 6,
    kThemeWidgetToolbarButton = 7,
};

typedef UInt32 ThemeWindowGrowSides;
enum PX_TYPED(ThemeWindowGrowSides) {
    kThemeWindowGrowsTop = 1u << 0,
    kThemeWindowGrowsLeft = 1u << 1,
    kThemeWindowGrowsBottom = 1u << 2,
    kThemeWindowGrowsRight = 1u << 3,
};

typedef struct PxThemeWindowDrawInfo {
    UInt32 version;
    ThemeDrawState state; ///< Active or inactive.
    ThemeWindowType windowType;
    ThemeWindowAttributes attributes;
    float titleHeight;
    float titleWidth;
} PxThemeWindowDrawInfo;

typedef struct PxThemeWindowWidgetDrawInfo {
    UInt32 version;
    ThemeDrawState widgetState;
    ThemeTitleBarWidget widgetType;
    ThemeDrawState windowState;
    ThemeWindowType windowType;
    ThemeWindowAttributes attributes;
    float titleHeight;
    float titleWidth;
} PxThemeWindowWidgetDrawInfo;

typedef struct PxThemeScrollBarDelimitersDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    ThemeWindowType windowType;
    ThemeWindowAttributes attributes;
} PxThemeScrollBarDelimitersDrawInfo;

typedef struct ThemeWindowMetrics {
    UInt16 metricSize;
    SInt16 titleHeight;
    SInt16 titleWidth;
    SInt16 popupTabOffset;
    SInt16 popupTabWidth;
    UInt16 popupTabPosition;
} ThemeWindowMetrics;

/// Draws a window's title.
typedef void (*WindowTitleDrawingProcPtr)(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData);
typedef WindowTitleDrawingProcPtr WindowTitleDrawingUPP;
PLEXA_EXPORT WindowTitleDrawingUPP NewWindowTitleDrawingUPP(WindowTitleDrawingProcPtr inProc);
PLEXA_EXPORT void DisposeWindowTitleDrawingUPP(WindowTitleDrawingUPP inUPP);
PLEXA_EXPORT void InvokeWindowTitleDrawingUPP(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, WindowTitleDrawingUPP inUPP);

typedef void (*WindowTitleDrawingWithContextProcPtr)(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, DwContextRef inContext);
typedef WindowTitleDrawingWithContextProcPtr WindowTitleDrawingWithContextUPP;
PLEXA_EXPORT WindowTitleDrawingWithContextUPP NewWindowTitleDrawingWithContextUPP(
    WindowTitleDrawingWithContextProcPtr inProc);
PLEXA_EXPORT void InvokeWindowTitleDrawingWithContextUPP(const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice,
    PxRefCon inUserData, DwContextRef inContext, WindowTitleDrawingWithContextUPP inUPP);
PLEXA_EXPORT void DisposeWindowTitleDrawingWithContextUPP(WindowTitleDrawingWithContextUPP inUPP);

/// The title rectangle and the title procedure may be NULL.
PLEXA_EXPORT OSStatus PxThemeDrawWindowFrame(const PxRect* inContentRect, const PxThemeWindowDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation, PxRect* outTitleRect);
PLEXA_EXPORT OSStatus DrawThemeWindowFrame(ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState,
    const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes, WindowTitleDrawingUPP inTitleProc,
    PxRefCon inTitleData);
PLEXA_EXPORT OSStatus DrawThemeModelessDialogFrame(const Rect* inRect, ThemeDrawState inState);

/// Draw one widget in its place, or into a rectangle of its own.
PLEXA_EXPORT OSStatus PxThemeDrawTitleBarWidget(const PxRect* inContentRect, const PxThemeWindowWidgetDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus DrawThemeTitleBarWidget(ThemeWindowType inFlavor, const Rect* inContentRect,
    ThemeDrawState inState, const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes,
    ThemeTitleBarWidget inWidget);
PLEXA_EXPORT OSStatus DrawThemeTitleBarWidgetWithContext(ThemeWindowType inFlavor, const Rect* inContentRect,
    ThemeDrawState inState, const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes,
    ThemeTitleBarWidget inWidget, ThemeDrawState inWindowState, DwContextRef inContext);
PLEXA_EXPORT OSStatus DrawThemeTitleBarWidgetInRectWithContext(
    ThemeTitleBarWidget inWidget, const Rect* inRect, ThemeDrawState inState, DwContextRef inContext);

/// The caller releases the shape.
PLEXA_EXPORT OSStatus PxThemeGetWindowShape(const PxRect* inContentRect, const PxThemeWindowDrawInfo* inInfo,
    WindowRegionCode inRegionCode, PxShapeRef* outShape);
PLEXA_EXPORT OSStatus GetThemeWindowRegion(ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState,
    const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes, WindowRegionCode inRegionCode,
    RgnHandle outRegion);

/// False for a point outside the structure. A widget that the window lacks counts as structure.
PLEXA_EXPORT Boolean PxThemeGetWindowRegionHit(const PxRect* inContentRect, const PxThemeWindowDrawInfo* inInfo,
    const PxPoint* inPoint, WindowRegionCode* outRegionCode);
PLEXA_EXPORT Boolean GetThemeWindowRegionHit(ThemeWindowType inFlavor, const Rect* inContentRect,
    ThemeDrawState inState, const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes, Point inPoint,
    WindowRegionCode* outRegionCode);

/// paramErr for a point outside the grow box.
PLEXA_EXPORT OSStatus GetThemeWindowGrowSides(ThemeWindowType inFlavor, const Rect* inContentRect,
    ThemeDrawState inState, const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes, Point inPoint,
    ThemeWindowGrowSides* outSides);
PLEXA_EXPORT OSStatus GetThemeWindowTitleBaselineOffset(
    ThemeWindowType inFlavor, Boolean* outFound, SInt16* outBaseline);

/// The lines that set off a document window's scroll bars.
PLEXA_EXPORT OSStatus PxThemeDrawScrollBarDelimiters(const PxRect* inContentRect,
    const PxThemeScrollBarDelimitersDrawInfo* inInfo, DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus DrawThemeScrollBarDelimiters(
    ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState, ThemeWindowAttributes inAttributes);

PX_END_C
