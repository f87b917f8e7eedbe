// Drawing sliders and their tick marks.
#include "Appearance/Widgets/ThemeTracksInternal.h"
#include "Support/CallGuard.h"

#include <cmath>

namespace {

// Length of each end piece of the track along its axis. The same value serves all three slider
// sizes, while the thickness comes from the geometry tables.
constexpr float kSliderCapSize = 4;
// Passed as the draw state only for the ghost, which is otherwise drawn with the active thumb
// image.
constexpr ThemeDrawState kGhostState = 3;
// Sizes the offset arrays and the rows of kThumbIDs. DirectionOf keeps its result below this
// count, so its result can index them directly.
constexpr size_t kThumbDirections = 3;

/// The measures of a slider of one size and orientation. The offsets lie across the track, by thumb direction.
struct SliderGeometry {
    // These are metric identifiers, not lengths; Metric turns them into numbers at each use. The
    // size and the tick length are measured across the track, the tick offset along it.
    ThemeMetric size, tickOffset, tickLength;
    float trackThickness;
    float dragOffsets[kThumbDirections];    ///< From the middle of the slider to its track.
    // A negative value puts the ticks on the near side of the track, where their own length has to
    // be subtracted too. The entry for the plain direction is not reached, because
    // _GetSliderTickMarksBounds rejects that direction first.
    float tickBoxOffsets[kThumbDirections]; ///< From the track to the near end of the ticks.
    float thumbOffsets[kThumbDirections];   ///< Back from the track to the thumb's image.
};

// GeometryOf indexes the rows by image size, so they must stay in the order normal, small, mini.
// Within the braces, the order follows the thumb directions: plain first, then the two pointed
// ones.
constexpr SliderGeometry kHorizontalSliders[] = {
    { kThemeMetricHSliderHeight, kThemeMetricHSliderTickOffset, kThemeMetricHSliderTickHeight, 7, { -3, -7, -1 },
        { 0, 16, -9 }, { 8, 5, 11 } },
    { kThemeMetricSmallHSliderHeight, kThemeMetricSmallHSliderTickOffset, kThemeMetricSmallHSliderTickHeight, 5,
        { -2, -7, -1 }, { 0, 12, -6 }, { 5, 3, 7 } },
    { kThemeMetricMiniHSliderHeight, kThemeMetricMiniHSliderTickOffset, kThemeMetricMiniHSliderTickHeight, 4,
        { -3, -4, -1 }, { 0, 9, -5 }, { 4, 2, 5 } },
};

// The row order is that of the horizontal table. The signs of the tick offsets are swapped between
// the two pointed directions: the second entry is negative here and positive there.
constexpr SliderGeometry kVerticalSliders[] = {
    { kThemeMetricVSliderWidth, kThemeMetricVSliderTickOffset, kThemeMetricVSliderTickWidth, 7, { -4, -1, -6 },
        { 0, -8, 15 }, { 7, 10, 5 } },
    { kThemeMetricSmallVSliderWidth, kThemeMetricSmallVSliderTickOffset, kThemeMetricSmallVSliderTickWidth, 5,
        { -2, 0, -3 }, { 0, -6, 11 }, { 5, 7, 4 } },
    { kThemeMetricMiniVSliderWidth, kThemeMetricMiniVSliderTickOffset, kThemeMetricMiniVSliderTickWidth, 4,
        { -2, 0, -3 }, { 0, -5, 9 }, { 4, 5, 2 } },
};

// The first index is the result of IsHorizontal used as a number, so the vertical row (false, 0)
// must come before the horizontal one (true, 1). The second index is the thumb direction.
constexpr struct {
    ThemeImageID active, inactive;
} kThumbIDs[][kThumbDirections] = {
    { { kThemeImageSliderVerticalThumb, kThemeImageSliderVerticalThumbInactive },
        { kThemeImageSliderVerticalThumbLeft, kThemeImageSliderVerticalThumbLeftInactive },
        { kThemeImageSliderVerticalThumbRight, kThemeImageSliderVerticalThumbRightInactive } },
    { { kThemeImageSliderHorizontalThumb, kThemeImageSliderHorizontalThumbInactive },
        { kThemeImageSliderHorizontalThumbUp, kThemeImageSliderHorizontalThumbUpInactive },
        { kThemeImageSliderHorizontalThumbDown, kThemeImageSliderHorizontalThumbDownInactive } },
};

float Metric(ThemeMetric inMetric)
{
    return static_cast<float>(MetricValue(inMetric));
}

// Any kind that is neither small nor mini counts as normal, so the result always names one of the
// three rows of the geometry tables.
ThemeImageSize ImageSizeOf(const PxThemeTrackDrawInfo& inInfo)
{
    return inInfo.kind == kThemeSmallSlider ? kThemeImageSizeSmall
        : inInfo.kind == kThemeMiniSlider   ? kThemeImageSizeMini
                                            : kThemeImageSizeNormal;
}

const SliderGeometry& GeometryOf(const PxThemeTrackDrawInfo& inInfo)
{
    return (IsHorizontal(inInfo) ? kHorizontalSliders : kVerticalSliders)[ImageSizeOf(inInfo)];
}

// A direction outside the tables is treated as plain. Callers index arrays with the result
// unchecked, so this test is what keeps those reads in range.
ThemeThumbDirection DirectionOf(const PxThemeTrackDrawInfo& inInfo)
{
    const ThemeThumbDirection direction = inInfo.trackInfo.slider.thumbDir;
    return direction < kThumbDirections ? direction : ThemeThumbDirection { kThemeThumbPlain };
}

/// A band along a track: moved across it, and with another thickness.
Box BandOf(const PxThemeTrackDrawInfo& inInfo, const Box& inBox, float inOffset, float inThickness)
{
    // The position and length along the track are kept. With offset 5 and thickness 7, a
    // horizontal (10, 20, 100, 30) becomes (10, 25, 100, 7), and a vertical (10, 20, 30, 100)
    // becomes (15, 20, 7, 100).
    return IsHorizontal(inInfo) ? Box(inBox.x, inBox.y + inOffset, inBox.w, inThickness)
                                : Box(inBox.x + inOffset, inBox.y, inThickness, inBox.h);
}

// Keeps positions across the track on whole units when the length is whole. An odd length rounds
// differently by orientation: 21 gives 11 for a horizontal slider and 10 for a vertical one.
float RoundedHalf(const PxThemeTrackDrawInfo& inInfo, float inLength)
{
    return IsHorizontal(inInfo) ? std::ceil(inLength / 2) : std::floor(inLength / 2);
}

// Centres a band of the slider's natural thickness across the bounds. If a horizontal slider of
// size 21 lies in bounds 30 high, the band starts ceil(9 / 2) = 5 below the top. Bounds thinner
// than the slider give a negative offset, so the band then sticks out on both sides.
Box _GetSliderDrawBounds(const PxThemeTrackDrawInfo& inInfo)
{
    const Box b = inInfo.bounds;
    const float size = Metric(GeometryOf(inInfo).size);
    return BandOf(inInfo, b, RoundedHalf(inInfo, (IsHorizontal(inInfo) ? b.h : b.w) - size), size);
}

// Gives the strip that holds the ticks, and the two lengths needed to space them along it. The
// outputs are written only on success.
OSStatus _GetSliderTickMarksBounds(
    const PxThemeTrackDrawInfo& inInfo, float* outTickOffset, float* outThumbLength, DwRect* outBox)
{
    const ThemeThumbDirection direction = DirectionOf(inInfo);
    // A plain thumb points to neither side, so there is no side on which to put ticks.
    if (direction == kThemeThumbPlain)
        return paramErr;

    const SliderGeometry& geometry = GeometryOf(inInfo);
    const float length = Metric(geometry.tickLength);
    // Both signs are measured from the near edge of the track. With offset 16 the strip starts 16
    // beyond that edge; with offset -9 and a tick length of 8 it runs from -17 to -9, so its end
    // nearest the track stays 9 away.
    const float offset = geometry.tickBoxOffsets[direction];
    *outTickOffset = Metric(geometry.tickOffset);
    *outThumbLength = GetMinimumThumbSize(inInfo);
    *outBox = BandOf(inInfo, _GetSliderDragBounds(inInfo), offset < 0 ? offset - length : offset, length);
    return noErr;
}

// Draws the thumb and then, if one is wanted, the ghost on top of it. A null inGhost means there
// is no ghost.
OSStatus DrawThumb(const PxThemeTrackDrawInfo& inInfo, const Box& inDrag, const DwRect* inGhost, DwContextRef inContext)
{
    const auto draw = [&](ThemeImageID inID, ThemeDrawState inState, const Box& inBox, bool inFocused) {
        return _ThemeImageDraw(
            inID, ImageSizeOf(inInfo), inState, 0, kImageAtStart, kImageAtEnd, inBox, nullptr, inFocused, inContext);
    };
    const Box bounds = inInfo.bounds;
    const ThemeDrawState state = ThemeTrackEnableStateToThemeDrawState(inInfo.enableState);
    const auto& images = kThumbIDs[IsHorizontal(inInfo)][DirectionOf(inInfo)];
    // Only the origin of this band is used, which is why its thickness can be 0; the image box
    // takes its width and height from the whole bounds. The table holds distances back from the
    // track, hence the minus sign: 8 moves the image 8 units towards the origin.
    const Box place = BandOf(inInfo, ThumbBounds(inInfo, inDrag, GetMinimumThumbSize(inInfo)),
        -GeometryOf(inInfo).thumbOffsets[DirectionOf(inInfo)], 0);
    // The inactive image serves every state except kThemeStateActive, but the state itself is
    // still passed on to the drawing call.
    PX_TRY_THEME(draw(state == kThemeStateActive ? images.active : images.inactive, state,
                     { place.x, place.y, bounds.w, bounds.h }, ShowsFocus(inInfo)),
        "CantDraw");

    if (inGhost == nullptr || HasAttribute(inInfo, kThemeTrackThumbRgnIsNotGhost))
        return noErr;
    // The ghost rectangle is mirrored in the bounds first, then its coordinate across the track is
    // replaced by the thumb's. So the caller decides only where the ghost lies along the track,
    // and it lines up with the thumb.
    Box ghost = Box(*inGhost).MirroredIn(bounds);
    if (IsHorizontal(inInfo))
        ghost.y = place.y;
    else
        ghost.x = place.x;
    return draw(images.active, kGhostState, ghost, false);
}

OSStatus _PxThemeDrawTickMarkInternal(const DwRect* inBounds, const PxThemeTickMarkDrawInfo* inDrawInfo,
    const ThemeEraseXUPP& inEraseProc, DwContextRef inContext, PxThemeOrientation inOrientation)
{
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inBounds);
    PX_REQUIRE_CONTEXT(inContext);

