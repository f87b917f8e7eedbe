// Drawing a scroll bar: its arrows, its track, its thumb and the ghost of a thumb that is being dragged.
#include "Appearance/Widgets/ThemeTracksInternal.h"

namespace {

/// Beyond the styles that the user may choose.
enum : ThemeScrollBarArrowStyle {
    kArrowsNone = 4,
    kArrowsNothingToScroll = 5,
};

/// The images of the arrows use these states to tell which one is pressed.
enum : ThemeDrawState {
    kOuterDecrementPressed = 2,
    kInnerIncrementPressed = 3,
    kOuterIncrementPressed = 4,
    kInnerDecrementPressed = 6,
};

/// What an end of the bar holds, in the order of its images.
enum BarEnd : ThemeImageID {
    kOneArrow,
    kBothArrows,
    kPlainCap,
};

// The start is the left of a horizontal bar or the high y end of a vertical one; the end is
// opposite.
struct BarEnds {
    BarEnd start, end;
};

/// Each image of a vertical bar lies this far after its horizontal counterpart.
constexpr ThemeImageID kVerticalImages = kThemeImageScrollBarVerticalTrack - kThemeImageScrollBarHorizontalTrack;

// Indexed by BarEnd, so the order has to match that enumeration. These lengths only bound the
// thumb's travel; DrawTrack takes the lengths it draws from the images.
constexpr float kEndLengths[] = { 14, 30, 4 };
constexpr float kSmallEndLengths[] = { 11, 24, 4 };
constexpr SInt32 kPhasePeriod = 16;
constexpr SInt32 kSmallPhasePeriod = 12;

// Settles the style for both drawing and layout, so the two agree. An empty or reversed range
// counts as nothing to scroll, and this wins over a request for no arrows. If the user's setting
// cannot be read, both arrows go at the end.
ThemeScrollBarArrowStyle ArrowStyle(const PxThemeTrackDrawInfo& inInfo)
{
    if (inInfo.min >= inInfo.max || inInfo.enableState == kThemeTrackNothingToScroll)
        return kArrowsNothingToScroll;
    // A client may ask for a bar without arrows; its layouts then give their room to the track as well.
    if (HasAttribute(inInfo, kThemeTrackNoScrollBarArrows))
        return kArrowsNone;
    ThemeScrollBarArrowStyle style;
    return GetThemeScrollBarArrowStyle(&style) == noErr ? style
                                                        : ThemeScrollBarArrowStyle { kThemeScrollBarArrowsDoubleMax };
}

BarEnds EndsOfStyle(ThemeScrollBarArrowStyle inStyle)
{
    switch (inStyle) {
    case kThemeScrollBarArrowsSingle: return { kOneArrow, kOneArrow };
    case kThemeScrollBarArrowsDoubleBoth: return { kBothArrows, kBothArrows };
    case kThemeScrollBarArrowsDoubleMin: return { kBothArrows, kPlainCap };
    case kArrowsNone: return { kPlainCap, kPlainCap };
    // Serves kThemeScrollBarArrowsDoubleMax and any value not listed. It is also reached for
    // kArrowsNothingToScroll from _GetScrollBarDragBounds, which then counts both ends as zero.
    default: return { kPlainCap, kBothArrows };
    }
}

// Draws one bar within one call. It keeps a reference to the track's info rather than a copy, so
// the info must outlive it.
class ScrollBarDrawing {
public:
    ScrollBarDrawing(const PxThemeTrackDrawInfo& inInfo, DwContextRef inContext)
        : fInfo(inInfo)
        , fContext(inContext)
    {
    }

    OSStatus DrawEmptyTrack() const;
    OSStatus DrawTrack(ThemeScrollBarArrowStyle inStyle) const;
    OSStatus DrawThumb(const DwRect* inGhost) const;

private:
    ThemeImageID Oriented(ThemeImageID inHorizontalID) const
    {
        return fHorizontal ? inHorizontalID : inHorizontalID + kVerticalImages;
    }
    float Along(DwSize inSize) const { return fHorizontal ? inSize.width : inSize.height; }
    float Across(DwSize inSize) const { return fHorizontal ? inSize.height : inSize.width; }

    OSStatus Draw(const Draw3PieceInfo& inPieces, ThemeDrawState inState, const DwRect& inArea, bool inFocused) const
    {
        PX_TRY_THEME(
            _ThemeImageDraw3Piece(inPieces, fSize, inState, inArea, fHorizontal, inFocused, fContext), "CantDraw");
        return noErr;
    }

