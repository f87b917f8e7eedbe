// Where a track's thumb lies and how long it is.
#include "Appearance/Widgets/ThemeTracksInternal.h"

#include <cmath>

namespace {

// Each row gives the vertical metric before the horizontal one. Both have the same type, so a
// swapped pair would still compile.
constexpr struct {
    ThemeTrackKind kind;
    ThemeMetric vertical, horizontal;
} kThumbMetricIDs[] = {
    { kThemeMediumSlider, kThemeMetricSliderMinThumbHeight, kThemeMetricSliderMinThumbWidth },
    { kThemeSmallSlider, kThemeMetricSmallVSliderMinThumbHeight, kThemeMetricSmallHSliderMinThumbWidth },
    { kThemeMiniSlider, kThemeMetricMiniVSliderMinThumbHeight, kThemeMetricMiniHSliderMinThumbWidth },
    { kThemeMediumScrollBar, kThemeMetricScrollBarMinThumbHeight, kThemeMetricScrollBarMinThumbWidth },
    { kThemeSmallScrollBar, kThemeMetricSmallScrollBarMinThumbHeight, kThemeMetricSmallScrollBarMinThumbWidth },
};

// Widening to 64 bits before subtracting keeps 32-bit extremes from overflowing: -2147483648 to
// 2147483647 gives 4294967295.
SInt64 RangeOf(const PxThemeTrackDrawInfo& inInfo)
{
    return SInt64 { inInfo.max } - inInfo.min;
}

float ForwardPosition(const PxThemeTrackDrawInfo& inInfo, float inTravel)
{
    const auto range = static_cast<float>(RangeOf(inInfo));
    const float position = range != 0 ? inTravel * static_cast<float>(SInt64 { inInfo.value } - inInfo.min) / range : 0;
    return position >= 0 ? position + 0.5f : position - 0.5f;
}

// The kind is tested first, so the scroll bar member of `trackInfo` is read for scroll bars only.
// The comparison relies on their kinds having the lowest numbers. A failed style query counts as a
// fixed thumb.
bool HasProportionalThumb(const PxThemeTrackDrawInfo& inInfo)
{
    ThemeScrollBarThumbStyle style = kThemeScrollBarThumbFixed;
    return inInfo.kind <= kThemeSmallScrollBar && inInfo.trackInfo.scrollbar.viewsize > 0
        && GetThemeScrollBarThumbStyle(&style) == noErr && style == kThemeScrollBarThumbProportional;
}

}

ThemeDrawState ThemeTrackEnableStateToThemeDrawState(ThemeTrackEnableState inEnableState)
{
    return inEnableState == kThemeTrackDisabled || inEnableState == kThemeTrackInactive ? kThemeStateInactive
                                                                                        : kThemeStateActive;
}

float GetMinimumThumbSize(const PxThemeTrackDrawInfo& inInfo)
{
    for (const auto& metrics : kThumbMetricIDs) {
        if (metrics.kind == inInfo.kind)
            return static_cast<float>(MetricValue(IsHorizontal(inInfo) ? metrics.horizontal : metrics.vertical));
    }
    // Kinds without a row, such as the progress bars, have no minimum.
    return 0;
}

float CalculateThumbSize(const PxThemeTrackDrawInfo& inInfo, float inTrackSize)
{
    const float minimum = GetMinimumThumbSize(inInfo);
    if (!HasProportionalThumb(inInfo))
        return minimum;
    // The thumb gets the visible share of the range plus one view: with a range of 300, a view
    // size of 100 and a track of 200, 100 * 200 / 400 = 50.
    const SInt32 visible = inInfo.trackInfo.scrollbar.viewsize;
    return std::ceil(
        std::max(minimum, static_cast<float>(visible) * inTrackSize / static_cast<float>(RangeOf(inInfo) + visible)));
}

float CalculateThumbPosition(const PxThemeTrackDrawInfo& inInfo, float inTrackSize, float inThumbSize)
{
    // The thumb can travel only the track less its own length. Right to left, the result marks the
    // thumb's far edge, so ThumbBounds handles the thumb length differently when reversed.
    const float position = ForwardPosition(inInfo, inTrackSize - inThumbSize);
    return HasAttribute(inInfo, kThemeTrackRightToLeft) ? inTrackSize - position : position;
}

Box ThumbBounds(const PxThemeTrackDrawInfo& inInfo, const Box& inDragBounds, float inThumbSize)
{
    const bool reversed = HasAttribute(inInfo, kThemeTrackRightToLeft);
    Box thumb = inDragBounds;
    // With x 10, width 100 and a thumb of 20 at mid-range, the travel is 80, the position 40.5 and
    // the new x 50. A vertical thumb is instead measured back from the end with the greater y.
    if (IsHorizontal(inInfo)) {
        thumb.x += std::floor(CalculateThumbPosition(inInfo, thumb.w, inThumbSize)) - (reversed ? inThumbSize : 0);
        thumb.w = inThumbSize;
    } else {
        thumb.y +=
            thumb.h - std::ceil(CalculateThumbPosition(inInfo, thumb.h, inThumbSize)) - (reversed ? 0 : inThumbSize);
        thumb.h = inThumbSize;
    }
    return thumb;
}

Box FilledBounds(const PxThemeTrackDrawInfo& inInfo, const Box& inDragBounds, bool inHorizontal)
{
    Box filled = inDragBounds;
    float& start = inHorizontal ? filled.x : filled.y;
    float& length = inHorizontal ? filled.w : filled.h;
    const float position = ForwardPosition(inInfo, length);
    const float filledLength = inHorizontal ? std::floor(position) : std::ceil(position);
    // `length` refers into `filled` and still holds the full length here, so the start has to move
    // before the length is overwritten.
    if (HasAttribute(inInfo, kThemeTrackRightToLeft))
        start += length - filledLength;
    length = filledLength;
    return filled;
}

Draw3PieceInfo TrackPieces(ThemeImageID inStart, ThemeImageID inEnd, ThemeImageID inFill, bool inHorizontal,
    float inStartLength, float inEndLength, float inThickness)
{
    // Lengths 5 and 7 with thickness 14 give { 14, 5, 0, 7 } when horizontal and { 5, 14, 7, 0 }
    // when vertical.
    const FloatRect edges = inHorizontal ? FloatRect { inThickness, inStartLength, 0, inEndLength }
                                         : FloatRect { inStartLength, inThickness, inEndLength, 0 };
    return { inStart, inEnd, inFill, edges, 0, 0 };
}

OSStatus _GetTrackDragBounds(const PxThemeTrackDrawInfo& inInfo, DwRect* outDragBounds)
{
    switch (inInfo.kind) {
    case kThemeMediumScrollBar:
    case kThemeSmallScrollBar: *outDragBounds = _GetScrollBarDragBounds(inInfo); return noErr;
    case kThemeMediumSlider:
    case kThemeSmallSlider:
    case kThemeMiniSlider: *outDragBounds = _GetSliderDragBounds(inInfo); return noErr;
    case kThemeMediumProgressBar:
    case kThemeMediumIndeterminateBar:
    case kThemeLargeProgressBar:
    case kThemeLargeIndeterminateBar: *outDragBounds = _GetProgressBarDragBounds(inInfo); return noErr;
    case kThemeRelevanceBar: *outDragBounds = _GetRelevanceBarDragBounds(inInfo); return noErr;
    // An unknown kind leaves the output untouched.
    default: return paramErr;
    }
}
