// The theme calls that are exported for sibling libraries.
#pragma once

#include <Platform/DwStyle.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/ThemeMenus.h>
#include <Plexa/ThemeTabs.h>
#include <Plexa/ThemeTracks.h>
#include <Plexa/ThemeWindows.h>

PX_BEGIN_C

typedef struct FloatRect {
    float top;
    float left;
    float bottom;
    float right;
} FloatRect;

/// Turn the y axis of a context of a port (NULL is the current one) down, and back up.
PLEXA_EXPORT OSStatus _PxThemePrepareContext(GrafPtr inPort, DwContextRef inContext);
PLEXA_EXPORT OSStatus _PxThemeRestoreContext(DwContextRef inContext, GrafPtr inPort);

enum PX_TYPED(UInt32) {
    kNoAccumulate = 0,
};

/// Rings what is drawn in between: each call by itself with kNoAccumulate, else all as one. A threshold of 0 is the
/// usual one. The style stays set, so the caller saves the context's state around the pair.
PLEXA_EXPORT void _PxThemeBeginFocus(
    DwContextRef inContext, DwFocusRingOrdering inOrdering, UInt32 inDrawCallsToAccumulate, float inThresholdOverride);
PLEXA_EXPORT void _PxThemeEndFocus(DwContextRef inContext, UInt32 inDrawCallsToAccumulate);

/// Sets the port's text colour, and the context's fill when there is a context.
PLEXA_EXPORT OSStatus _SetThemeTextColorWithContext(
    ThemeTextColor inColor, SInt16 inDepth, Boolean inIsColorDevice, DwContextRef inContext);

/// The colour of text on a brush; themeNoAppropriateBrushErr when there is none.
PLEXA_EXPORT OSStatus _GetThemeTextColorForThemeBrush(
    ThemeBrush inBrush, Boolean inActive, ThemeTextColor* outTextColor);
PLEXA_EXPORT Boolean _IsValidThemeBrush(ThemeBrush inBrush);

typedef UInt32 PxThemeThreadLockID;
enum PX_TYPED(PxThemeThreadLockID) {
    kPxThemeThreadLockMetalDrawing = 0,
};

/// The thread that holds the lock may take it again.
PLEXA_EXPORT OSStatus _PxThemeThreadLock(PxThemeThreadLockID inLock);
PLEXA_EXPORT OSStatus _PxThemeThreadUnlock(PxThemeThreadLockID inLock);

typedef UInt32 PxThemeDrawingCallbackID;
enum PX_TYPED(PxThemeDrawingCallbackID) {
    kPxThemeMetalBackgroundDrawCallback = 0,
    kPxThemeButtonDrawCallback = 1,
};

/// Puts a procedure in the place of the theme's own drawing, or takes it away again with NULL.
typedef void (*PxThemeDrawingCallback)(void);
PLEXA_EXPORT OSStatus _PxThemeSetDrawingCallback(PxThemeDrawingCallbackID inID, PxThemeDrawingCallback inCallback);

/// Reads the user's colour variant again, and tells the application that the appearance has changed.
PLEXA_EXPORT void _PxThemeRefreshPreferences(void);
PLEXA_EXPORT void _PxThemeInvalidateImageCache(void);
PLEXA_EXPORT void _PxThemeDumpImageCache(void);
PLEXA_EXPORT Boolean _IsInFakeLumo2BackgroundMode(void);

typedef struct PxThemeImageInfo {
    UInt32 version;
    UInt16 id;
    UInt16 index;
    SInt16 themeVariant;
    float scale;
} PxThemeImageInfo;

/// One image of a pixel-map list, which the caller releases.
PLEXA_EXPORT OSStatus _PxThemeCreateImage(const PxThemeImageInfo* inInfo, DwImageRef* outImage);

typedef UInt32 PxThemeWellKind;
enum PX_TYPED(PxThemeWellKind) {
    kPxThemeWellKindPlain = 0,
    kPxThemeWellKindFramed = 1,
};

typedef struct PxThemeWellDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    PxThemeWellKind kind;
} PxThemeWellDrawInfo;

