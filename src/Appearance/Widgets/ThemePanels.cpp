// What sets off the areas of a window: group boxes, separators, headers and placards.
#include "Appearance/Widgets/WidgetSupport.h"
#include "Support/CallGuard.h"

#include <cmath>

namespace {

constexpr float kGroupBoxEdge = 11;
constexpr float kGroupBoxOutset = 3;

/// A group box's nine images are numbered row by row from its top left one.
constexpr ThemeImageID kPiecesPerRow = 3;

std::optional<ThemeImageID> FirstGroupBoxImage(PxThemeGroupBoxKind inKind)
{
    switch (inKind) {
    case kPxThemeGroupBoxKindPane:
    case kPxThemeGroupBoxKindPaneAlternate:
    case kPxThemeGroupBoxKindTabPane:
    case kPxThemeGroupBoxKindTabPaneWithoutSides: return kThemeImageTabPaneTopLeft;
    case kPxThemeGroupBoxKindPrimary: return kThemeImagePrimaryGroupTopLeft;
    case kPxThemeGroupBoxKindSecondary: return kThemeImageSecondaryGroupTopLeft;
    case kPxThemeGroupBoxKindInsetTabPane:
    case kPxThemeGroupBoxKindInsetTabPaneWithoutSides: return kThemeImageInsetTabPaneTopLeft;
    default: return std::nullopt;
    }
}

OSStatus Tile(ThemeImageID inID, ThemeDrawState inState, const Box& inBox, DwContextRef inContext)
{
    return _ThemeImageTile(inID, kThemeImageSizeNormal, inState, 0, inBox, inContext);
}

OSStatus TileGroupBoxPiece(ThemeImageID inID, const Box& inBox, DwContextRef inContext)
{
    PX_TRY_THEME(Tile(inID, kThemeStateActive, inBox, inContext), "TilingUtilityRoutineFailed");
    return noErr;
}

OSStatus DrawGroupBoxRow(ThemeImageID inLeftImage, const Box& inRow, bool inHasCorners, DwContextRef inContext)
{
    const auto drawEnd = [&](ThemeImageID inID, float inX) {
        const Box end { inX, inRow.y, kGroupBoxEdge, inRow.h };
        return inHasCorners ? DrawScaledImage(inID, kThemeStateActive, end, inContext)
                            : TileGroupBoxPiece(inID, end, inContext);
    };
    PX_PROPAGATE(drawEnd(inLeftImage, inRow.x));
    PX_PROPAGATE(TileGroupBoxPiece(inLeftImage + 1, inRow.Inset(kGroupBoxEdge, 0), inContext));
    return drawEnd(inLeftImage + 2, inRow.Right() - kGroupBoxEdge);
}

OSStatus DrawGroupBox(ThemeImageID inFirstImage, const Box& inBounds, bool inHasSides, DwContextRef inContext)
{
    Box r = inBounds.Inset(inHasSides ? -kGroupBoxOutset : 0, -kGroupBoxOutset);
    if (inHasSides)
        r.h -= 1;

    const Box rows[] = { { r.x, r.Top() - kGroupBoxEdge, r.w, kGroupBoxEdge }, r.Inset(0, kGroupBoxEdge),
        { r.x, r.y, r.w, kGroupBoxEdge } };
    for (ThemeImageID row = std::size(rows); row-- > 0;) {
        const ThemeImageID left = inFirstImage + row * kPiecesPerRow;
        PX_PROPAGATE(inHasSides ? DrawGroupBoxRow(left, rows[row], row != 1, inContext)
                                : TileGroupBoxPiece(left + 1, rows[row], inContext));
    }
    return noErr;
}

}

OSStatus PxThemeDrawGroupBox(const PxRect* inRect, const PxThemeGroupBoxDrawInfo* inDrawInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inRect);
    PX_REQUIRE_CONTEXT(inContext);
    const auto firstImage = FirstGroupBoxImage(inDrawInfo->kind);
    if (!firstImage)
        return paramErr;

    const auto flipped = Flipped::Upward(inContext, inOrientation, *inRect);
    return DrawGroupBox(*firstImage, *inRect, inDrawInfo->kind < kPxThemeGroupBoxKindTabPaneWithoutSides, inContext);
}
PX_CATCH(memFullErr)

OSStatus DrawThemePrimaryGroup(const Rect* inRect, ThemeDrawState inState)
try {
    return DrawInPort(Forwarding(PxThemeDrawGroupBox, inRect, { 0, inState, kPxThemeGroupBoxKindPrimary }));
}
PX_CATCH(memFullErr)