    // The tick's length tells the size of its slider.
    const Box b = *inBounds;
    // An upright tick belongs to a horizontal slider, so the shape of the bounds picks the table.
    // Square bounds count as not upright.
    const bool upright = b.w < b.h;
    const SliderGeometry* sliders = upright ? kHorizontalSliders : kVerticalSliders;
    ThemeImageSize size = kThemeImageSizeNormal;
    // The match is exact, and a length that fits neither smaller size leaves the normal one in
    // place. Small is tried last, so it wins if both metrics are equal.
    for (const ThemeImageSize smaller : { kThemeImageSizeMini, kThemeImageSizeSmall }) {
        if ((upright ? b.h : b.w) == Metric(sliders[smaller].tickLength))
            size = smaller;
    }
    const float length = Metric(sliders[size].tickLength);
    // Only the origin and the length matched above are used: the tick is 1 unit thick however
    // thick the given bounds are.
    const Box tick { b.x, b.y, upright ? 1 : length, upright ? length : 1 };

    // Erasing comes before the flip, so the procedure gets the context in the caller's own
    // orientation.
    inEraseProc(tick, kDepthOfContext);
    const auto flipped = Flipped::Upward(inContext, inOrientation, b);
    return DrawThemeImage(upright ? kThemeImageTickMarkVertical : kThemeImageTickMarkHorizontal, size,
        inDrawInfo->state, kImageAtEnd, kImageAtEnd, tick, inContext);
}

