// Drawing and measuring tabs and their panes. The classic kind, and all geometry, come from the theme's layouts.
#include "Appearance/DataEngine/DataEngine.h"
#include "Appearance/Widgets/JoinedButton.h"
#include "Support/CallGuard.h"

#define PX_REQUIRE_CLASSIC_RECT() PX_REQUIRE(inRect != NULL, "InvalidRect", paramErr)

namespace {

constexpr UInt32 kWholeRequestVersion = 1;

ThemeDrawState ImageStateOfStyle(ThemeTabStyle inStyle)
{
    constexpr ThemeDrawState kFront = 3, kFrontDimmed = 5;
    constexpr ThemeDrawState kStates[] = { kThemeStateActive, kThemeStatePressed, kThemeStateUnavailable, kFront,
        kFrontDimmed, kThemeStateInactive, kFrontDimmed };
    return inStyle < std::size(kStates) ? kStates[inStyle] : kThemeStateInactive;
}

bool IsInRow(ThemeTabDirection inDirection)
{
    return inDirection == kThemeTabNorth || inDirection == kThemeTabSouth;
}

/// In the caller's coordinates.
DwRect TabLabelRect(const DwRect& inRect, const PxThemeTabDrawInfo& inInfo, const JoinedButton& inTab)
{
    struct Insets {
        float near, far, cap;
    };
    constexpr Insets kNormal { 1, 3, 3 }, kSmall { 0, 3, 2 }, kMini { 0, 0, 2 };

    // A column is measured as a row.
    const bool row = IsInRow(inInfo.direction);
    Box label = row ? inRect : RotateRect(inRect);
    label.h = row ? inTab.EndCapSize().height : inTab.EndCapSize().width;
    if (inInfo.direction <= kThemeTabWest) {
        const Insets insets = inInfo.size == kPxThemeTabSizeSmall ? kSmall
            : inInfo.size == kPxThemeTabSizeMini                  ? kMini
                                                                  : kNormal;
        const float start = inTab.HasStartCap() ? insets.cap : 0;
        const float end = inTab.HasEndCap() ? insets.cap : 0;
        label = { label.x + start, label.y + insets.near, label.w - start - end, label.h - insets.near - insets.far };
    }
    return row ? DwRect(label) : RotateRect(label);
}

OSStatus _PxThemeDrawTab(const DwRect* inRect, const PxThemeTabDrawInfo* inDrawInfo,
    const ThemeTabTitleDrawXUPP& inLabelProc, PxRefCon inUserData, DwContextRef inContext,
    PxThemeOrientation inOrientation, DwRect* outLabelRect)
{
    PX_REQUIRE_RECT(inRect);
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_CONTEXT(inContext);
    if (inDrawInfo->version == 0 || inDrawInfo->kind == kPxThemeTabKindClassic) {
        const auto flipped = Flipped::Downward(inContext, inOrientation, *inRect);
        return DataEngine::DrawTab(*inRect, *inDrawInfo, inLabelProc, inUserData, inContext, outLabelRect);
    }

    constexpr JoinedButton::ImageReports kReports {
        PX_REPORT_PREFIX "_ThemeImageCreate( startImageID+0, imageSize, state, &image ) == 0 ",
        PX_REPORT_PREFIX "_ThemeImageCreate( startImageID+1, imageSize, state, &image ) == 0 ",
        PX_REPORT_PREFIX "_ThemeImageCreate( startImageID+2, imageSize, state, &image ) == 0 ",
        PX_REPORT_PREFIX "_ThemeImageCreate( startImageID+3, imageSize, state, &image ) == 0 ",
    };
    const bool row = IsInRow(inDrawInfo->direction);
    const JoinedButton tab(row ? kThemeImageTabRowStartCap : kThemeImageTabColumnStartCap, inDrawInfo->size,
        ImageStateOfStyle(inDrawInfo->style), inDrawInfo->position, row, kReports);
    const auto flipped = Flipped::Upward(inContext, inOrientation, *inRect);
    tab.Draw(*inRect, inDrawInfo->adornment, 1, inContext);
    StoreIfWanted(outLabelRect, TabLabelRect(*inRect, *inDrawInfo, tab));
    return noErr;
}

PxThemeTabSize SizeFor(bool inIsSmall)
{
    return inIsSmall ? kPxThemeTabSizeSmall : kPxThemeTabSizeNormal;
}

PxThemeTabDrawInfo ClassicTab(ThemeTabStyle inStyle, ThemeTabDirection inDirection)
{
    return { kWholeRequestVersion, inStyle, inDirection, kPxThemeTabSizeNormal, kPxThemeTabAdornmentNone,
        kPxThemeTabKindClassic, kPxThemeTabPositionMiddle };
}

auto ClassicPaneDrawing(const Rect* inRect, ThemeDrawState inState, ThemeTabDirection inDirection, bool inIsSmall)
{
    return Forwarding(PxThemeDrawTabPane, inRect,
        { kWholeRequestVersion, inState, inDirection, SizeFor(inIsSmall), kPxThemeTabKindClassic,
            kPxThemeTabPaneAdornmentNormal });
}

enum class Area {
    kInner, ///< Where a tab is hit, or a pane's content.
    kDrawn,
};

OSStatus GetTabArea(const DwRect* inRect, const PxThemeTabDrawInfo* inDrawInfo, Area inArea, RgnHandle ioRgn)
{
    PX_REQUIRE_RECT(inRect);
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE(ioRgn != NULL, "InvalidRegion", paramErr);
    return DataEngine::GetTabRegion(*inRect, *inDrawInfo, ioRgn, inArea == Area::kDrawn);
}

OSStatus GetPaneArea(
    const DwRect* inRect, ThemeTabDirection inDirection, PxThemeTabSize inSize, Area inArea, RgnHandle ioRegion)
{
    PX_REQUIRE_RECT(inRect);
    PX_REQUIRE(ioRegion != NULL, "InvalidRegion", paramErr);
    return DataEngine::GetTabPaneRegion(*inRect, inDirection, inSize, ioRegion, inArea == Area::kDrawn);
}

}

