// The calls that draw, measure and hit-test tracks. Geometry always comes from the theme's layouts.
#include "Appearance/DataEngine/DataEngine.h"
#include "Appearance/Widgets/ThemeTracksInternal.h"
#include "Support/CallGuard.h"

namespace {

OSStatus _PxThemeDrawTrackInternal(const PxThemeTrackDrawInfo* inDrawInfo, const DwRect* inGhostRect,
    const ThemeEraseXUPP& inEraseProc, DwContextRef inContext, PxThemeOrientation inOrientation)
{
    PX_REQUIRE_CONTEXT(inContext);
    PX_REQUIRE_INFO(inDrawInfo);

    const ThemeTrackKind kind = inDrawInfo->kind;
    const bool scrollBar = kind == kThemeMediumScrollBar || kind == kThemeSmallScrollBar;
    const bool slider = kind == kThemeMediumSlider || kind == kThemeSmallSlider || kind == kThemeMiniSlider;
    if (!scrollBar && !slider && kind != kThemeRelevanceBar) {
        const auto flipped = Flipped::Downward(inContext, inOrientation, inDrawInfo->bounds);
        return DataEngine::DrawTrack(*inDrawInfo, inGhostRect, inEraseProc, inContext);
    }

    const auto flipped = Flipped::Upward(inContext, inOrientation, inDrawInfo->bounds);
    if (scrollBar)
        return _PxThemeDrawScrollBar(*inDrawInfo, inGhostRect, inContext);
    return slider ? _PxThemeDrawSlider(*inDrawInfo, inGhostRect, inContext)
                  : _PxThemeDrawRelevanceBar(*inDrawInfo, inContext);
}

OSStatus _PxThemeGetTrackThumbRegion(const PxThemeTrackDrawInfo* inDrawInfo, RgnHandle outThumbRgn)
{
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE(outThumbRgn != NULL, "InvalidRegion", paramErr);
    return DataEngine::GetTrackThumbRgn(*inDrawInfo, outThumbRgn);
}

auto TrackDrawing(const ThemeTrackDrawInfo* inInfo, RgnHandle inGhost, ThemeEraseXUPP inEraseProc)
{
    return [=](DwContextRef inContext) {
        const DwRect ghost = inGhost != nullptr ? ToPxRect(BoundsOf(inGhost)) : DwRectZero;
        return _PxThemeDrawTrackInternal(ConvertedTrackInfo(inInfo), inGhost != nullptr ? &ghost : nullptr, inEraseProc,
            inContext, kPxThemeOrientationNormal);
    };
}

/// Hands a classic caller what `inQuery(out)` answers in floating point. A null output stays null.
template<typename Query>
OSStatus GetRect(Rect* outRect, Query inQuery)
{
    DwRect rect {};
    PX_TRY_THEME(inQuery(outRect != nullptr ? &rect : nullptr), "CantGetTrackRect");
    *outRect = DwRectToRect(rect);
    return noErr;
}

template<typename Query>
OSStatus GetPosition(SInt32* outPosition, Query inQuery)
{
    float position = 0;
    PX_TRY_THEME(inQuery(outPosition != nullptr ? &position : nullptr), "CantGetThumbPosition");
    *outPosition = ToSInt32(position);
    return noErr;
}

}

