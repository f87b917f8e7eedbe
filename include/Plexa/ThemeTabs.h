// Drawing and measuring tabs and their panes.
#pragma once

#include <Plexa/ThemeTypes.h>

// Draws tabs and the pane they stand on, and gives their shapes for hit testing and layout. A tab
// and its pane are drawn by separate calls, so the caller has to pass the same direction, size and
// kind to both. The struct calls cover every kind, while the older ones take a style and a
// direction, or for the pane only a state. Titles are drawn either by the caller in the returned
// label rectangle or by a procedure.
PX_BEGIN_C

typedef UInt16 ThemeTabStyle;
enum PX_TYPED(ThemeTabStyle) {
    // One number stands for both the position and the state, so these are not bits. The front
    // styles are 3, 4 and 6, which means a test for 3 or more would wrongly take in 5. No style
    // stands for a pressed front tab.
    kThemeTabNonFront = 0,
    kThemeTabNonFrontPressed = 1,
    kThemeTabNonFrontInactive = 2,
    kThemeTabFront = 3,
    kThemeTabFrontInactive = 4,
    kThemeTabNonFrontUnavailable = 5,
    kThemeTabFrontUnavailable = 6,
};

/// The edge of the pane on which the tabs stand.
typedef UInt16 ThemeTabDirection;
enum PX_TYPED(ThemeTabDirection) {
    // The order is not clockwise: opposite edges are neighbours, 0 with 1 and 2 with 3.
    kThemeTabNorth = 0,
    kThemeTabSouth = 1,
    kThemeTabEast = 2,
    kThemeTabWest = 3,
};

typedef UInt32 PxThemeTabSize;
enum PX_TYPED(PxThemeTabSize) {
    kPxThemeTabSizeNormal = 0,
    kPxThemeTabSizeSmall = 1,
    kPxThemeTabSizeMini = 3,
};

typedef UInt32 PxThemeTabAdornment;
enum PX_TYPED(PxThemeTabAdornment) {
    // Bits that may be combined, so a tab with both separators has 8 + 16, or 24.
    kPxThemeTabAdornmentNone = 0,
    kPxThemeTabAdornmentFocus = 1u << 2,
    kPxThemeTabAdornmentLeadingSeparator = 1u << 3,
    kPxThemeTabAdornmentTrailingSeparator = 1u << 4,
};

typedef UInt32 PxThemeTabKind;
enum PX_TYPED(PxThemeTabKind) {
    // Zero is the normal kind, not the classic one. A version 1 struct filled with zeros therefore
    // asks for a different tab than a version 0 struct does.
    kPxThemeTabKindNormal = 0,
    kPxThemeTabKindInset = 1,
    kPxThemeTabKindClassic = 100,
};

typedef UInt32 PxThemeTabPosition;
enum PX_TYPED(PxThemeTabPosition) {
    // A lone tab is 3, not 0. In a row of four the values are 0, 1, 1 and 2.
    kPxThemeTabPositionFirst = 0,
    kPxThemeTabPositionMiddle = 1,
    kPxThemeTabPositionLast = 2,
    kPxThemeTabPositionOnly = 3,
};

typedef UInt32 PxThemeTabPaneAdornment;
enum PX_TYPED(PxThemeTabPaneAdornment) {
    kPxThemeTabPaneAdornmentNormal = 0,
    kPxThemeTabPaneAdornmentWithoutSides = 1,
};

/// Version 0 ends with the adornment and is of the classic kind; version 1 is whole.
typedef struct PxThemeTabDrawInfo {
    // Set this to 1 whenever the kind or position matters, since with 0 the struct stops before
    // both of them.
    UInt32 version;
    ThemeTabStyle style;
    ThemeTabDirection direction;
    PxThemeTabSize size;
    PxThemeTabAdornment adornment;
    PxThemeTabKind kind;
    PxThemeTabPosition position;
} PxThemeTabDrawInfo;

// Takes a draw state where a tab takes a style. The kind comes before the adornment here, the
// other way round from the tab struct, so do not copy an initialiser by position.
typedef struct PxThemeTabPaneDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    ThemeTabDirection direction;
    PxThemeTabSize size;
    PxThemeTabKind kind;
    // Uses values of its own, not the tab's adornment bits.
    PxThemeTabPaneAdornment adornment;
} PxThemeTabPaneDrawInfo;

/// Draws a classic tab's title, with the text colour set.
typedef void (*ThemeTabTitleDrawProcPtr)(const Rect* inBounds, ThemeTabStyle inStyle, ThemeTabDirection inDirection,
    SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData);
typedef ThemeTabTitleDrawProcPtr ThemeTabTitleDrawUPP;
PLEXA_EXPORT ThemeTabTitleDrawUPP NewThemeTabTitleDrawUPP(ThemeTabTitleDrawProcPtr inProc);
PLEXA_EXPORT void DisposeThemeTabTitleDrawUPP(ThemeTabTitleDrawUPP inUPP);
PLEXA_EXPORT void InvokeThemeTabTitleDrawUPP(const Rect* inBounds, ThemeTabStyle inStyle, ThemeTabDirection inDirection,
    SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, ThemeTabTitleDrawUPP inUPP);

