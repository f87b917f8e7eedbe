// What turns a request for an element into a layout of the theme, with its attributes and states.
// Whatever draws here expects a context whose y axis points down.
#pragma once

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/AppearanceCore/ThemeDrawState.h"
#include "Appearance/Layouts/LayoutEngine.h"

#include <Platform/Files.h>

/// The ids of layouts that more than one kind of element uses.
enum : SInt16 {
    kTabPaneLayout = 300,
    kWindowHeaderLayout = 610,
    kFocusRingLayout = 720,
    kPlacardLayout = 740,
};

namespace DataEngine {

// Brushes and text colours.

OSStatus ApplyBrush(ThemeBrush inBrush, bool inForeground);
OSStatus ApplyBrushToContext(ThemeBrush inBrush, bool inForeground, DwContextRef inContext);
OSStatus GetBrushAsColor(ThemeBrush inBrush, RGBColor* outColor);

enum class TextColorBehavior {
    kFill,
    kStroke,
    kPortAndFill ///< The context may be null.
};
OSStatus SetTextColor(ThemeTextColor inColor, TextColorBehavior inBehavior, DwContextRef inContext);
OSStatus GetTextColor(ThemeTextColor inColor, RGBColor* outColor);

/// To the context, or to the current port when there is none.
OSStatus ApplyBackground(
    ThemeBackgroundKind inKind, const DwRect& inBounds, const TThemeDrawState& inState, DwContextRef inContext);

// Focus rings.

OSStatus DrawFocusRect(const DwRect& inRect, DwContextRef inContext);
OSStatus DrawFocusDwRect(const DwRect& inRect, DwContextRef inContext);
OSStatus DrawFocusDwPath(DwContextRef inContext);
OSStatus GetFocusRegionDrawArea(RgnHandle inRegion, RgnHandle outArea);
constexpr SInt16 GetFocusInset()
{
    return -1;
}

// Buttons.

OSStatus GetButtonBackgroundBounds(
    const DwRect& inRect, ThemeButtonKind inKind, const TThemeButtonDrawInfo& inInfo, DwRect* outBounds);
OSStatus GetButtonContentBounds(
    const DwRect& inRect, ThemeButtonKind inKind, const TThemeButtonDrawInfo& inInfo, DwRect* outBounds);
OSStatus GetButtonRegion(
    const DwRect& inRect, ThemeButtonKind inKind, const TThemeButtonDrawInfo& inInfo, RgnHandle outRegion);

/// Animates from the previous request, if there is one. The theme's own buttons are drawn from images instead.
/// memFullErr, with nothing drawn, when memory runs short for its regions.
OSStatus DrawButton(const DwRect& inRect, ThemeButtonKind inKind, const TThemeButtonDrawInfo& inInfo,
    const TThemeButtonDrawInfo* inPrevious, const ThemeEraseXUPP* inErase, const ThemeButtonDrawXUPP& inLabelProc,
    PxRefCon inUserData, DwContextRef inContext, DwRect* outLabelRect);

// Tracks.

OSStatus DrawTrack(
    const PxThemeTrackDrawInfo& inInfo, const DwRect* inGhost, const ThemeEraseXUPP& inErase, DwContextRef inContext);

/// A track that is not active is never hit, and leaves the status alone.
bool HitTestTrack(const PxThemeTrackDrawInfo& inInfo, DwPoint inPoint, ControlPartCode* outPart, OSStatus* outStatus);
bool HitTestScrollbarArrows(const DwRect& inBounds, ThemeTrackEnableState inEnableState,
    ThemeTrackPressState inPressState, bool inHorizontal, DwPoint inPoint, DwRect* outIndicator,
    ControlPartCode* outPart, OSStatus* outStatus);
OSStatus GetScrollbarIndicatorRect(const DwRect& inBounds, DwRect* outIndicator);
OSStatus GetTrackBounds(const PxThemeTrackDrawInfo& inInfo, DwRect* outBounds);
OSStatus GetTrackThumbRgn(const PxThemeTrackDrawInfo& inInfo, RgnHandle outRegion);
OSStatus GetTrackDragRect(const PxThemeTrackDrawInfo& inInfo, DwRect* outRect);
OSStatus GetTrackPartBounds(const PxThemeTrackDrawInfo& inInfo, ControlPartCode inPart, DwRect* outBounds);
OSStatus GetTrackParts(
    const PxThemeTrackDrawInfo& inInfo, UInt32* outCount, UInt32 inMaxParts, ControlPartCode* outParts);
OSStatus GetTrackThumbPositionFromOffset(const PxThemeTrackDrawInfo& inInfo, DwPoint inOffset, float* outPosition);
OSStatus GetTrackThumbPositionFromBounds(const PxThemeTrackDrawInfo& inInfo, const DwRect& inThumb, float* outPosition);
OSStatus GetTrackLiveValue(const PxThemeTrackDrawInfo& inInfo, float inPosition, SInt32* outValue);

// Tabs.

/// The label's rectangle is stored only when no callback draws the title.
OSStatus DrawTab(const DwRect& inRect, const PxThemeTabDrawInfo& inInfo, const ThemeTabTitleDrawXUPP& inTitleProc,
    PxRefCon inTitleData, DwContextRef inContext, DwRect* outLabelRect);
OSStatus DrawTabPane(const DwRect& inRect, const TThemeDrawState& inState, ThemeTabDirection inDirection,
    PxThemeTabSize inSize, DwContextRef inContext);
OSStatus GetTabRegion(const DwRect& inRect, const PxThemeTabDrawInfo& inInfo, RgnHandle outRegion, bool inForDrawing);
OSStatus GetTabPaneRegion(
    const DwRect& inRect, ThemeTabDirection inDirection, PxThemeTabSize inSize, RgnHandle outRegion, bool inForDrawing);

// Menus.

SInt16 GetMenuBarHeight();
SInt16 GetMenuSeparatorHeight();
SInt16 GetMenuTitleOffset(bool inLeft);
SInt16 GetMenuTopOffset();
constexpr SInt16 GetMenuBarShape()
{
    return 1;
}
OSStatus GetMenuBarLogoRect(const DwRect& inMenuBar, DwRect* outRect);
OSStatus GetMenuItemExtra(ThemeMenuItemType inType, SInt16* outHeight, SInt16* outWidth);

/// How far each side of the layout's content lies inside its rectangle.
OSStatus GetMenuLayoutExtra(ThemeLayoutRef inLayout, LayoutAttributes inAttributes, Rect* outExtras);
OSStatus GetMenuBackgroundRegion(const DwRect& inRect, ThemeMenuType inType, MenuCalloutLocation inCallout,
    float inCalloutOffset, RgnHandle outRegion);

// Window frames, around the rectangle of their content.

OSStatus GetWindowRegion(const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, bool inActive,
    WindowRegionCode inCode, RgnHandle outRegion);

/// The title's rectangle is stored only when no callback draws the title.
OSStatus DrawWindowFrame(const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, bool inActive,
    const WindowTitleDrawingXUPP& inTitleProc, PxRefCon inTitleData, DwContextRef inContext, DwRect* outTitleRect);
void DrawWindowTitle(ThemeWindowType inType, bool inActive, const Rect& inBounds,
    const WindowTitleDrawingXUPP& inTitleProc, PxRefCon inTitleData, DwContextRef inContext);
OSStatus GetWindowRegionHitMask(
    const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, bool inActive, DwPoint inPoint, UInt32* outRegionSet);
OSStatus GetWindowTitleBaselineOffset(ThemeWindowType inType, Boolean* outFound, float* outOffset);
OSStatus DrawWindowHeader(const DwRect& inRect, const TThemeDrawState& inState, bool inActive, DwContextRef inContext);

bool IsFileVersionOK(const FSSpec& inFile);

}

