// Tabs, their panes and the geometry of menus, from layouts and metrics.

#include "Appearance/DataEngine/DataEngine.h"

#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/AppearanceCore/ThemeMetricValues.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/Scripts.h>

namespace {

// Turns a rectangle and a set of tab or menu options into a layout request, then has LayoutEngine
// draw it, measure it or give its region. Tab drawing decodes direction, thickness and style
// through two tables whose order must match the option values that index them. Tab and pane
// regions come from metrics alone, while a menu item's extra room is measured from a layout laid
// out at a reference size. Menu bar height, separator height and title offsets are read from the
// current theme, and nothing is kept here between calls.
enum : SInt16 {
    kMenuBarLayout = 256,
    kFirstMenuLayout = 257,
    kMenuItemLayout = 261,
    kSmallTabPaneLayout = 301,
    kMiniTabPaneLayout = 350,
};

constexpr LayoutAttributes kFrontTab = 1 << 0;
// Takes the low two bits of a menu or menu item type, which leaves 0 to 3 and drops the option
// flags above them.
constexpr UInt16 kBaseTypeMask = 3;

// Indexed by the style of the tab's draw information, so the entries have to stay in that order.
// The two disabled entries reuse the inactive title colours.
constexpr struct TabStyle {
    bool isFront;
    LayoutState state;
    ThemeTextColor titleColor;
} kTabStyles[] = {
    { false, kLayoutStateActive, kThemeTextColorTabNonFrontActive },
    { false, kLayoutStatePressed, kThemeTextColorTabNonFrontPressed },
    { false, kLayoutStateInactive, kThemeTextColorTabNonFrontInactive },
    { true, kLayoutStateActive, kThemeTextColorTabFrontActive },
    { true, kLayoutStateInactive, kThemeTextColorTabFrontInactive },
    { false, kLayoutStateDisabled, kThemeTextColorTabNonFrontInactive },
    { true, kLayoutStateDisabled, kThemeTextColorTabFrontInactive },
};

// Indexed by tab direction in the order top, bottom, right, left; GetTabPaneRegion lists its edges
// in the same order. The attribute bits do not follow that order: the right side has bit 4 and the
// left side bit 3.
constexpr struct TabSide {
    SInt16 miniLayout, smallLayout, largeLayout;
    LayoutAttributes attribute;
    ThemeMetric paneInset;
} kTabSides[] = {
    { 351, 315, 310, 1 << 1, kThemeMetricTabPaneInsetTop },
    { 352, 325, 320, 1 << 2, kThemeMetricTabPaneInsetBottom },
    { 354, 345, 340, 1 << 4, kThemeMetricTabPaneInsetRight },
    { 353, 335, 330, 1 << 3, kThemeMetricTabPaneInsetLeft },
};

// The table has seven entries, so a style of 7 or more falls back to entry 0, the active tab that
// is not in front.
const TabStyle& StyleOf(const PxThemeTabDrawInfo& inInfo)
{
    return kTabStyles[inInfo.style < std::size(kTabStyles) ? inInfo.style : 0];
}

bool IsSideways(ThemeTabDirection inDirection)
{
    return inDirection == kThemeTabEast || inDirection == kThemeTabWest;
}

float Metric(ThemeMetric inMetric, const char* inReport = PX_REPORT_PREFIX "err == noErr")
{
    return static_cast<float>(MetricValue(inMetric, inReport));
}

/// The value for a tab size of a metric that is followed by its small and mini values.
float SizedMetric(ThemeMetric inMetric, PxThemeTabSize inSize)
{
    // The small and mini values are reached by adding 1 or 2 to the metric's number; a size that
    // is neither gets the metric itself.
    return Metric(inMetric + (inSize == kPxThemeTabSizeSmall ? 1 : inSize == kPxThemeTabSizeMini ? 2 : 0));
}

// Positive amounts move an edge outward and negative ones move it inward. With 3 on every side, a
// 100 by 20 rectangle at (10, 10) becomes 106 by 26 at (7, 7).
DwRect Outset(const DwRect& inRect, const FloatRect& inBy)
{
    return { { inRect.origin.x - inBy.left, inRect.origin.y - inBy.top },
        { inRect.size.width + inBy.left + inBy.right, inRect.size.height + inBy.top + inBy.bottom } };
}

OSStatus SetRegion(RgnHandle outRegion, const DwRect& inRect)
{
    const Rect rect = DwRectToRect(inRect);
    RectRgn(outRegion, &rect);
    return noErr;
}

LayoutRequest DecodeTabLayout(const DwRect& inRect, const PxThemeTabDrawInfo& inInfo)
{
    // The empty request has no layout, which DrawTab turns into resNotFound before anything is
    // drawn.
    if (inInfo.direction >= std::size(kTabSides))
        return {};
    const TabSide& side = kTabSides[inInfo.direction];
    // A tab on the left or right side is measured across its width, so one that is 22 wide and 80
    // high has a thickness of 22.
    const float thickness = IsSideways(inInfo.direction) ? inRect.size.width : inRect.size.height;
    SInt16 id = side.largeLayout;
    // The size is judged from the rectangle and not from inInfo.size. If the small height were 16
    // and the large one 20, a thickness of 15 would give the mini layout, 16 the small one and 20
    // the large one.
    if (thickness < Metric(kThemeMetricSmallTabHeight,
            PX_REPORT_PREFIX "GetThemeMetric( kThemeMetricSmallTabHeight, &smallTabHeight ) == 0"))
        id = side.miniLayout;
    else if (thickness < Metric(kThemeMetricLargeTabHeight,
                 PX_REPORT_PREFIX "GetThemeMetric( kThemeMetricLargeTabHeight, &largeTabHeight ) == 0"))
        id = side.smallLayout;

    const TabStyle& style = StyleOf(inInfo);
    LayoutRequest request { ThemeLayoutRef::BuiltIn(id), inRect, side.attribute, { style.state } };
    // A focus adornment on an inactive or disabled tab is ignored.
    const bool canFocus = style.state == kLayoutStateActive || style.state == kLayoutStatePressed;
    SetBits(request.attributes, kFrontTab, style.isFront);
    SetBits(request.attributes, kLayoutAttributeFocus, canFocus && (inInfo.adornment & kPxThemeTabAdornmentFocus));
    return request;
}

void DrawTabTitle(const Rect& inBounds, const PxThemeTabDrawInfo& inInfo, const ThemeTabTitleDrawXUPP& inTitleProc,
    PxRefCon inTitleData, DwContextRef inContext)
{
    // The title colour set below and whatever the callback changes would otherwise stay behind in
    // the caller's port.
    const StSaveColorPenState saved;
    saved.Normalize();
    _SetThemeTextColorWithContext(StyleOf(inInfo).titleColor, kDepthOfContext, false, inContext);
    const auto drawTitle = [&](DwContextRef) {
        inTitleProc(
            inContext, &inBounds, inInfo.style, inInfo.direction, kDepthOfContext, Boolean { false }, inTitleData);
        return noErr;
    };
    inTitleProc.classic != nullptr ? drawTitle(inContext) : DrawInPortContext(inContext, drawTitle);
}

}