OSStatus _PxThemeDrawTrackTickMarksInternal(const PxThemeTrackDrawInfo* inDrawInfo, ItemCount inNumTicks,
    const ThemeEraseXUPP& inEraseProc, DwContextRef inContext, PxThemeOrientation inOrientation)
{
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_CONTEXT(inContext);
    // The spacing divides by inNumTicks - 1. One tick would divide by zero, and zero ticks would
    // wrap round in unsigned arithmetic.
    PX_REQUIRE(inNumTicks >= 2, "InvalidNumTicks", paramErr);

    const auto flipped = Flipped::Upward(inContext, inOrientation, inDrawInfo->bounds);
    float tickOffset, thumbLength;
    DwRect area;
    // This also ends the call with an error for a slider with a plain thumb, before anything is
    // drawn.
    PX_TRY_THEME(_GetSliderTickMarksBounds(*inDrawInfo, &tickOffset, &thumbLength, &area), "CantGetTickMarksBounds");
    _PxThemeShowBounds("Ticks", inContext, BoundsColor::kMagenta, area);

    const bool horizontal = IsHorizontal(*inDrawInfo);
    SInt16 length, width;
    PX_TRY_THEME(GetTickMarkBounds(&length, &width, horizontal, inDrawInfo->kind), "CantGetTickMarkBounds");
    // The state is passed as bit flags here, not as a plain state number. Any enable state other
    // than active sets the inactive bit.
    const PxThemeTickMarkDrawInfo info { 0,
        kThemeDrawStateBitField | (inDrawInfo->enableState != kThemeTrackActive ? kThemeDrawStateBitInactive : 0u) };
    const Box box = area;
    // The middle of the thumb cannot reach the ends of the track, so the ticks share the length
    // less one thumb. With 95 units, a thumb of 20 and 5 ticks, the spacing is 75 / 4 = 18.75.
    const float spacing = ((horizontal ? box.w : box.h) - thumbLength) / static_cast<float>(inNumTicks - 1);
    for (ItemCount index = 0; index < inNumTicks; ++index) {
        // The product is truncated, not the spacing, so rounding does not add up from tick to
        // tick. A spacing of 18.75 gives 0, 18, 37, 56 and 75; a truncated spacing of 18 would end
        // at 72.
        const float along = tickOffset + std::trunc(static_cast<float>(index) * spacing);
        const DwRect tick =
            horizontal ? Box(box.x + along, box.y, width, length) : Box(box.x, box.y + along, length, width);
        // The first failure ends the loop, and the ticks drawn until then stay.
        PX_TRY_THEME(_PxThemeDrawTickMarkInternal(&tick, &info, inEraseProc, inContext, inOrientation), "CantDraw");
    }
    return noErr;
}