OSStatus PxThemeDrawTrack(const PxThemeTrackDrawInfo* inInfo, const PxRect* inGhostRect, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    return _PxThemeDrawTrackInternal(inInfo, inGhostRect, {}, inContext, inOrientation);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTrack(
    const ThemeTrackDrawInfo* inInfo, RgnHandle inGhost, ThemeEraseUPP inEraseProc, PxRefCon inEraseData)
try {
    return DrawInPort(TrackDrawing(inInfo, inGhost, { inEraseProc, inEraseData }));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTrackWithContext(const ThemeTrackDrawInfo* inInfo, RgnHandle inGhost, ThemeEraseUPP inEraseProc,
    PxRefCon inEraseData, DwContextRef inContext)
try {
    return DrawInPortContext(inContext, TrackDrawing(inInfo, inGhost, { inEraseProc, inEraseData }));
}
PX_CATCH(memFullErr)

Boolean PxThemeHitTestTrack(const PxThemeTrackDrawInfo* inDrawInfo, const PxPoint* inPoint, ControlPartCode* outPartHit)
try {
    PX_REQUIRE(inDrawInfo != NULL, "InvalidDrawInfo", false);
    PX_REQUIRE(outPartHit != NULL, "InvalidPartCode", false);
    OSStatus status = noErr;
    return inPoint != nullptr && DataEngine::HitTestTrack(*inDrawInfo, *inPoint, outPartHit, &status)
        && status == noErr;
}
PX_CATCH(false)

Boolean HitTestThemeTrack(const ThemeTrackDrawInfo* inInfo, Point inPoint, ControlPartCode* outPart)
try {
    const PxPoint point = ToPxPoint(inPoint);
    return PxThemeHitTestTrack(ConvertedTrackInfo(inInfo), &point, outPart);
}
PX_CATCH(false)

OSStatus PxThemeGetTrackBounds(const PxThemeTrackDrawInfo* inDrawInfo, PxRect* outBounds)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE(outBounds != NULL, "InvalidBounds", paramErr);
    return DataEngine::GetTrackBounds(*inDrawInfo, outBounds);
}
PX_CATCH(memFullErr)

OSStatus GetThemeTrackBounds(const ThemeTrackDrawInfo* inInfo, Rect* outBounds)
try {
    return GetRect(outBounds, [&](DwRect* out) { return PxThemeGetTrackBounds(ConvertedTrackInfo(inInfo), out); });
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTrackDragRect(const PxThemeTrackDrawInfo* inInfo, PxRect* outDragRect)
try {
    return inInfo != nullptr && outDragRect != nullptr ? DataEngine::GetTrackDragRect(*inInfo, outDragRect) : paramErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeTrackDragRect(const ThemeTrackDrawInfo* inInfo, Rect* outDragRect)
try {
    return GetRect(outDragRect, [&](DwRect* out) { return PxThemeGetTrackDragRect(ConvertedTrackInfo(inInfo), out); });
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTrackThumbShape(const PxThemeTrackDrawInfo* inInfo, PxShapeRef* outThumbShape)
try {
    PX_REQUIRE(outThumbShape != NULL, "InvalidShapePtr", paramErr);
    return CreateShapeFromRegion(
        outThumbShape, [&](RgnHandle inRegion) { return _PxThemeGetTrackThumbRegion(inInfo, inRegion); });
}
PX_CATCH(memFullErr)

OSStatus GetThemeTrackThumbRgn(const ThemeTrackDrawInfo* inInfo, RgnHandle outRegion)
try {
    return _PxThemeGetTrackThumbRegion(ConvertedTrackInfo(inInfo), outRegion);
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTrackPartBounds(
    const PxThemeTrackDrawInfo* inDrawInfo, ControlPartCode inPart, PxRect* outPartBounds)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE(outPartBounds != NULL, "InvalidBounds", paramErr);
    return DataEngine::GetTrackPartBounds(*inDrawInfo, inPart, outPartBounds);
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTrackParts(
    const PxThemeTrackDrawInfo* inDrawInfo, UInt32* outCount, UInt32 inMaxParts, ControlPartCode* outParts)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    return DataEngine::GetTrackParts(*inDrawInfo, outCount, inMaxParts, outParts);
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTrackThumbPositionFromOffset(
    const PxThemeTrackDrawInfo* inDrawInfo, const PxPoint* inThumbOffset, float* outRelativePosition)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE(outRelativePosition != NULL, "InvalidPtr", paramErr);
    PX_REQUIRE(inThumbOffset != NULL, "InvalidPtr", paramErr);
    return DataEngine::GetTrackThumbPositionFromOffset(*inDrawInfo, *inThumbOffset, outRelativePosition);
}
PX_CATCH(memFullErr)

OSStatus GetThemeTrackThumbPositionFromOffset(const ThemeTrackDrawInfo* inInfo, Point inOffset, SInt32* outPosition)
try {
    const PxPoint offset = ToPxPoint(inOffset);
    return GetPosition(outPosition,
        [&](float* out) { return PxThemeGetTrackThumbPositionFromOffset(ConvertedTrackInfo(inInfo), &offset, out); });
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTrackThumbPositionFromBounds(
    const PxThemeTrackDrawInfo* inDrawInfo, const PxRect* inThumbBounds, float* outRelativePosition)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inThumbBounds);
    PX_REQUIRE(outRelativePosition != NULL, "InvalidPtr", paramErr);
    return DataEngine::GetTrackThumbPositionFromBounds(*inDrawInfo, *inThumbBounds, outRelativePosition);
}
PX_CATCH(memFullErr)

OSStatus GetThemeTrackThumbPositionFromRegion(const ThemeTrackDrawInfo* inInfo, RgnHandle inThumb, SInt32* outPosition)
try {
    PX_REQUIRE(inThumb != NULL, "InvalidRegion", paramErr);
    const PxRect thumb = ToPxRect(BoundsOf(inThumb));
    return GetPosition(outPosition,
        [&](float* out) { return PxThemeGetTrackThumbPositionFromBounds(ConvertedTrackInfo(inInfo), &thumb, out); });
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTrackLiveValue(const PxThemeTrackDrawInfo* inDrawInfo, float inPosition, SInt32* outValue)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE(outValue != NULL, "InvalidPtr", paramErr);
    return DataEngine::GetTrackLiveValue(*inDrawInfo, inPosition, outValue);
}
PX_CATCH(memFullErr)

OSStatus GetThemeTrackLiveValue(const ThemeTrackDrawInfo* inInfo, SInt32 inPosition, SInt32* outValue)
try {
    return PX_VERIFY_AS(PxThemeGetTrackLiveValue(ConvertedTrackInfo(inInfo), static_cast<float>(inPosition), outValue),
        "err == 0 ", "CantGetLiveValue");
}
PX_CATCH(memFullErr)

OSStatus DrawThemeScrollBarArrows(
    const Rect* inBounds, ThemeTrackEnableState, ThemeTrackPressState, Boolean, Rect* outTrack)
try {
    if (inBounds != nullptr)
        StoreIfWanted(outTrack, *inBounds);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DrawThemeScrollBarArrowsWithContext(const Rect* inBounds, ThemeTrackEnableState inEnableState,
    ThemeTrackPressState inPressState, Boolean inIsHorizontal, Rect* outTrack, DwContextRef)
try {
    return DrawThemeScrollBarArrows(inBounds, inEnableState, inPressState, inIsHorizontal, outTrack);
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetScrollBarTrackRect(
    const PxRect* inBounds, const PxScrollBarTrackInfo* inTrackInfo, Boolean, PxRect* outTrackBounds)
try {
    PX_REQUIRE(inTrackInfo != NULL, "InvalidTrackInfo", paramErr);
    PX_REQUIRE_RECT(inBounds);
    PX_REQUIRE(outTrackBounds != NULL, "InvalidRect", paramErr);
    return DataEngine::GetScrollbarIndicatorRect(*inBounds, outTrackBounds);
}
PX_CATCH(memFullErr)

OSStatus GetThemeScrollBarTrackRect(const Rect* inBounds, ThemeTrackEnableState inEnableState,
    ThemeTrackPressState inPressState, Boolean inIsHorizontal, Rect* outTrack)
try {
    const PxScrollBarTrackInfo info { 0, inEnableState, inPressState, 0 };
    return GetRect(outTrack,
        [&](DwRect* out) { return PxThemeGetScrollBarTrackRect(RectToDwRect(inBounds), &info, inIsHorizontal, out); });
}
PX_CATCH(memFullErr)

Boolean PxThemeHitTestScrollBarArrows(const PxRect* inScrollBarBounds, const PxScrollBarTrackInfo* inTrackInfo,
    Boolean inIsHorizontal, const PxPoint* inPoint, PxRect* outTrack, ControlPartCode* outPart)
try {
    PX_REQUIRE(inTrackInfo != NULL, "InvalidTrackInfo", false);
    PX_REQUIRE_AS(IsValidDwRect(inScrollBarBounds), "VALID_DwRECT( inScrollBarBounds )", "InvalidRect", false);
    if (inPoint == nullptr)
        return false;

    OSStatus status = noErr;
    ControlPartCode part = 0;
    const bool hit = DataEngine::HitTestScrollbarArrows(*inScrollBarBounds, inTrackInfo->enableState,
        inTrackInfo->pressState, inIsHorizontal, *inPoint, outTrack, &part, &status);
    StoreIfWanted(outPart, part);
    return hit && status == noErr;
}
PX_CATCH(false)

Boolean HitTestThemeScrollBarArrows(const Rect* inBounds, ThemeTrackEnableState inEnableState,
    ThemeTrackPressState inPressState, Boolean inIsHorizontal, Point inPoint, Rect* outTrack, ControlPartCode* outPart)
try {
    const PxScrollBarTrackInfo info { 0, inEnableState, inPressState, 0 };
    const PxPoint point = ToPxPoint(inPoint);
    DwRect track {};
    const Boolean hit =
        PxThemeHitTestScrollBarArrows(RectToDwRect(inBounds), &info, inIsHorizontal, &point, &track, outPart);
    StoreIfWanted(outTrack, DwRectToRect(track));
    return hit;
}
PX_CATCH(false)
