// Scroll bars, sliders and progress bars from their layouts: where the thumb is, what is hit, and the bars' drawing.

#include "Appearance/DataEngine/DataEngine.h"

#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/AppearanceCore/ThemeMetricValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"

#include <Platform/SketchaDevices.h>
#include <Platform/SketchaPorts.h>

#include <algorithm>
#include <cmath>

namespace {

// Turns a track's kind, range, value and press state into a layout request, which is then drawn,
// hit-tested or measured. SetupTrackData is the common path: it picks the layout, sets attributes
// and states, finds the drag rectangle and has PlaceThumb write the thumb's place into the
// request's meta values. The calls that convert between thumb positions and values need only the
// layout's kind and the drag rectangle, and skip the rest. Vertical tracks are rotated so that the
// arithmetic can treat length as width. DrawTrack also sets the engine's computed pixel-map index
// and puts the former one back.
enum : LayoutAttributes {
    kTrackAtRest = 1 << 1,
    kTrackFocusPass = 1 << 2,
    kTrackHasThumb = 1 << 4,
    kTrackHasGhost = 1 << 5,
    kTrackHasNoArrows = 1 << 6,
};

enum : LayoutRegion {
    kThumbRegion = 0,
    kAfterThumbRegion = 1,
    kBeforeThumbRegion = 2,
    kDragRegion = 3,
    kDecrementRegion = 4,
    kIncrementRegion = 5,
    kInnerArrowRegion = 29,
};

// Used for a focused thumb by both GetTrackBounds and GetTrackThumbRgn, so that the two agree on
// how far the focus reaches.
constexpr SInt16 kFocusOutset = 3;

struct TrackLayout {
    SInt16 id = 0;
    float minimumThumb = 0;
    bool isHorizontal = false;
    bool isProgress = false;