// Everything is captured by value, but for inInfo that copies only the pointer. The track info
// must therefore outlive the returned function, which converts it when it runs.
auto TickMarksDrawing(const ThemeTrackDrawInfo* inInfo, ItemCount inNumTicks, ThemeEraseXUPP inEraseProc)
{
    return [=](DwContextRef inContext) {
        return _PxThemeDrawTrackTickMarksInternal(
            ConvertedTrackInfo(inInfo), inNumTicks, inEraseProc, inContext, kPxThemeOrientationNormal);
    };
}

}

// Finds the track itself inside the centred slider band. If the normal horizontal size is 21, the
// middle is 11, and the second direction's offset of -7 puts the 7-unit track 4 below the top of
// the band.
Box _GetSliderDragBounds(const PxThemeTrackDrawInfo& inInfo)
{
    const SliderGeometry& geometry = GeometryOf(inInfo);
    const float middle = RoundedHalf(inInfo, Metric(geometry.size));
    return BandOf(inInfo, _GetSliderDrawBounds(inInfo), middle + geometry.dragOffsets[DirectionOf(inInfo)],
        geometry.trackThickness);
}

// The track is drawn first so that the thumb lies over it. DrawThumb receives the same drag box,
// so both are placed from one measurement.
OSStatus _PxThemeDrawSlider(const PxThemeTrackDrawInfo& inInfo, const DwRect* inGhost, DwContextRef inContext)
{
    _PxThemeShowBounds("SliderDraw", inContext, BoundsColor::kWhite, _GetSliderDrawBounds(inInfo));
    const Box drag = _GetSliderDragBounds(inInfo);
    const bool horizontal = IsHorizontal(inInfo);
    const ThemeImageID caps = horizontal ? kThemeImageSliderHorizontalCaps : kThemeImageSliderVerticalCaps;
    const ThemeImageID fill = horizontal ? kThemeImageSliderHorizontalTrack : kThemeImageSliderVerticalTrack;
    const Draw3PieceInfo track =
        TrackPieces(caps, caps, fill, horizontal, kSliderCapSize, kSliderCapSize, GeometryOf(inInfo).trackThickness);
    PX_TRY_THEME(_ThemeImageDraw3Piece(track, ImageSizeOf(inInfo),
                     ThemeTrackEnableStateToThemeDrawState(inInfo.enableState), drag, horizontal, false, inContext),
        "CantDraw");
    _PxThemeShowBounds("SliderDrag", inContext, BoundsColor::kGreen, drag);
    // Without this attribute the ghost is left out together with the thumb.
    return HasAttribute(inInfo, kThemeTrackShowThumb) ? DrawThumb(inInfo, drag, inGhost, inContext) : noErr;
}

