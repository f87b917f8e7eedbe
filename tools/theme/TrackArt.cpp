// The images of scroll bars, sliders and progress bars.

#include "Artwork.h"

namespace {

// Registers painters for the parts of scroll bars, sliders, progress bars and the relevance bar,
// with the image ids, looks and extents that go with them. AddTrackArt runs through directions and
// sizes and calls one function for each kind of track. Painters draw a horizontal track; for a
// vertical one the same painter is registered as transposed. Those that need geometry capture it
// by value, so they don't depend on the caller's variables. The three progress painters near the
// end also serve the progress layouts.
constexpr Color kScrollTrack { 0xF7F8F9 };
constexpr Color kGroove { 0xD3D7DD };

/// The library tells which arrow is pressed by the draw state.
constexpr Looks kStartArrowLooks { Look::Normal, Look::Normal, Look::Pressed, Look::PressedSecond };
// Pressed stands for the left arrow and PressedSecond for the right one, as ScrollArrows reads
// them. At this end they sit at places 6 and 4, at the start at 2 and 3, counting from 0.
constexpr Looks kEndArrowLooks { Look::Normal, Look::Normal, Look::Normal, Look::Normal, Look::PressedSecond,
    Look::Normal, Look::Pressed };

constexpr Looks kThumbLooks { Look::Normal, Look::Normal, Look::Normal, Look::Ghost };

void DrawScrollTrack(Canvas& ioCanvas, const Shade&)
{
    ioCanvas.Fill(ioCanvas.Bounds(), kSoftEdge);
    // The inset leaves one unit of the first fill showing as a line along the top.
    ioCanvas.Fill(ioCanvas.Bounds().Inset({ .top = 1 }), kScrollTrack);
}

Painter ScrollArrows(std::vector<Direction> inArrows)
{
    return [=](Canvas& ioCanvas, const Shade& inShade) {
        DrawScrollTrack(ioCanvas, inShade);
        Box cell = ioCanvas.Bounds().Inset({ .top = 1 });
        // The cells share the width evenly, so the list must hold at least one direction.
        cell.width /= inArrows.size();
        for (const Direction direction : inArrows) {
            // One look presses one arrow of a pair: Pressed the left cell, PressedSecond the
            // right, and the other keeps the plain track.
            const bool pressed = inShade.look == (direction == Direction::Left ? Look::Pressed : Look::PressedSecond);
            if (pressed)
                ioCanvas.Fill(cell, inShade.accent.softPressed);
            ioCanvas.Chevron(cell.Center(), cell.height * 0.22, direction, pressed ? kInk : kDimInk, 1.4);
            cell.x += cell.width;
        }
    };
}

Painter ScrollThumb(Color inColor)
{
    return [=](Canvas& ioCanvas, const Shade&) {
        // The extra unit below makes room for the track's line, so that the thumb sits in the
        // middle of what is left.
        const int gap = ioCanvas.Bounds().height > kScrollBar[kThemeImageSizeSmall].thickness ? 3 : 2;
        ioCanvas.Fill(ioCanvas.Bounds().Inset({ gap + 1, 1, gap, 1 }), inColor, kRound);
    };
}

void AddScrollBar(Artwork& ioArt, ThemeImageSize inSize, bool inVertical)
{
    const ScrollBarGeometry& bar = kScrollBar[inSize];
    // Relies on the vertical ids having the same order and spacing as the horizontal ones, since
    // one difference serves all parts.
    const ThemeImageID shift =
        inVertical ? kThemeImageScrollBarVerticalStartArrow - kThemeImageScrollBarHorizontalStartArrow : 0;
    const auto add = [&](ThemeImageID inID, const Painter& inPaint, const Looks& inLooks, int inLength) {
        ioArt.Add(inID + shift, inSize, { .paint = inPaint, .looks = inLooks, .transposed = inVertical },
            { inLength, bar.thickness });
    };
    const Painter pair = ScrollArrows({ Direction::Left, Direction::Right });
    add(kThemeImageScrollBarHorizontalStartArrow, ScrollArrows({ Direction::Left }), kStartArrowLooks, bar.arrow);
    add(kThemeImageScrollBarHorizontalStartArrows, pair, kStartArrowLooks, bar.arrowPair);
    add(kThemeImageScrollBarHorizontalStartCap, DrawScrollTrack, kOneLook, bar.cap);
    add(kThemeImageScrollBarHorizontalEndArrow, ScrollArrows({ Direction::Right }), kEndArrowLooks, bar.arrow);
    add(kThemeImageScrollBarHorizontalEndArrows, pair, kEndArrowLooks, bar.arrowPair);
    add(kThemeImageScrollBarHorizontalEndCap, DrawScrollTrack, kOneLook, bar.cap);
    add(kThemeImageScrollBarHorizontalTrack, DrawScrollTrack, kOneLook, kTileLength);

    const struct {
        ThemeImageID caps, fill;
        Color color;
        int phases;
    } thumbs[] = {
        { kThemeImageScrollBarHorizontalThumbCaps, kThemeImageScrollBarHorizontalThumb, { 0x98A0AB }, bar.thumbPhases },
        { kThemeImageScrollBarHorizontalThumbCapsInactive, kThemeImageScrollBarHorizontalThumbInactive, kGroove, 1 },
        { kThemeImageScrollBarHorizontalGhostCaps, kThemeImageScrollBarHorizontalGhost, kInk.WithAlpha(0.2),
            bar.thumbPhases },
    };
    constexpr int kThumbCap = 6;
    for (const auto& thumb : thumbs) {
        // A complete thumb only 12 long holds both round ends, 6 each. The fill below is cut
        // between caps of that length and registers no ends of its own.
        ioArt.Add(thumb.caps + shift, inSize, { ScrollThumb(thumb.color), kOneLook, thumb.phases, inVertical },
            { 2 * kThumbCap, bar.thickness });
        ioArt.Add({ kNoImage, thumb.fill + shift, kNoImage, kThumbCap, kThumbCap }, inSize,
            { .paint = ScrollThumb(thumb.color), .transposed = inVertical }, bar.thickness);
    }
}

/// A round thumb, or one with a point towards the tick marks.
void DrawSliderThumb(Canvas& ioCanvas, const Shade& inShade, Spot inCenter, double inRadius, ThumbDirection inDirection)
{
    const Face face = inShade.look == Look::Ghost ? inShade.ButtonFace() : inShade.TurnedOn().MarkFace();
    if (inDirection == kThumbPlain) {
        // An empty box at the centre, inset by a negative radius, grows into a square: radius 8
        // gives 16 by 16.
        DrawFace(ioCanvas, Box { inCenter.x, inCenter.y }.Inset(-inRadius), kRound, { face.fill, face.edge });
    } else {
        constexpr double kRounding = 3;
        // Leaves room for the edge and for half the rounding, which widens the polygon: a radius
        // of 8 gives 8 - 1 - 1.5 = 5.5. The corner of the point then lies 1.9 * 5.5 = 10.45 from
        // the centre.
        const double half = inRadius - 1 - kRounding / 2;
        const double sign = inDirection == kThumbForward ? 1 : -1;
        const auto at = [&](double inAlong, double inAcross) {
            return Spot { inCenter.x + inAlong * half, inCenter.y + sign * inAcross * half };
        };
        const std::vector<Spot> outline { at(-1, -1.1), at(1, -1.1), at(1, 0.8), at(0, 1.9), at(-1, 0.8) };
        ioCanvas.Polygon(outline, face.edge, kRounding);
        // The same outline with less rounding comes out smaller, so the edge colour stays visible
        // around it.
        ioCanvas.Polygon(outline, face.fill, kRounding - 2);
    }
    if (inShade.look != Look::Ghost)
        ioCanvas.Dot(inCenter, inRadius * 0.36, kWhite);
}

void AddSlider(Artwork& ioArt, ThemeImageSize inSize, bool inVertical)
{
    const SliderGeometry& slider = (inVertical ? kVerticalSlider : kHorizontalSlider)[inSize];
    const Painter groove = [=](Canvas& ioCanvas, const Shade& inShade) {
        const double thickness = inSize == kThemeImageSizeNormal ? 5 : 3;
        ioCanvas.Fill({ 0, slider.TrackCenter() - thickness / 2, ioCanvas.Bounds().width, thickness },
            inShade.IsDimmed() ? Color { 0xE1E4E8 } : Color { 0xC6CBD3 }, kRound);
    };
    constexpr int kCap = 4;
    const Subject track { .paint = groove, .looks = kActiveOrNot, .transposed = inVertical };
    ioArt.Add(inVertical ? kThemeImageSliderVerticalCaps : kThemeImageSliderHorizontalCaps, inSize, track,
        { 2 * kCap, slider.trackThickness });
    ioArt.Add({ kNoImage, inVertical ? kThemeImageSliderVerticalTrack : kThemeImageSliderHorizontalTrack, kNoImage,
                  kCap, kCap },
        inSize, track, slider.trackThickness);

    // The rows are picked by inVertical and the columns by ThumbDirection: backward is up or left,
    // forward is down or right.
    constexpr ThemeImageID kThumbIDs[][kThumbDirectionCount] = {
        { kThemeImageSliderHorizontalThumb, kThemeImageSliderHorizontalThumbUp, kThemeImageSliderHorizontalThumbDown },
        { kThemeImageSliderVerticalThumb, kThemeImageSliderVerticalThumbLeft, kThemeImageSliderVerticalThumbRight },
    };
    // Taken from one pair of ids and used for all six thumbs, so each inactive id must lie equally
    // far from its active one.
    constexpr ThemeImageID kToInactive = kThemeImageSliderHorizontalThumbInactive - kThemeImageSliderHorizontalThumb;
    for (const ThumbDirection direction : { kThumbPlain, kThumbBackward, kThumbForward }) {
        // Centres the thumb on the groove. Both starts count from the same line, so a track that
        // starts at 6 with its centre 2 further in, and a thumb that starts at 1, put the centre
        // at 6 + 2 - 1 = 7 within the image.
        const Spot center { slider.thumbCenter,
            slider.trackStart[direction] + slider.TrackCenter() - slider.thumbStart[direction] };
        const Extent extent { slider.thumbLength, slider.thumbEnd[direction] - slider.thumbStart[direction] };
        const Painter paint = [=](Canvas& ioCanvas, const Shade& inShade) {
            DrawSliderThumb(ioCanvas, inShade, center, slider.thumbDiameter / 2.0, direction);
        };
        Looks inactive;
        inactive.fill(Look::Inactive);
        ioArt.Add(kThumbIDs[inVertical][direction], inSize, { paint, kThumbLooks, 1, inVertical }, extent);
        ioArt.Add(kThumbIDs[inVertical][direction] + kToInactive, inSize, { paint, inactive, 1, inVertical }, extent);
    }

    const Painter tick = [](Canvas& ioCanvas, const Shade& inShade) {
        ioCanvas.Fill(ioCanvas.Bounds(), inShade.IsDimmed() ? kSoftEdge : Color { 0x98A0AB });
    };
    // Tick marks stand across the track, so a horizontal slider has the vertical ones.
    ioArt.Add(inVertical ? kThemeImageTickMarkHorizontal : kThemeImageTickMarkVertical, inSize,
        { tick, kActiveOrNot, 1, inVertical }, { 1, slider.tickLength });
}

Box ProgressBody(const Canvas& inCanvas, const ProgressGeometry& inGeometry)
{
    // Only the width comes from the canvas. With thickness 12 and margin 2 the body starts at 2
    // and is 8 high.
    return { 0, double(inGeometry.margin), inCanvas.Bounds().width,
        double(inGeometry.thickness - 2 * inGeometry.margin) };
}

/// The bars that are drawn from numbered images; the usual ones are drawn by layouts.
void AddProgressBar(Artwork& ioArt, ThemeImageSize inSize, bool inVertical)
{
    // Indexed by size, normal then small; other sizes have no entry.
    constexpr int kCap[] = { 4, 2 };
    const ProgressGeometry& bar = kProgressBar[inSize];
    // The kept part lies one stripe period in from either end, so the round ends of trough and
    // fill are drawn outside it and the tile can repeat.
    const Extent wide { kTileLength + 2 * kStripePeriod, bar.thickness };
    const Box middle = Whole({ kTileLength, bar.thickness }).Moved(kStripePeriod, 0);
    Looks inactive;
    inactive.fill(Look::Inactive);

    const auto add = [&](ThemeImageID inFirst, const Painter& inFill, int inPhases) {
        const Subject trough { .paint = ProgressTrough(bar), .transposed = inVertical };
        // Takes four ids in a row: the trough's caps and middle, then the fill, active and
        // inactive.
        ioArt.Add(inFirst, inSize, trough, { 2 * kCap[inSize], bar.thickness });
        ioArt.Add(inFirst + 1, inSize, trough, wide, middle);
        ioArt.Add(inFirst + 2, inSize, { inFill, kOneLook, inPhases, inVertical }, wide, middle);
        ioArt.Add(inFirst + 3, inSize, { inFill, inactive, inPhases, inVertical }, wide, middle);
    };
    const Painter stripes = [=](Canvas& ioCanvas, const Shade& inShade) {
        ProgressFill(bar)(ioCanvas, inShade);
        ProgressSheen(bar)(ioCanvas, inShade);
    };
    add(inVertical ? kThemeImageProgressVerticalCap : kThemeImageProgressHorizontalCap, ProgressFill(bar), 1);
    // One phase for each unit of the period, after which the stripes are back where they began.
    add(inVertical ? kThemeImageIndeterminateVerticalCap : kThemeImageIndeterminateHorizontalCap, stripes,
        kStripePeriod);
    ioArt.Add(inVertical ? kThemeImageProgressVerticalFull : kThemeImageProgressHorizontalFull, inSize,
        { ProgressFill(bar), kActiveOrNot, 1, inVertical }, wide, middle);
}

void AddRelevanceBar(Artwork& ioArt)
{
    const Painter bars = [](Canvas& ioCanvas, const Shade&) {
        for (double x = 0; x < ioCanvas.Bounds().width; x += 4)
            ioCanvas.Fill({ x, 0, 3, ioCanvas.Bounds().height }, { 0x8C939E });
    };
    ioArt.Add(kThemeImageRelevanceBar, kThemeImageSizeNormal, { bars }, { kTileLength, 16 });
    ioArt.Add(kThemeImageRelevanceBar, kThemeImageSizeSmall, { Flat(kSoftEdge) }, { 3, 12 });
}

}