OSStatus DrawThemePrimaryGroupWithContext(const Rect* inRect, ThemeDrawState inState, DwContextRef inContext)
try {
    return DrawInPortContext(
        inContext, Forwarding(PxThemeDrawGroupBox, inRect, { 0, inState, kPxThemeGroupBoxKindPrimary }));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeSecondaryGroup(const Rect* inRect, ThemeDrawState inState)
try {
    return DrawInPort(Forwarding(PxThemeDrawGroupBox, inRect, { 0, inState, kPxThemeGroupBoxKindSecondary }));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeSecondaryGroupWithContext(const Rect* inRect, ThemeDrawState inState, DwContextRef inContext)
try {
    return DrawInPortContext(
        inContext, Forwarding(PxThemeDrawGroupBox, inRect, { 0, inState, kPxThemeGroupBoxKindSecondary }));
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawSeparator(const PxRect* inRect, const PxThemeSeparatorDrawInfo* inDrawInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    constexpr float kAlpha = 0.42f, kDimmedAlpha = 0.22f;
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inRect);
    const TThemeDrawState state(inDrawInfo->state);
    PX_REQUIRE_UNPRESSED(state);

    const Box b = *inRect;
    const bool dimmed = state.Original() != kThemeStateUnavailable && IsStateInactiveOrDisabled(state.Original());
    const Box line =
        b.w > b.h ? Box(b.x, b.y + std::trunc(b.h / 2), b.w, 1) : Box(b.x + std::trunc(b.w / 2), b.y, 1, b.h);
    const auto flipped = Flipped::Downward(inContext, inOrientation, b);
    const SavedGState saved(inContext);
    FillBoxes(inContext, 0, dimmed ? kDimmedAlpha : kAlpha, { line });
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DrawThemeSeparator(const Rect* inRect, ThemeDrawState inState)
try {
    return DrawInPort(Forwarding(PxThemeDrawSeparator, inRect, { 0, inState }));
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawHeader(const PxRect* inBounds, const PxThemeHeaderDrawInfo* inDrawInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    constexpr float kLineGray = 191 / kFullGrayLevel, kCap = 3;
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inBounds);

    const auto flipped = Flipped::Upward(inContext, inOrientation, *inBounds);
    Box r = *inBounds;
    if (inDrawInfo->kind == kPxThemeHeaderKindWindow) {
        const SavedGState saved(inContext);
        FillBoxes(inContext, kLineGray, 1, { { r.x, r.y, r.w, 1 } });
        r = { r.x, r.y + 1, r.w, r.h - 1 };
    }
    const ThemeDrawState state = inDrawInfo->state;
    PX_TRY_THEME(Tile(kThemeImageHeaderLeft, state, { r.x, r.y, kCap, r.h }, inContext), "DrawingError");
    PX_TRY_THEME(Tile(kThemeImageHeaderRight, state, { r.Right() - kCap, r.y, kCap, r.h }, inContext), "DrawingError");
    return Tile(kThemeImageHeaderCenter, state, r.Inset(kCap, 0), inContext);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeWindowHeader(const Rect* inRect, ThemeDrawState inState)
try {
    return DrawInPort(Forwarding(PxThemeDrawHeader, inRect, { 0, inState, kPxThemeHeaderKindWindow }));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeWindowListViewHeader(const Rect* inRect, ThemeDrawState inState)
try {
    return DrawInPort(Forwarding(PxThemeDrawHeader, inRect, { 0, inState, kPxThemeHeaderKindList }));
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawPlacard(
    const PxRect* inBounds, const PxThemePlacardDrawInfo* inDrawInfo, DwContextRef inContext, PxThemeOrientation)
try {
    constexpr float kEdgeGray = 0.8f, kPressedEdgeGray = 178 / kFullGrayLevel;
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inBounds);
    PX_REQUIRE_CONTEXT(inContext);

    const Box b = *inBounds;
    const Box face = b.Inset(1);
    const SavedGState saved(inContext);
    FillBoxes(inContext, inDrawInfo->state == kThemeStatePressed ? kPressedEdgeGray : kEdgeGray, 1,
        { { b.x, b.y, b.w, 1 }, { b.x, face.Top(), b.w, 1 }, { b.x, face.y, 1, face.h },
            { face.Right(), face.y, 1, face.h } });
    return Tile(kThemeImagePlacard, inDrawInfo->state, face, inContext);
}
PX_CATCH(memFullErr)

OSStatus DrawThemePlacard(const Rect* inRect, ThemeDrawState inState)
try {
    return DrawInPort(Forwarding(PxThemeDrawPlacard, inRect, { 0, inState }));
}
PX_CATCH(memFullErr)

OSStatus DrawThemePlacardWithContext(const Rect* inRect, ThemeDrawState inState, DwContextRef inContext)
try {
    return DrawInPortContext(inContext, Forwarding(PxThemeDrawPlacard, inRect, { 0, inState }));
}
PX_CATCH(memFullErr)