    /// The rectangle with its length as its width.
    DwRect Along(const DwRect& inRect) const { return isHorizontal ? inRect : RotateRect(inRect); }
};

// The drag rectangle is kept as it was laid out, not rotated; PlaceThumb turns it with Along
// before measuring.
struct ThemeTrackDrawParams {
    TrackLayout kind;
    LayoutRequest request;
    DwRect rDrag {};
};

bool IsScrollBar(const PxThemeTrackDrawInfo& inInfo)
{
    return inInfo.kind == kThemeMediumScrollBar || inInfo.kind == kThemeSmallScrollBar;
}

bool IsRightToLeft(const PxThemeTrackDrawInfo& inInfo)
{
    return inInfo.attributes & kThemeTrackRightToLeft;
}

// Widened before subtracting, since the full 32-bit range spans 4294967295 and would overflow. The
// result is zero or negative when max does not exceed min, so callers test it before dividing by
// it.
SInt64 RangeOf(const PxThemeTrackDrawInfo& inInfo)
{
    return SInt64 { inInfo.max } - inInfo.min;
}

ThemeScrollBarArrowStyle ArrowStyle()
{
    ThemeScrollBarArrowStyle style = kThemeScrollBarArrowsDoubleMax;
    PX_VERIFY(GetThemeScrollBarArrowStyle(&style));
    return style;
}

TrackLayout ScrollBarLayout(const PxThemeTrackDrawInfo& inInfo, bool inHorizontal)
{
    // Both tables here are indexed by small or not, then by horizontal or not: a medium vertical
    // bar starts at 405 and a medium horizontal one at 400.
    constexpr SInt16 kFirstIDs[2][2] = { { 405, 400 }, { 415, 410 } };
    // The layouts are not numbered in the order of the arrow styles: style 2 is at offset 3 and
    // style 3 at offset 2, so a medium horizontal bar with style 2 uses layout 403.
    constexpr SInt16 kOffsetOfArrowStyle[] = { 0, 1, 3, 2 };
    constexpr SInt16 kNothingToScrollOffset = 4;
    const bool isSmall = inInfo.kind == kThemeSmallScrollBar;
    const SInt16 first = kFirstIDs[isSmall][inHorizontal];
    // An empty or reversed range is treated like a track with nothing to scroll. Its layout is the
    // same whatever the arrow style, and its minimum thumb is 0.
    if (inInfo.min >= inInfo.max || inInfo.enableState == kThemeTrackNothingToScroll)
        return { SInt16(first + kNothingToScrollOffset), 0, inHorizontal };

    const TTheme& theme = *TTheme::GetCurrent();
    const UInt16 thumbs[2][2] = { { theme.GetMinimumVerticalThumbHeight(), theme.GetMinimumHorizontalThumbWidth() },
        { theme.GetSmallMinimumVerticalThumbHeight(), theme.GetSmallMinimumHorizontalThumbWidth() } };
    return { SInt16(first + kOffsetOfArrowStyle[ArrowStyle()]), float(thumbs[isSmall][inHorizontal]), inHorizontal };
}

TrackLayout SliderLayout(const PxThemeTrackDrawInfo& inInfo, bool inHorizontal)
{
    struct Slider {
        SInt16 plainIDs[2]; ///< Vertical, then horizontal, as in the next.
        SInt32 pointedThumbs[2];
        SInt32 plainThumb;
    };
    const TTheme& theme = *TTheme::GetCurrent();
    Slider slider { { 425, 420 },
        { theme.GetSliderMinimumVerticalThumbHeight(), theme.GetSliderMinimumHorizontalThumbWidth() }, 21 };
    if (inInfo.kind == kThemeSmallSlider) {
        slider = { { 465, 460 },
            { MetricValue(kThemeMetricSmallVSliderMinThumbHeight), MetricValue(kThemeMetricSmallHSliderMinThumbWidth) },
            15 };
    } else if (inInfo.kind == kThemeMiniSlider) {
        slider = { { 471, 468 },
            { MetricValue(kThemeMetricMiniVSliderMinThumbHeight), MetricValue(kThemeMetricMiniHSliderMinThumbWidth) },
            11 };
    }

    const ThemeThumbDirection direction = inInfo.trackInfo.slider.thumbDir;
    // A direction other than up or down gets the plain layout and the plain thumb's length, which
    // is the same for both orientations.
    if (direction != kThemeThumbUpward && direction != kThemeThumbDownward)
        return { slider.plainIDs[inHorizontal], float(slider.plainThumb), inHorizontal };
    // Upward on a horizontal slider and downward on a vertical one share offset 1; the other two
    // pairings use 2. A small horizontal slider pointing down is therefore 460 + 2 = 462.
    const int offset = (direction == kThemeThumbUpward) == inHorizontal ? 1 : 2;
    return { SInt16(slider.plainIDs[inHorizontal] + offset), float(slider.pointedThumbs[inHorizontal]), inHorizontal };
}

OSStatus GetTrackLayoutID(const PxThemeTrackDrawInfo& inInfo, TrackLayout* outLayout)
{
    enum : SInt16 {
        kLargeProgress = 430,
        kProgress = 435,
        kLargeIndeterminate = 440,
        kIndeterminate = 445,
        kRelevance = 450
    };
    const bool isHorizontal = inInfo.attributes & kThemeTrackHorizontal;
    // The vertical bar's layout follows the horizontal one: 435 is horizontal and 436 vertical.
    const auto bar = [=](SInt16 inID) { return TrackLayout { SInt16(inID + !isHorizontal), 0, isHorizontal, true }; };
    switch (inInfo.kind) {
    case kThemeMediumScrollBar:
    case kThemeSmallScrollBar: *outLayout = ScrollBarLayout(inInfo, isHorizontal); break;
    case kThemeMediumSlider:
    case kThemeSmallSlider:
    case kThemeMiniSlider: *outLayout = SliderLayout(inInfo, isHorizontal); break;
    case kThemeMediumProgressBar: *outLayout = bar(kProgress); break;
    case kThemeMediumIndeterminateBar: *outLayout = bar(kIndeterminate); break;
    case kThemeLargeProgressBar: *outLayout = bar(kLargeProgress); break;
    case kThemeLargeIndeterminateBar: *outLayout = bar(kLargeIndeterminate); break;
    // A relevance bar is laid out as horizontal even when the horizontal attribute is not set.
    case kThemeRelevanceBar: *outLayout = { kRelevance, 0, true, true }; break;
    default: PX_REPORT("false", "UnknownTrackKind", paramErr); return paramErr;
    }
    return noErr;
}

LayoutStates StatesOf(const PxThemeTrackDrawInfo& inInfo, bool inProgress)
{
    LayoutStates states {};
    // A disabled or inactive track has that state in every slot, so no part of it can look
    // pressed.
    if (inInfo.enableState == kThemeTrackDisabled || inInfo.enableState == kThemeTrackInactive)
        states.fill(inInfo.enableState == kThemeTrackDisabled ? kLayoutStateDisabled : kLayoutStateInactive);
    else if (inInfo.enableState != kThemeTrackActive)
        PX_CHECK_MESSAGE(inInfo.enableState == kThemeTrackNothingToScroll && !inProgress, "", "Unknown enable state");
    // The press state is read only for active scroll bars and sliders; a progress bar keeps other
    // data in trackInfo.
    if (inProgress || inInfo.enableState != kThemeTrackActive)
        return states;

    constexpr std::pair<ThemeTrackPressState, size_t> kSlots[] = {
        { kThemeThumbPressed, 1 },
        { kThemeOuterDecrementArrowPressed, 3 },
        { kThemeOuterIncrementArrowPressed, 4 },
        { kThemePageUpPressed, 5 },
        { kThemePageDownPressed, 6 },
        { kThemeInnerDecrementArrowPressed, 8 },
        { kThemeInnerIncrementArrowPressed, 9 },
    };
    const ThemeTrackPressState pressed =
        IsScrollBar(inInfo) ? inInfo.trackInfo.scrollbar.pressState : inInfo.trackInfo.slider.pressState;
    // The press state is a set of bits, so more than one slot can be marked as pressed.
    for (const auto& [bit, slot] : kSlots) {
        if (pressed & bit)
            states[slot] = kLayoutStatePressed;
    }
    return states;
}

LayoutAttributes GetTrackAttributes(
    const PxThemeTrackDrawInfo& inInfo, bool inShowThumb, bool inHasGhost, bool inProgress)
{
    const bool hasNoRange = inInfo.min >= inInfo.max;
    LayoutAttributes attributes = 0;
    SetBits(attributes, kTrackHasThumb, inProgress || inShowThumb);
    // A progress bar has its thumb bit set whatever the caller asked for. It leaves here because
    // the ghost and arrow bits below concern only scroll bars and sliders.
    if (inProgress) {
        SetBits(attributes, kTrackAtRest,
            inInfo.kind == kThemeRelevanceBar ? hasNoRange
                                              : inInfo.kind == kThemeMediumProgressBar && inInfo.value == inInfo.max);
        return attributes;
    }
    // A ghost needs a visible thumb; without kThemeTrackShowThumb the ghost rectangle has no
    // effect on this bit.
    SetBits(attributes, kTrackHasGhost, inShowThumb && inHasGhost);
    SetBits(attributes, kTrackHasNoArrows, inInfo.attributes & kThemeTrackNoScrollBarArrows);
    SetBits(attributes, kTrackAtRest,
        (IsScrollBar(inInfo) && hasNoRange) || inInfo.enableState == kThemeTrackNothingToScroll);
    return attributes;
}

float GetThumbWidth(const PxThemeTrackDrawInfo& inInfo, float inMinimum, float inTrackLength)
{
    ThemeScrollBarThumbStyle style = kThemeScrollBarThumbFixed;
    GetThemeScrollBarThumbStyle(&style);
    const SInt32 viewSize = IsScrollBar(inInfo) ? inInfo.trackInfo.scrollbar.viewsize : 0;
    // Sliders have a view size of 0 here, so their thumbs keep the minimum length whatever the
    // thumb style is.
    if (viewSize <= 0 || style != kThemeScrollBarThumbProportional)
        return std::ceil(inMinimum);
    // The thumb covers the same share of the track as the view does of the whole. With a range of
    // 300, a view of 100 and a track of 200, that is 100 * 200 / 400 = 50, unless the minimum is
    // longer. Callers make sure that the range is positive.
    return std::ceil(std::max(inMinimum, float(viewSize) * inTrackLength / float(RangeOf(inInfo) + viewSize)));
}

/// Carries a half, so that truncating it gives the nearest whole number.
float CalcThumbPos(float inTravel, const PxThemeTrackDrawInfo& inInfo)
{
    // With a travel of 100, a range of 0 to 3 and a value of 1, this is 33.33, and with the half
    // 33.83. A value outside the range gives a position outside the travel, which the callers
    // clamp. The range must not be zero.
    float position = inTravel * float(SInt64 { inInfo.value } - inInfo.min) / float(RangeOf(inInfo));
    position += position < 0 ? -0.5f : 0.5f;
    return IsRightToLeft(inInfo) ? inTravel - position : position;
}

SInt32 CalcValue(float inTravel, float inPosition, const PxThemeTrackDrawInfo& inInfo)
{
    // Worked out in double, because a float cannot hold every whole number of a 32-bit range. For
    // a travel of 100 and a range of 0 to 3, position 34 gives 1.02, which rounds to 1. The travel
    // must not be zero.
    const double exact = double { inPosition } * double(RangeOf(inInfo)) / inTravel + inInfo.min;
    const SInt64 value = std::clamp(ToSInt32(std::round(exact)), inInfo.min, inInfo.max);
    // Mirrors the value within the range: 1 in 0 to 3 becomes 3 - 1 + 0 = 2. The 64-bit value
    // keeps the subtraction from overflowing.
    return static_cast<SInt32>(IsRightToLeft(inInfo) ? inInfo.max - value + inInfo.min : value);
}

void PlaceThumb(const PxThemeTrackDrawInfo& inInfo, const DwRect* inGhost, ThemeTrackDrawParams& ioTrack)
{
    const DwRect drag = ioTrack.kind.Along(ioTrack.rDrag);
    const bool hasRange = RangeOf(inInfo) > 0 && drag.size.width != 0;
    const float length = hasRange ? GetThumbWidth(inInfo, ioTrack.kind.minimumThumb, drag.size.width) : 0;
    // Written as a negation so that a length that is not a number counts as not fitting too. The
    // thumb is then taken out of the request and the meta values are left unset.
    if (!hasRange || !(length <= drag.size.width)) {
        ioTrack.request.attributes &= ~kTrackHasThumb;
        return;
    }

    const float travel = drag.size.width - length;
    const float given = inGhost != nullptr ? ioTrack.kind.Along(*inGhost).origin.x - drag.origin.x : 0;
    // The rectangle passed as the ghost has two meanings. With this attribute it is the thumb's
    // own place and overrides the value; without it, the thumb follows the value and the rectangle
    // places the ghost.
    const bool isThumbGiven = inGhost != nullptr && (inInfo.attributes & kThemeTrackThumbRgnIsNotGhost);
    const float thumb = std::clamp(isThumbGiven ? given : CalcThumbPos(travel, inInfo), 0.0f, travel);
    // Without a ghost its slots repeat the thumb's, so the meta values stay in agreement.
    const float ghost = ioTrack.request.attributes & kTrackHasGhost ? std::clamp(given, 0.0f, travel) : thumb;
    // The start loses its fraction before half the length is added: a start of 33.83 and a length
    // of 20 give 33 + 10 = 43.
    const auto center = [&](float inStart) { return ToSInt32(std::trunc(inStart) + length / 2); };
    // The slots are read by position: the two centres, then the thumb's start and end, then the
    // ghost's.
    ioTrack.request.metaValues = { center(thumb), center(ghost), ToSInt32(thumb), ToSInt32(thumb + length),
        ToSInt32(ghost), ToSInt32(ghost + length) };
}

OSStatus SetupTrackData(const PxThemeTrackDrawInfo& inInfo, const DwRect* inGhost, ThemeTrackDrawParams* outTrack)
{
    TrackLayout& kind = outTrack->kind;
    PX_PROPAGATE(GetTrackLayoutID(inInfo, &kind));
    // A track without length is refused here, before any layout is looked up.
    PX_REQUIRE(kind.Along(inInfo.bounds).size.width > 0, "InvalidTrackLength", paramErr);
    const auto layout = ThemeLayoutRef::WithID(kind.id);
    PX_REQUIRE(layout, "CantGetLayout", resNotFound);

    const bool hasGhost = inGhost != nullptr && !(inInfo.attributes & kThemeTrackThumbRgnIsNotGhost);
    outTrack->request = { layout, inInfo.bounds,
        GetTrackAttributes(inInfo, inInfo.attributes & kThemeTrackShowThumb, hasGhost, kind.isProgress),
        StatesOf(inInfo, kind.isProgress) };
    // The drag rectangle has to come before PlaceThumb, which measures the thumb against it; the
    // meta values are not yet filled in at this point.
    PX_TRY(LayoutEngine::RectLayout(outTrack->request, kDragRegion, &outTrack->rDrag), "CantGetDragRect");
    PlaceThumb(inInfo, inGhost, *outTrack);
    return noErr;
}

// Asks as if the thumb and ghost were shown, so the result does not depend on whether the caller's
// track shows them.
OSStatus GetTrackDragRectForLayout(const PxThemeTrackDrawInfo& inInfo, const TrackLayout& inKind, DwRect* outRect)
{
    const LayoutRequest request { ThemeLayoutRef::WithID(inKind.id), inInfo.bounds,
        GetTrackAttributes(inInfo, true, true, false) };
    if (!request.layout)
        return resNotFound;
    PX_TRY(LayoutEngine::RectLayout(request, kDragRegion, outRect), "CantGetDragRect");
    return noErr;
}

/// How far the thumb can move; 0 when it cannot.
OSStatus GetTravel(const PxThemeTrackDrawInfo& inInfo, TrackLayout* outKind, float* outTravel)
{
    PX_PROPAGATE(GetTrackLayoutID(inInfo, outKind));
    DwRect drag {};
    PX_PROPAGATE(GetTrackDragRectForLayout(inInfo, *outKind, &drag));
    drag.size.width = std::ceil(drag.size.width);
    // A drag length of 100 with a thumb of 21 leaves a travel of 79. The thumb's length is worked
    // out only for a positive range, because it divides by the range plus the view size.
    const float length = outKind->Along(drag).size.width;
    *outTravel =
        RangeOf(inInfo) > 0 ? std::max(0.0f, length - GetThumbWidth(inInfo, outKind->minimumThumb, length)) : 0;
    return noErr;
}

OSStatus RegionsUnder(const PxThemeTrackDrawInfo& inInfo, DwPoint inPoint, UInt32* outRegions)
{
    ThemeTrackDrawParams track;
    PX_PROPAGATE(GetTrackLayoutID(inInfo, &track.kind));
    // A progress bar has nothing to hit. outRegions is not written, so callers start it at 0.
    if (track.kind.isProgress)
        return noErr;
    PX_PROPAGATE(SetupTrackData(inInfo, nullptr, &track));
    return LayoutEngine::HitLayout(track.request, inPoint, outRegions);
}

}