/// The regions of a window's layout, beside kLayoutRegionStructure and kLayoutRegionContent.
enum : LayoutRegion {
    kLayoutWindowTitleBar = 0,
    kLayoutWindowTitleText = 1,
    kLayoutWindowCloseBox = 2,
    kLayoutWindowZoomBox = 3,
    kLayoutWindowDrag = 5,
    kLayoutWindowGrow = 6,
    kLayoutWindowCollapseBox = 7,
    kLayoutWindowGrowTop = 10,
    kLayoutWindowGrowBottom = 11,
    kLayoutWindowGrowRight = 12,
    kLayoutWindowGrowLeft = 13,
    kLayoutWindowToolbarButton = 14,
    kLayoutWindowExtraWidget = 15,
};
constexpr UInt32 kLayoutWindowGrowMask = RegionMask(kLayoutWindowGrow);
constexpr WindowRegionCode kWindowExtraWidgetRgn = 10;

/// The index of a window type's layout in the built-in table, or 0 when it has none.
SInt16 MapWindowTypeToLayout(ThemeWindowType inType);
LayoutMetaValues BuildMetaValuesFromDrawInfo(const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo);

/// Adds the attributes of the widgets that are shown disabled.
LayoutStates BuildWindowLayoutStatesFromAttributes(
    ThemeWindowType inType, bool inActive, ThemeWindowAttributes* ioAttributes);

OSStatus DrawMiscLayoutCommon(const DwRect& inBounds, const TThemeDrawState& inState, SInt16 inLayoutIndex,
    DwContextRef inContext, LayoutAttributes inAttributes);

/// The colour reference, if wanted, is borrowed. The RGB form of a translucent colour is how it looks over white.
OSStatus GetRGBAAndRGBColorsAndRef(
    ThemeTextColor color, RGBAColor* outRGBA, RGBColor* outRGB, DwColorRef* outRef = nullptr);

/// Active for a coloured variety, inactive for a clear one, pressed for a pressed one, else disabled.
LayoutState LayoutStateOfVariety(ThemeImageVariety inVariety);

LayoutAttributes GetItemLayoutAttr(ThemeMenuItemType inType, ThemeMenuState inState, LayoutStates* outStates);
bool IsValidMenuType_(ThemeMenuType inType);
bool IsValidMenuItemType_(ThemeMenuItemType inType);

/// Swaps the axes, so that a vertical track can be measured as a horizontal one.
constexpr DwRect RotateRect(const DwRect& inRect)
{
    return { { inRect.origin.y, inRect.origin.x }, { inRect.size.height, inRect.size.width } };
}