// Adds the context at the end of the plain title procedure's arguments. Style and direction are
// passed in, so one procedure can serve all the tabs.
typedef void (*ThemeTabTitleDrawWithContextProcPtr)(const Rect* inBounds, ThemeTabStyle inStyle,
    ThemeTabDirection inDirection, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData,
    DwContextRef inContext);
typedef ThemeTabTitleDrawWithContextProcPtr ThemeTabTitleDrawWithContextUPP;
PLEXA_EXPORT ThemeTabTitleDrawWithContextUPP NewThemeTabTitleDrawWithContextUPP(
    ThemeTabTitleDrawWithContextProcPtr inProc);
PLEXA_EXPORT void InvokeThemeTabTitleDrawWithContextUPP(const Rect* inBounds, ThemeTabStyle inStyle,
    ThemeTabDirection inDirection, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, DwContextRef inContext,
    ThemeTabTitleDrawWithContextUPP inUPP);
PLEXA_EXPORT void DisposeThemeTabTitleDrawWithContextUPP(ThemeTabTitleDrawWithContextUPP inUPP);

/// The label rectangle and the title procedures may be NULL.
PLEXA_EXPORT OSStatus PxThemeDrawTab(const PxRect* inRect, const PxThemeTabDrawInfo* inInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation, PxRect* outLabelRect);
// Has no argument for size, kind or position. DrawThemeTabWithContext takes them in the struct.
PLEXA_EXPORT OSStatus DrawThemeTab(const Rect* inRect, ThemeTabStyle inStyle, ThemeTabDirection inDirection,
    ThemeTabTitleDrawUPP inTitleProc, PxRefCon inTitleData);
PLEXA_EXPORT OSStatus DrawThemeTabWithContext(const Rect* inRect, const PxThemeTabDrawInfo* inInfo,
    ThemeTabTitleDrawWithContextUPP inTitleProc, PxRefCon inTitleData, DwContextRef inContext);

PLEXA_EXPORT OSStatus PxThemeDrawTabPane(const PxRect* inBounds, const PxThemeTabPaneDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
// Cannot say on which edge the tabs stand, nor their size. A pane that has to state them needs
// PxThemeDrawTabPane.
PLEXA_EXPORT OSStatus DrawThemeTabPane(const Rect* inRect, ThemeDrawState inState);
PLEXA_EXPORT OSStatus DrawThemeTabPaneWithContext(const Rect* inRect, ThemeDrawState inState, DwContextRef inContext);

/// Where a tab is hit, and where it is drawn. The caller releases each shape.
PLEXA_EXPORT OSStatus PxThemeGetTabShape(const PxRect* inRect, const PxThemeTabDrawInfo* inInfo, PxShapeRef* outShape);
PLEXA_EXPORT OSStatus PxThemeGetTabDrawShape(
    const PxRect* inRect, const PxThemeTabDrawInfo* inInfo, PxShapeRef* outShape);

/// All three give the region in which the tab is hit.
PLEXA_EXPORT OSStatus GetThemeTabRegion(
    const Rect* inRect, ThemeTabStyle inStyle, ThemeTabDirection inDirection, RgnHandle ioRegion);
PLEXA_EXPORT OSStatus GetThemeTabDrawRegion(
    const Rect* inRect, ThemeTabStyle inStyle, ThemeTabDirection inDirection, RgnHandle ioRegion);
// Reads the tab from the struct, so its version has to be set here as it is for drawing.
PLEXA_EXPORT OSStatus GetThemeTabDrawRegionWithDrawInfo(
    const Rect* inRect, const PxThemeTabDrawInfo* inInfo, RgnHandle ioRegion);

/// The pane less its row of tabs, and the pane with its shadow.
PLEXA_EXPORT OSStatus PxThemeGetTabPaneContentShape(
    const PxRect* inRect, ThemeTabDirection inDirection, PxThemeTabSize inTabSize, PxShapeRef* outShape);
// Covers more than the pane's rectangle because of the shadow, so use this shape to decide what to
// redraw and the content shape to place things.
PLEXA_EXPORT OSStatus PxThemeGetTabPaneDrawShape(
    const PxRect* inRect, ThemeTabDirection inDirection, PxThemeTabSize inTabSize, PxShapeRef* outShape);
// The caller provides the region and keeps it. There is no direction or size argument, so tabs on
// a stated edge or of a stated size need PxThemeGetTabPaneContentShape.
PLEXA_EXPORT OSStatus GetThemeTabPaneContentRegion(const Rect* inRect, RgnHandle ioRegion);
PLEXA_EXPORT OSStatus GetThemeTabPaneDrawRegion(const Rect* inRect, RgnHandle ioRegion);

PX_END_C