OSStatus PxThemeDrawTab(const PxRect* inRect, const PxThemeTabDrawInfo* inInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation, PxRect* outLabelRect)
try {
    return _PxThemeDrawTab(inRect, inInfo, {}, {}, inContext, inOrientation, outLabelRect);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTab(const Rect* inRect, ThemeTabStyle inStyle, ThemeTabDirection inDirection,
    ThemeTabTitleDrawUPP inTitleProc, PxRefCon inTitleData)
try {
    PX_REQUIRE_CLASSIC_RECT();
    const PxThemeTabDrawInfo info = ClassicTab(inStyle, inDirection);
    return DrawInPort([&](DwContextRef inContext) {
        return _PxThemeDrawTab(RectToDwRect(inRect), &info, { .classic = inTitleProc }, inTitleData, inContext,
            kPxThemeOrientationNormal, nullptr);
    });
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTabWithContext(const Rect* inRect, const PxThemeTabDrawInfo* inInfo,
    ThemeTabTitleDrawWithContextUPP inTitleProc, PxRefCon inTitleData, DwContextRef inContext)
try {
    PX_REQUIRE_CLASSIC_RECT();
    return DrawInPortContext(inContext, [&](DwContextRef) {
        return _PxThemeDrawTab(RectToDwRect(inRect), inInfo, { .withContext = inTitleProc }, inTitleData, inContext,
            kPxThemeOrientationNormal, nullptr);
    });
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawTabPane(const PxRect* inRect, const PxThemeTabPaneDrawInfo* inDrawInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inRect);
    PX_REQUIRE_CONTEXT(inContext);
    if (inDrawInfo->version == 0
        || (inDrawInfo->version == kWholeRequestVersion && inDrawInfo->kind == kPxThemeTabKindClassic)) {
        const TThemeDrawState state(inDrawInfo->state);
        PX_REQUIRE_UNPRESSED(state);
        const auto flipped = Flipped::Downward(inContext, inOrientation, *inRect);
        return DataEngine::DrawTabPane(*inRect, state, inDrawInfo->direction, inDrawInfo->size, inContext);
    }
    if (inDrawInfo->kind > kPxThemeTabKindInset)
        return noErr;

    // Each inset kind of group box follows its plain one.
    const PxThemeGroupBoxKind plain = inDrawInfo->adornment == kPxThemeTabPaneAdornmentWithoutSides
        ? kPxThemeGroupBoxKindTabPaneWithoutSides
        : kPxThemeGroupBoxKindTabPane;
    const PxThemeGroupBoxDrawInfo box { 0, inDrawInfo->state, plain + inDrawInfo->kind };
    return PxThemeDrawGroupBox(inRect, &box, inContext, inOrientation);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTabPane(const Rect* inRect, ThemeDrawState inState)
try {
    PX_REQUIRE_CLASSIC_RECT();
    return DrawInPort(ClassicPaneDrawing(inRect, inState, kThemeTabNorth, false));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTabPaneWithContext(const Rect* inRect, ThemeDrawState inState, DwContextRef inContext)
try {
    return _DrawThemeTabPaneWithContext(inRect, inState, kThemeTabNorth, false, inContext);
}
PX_CATCH(memFullErr)

OSStatus _DrawThemeTabPaneWithContext(const Rect* inRect, ThemeDrawState inState, ThemeTabDirection inDirection,
    Boolean inIsSmall, DwContextRef inContext)
try {
    PX_REQUIRE_CLASSIC_RECT();
    return DrawInPortContext(inContext, ClassicPaneDrawing(inRect, inState, inDirection, inIsSmall));
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTabShape(const PxRect* inRect, const PxThemeTabDrawInfo* inInfo, PxShapeRef* outShape)
try {
    return CreateShapeFromRegion(
        outShape, [&](RgnHandle inRegion) { return GetTabArea(inRect, inInfo, Area::kInner, inRegion); });
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTabDrawShape(const PxRect* inRect, const PxThemeTabDrawInfo* inInfo, PxShapeRef* outShape)
try {
    return CreateShapeFromRegion(
        outShape, [&](RgnHandle inRegion) { return GetTabArea(inRect, inInfo, Area::kDrawn, inRegion); });
}
PX_CATCH(memFullErr)

OSStatus GetThemeTabRegion(const Rect* inRect, ThemeTabStyle inStyle, ThemeTabDirection inDirection, RgnHandle ioRegion)
try {
    const PxThemeTabDrawInfo info = ClassicTab(inStyle, inDirection);
    return GetThemeTabDrawRegionWithDrawInfo(inRect, &info, ioRegion);
}
PX_CATCH(memFullErr)

OSStatus GetThemeTabDrawRegion(
    const Rect* inRect, ThemeTabStyle inStyle, ThemeTabDirection inDirection, RgnHandle ioRegion)
try {
    return GetThemeTabRegion(inRect, inStyle, inDirection, ioRegion);
}
PX_CATCH(memFullErr)

OSStatus GetThemeTabDrawRegionWithDrawInfo(const Rect* inRect, const PxThemeTabDrawInfo* inInfo, RgnHandle ioRegion)
try {
    PX_REQUIRE_CLASSIC_RECT();
    return GetTabArea(RectToDwRect(inRect), inInfo, Area::kInner, ioRegion);
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTabPaneContentShape(
    const PxRect* inRect, ThemeTabDirection inDirection, PxThemeTabSize inTabSize, PxShapeRef* outShape)
try {
    return CreateShapeFromRegion(outShape,
        [&](RgnHandle inRegion) { return GetPaneArea(inRect, inDirection, inTabSize, Area::kInner, inRegion); });
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTabPaneDrawShape(
    const PxRect* inRect, ThemeTabDirection inDirection, PxThemeTabSize inTabSize, PxShapeRef* outShape)
try {
    return CreateShapeFromRegion(outShape,
        [&](RgnHandle inRegion) { return GetPaneArea(inRect, inDirection, inTabSize, Area::kDrawn, inRegion); });
}
PX_CATCH(memFullErr)

OSStatus GetThemeTabPaneContentRegion(const Rect* inRect, RgnHandle ioRegion)
try {
    return GetPaneArea(RectToDwRect(inRect), kThemeTabNorth, kPxThemeTabSizeNormal, Area::kInner, ioRegion);
}
PX_CATCH(memFullErr)

OSStatus _GetThemeTabPaneContentRegion(
    const Rect* inRect, ThemeTabDirection inDirection, Boolean inIsSmall, RgnHandle ioRegion)
try {
    PX_REQUIRE_CLASSIC_RECT();
    return GetPaneArea(RectToDwRect(inRect), inDirection, SizeFor(inIsSmall), Area::kInner, ioRegion);
}
PX_CATCH(memFullErr)

OSStatus GetThemeTabPaneDrawRegion(const Rect* inRect, RgnHandle ioRegion)
try {
    return _GetThemeTabPaneDrawRegion(inRect, kThemeTabNorth, false, ioRegion);
}
PX_CATCH(memFullErr)

OSStatus _GetThemeTabPaneDrawRegion(
    const Rect* inRect, ThemeTabDirection inDirection, Boolean inIsSmall, RgnHandle ioRegion)
try {
    PX_REQUIRE_CLASSIC_RECT();
    return GetPaneArea(RectToDwRect(inRect), inDirection, SizeFor(inIsSmall), Area::kDrawn, ioRegion);
}
PX_CATCH(memFullErr)