    /// Where the thumb's pattern starts, so that it seems to stand still while the thumb moves.
    float PhaseOf(const Box& inThumb) const
    {
        const SInt32 period = fInfo.kind == kThemeSmallScrollBar ? kSmallPhasePeriod : kPhasePeriod;
        // Measured from the bar's own origin, so moving the whole bar does not shift the pattern.
        const SInt32 offset = ToSInt32(fHorizontal ? inThumb.x - fBounds.x : inThumb.y - fBounds.y);
        // The remainder takes the sign of the offset in C++, so the period is added and the
        // remainder taken again. With a period of 16, an offset of -3 gives 13 and one of 20 gives
        // 4.
        return static_cast<float>((offset % period + period) % period);
    }

    // The members below are initialized from this one in order of declaration, so it must stay
    // ahead of them.
    const PxThemeTrackDrawInfo& fInfo;
    const DwContextRef fContext;
    const Box fBounds = fInfo.bounds;
    const bool fHorizontal = IsHorizontal(fInfo);
    const ThemeImageSize fSize = fInfo.kind == kThemeSmallScrollBar ? kThemeImageSizeSmall : kThemeImageSizeNormal;
    const ThemeDrawState fState = ThemeTrackEnableStateToThemeDrawState(fInfo.enableState);
};

// With nothing to scroll there are no end pieces: the track image alone is tiled along the bar and
// keeps its place across it.
OSStatus ScrollBarDrawing::DrawEmptyTrack() const
{
    return DrawThemeImage(Oriented(kThemeImageScrollBarHorizontalTrack), fSize, fState,
        fHorizontal ? kImageTiled : kImageAtStart, fHorizontal ? kImageAtStart : kImageTiled, fBounds, fContext);
}

OSStatus ScrollBarDrawing::DrawTrack(ThemeScrollBarArrowStyle inStyle) const
{
    // The state comes from the pressed arrows, not from fState, and serves the whole track, as one
    // state picks the images of both ends and the fill.
    const ThemeDrawState state =
        ThemeTrackPressStateToThemeDrawStateForArrows(fInfo.trackInfo.scrollbar.pressState, inStyle);
    const BarEnds ends = EndsOfStyle(inStyle);
    // The value of BarEnd is added to the id of the first image for that end, and Oriented then
    // moves the result to the vertical set.
    const ThemeImageID start = Oriented(kThemeImageScrollBarHorizontalStartArrow + ThemeImageID { ends.start });
    const ThemeImageID end = Oriented(kThemeImageScrollBarHorizontalEndArrow + ThemeImageID { ends.end });
    DwSize startSize, endSize;
    PX_TRY_THEME(_ThemeImageGetSize(start, fSize, state, &startSize), "CantGetSize");
    PX_TRY_THEME(_ThemeImageGetSize(end, fSize, state, &endSize), "CantGetSize");
    // The thickness is taken from the start image alone. Focus is left off here because the thumb
    // shows it.
    return Draw(TrackPieces(start, end, Oriented(kThemeImageScrollBarHorizontalTrack), fHorizontal, Along(startSize),
                    Along(endSize), Across(startSize)),
        state, fBounds, false);
}

OSStatus ScrollBarDrawing::DrawThumb(const DwRect* inGhost) const
{
    const Box drag = _GetScrollBarDragBounds(fInfo);
    _PxThemeShowBounds("ScrollDrag", fContext, BoundsColor::kMagenta, drag);
    Box thumb = ThumbBounds(fInfo, drag, CalculateThumbSize(fInfo, fHorizontal ? drag.w : drag.h));
    // The drag area has the metric's thickness, measured from the bar's low edge. In a taller bar
    // the thumb is raised by the difference: with a height of 20 and a thickness of 15 it moves up
    // by 5.
    if (fHorizontal)
        thumb.y += fBounds.h - drag.h;

    const bool dimmed = fState == kThemeStateInactive;
    const ThemeImageID caps =
        Oriented(dimmed ? kThemeImageScrollBarHorizontalThumbCapsInactive : kThemeImageScrollBarHorizontalThumbCaps);
    const ThemeImageID fill =
        Oriented(dimmed ? kThemeImageScrollBarHorizontalThumbInactive : kThemeImageScrollBarHorizontalThumb);
    DwSize capsSize;
    PX_TRY_THEME(_ThemeImageGetSize(caps, fSize, fState, &capsSize), "CantGetSize");
    // A single image holds both caps, so it serves as either end, each with half of its length.
    Draw3PieceInfo pieces =
        TrackPieces(caps, caps, fill, fHorizontal, Along(capsSize) / 2, Along(capsSize) / 2, Across(capsSize));
    pieces.modValue = PhaseOf(thumb);
    pieces.flags = dimmed ? 0 : kImagePhaseIsIndex | kImagePhaseShiftsX | kImagePhaseShiftsY;
    PX_PROPAGATE(Draw(pieces, fState, thumb, ShowsFocus(fInfo)));
    _PxThemeShowBounds("ScrollThumb", fContext, BoundsColor::kGreen, thumb);

    if (inGhost == nullptr || HasAttribute(fInfo, kThemeTrackThumbRgnIsNotGhost))
        return noErr;
    // Only the images change. The ghost keeps the cap lengths, flags and phase worked out for the
    // real thumb, and is drawn after it, so it lies on top where they overlap.
    pieces.min = pieces.max = Oriented(kThemeImageScrollBarHorizontalGhostCaps);
    pieces.fill = Oriented(kThemeImageScrollBarHorizontalGhost);
    // Only the position along the bar is taken from inGhost; the size and the position across come
    // from the thumb. In a vertical bar the result is then mirrored within the bounds.
    const Box ghost = fHorizontal ? Box(inGhost->origin.x, thumb.y, thumb.w, thumb.h)
                                  : Box(thumb.x, inGhost->origin.y, thumb.w, thumb.h).MirroredIn(fBounds);
    PX_PROPAGATE(Draw(pieces, fState, ghost, ShowsFocus(fInfo)));
    _PxThemeShowBounds("ScrollGhost", fContext, BoundsColor::kBlack, ghost);
    return noErr;
}

}