Painter ProgressTrough(const ProgressGeometry& inGeometry)
{
    return [=](Canvas& ioCanvas, const Shade&) { ioCanvas.Fill(ProgressBody(ioCanvas, inGeometry), kGroove, kRound); };
}

Painter ProgressFill(const ProgressGeometry& inGeometry)
{
    return [=](Canvas& ioCanvas, const Shade& inShade) {
        ioCanvas.Fill(ProgressBody(ioCanvas, inGeometry),
            inShade.IsDimmed() ? Color { 0xA3AAB4 } : inShade.accent.strong, kRound);
    };
}

Painter ProgressSheen(const ProgressGeometry& inGeometry)
{
    return [=](Canvas& ioCanvas, const Shade& inShade) {
        const Box body = ProgressBody(ioCanvas, inGeometry);
        constexpr double kStripe = kStripePeriod / 2;
        // Starting two periods before the edge keeps the left end covered while the phase runs and
        // the stripes lean, provided the body is no taller than a period. Adding one to the phase
        // moves the stripes one unit to the right.
        for (double x = inShade.phase - 2 * kStripePeriod; x < body.width; x += kStripePeriod) {
            ioCanvas.Polygon({ { x, body.Bottom() }, { x + kStripe, body.Bottom() },
                                 { x + kStripe + body.height, body.y }, { x + body.height, body.y } },
                kWindowSurface.WithAlpha(0.45));
        }
    };
}

void AddTrackArt(Artwork& ioArt)
{
    for (const bool vertical : { false, true }) {
        for (const ThemeImageSize size : { kThemeImageSizeNormal, kThemeImageSizeSmall }) {
            AddScrollBar(ioArt, size, vertical);
            AddProgressBar(ioArt, size, vertical);
        }
        for (const ThemeImageSize size : kControlSizes)
            AddSlider(ioArt, size, vertical);
    }
    AddRelevanceBar(ioArt);
}