LayoutAttributes GetItemLayoutAttr(ThemeMenuItemType inType, ThemeMenuState inState, LayoutStates* outStates)
{
    enum : LayoutAttributes {
        kSubmenu = 0x04,
        kDownArrow = 0x08,
        kUpArrow = 0x10,
        kAtTop = 0x40,
        kAtBottom = 0x80,
        kRightToLeft = 0x100
    };
    // The two scroll arrow types bring their end of the menu with them: base type 3 gives 0x08 |
    // 0x80 = 0x88 even when the at-bottom option is not set.
    constexpr LayoutAttributes kOfType[] = { 0, kSubmenu, kUpArrow | kAtTop, kDownArrow | kAtBottom };
    LayoutAttributes attributes = kOfType[inType & kBaseTypeMask];
    if (inType & kThemeMenuItemAtTop)
        attributes |= kAtTop;
    if (inType & kThemeMenuItemAtBottom)
        attributes |= kAtBottom;
    // The direction is the system's, so it applies to every item alike and is not taken from the
    // item's type.
    if (GetSysDirection() != 0)
        attributes |= kRightToLeft;

    if (outStates != nullptr) {
        // An unknown state is reported but does not stop the call; the code below then treats it
        // as active.
        PX_CHECK(inState == kThemeMenuActive || inState == kThemeMenuSelected || inState == kThemeMenuDisabled);
        if (inState == kThemeMenuSelected)
            *outStates = { kLayoutStatePressed };
        else
            *outStates = { inState == kThemeMenuDisabled ? kLayoutStateDisabled : kLayoutStateActive };
    }
    return attributes;
}

// The inactive flag is cleared before the comparison, so both forms of a known type pass, while a
// stray higher bit leaves a number that is too large.
bool IsValidMenuType_(ThemeMenuType inType)
{
    return (inType & ~kThemeMenuTypeInactive) <= kThemeMenuTypeHierarchical;
}

bool IsValidMenuItemType_(ThemeMenuItemType inType)
{
    constexpr UInt32 kOptions = kThemeMenuItemAtTop | kThemeMenuItemAtBottom | kThemeMenuItemHierBackground
        | kThemeMenuItemPopUpBackground | kThemeMenuItemNoBackground | kThemeMenuItemHasIcon;
    return (inType & ~kOptions) <= kThemeMenuItemScrollDownArrow;
}