PLEXA_EXPORT OSStatus _PxThemeDrawWell(const PxRect* inBounds, const PxThemeWellDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus _PxThemeDrawSegment(const PxRect* inBounds, const PxThemeSegmentDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus _DrawThemeRoundTextFieldWithContext(
    const Rect* inRect, PxThemeFrameKind inKind, ThemeDrawState inState, Boolean inFocused, DwContextRef inContext);

/// The rectangle of a selection that is being dragged out. The classic form's context may be NULL.
PLEXA_EXPORT OSStatus _PxThemeDrawSelectionMarquee(
    const PxRect* inRect, DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus _DrawThemeSelectionMarqueeWithContext(const Rect* inRect, DwContextRef inContext);

typedef UInt32 PxThemeChasingArrowsKind;
enum PX_TYPED(PxThemeChasingArrowsKind) {
    kPxThemeChasingArrowsKindStandard = 0,
    kPxThemeChasingArrowsKindRing = 1,
    kPxThemeChasingArrowsKindDots = 2,
};

/// Version 1 of the request.
typedef struct _PxThemeChasingArrowsDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    UInt32 index;
    PxThemeChasingArrowsKind kind;
} _PxThemeChasingArrowsDrawInfo;

/// For the normal and the large control size; paramErr for any other.
PLEXA_EXPORT OSStatus _PxThemeGetChasingArrowDimensions(
    UInt16 inControlSize, const PxThemeChasingArrowsDrawInfo* inInfo, PxSize* outSize);

PLEXA_EXPORT OSStatus _DrawThemeTabPaneWithContext(const Rect* inRect, ThemeDrawState inState,
    ThemeTabDirection inDirection, Boolean inIsSmall, DwContextRef inContext);
PLEXA_EXPORT OSStatus _GetThemeTabPaneDrawRegion(
    const Rect* inRect, ThemeTabDirection inDirection, Boolean inIsSmall, RgnHandle ioRegion);
PLEXA_EXPORT OSStatus _GetThemeTabPaneContentRegion(
    const Rect* inRect, ThemeTabDirection inDirection, Boolean inIsSmall, RgnHandle ioRegion);

/// A callout is a point on a menu's edge.
typedef UInt32 MenuCalloutLocation;
enum PX_TYPED(MenuCalloutLocation) {
    kMenuCalloutNone = 0,
    kMenuCalloutLeft = 1,
    kMenuCalloutTop = 2,
    kMenuCalloutRight = 3,
    kMenuCalloutBottom = 4,
};

/// Marks the two longer requests below.
enum PX_TYPED(UInt32) {
    kPxThemeMenuDrawInfoVersionCallout = 1000,
};

typedef struct _PxThemeMenuDrawInfo {
    UInt32 version;
    ThemeMenuType menuType;
    MenuCalloutLocation calloutLocation;
    float calloutOffset;
} _PxThemeMenuDrawInfo;

typedef struct _PxThemeMenuItemDrawInfo {
    UInt32 version;
    ThemeMenuItemType itemType;
    ThemeMenuState state;
    MenuCalloutLocation calloutLocation;
    float calloutOffset;
} _PxThemeMenuItemDrawInfo;

/// The classic calls, with a callout. Their contexts may be NULL.
PLEXA_EXPORT OSStatus _DrawThemeMenuBackgroundWithCallout(const Rect* inMenuRect, ThemeMenuType inType,
    DwContextRef inContext, MenuCalloutLocation inCalloutLocation, SInt16 inCalloutOffset);
PLEXA_EXPORT OSStatus _GetThemeMenuBackgroundRegionWithCallout(const Rect* inMenuRect, ThemeMenuType inType,
    RgnHandle outRegion, MenuCalloutLocation inCalloutLocation, SInt16 inCalloutOffset);
PLEXA_EXPORT OSStatus _DrawThemeMenuItemWithCallout(const Rect* inMenuRect, const Rect* inItemRect, SInt16 inVirtualTop,
    SInt16 inVirtualBottom, ThemeMenuState inState, ThemeMenuItemType inItemType,
    MenuItemDrawingWithContextUPP inDrawProc, PxRefCon inDrawData, DwContextRef inContext,
    MenuCalloutLocation inCalloutLocation, SInt16 inCalloutOffset);
PLEXA_EXPORT OSStatus _DrawThemeMenuSeparatorWithCallout(const Rect* inItemRect, const Rect* inMenuRect,
    ThemeMenuItemType inItemType, DwContextRef inContext, MenuCalloutLocation inCalloutLocation,
    SInt16 inCalloutOffset);
PLEXA_EXPORT OSStatus _PxThemeGetMenuCalloutDimensions(PxSize* outSize);

/// From an item's rectangle to its content's.
PLEXA_EXPORT OSStatus _PxThemeGetMenuItemInsets(ThemeMenuItemType inItemType, FloatRect* outExtras);

/// The title of the system menu is a logo. Only the title's rectangle and the state are used.
PLEXA_EXPORT OSStatus _PxThemeDrawOrvelMenuTitle(const PxRect* inMenuBarRect, const PxRect* inTitleRect,
    ThemeMenuState inState, UInt32 inAttributes, const void* inTitleProc, PxRefCon inUserData, DwContextRef inContext,
    PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus _DrawThemeOrvelMenuTitle(const Rect* inMenuBarRect, const Rect* inTitleRect,
    ThemeMenuState inState, UInt32 inAttributes, DwContextRef inContext);
PLEXA_EXPORT OSStatus _GetThemeOrvelMenuTitleWidth(SInt16* outWidth);
PLEXA_EXPORT OSStatus _PxThemeGetMenuBarLogoRect(const PxRect* inMenuRect, PxRect* outLogoRect);

PLEXA_EXPORT OSStatus _DrawThemeWindowFrameWithContext(ThemeWindowType inFlavor, const Rect* inContentRect,
    ThemeDrawState inState, const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes,
    WindowTitleDrawingWithContextUPP inTitleProc, PxRefCon inTitleData, DwContextRef inContext);
PLEXA_EXPORT OSStatus _PxThemeDrawTitleBarWidgetInRect(const PxRect* inBounds,
    const PxThemeWindowWidgetDrawInfo* inInfo, DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus _PxThemeGetWindowGrowSides(const PxRect* inContentRect, const PxThemeWindowDrawInfo* inInfo,
    const PxPoint* inPoint, ThemeWindowGrowSides* outSides);
PLEXA_EXPORT OSStatus _PxThemeGetWindowTitleBaselineOffset(
    const PxThemeWindowDrawInfo* inInfo, Boolean* outFound, float* outOffset);

/// Whether the header leaves any room for content.
PLEXA_EXPORT Boolean __GetThemeWindowHeaderContentBounds(const Rect* inHeader, Rect* outContent);

/// A window frame's layout in a rectangle: a document's (0), or a utility window's with a top (1, 6) or a side (2, 7)
/// title bar, the first of each pair with a title. The caller releases it.
typedef struct OpaqueLayoutRef* LayoutRef;
PLEXA_EXPORT OSStatus _GetLayout(UInt32 inLayoutID, PxRect inBaseRect, LayoutRef* outLayout);
PLEXA_EXPORT OSStatus _LayoutRetain(LayoutRef inLayout);
PLEXA_EXPORT OSStatus _LayoutRelease(LayoutRef inLayout);
PLEXA_EXPORT OSStatus _LayoutSetBaseRect(LayoutRef inLayout, PxRect inBaseRect);
PLEXA_EXPORT OSStatus _GetLayoutAttributes(LayoutRef inLayout, UInt32* outAttributes);
PLEXA_EXPORT OSStatus _SetLayoutAttributes(LayoutRef inLayout, UInt32 inAttributes);

/// resNotFound when there is no such part.
PLEXA_EXPORT OSStatus _GetLayoutPartBounds(LayoutRef inLayout, OSType inPart, PxRect* outBounds);

/// A layout's parts have no images of their own and cannot be hidden: these always give resNotFound.
PLEXA_EXPORT OSStatus _GetLayoutPartImage(
    LayoutRef inLayout, OSType inPart, ThemeDrawState inState, DwImageRef* outImage);
PLEXA_EXPORT OSStatus _ShowLayoutPart(LayoutRef inLayout, OSType inPart);
PLEXA_EXPORT OSStatus _HideLayoutPart(LayoutRef inLayout, OSType inPart);

PX_END_C