OSStatus PxThemeDrawTrackTickMarks(
    const PxThemeTrackDrawInfo* inInfo, ItemCount inNumTicks, DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    // There is no erase procedure in this call, so an empty one is passed. The tick code invokes
    // it for each tick without a test.
    return _PxThemeDrawTrackTickMarksInternal(inInfo, inNumTicks, {}, inContext, inOrientation);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTrackTickMarks(
    const ThemeTrackDrawInfo* inInfo, ItemCount inNumTicks, ThemeEraseUPP inEraseProc, PxRefCon inEraseData)
try {
    return DrawInPort(TickMarksDrawing(inInfo, inNumTicks, { inEraseProc, inEraseData }));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTrackTickMarksWithContext(const ThemeTrackDrawInfo* inInfo, ItemCount inNumTicks,
    ThemeEraseUPP inEraseProc, PxRefCon inEraseData, DwContextRef inContext)
try {
    return DrawInPortContext(inContext, TickMarksDrawing(inInfo, inNumTicks, { inEraseProc, inEraseData }));
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawTickMark(const PxRect* inBounds, const PxThemeTickMarkDrawInfo* inInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    return _PxThemeDrawTickMarkInternal(inBounds, inInfo, {}, inContext, inOrientation);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTickMark(const Rect* inRect, ThemeDrawState inState)
try {
    return DrawInPort(Forwarding(PxThemeDrawTickMark, inRect, { 0, inState }));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTickMarkWithContext(
    const Rect* inRect, ThemeDrawState inState, ThemeEraseUPP inEraseProc, PxRefCon inEraseData, DwContextRef inContext)
try {
    const PxThemeTickMarkDrawInfo info { 0, inState };
    // The info is a local captured by reference, so the function may run only while this call is
    // active.
    return DrawInPortContext(inContext, [&](DwContextRef) {
        return _PxThemeDrawTickMarkInternal(
            RectToDwRect(inRect), &info, { inEraseProc, inEraseData }, inContext, kPxThemeOrientationNormal);
    });
}
PX_CATCH(memFullErr)