namespace DataEngine {

OSStatus DrawTab(const DwRect& inRect, const PxThemeTabDrawInfo& inInfo, const ThemeTabTitleDrawXUPP& inTitleProc,
    PxRefCon inTitleData, DwContextRef inContext, DwRect* outLabelRect)
{
    const LayoutRequest request = DecodeTabLayout(inRect, inInfo);
    PX_REQUIRE(request.layout, "DrawTab_NoLayout", resNotFound);
    DwRect covered {};
    // The rectangle itself is not used. Asking for it first makes a layout that cannot be placed
    // fail before the tab is drawn.
    PX_TRY(LayoutEngine::RectLayout(request, kLayoutRegionStructure, &covered), "DrawTab_NoRectLayout");
    PX_TRY(LayoutEngine::DrawLayout(request, kLayoutRegionStructure, inContext), "layoutError");
    if (!inTitleProc && outLabelRect == nullptr)
        return noErr;

    const OwnedRegion title;
    PX_REQUIRE(title != NULL, "cantAllocateTitleRegion", memFullErr);
    PX_TRY(LayoutEngine::RegionLayout(request, kLayoutRegionContent, true, title), "regionLayoutError");
    // The title region goes to the callback or to the caller, not to both: when the callback
    // draws, outLabelRect is left as it was.
    if (inTitleProc && !EmptyRgn(title))
        DrawTabTitle(BoundsOf(title), inInfo, inTitleProc, inTitleData, inContext);
    else
        StoreIfWanted(outLabelRect, ToPxRect(BoundsOf(title)));
    return noErr;
}

// The side of the tabs is only an attribute here, as the pane has one layout per size. An unknown
// direction falls back to the first side, where DrawTab would refuse it.
OSStatus DrawTabPane(const DwRect& inRect, const TThemeDrawState& inState, ThemeTabDirection inDirection,
    PxThemeTabSize inSize, DwContextRef inContext)
{
    SInt16 id = kTabPaneLayout;
    if (inSize == kPxThemeTabSizeSmall || inSize == kPxThemeTabSizeMini)
        id = inSize == kPxThemeTabSizeSmall ? kSmallTabPaneLayout : kMiniTabPaneLayout;
    const LayoutRequest request { ThemeLayoutRef::BuiltIn(id), inRect,
        kTabSides[inDirection < std::size(kTabSides) ? inDirection : 0].attribute,
        { LayoutStateOfVariety(inState.VarietyWithoutPressed()) } };
    PX_REQUIRE(request.layout, "DrawTabPane_NoLayout", resNotFound);
    DwRect covered {};
    PX_TRY(LayoutEngine::RectLayout(request, kLayoutRegionStructure, &covered), "DrawTabPane_NoRectLayout");
    return LayoutEngine::DrawLayout(request, kLayoutRegionStructure, inContext);
}

OSStatus GetTabRegion(const DwRect& inRect, const PxThemeTabDrawInfo& inInfo, RgnHandle outRegion, bool inForDrawing)
{
    constexpr float kFocusOutset = 3;
    const float all = inForDrawing ? kFocusOutset : 0;
    FloatRect outset { all, all, all, all };
    // Position and size are read only from version 1 of the structure. A middle tab along the top,
    // asked for drawing with a separator 1 wide, grows by 3 + 1 = 4 on the left and by 3 on the
    // other sides.
    if (inInfo.version == 1
        && (inInfo.position == kPxThemeTabPositionMiddle || inInfo.position == kPxThemeTabPositionLast))
        (IsSideways(inInfo.direction) ? outset.top : outset.left) +=
            SizedMetric(kThemeMetricTabSeparatorWidth, inInfo.size);
    return SetRegion(outRegion, Outset(inRect, outset));
}

OSStatus GetTabPaneRegion(
    const DwRect& inRect, ThemeTabDirection inDirection, PxThemeTabSize inSize, RgnHandle outRegion, bool inForDrawing)
{
    FloatRect outset {};
    if (inForDrawing) {
        // The values follow the member order of FloatRect: top, left, bottom, right.
        outset = { Metric(kThemeMetricTabPaneShadowOutsetTop), Metric(kThemeMetricTabPaneShadowOutsetLeft),
            Metric(kThemeMetricTabPaneShadowOutsetBottom), Metric(kThemeMetricTabPaneShadowOutsetRight) };
    } else if (inDirection < std::size(kTabSides)) {
        // The inset is applied as a negative outset on the side of the tabs. A 200 by 100 pane at
        // (0, 0) with a top inset of 10 becomes 200 by 90 at (0, 10).
        float* const edges[] = { &outset.top, &outset.bottom, &outset.right, &outset.left };
        *edges[inDirection] = -SizedMetric(kTabSides[inDirection].paneInset, inSize);
    }
    return SetRegion(outRegion, Outset(inRect, outset));
}

// The theme's information is read once, when the process opens its theme, so these values hold for its life.
SInt16 GetMenuBarHeight()
{
    return static_cast<SInt16>(TTheme::GetCurrent()->GetMenuBarHeight());
}

SInt16 GetMenuSeparatorHeight()
{
    return static_cast<SInt16>(TTheme::GetCurrent()->GetMenuSeparatorHeight());
}

SInt16 GetMenuTitleOffset(bool inLeft)
{
    const TTheme* theme = TTheme::GetCurrent();
    return inLeft ? theme->GetMenuTitleLeftOffset() : theme->GetMenuTitleRightOffset();
}

SInt16 GetMenuTopOffset()
{
    return TTheme::GetCurrent()->GetMenuTopOffset();
}

OSStatus GetMenuBarLogoRect(const DwRect& inMenuBar, DwRect* outRect)
{
    constexpr LayoutRegion kLogoRegion = 1;
    constexpr LayoutAttributes kWithLogo = 1 << 9;
    const auto layout = ThemeLayoutRef::BuiltIn(kMenuBarLayout);
    return layout ? LayoutEngine::RectLayout({ layout, inMenuBar, kWithLogo }, kLogoRegion, outRect) : resNotFound;
}

OSStatus GetMenuItemExtra(ThemeMenuItemType inType, SInt16* outHeight, SInt16* outWidth)
{
    constexpr int kRoomForIcon = 2;
    const auto layout = ThemeLayoutRef::BuiltIn(kMenuItemLayout);
    if (!layout)
        return resNotFound;
    Rect extras {};
    PX_PROPAGATE(GetMenuLayoutExtra(layout, GetItemLayoutAttr(inType, kThemeMenuActive, nullptr), &extras));
    // Only the height makes room for an icon: extras of 1 above and 1 below give 1 + 1 + 2 = 4
    // with an icon and 2 without.
    StoreIfWanted(
        outHeight, ToCoordinate(extras.top + extras.bottom + (inType & kThemeMenuItemHasIcon ? kRoomForIcon : 0)));
    StoreIfWanted(outWidth, ToCoordinate(extras.left + extras.right));
    return noErr;
}

OSStatus GetMenuLayoutExtra(ThemeLayoutRef inLayout, LayoutAttributes inAttributes, Rect* outExtras)
{
    // The margins are the gaps between this rectangle and the content laid out in it. Content of
    // 290 by 590 at (5, 4) gives 4 at the top, 5 at the left, 600 - 594 = 6 at the bottom and 300
    // - 295 = 5 at the right. Empty content leaves all four at 0 and is no error.
    constexpr DwRect kReference { {}, { 300, 600 } };
    PX_REQUIRE(inLayout, "nilLayout", paramErr);
    *outExtras = {};
    DwRect content {};
    PX_PROPAGATE(LayoutEngine::RectLayout({ inLayout, kReference, inAttributes }, kLayoutRegionContent, &content));
    if (!DwRectIsEmpty(content)) {
        *outExtras = { ToCoordinate(content.origin.y), ToCoordinate(content.origin.x),
            ToCoordinate(kReference.size.height - DwRectGetMaxY(content)),
            ToCoordinate(kReference.size.width - DwRectGetMaxX(content)) };
    }
    return noErr;
}

OSStatus GetMenuBackgroundRegion(const DwRect& inRect, ThemeMenuType inType, MenuCalloutLocation inCallout,
    float inCalloutOffset, RgnHandle outRegion)
{
    constexpr LayoutAttributes kOfCallout[] = { 0, 0x600, 0x200, 0xE00, 0xA00 };
    constexpr size_t kCalloutOffset = 4;
    // The mask strips the inactive flag from the layout number, and the flag then chooses the
    // state: an inactive menu of base type 2 uses layout 259 in the inactive state. An unknown
    // callout location is drawn as no callout.
    LayoutRequest request { ThemeLayoutRef::BuiltIn(SInt16(kFirstMenuLayout + (inType & kBaseTypeMask))), inRect,
        inCallout < std::size(kOfCallout) ? kOfCallout[inCallout] : 0,
        { inType & kThemeMenuTypeInactive ? kLayoutStateInactive : kLayoutStateActive } };
    if (!request.layout)
        return resNotFound;
    // The offset has to be stored before the region is laid out, since the request is the only way
    // it reaches the layout.
    request.metaValues[kCalloutOffset] = ToSInt32(inCalloutOffset);
    return LayoutEngine::RegionLayout(request, kLayoutRegionStructure, false, outRegion);
}

}