// One arrow at most is shown as pressed. If several bits are set, the first test that matches
// wins: outer decrement, inner increment, outer increment, inner decrement. With none set the
// result is the active state, even for a bar that is disabled.
ThemeDrawState ThemeTrackPressStateToThemeDrawStateForArrows(
    ThemeTrackPressState inPressState, ThemeScrollBarArrowStyle inScrollBarStyle)
{
    // Where both arrows are at one end, the one that belongs to the other end is drawn as an inner arrow.
    if ((inPressState & kThemeOuterDecrementArrowPressed) != 0)
        return inScrollBarStyle == kThemeScrollBarArrowsDoubleMax ? kInnerDecrementPressed : kOuterDecrementPressed;
    if ((inPressState & kThemeInnerIncrementArrowPressed) != 0)
        return kInnerIncrementPressed;
    if ((inPressState & kThemeOuterIncrementArrowPressed) != 0)
        return inScrollBarStyle == kThemeScrollBarArrowsDoubleMin ? kInnerIncrementPressed : kOuterIncrementPressed;
    if ((inPressState & kThemeInnerDecrementArrowPressed) != 0)
        return kInnerDecrementPressed;
    return kThemeStateActive;
}

// The area in which the thumb travels: the bounds less both ends. A normal horizontal bar 200 wide
// with both arrows at the end loses 4 at the start and 30 at the end, which leaves 166 from x + 4.
// The thickness comes from the metric, not from the bounds.
Box _GetScrollBarDragBounds(const PxThemeTrackDrawInfo& inInfo)
{
    const bool small = inInfo.kind == kThemeSmallScrollBar;
    const ThemeScrollBarArrowStyle style = ArrowStyle(inInfo);
    const auto lengthOf = [&](BarEnd inEnd) {
        return style == kArrowsNothingToScroll ? 0 : (small ? kSmallEndLengths : kEndLengths)[inEnd];
    };
    const float start = lengthOf(EndsOfStyle(style).start);
    const float end = lengthOf(EndsOfStyle(style).end);
    const auto thickness =
        static_cast<float>(MetricValue(small ? kThemeMetricSmallScrollBarWidth : kThemeMetricScrollBarWidth));
    const Box b = inInfo.bounds;
    return IsHorizontal(inInfo) ? Box(b.x + start, b.y, b.w - start - end, thickness)
                                : Box(b.x, b.y + end, thickness, b.h - start - end);
}

// The track goes first so that the thumb lies over it. A ghost is drawn by DrawThumb, so it
// appears only if the thumb is to be shown as well.
OSStatus _PxThemeDrawScrollBar(const PxThemeTrackDrawInfo& inInfo, const DwRect* inGhost, DwContextRef inContext)
{
    const ScrollBarDrawing bar(inInfo, inContext);
    const ThemeScrollBarArrowStyle style = ArrowStyle(inInfo);
    if (style == kArrowsNothingToScroll)
        return bar.DrawEmptyTrack();
    PX_PROPAGATE(bar.DrawTrack(style));
    return HasAttribute(inInfo, kThemeTrackShowThumb) ? bar.DrawThumb(inGhost) : noErr;
}