namespace DataEngine {

OSStatus DrawTrack(
    const PxThemeTrackDrawInfo& inInfo, const DwRect* inGhost, const ThemeEraseXUPP& inErase, DwContextRef inContext)
{
    ThemeTrackDrawParams track;
    PX_PROPAGATE(SetupTrackData(inInfo, inGhost, &track));
    // The phase is in force for the erase callback too. What was in force before comes back afterwards, so that a
    // callback that draws another track leaves this one its phase.
    const std::optional<SInt16> outerPhase = LayoutEngine::GetComputedPixMapIndex();
    LayoutEngine::SetComputedPixMapIndex(inInfo.trackInfo.progress.phase);
    const ScopeExit stopAnimating([outerPhase] { LayoutEngine::SetComputedPixMapIndex(outerPhase); });
    DwRect erase {};
    // The erase callback still needs a rectangle when the layout gives none, so the track's own
    // bounds stand in.
    if (LayoutEngine::RectLayout(track.request, kLayoutRegionStructure, &erase) != noErr)
        erase = inInfo.bounds;
    if (!IsDrawingNecessaryDw(&inInfo.bounds, inContext))
        return noErr;

    // Only the caller's callback can change the port's colours and pen, and a call with a context alone may have no
    // port at all.
    std::optional<StSaveColorPenState> savedPen;
    if (inErase.proc != nullptr) {
        savedPen.emplace();
        const GDHandle device = GetGDevice();
        inErase(
            erase, GetCurrentDepth(GetSkGlobalsThePort()), device == nullptr || TestDeviceAttribute(device, gdDevType));
    }
    // A focused track is drawn twice: first without thumb and ghost, then whole with the focus
    // bits set. Only the second drawing's status is returned.
    if (inInfo.enableState == kThemeTrackActive && (inInfo.attributes & kThemeTrackHasFocus)) {
        LayoutRequest withoutThumb = track.request;
        withoutThumb.attributes &= ~(kTrackHasThumb | kTrackHasGhost);
        LayoutEngine::DrawLayout(withoutThumb, kLayoutRegionStructure, inContext);
        track.request.attributes |= kTrackFocusPass | kLayoutAttributeFocus;
    }
    return LayoutEngine::DrawLayout(track.request, kLayoutRegionStructure, inContext);
}

bool HitTestTrack(const PxThemeTrackDrawInfo& inInfo, DwPoint inPoint, ControlPartCode* outPart, OSStatus* outStatus)
{
    *outPart = 0;
    if (inInfo.enableState != kThemeTrackActive)
        return false;
    UInt32 regions = 0;
    *outStatus = RegionsUnder(inInfo, inPoint, &regions);
    // The thumb is tested first, so it wins where regions overlap, but only if the caller shows
    // it. On a right-to-left track the value grows the other way, so the two paging parts trade
    // places.
    if ((regions & RegionMask(kThumbRegion)) && (inInfo.attributes & kThemeTrackShowThumb))
        *outPart = kThemeTrackPartThumb;
    else if (regions & RegionMask(kBeforeThumbRegion))
        *outPart = IsRightToLeft(inInfo) ? kThemeTrackPartPageDown : kThemeTrackPartPageUp;
    else if (regions & RegionMask(kAfterThumbRegion))
        *outPart = IsRightToLeft(inInfo) ? kThemeTrackPartPageUp : kThemeTrackPartPageDown;
    return *outPart != 0;
}

bool HitTestScrollbarArrows(const DwRect& inBounds, ThemeTrackEnableState inEnableState,
    ThemeTrackPressState inPressState, bool inHorizontal, DwPoint inPoint, DwRect* outIndicator,
    ControlPartCode* outPart, OSStatus* outStatus)
{
    *outPart = 0;
    if (outIndicator != nullptr)
        GetScrollbarIndicatorRect(inBounds, outIndicator);

    // Only a rectangle is given, so the size of the bar is told from its thickness: anything
    // thinner than the standard scroll bar counts as small.
    const float thickness = inHorizontal ? inBounds.size.height : inBounds.size.width;
    // The range and value matter only in that min is below max; otherwise the layout for a bar
    // with nothing to scroll would be chosen. The caller's enable state can still choose it.
    const PxThemeTrackDrawInfo anyScrollBar {
        .kind =
            thickness < float(MetricValue(kThemeMetricScrollBarWidth)) ? kThemeSmallScrollBar : kThemeMediumScrollBar,
        .bounds = inBounds,
        .min = 1,
        .max = 100,
        .value = 50,
        .attributes = ThemeTrackAttributes(inHorizontal ? kThemeTrackHorizontal : 0),
        .enableState = inEnableState,
        .trackInfo = { .scrollbar = { 0, inPressState } },
    };
    UInt32 regions = 0;
    *outStatus = RegionsUnder(anyScrollBar, inPoint, &regions);
    // Inner arrows are reported as a decrement or increment region together with this one, so it
    // only refines the part found below.
    const bool isInner = regions & RegionMask(kInnerArrowRegion);
    if (regions & RegionMask(kDecrementRegion))
        *outPart = isInner ? kThemeTrackPartInnerDecrement : kThemeTrackPartDecrement;
    else if (regions & RegionMask(kIncrementRegion))
        *outPart = isInner ? kThemeTrackPartInnerIncrement : kThemeTrackPartIncrement;
    return *outPart != 0;
}

OSStatus GetScrollbarIndicatorRect(const DwRect& inBounds, DwRect* outIndicator)
{
    if (!PX_CHECK(outIndicator != NULL))
        return paramErr;
    *outIndicator = inBounds;
    return noErr;
}

OSStatus GetTrackBounds(const PxThemeTrackDrawInfo& inInfo, DwRect* outBounds)
{
    ThemeTrackDrawParams track;
    PX_PROPAGATE(SetupTrackData(inInfo, nullptr, &track));
    PX_PROPAGATE(LayoutEngine::RectLayout(track.request, kLayoutRegionStructure, outBounds));
    // A plain thumb at y 10 with height 15 becomes y 9 with height 16, so the bottom stays at 25.
    // An upward thumb gains its extra unit at the bottom instead.
    if (inInfo.kind == kThemeSmallSlider && track.kind.isHorizontal
        && inInfo.trackInfo.slider.thumbDir != kThemeThumbDownward) {
        outBounds->size.height += 1;
        if (inInfo.trackInfo.slider.thumbDir == kThemeThumbPlain)
            outBounds->origin.y -= 1;
    }
    if (inInfo.attributes & kThemeTrackHasFocus) {
        DwRect thumb {};
        PX_PROPAGATE(LayoutEngine::RectLayout(track.request, kThumbRegion, &thumb));
        // Growing an empty thumb rectangle by 3 on each side would add a 6 by 6 area to the bounds
        // where there is no thumb.
        if (!DwRectIsEmpty(thumb))
            *outBounds = DwRectUnion(*outBounds, DwRectInset(thumb, -kFocusOutset, -kFocusOutset));
    }
    return noErr;
}

OSStatus GetTrackThumbRgn(const PxThemeTrackDrawInfo& inInfo, RgnHandle outRegion)
{
    ThemeTrackDrawParams track;
    PX_PROPAGATE(SetupTrackData(inInfo, nullptr, &track));
    const OSStatus status = LayoutEngine::RegionLayout(track.request, kThumbRegion, true, outRegion);
    // A negative inset grows the region by 3 on each side. An empty region stays empty.
    if (inInfo.attributes & kThemeTrackHasFocus)
        InsetRgn(outRegion, -kFocusOutset, -kFocusOutset);
    return status;
}

// The result starts as the track's bounds, so after a failure the caller still has a rectangle
// along with the error.
OSStatus GetTrackDragRect(const PxThemeTrackDrawInfo& inInfo, DwRect* outRect)
{
    *outRect = inInfo.bounds;
    ThemeTrackDrawParams track;
    PX_PROPAGATE(SetupTrackData(inInfo, nullptr, &track));
    *outRect = track.rDrag;
    return noErr;
}

OSStatus GetTrackPartBounds(const PxThemeTrackDrawInfo& inInfo, ControlPartCode inPart, DwRect* outBounds)
{
    if (!PX_CHECK(outBounds != NULL))
        return paramErr;
    ThemeTrackDrawParams track;
    PX_PROPAGATE(SetupTrackData(inInfo, nullptr, &track));
    // Only reports a progress bar; the call goes on and asks its layout for the part.
    PX_CHECK(!track.kind.isProgress);

    constexpr UInt32 kInner = RegionMask(kInnerArrowRegion);
    const auto whole = [&](LayoutRegion inRegion) {
        return LayoutEngine::RectLayout(track.request, inRegion, outBounds);
    };
    // Outer and inner arrows share a region number. The inner bit is in the first mask for both,
    // and in the second only for the inner arrow, which is what tells the two apart.
    const auto arrow = [&](LayoutRegion inRegion, UInt32 inInner) {
        return LayoutEngine::RectLayoutExactParts(
            track.request, RegionMask(inRegion) | kInner, RegionMask(inRegion) | inInner, outBounds);
    };
    switch (inPart) {
    case kThemeTrackPartThumb: return whole(kThumbRegion);
    case kThemeTrackPartPageUp: return whole(kBeforeThumbRegion);
    case kThemeTrackPartPageDown: return whole(kAfterThumbRegion);
    case kThemeTrackPartDecrement: return arrow(kDecrementRegion, 0);
    case kThemeTrackPartIncrement: return arrow(kIncrementRegion, 0);
    case kThemeTrackPartInnerDecrement: return arrow(kDecrementRegion, kInner);
    case kThemeTrackPartInnerIncrement: return arrow(kIncrementRegion, kInner);
    }
    // An unlisted part passes empty masks, so it is not tied to any one region.
    return LayoutEngine::RectLayoutExactParts(track.request, 0, 0, outBounds);
}

OSStatus GetTrackParts(
    const PxThemeTrackDrawInfo& inInfo, UInt32* outCount, UInt32 inMaxParts, ControlPartCode* outParts)
{
    constexpr ControlPartCode kUp = kThemeTrackPartDecrement, kDown = kThemeTrackPartIncrement,
                              kThumb = kThemeTrackPartThumb, kPageUp = kThemeTrackPartPageUp,
                              kPageDown = kThemeTrackPartPageDown;
    // The arrays are static because the spans below point into them. Their contents are listed in
    // the order in which the parts are handed out.
    static constexpr ControlPartCode kPartsArraySingle[] = { kUp, kPageUp, kThumb, kPageDown, kDown };
    static constexpr ControlPartCode kPartsArrayRight[] = { kPageUp, kThumb, kPageDown, kUp, kDown };
    static constexpr ControlPartCode kPartsArrayDouble[] = { kUp, kThemeTrackPartInnerIncrement, kPageUp, kThumb,
        kPageDown, kThemeTrackPartInnerDecrement, kDown };
    static constexpr ControlPartCode kPartsArrayLeft[] = { kUp, kDown, kPageUp, kThumb, kPageDown };
    static constexpr ControlPartCode kPartsArrayNoArrows[] = { kPageUp, kThumb, kPageDown };
    // Indexed directly by the arrow style, unlike the layout numbers in ScrollBarLayout, which go
    // through a table of offsets.
    constexpr std::span<const ControlPartCode> kPartsOfStyle[] = { kPartsArraySingle, kPartsArrayRight,
        kPartsArrayDouble, kPartsArrayLeft };

    if (!IsScrollBar(inInfo))
        return paramErr;
    // A bar without arrows gives their room to its track, so it has no arrows to list whatever the style.
    const auto parts =
        (inInfo.attributes & kThemeTrackNoScrollBarArrows) != 0 ? kPartsArrayNoArrows : kPartsOfStyle[ArrowStyle()];
    // The count is the full number of parts even when fewer are copied. A caller with room for 3
    // on a bar of the third style is told 7 and receives the first 3; passing no array asks for
    // the count alone.
    StoreIfWanted(outCount, static_cast<UInt32>(parts.size()));
    if (outParts != nullptr)
        std::ranges::copy(parts.first(std::min<size_t>(inMaxParts, parts.size())), outParts);
    return noErr;
}

// The offset is added to the place that the current value gives, and only its part along the track
// counts. With a travel of 79, a range of 0 to 100 and a value of 50, the thumb is at 39.5 + 0.5 =
// 40, so an offset of 10 gives 50.
OSStatus GetTrackThumbPositionFromOffset(const PxThemeTrackDrawInfo& inInfo, DwPoint inOffset, float* outPosition)
{
    *outPosition = 0;
    TrackLayout kind;
    float travel = 0;
    PX_PROPAGATE(GetTravel(inInfo, &kind, &travel));
    if (travel > 0)
        *outPosition =
            std::clamp(CalcThumbPos(travel, inInfo) + (kind.isHorizontal ? inOffset.x : inOffset.y), 0.0f, travel);
    return noErr;
}

OSStatus GetTrackThumbPositionFromBounds(const PxThemeTrackDrawInfo& inInfo, const DwRect& inThumb, float* outPosition)
{
    *outPosition = 0;
    TrackLayout kind;
    PX_PROPAGATE(GetTrackLayoutID(inInfo, &kind));
    DwRect drag {};
    PX_TRY(GetTrackDragRectForLayout(inInfo, kind, &drag), "CantGetLayout");
    // The drag rectangle as laid out: only the travel of the offset and live-value calls has its width rounded up.
    drag = kind.Along(drag);
    // Both rectangles are turned the same way, so their origins can be compared. With a drag area
    // from 15, 100 long, and a thumb of 20, a thumb at 60 gives 45, while one at 110 is held to
    // 100 - 20 = 80. A thumb longer than the area gives 0.
    const DwRect thumb = kind.Along(inThumb);
    *outPosition = std::max(0.0f, std::min(thumb.origin.x - drag.origin.x, drag.size.width - thumb.size.width));
    return noErr;
}

// The current value is stored first, so a thumb that cannot move gives it back with noErr, and a
// position outside the travel leaves it in place along with paramErr.
OSStatus GetTrackLiveValue(const PxThemeTrackDrawInfo& inInfo, float inPosition, SInt32* outValue)
{
    *outValue = inInfo.value;
    TrackLayout kind;
    float travel = 0;
    PX_PROPAGATE(GetTravel(inInfo, &kind, &travel));
    if (travel == 0)
        return noErr;
    PX_REQUIRE(inPosition >= 0 && inPosition <= travel, "InvalidRelativePosition", paramErr);
    *outValue = CalcValue(travel, inPosition, inInfo);
    return noErr;
}

}
