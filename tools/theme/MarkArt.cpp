// The images of small marks: check boxes, radio buttons, disclosure arrows, pop-up arrows, grips and spinners.

#include "Artwork.h"

namespace {

// Builds painters, functions that draw one image for a given Shade, and hands them to the Artwork
// with their looks and sizes. The Value of a check box or radio button decides both its face and
// the sign on it. Arrows and disclosures have no face and take their colour from BareGlyphColor.
// Animated images read their frame from Shade::phase. Painters made in a loop or by a helper keep
// copies of their settings, so they do not depend on variables that go away.
enum class Value {
    Off,
    On,
    Mixed,
    Crossed
};

// Off keeps the given look, while the other values pass through TurnedOn, so Normal becomes On and
// MarkFace gives the strong accent with a white glyph. Mixed and Crossed draw the same sign on
// round and square marks; only On differs, as a dot or a tick.
void DrawMark(Canvas& ioCanvas, const Shade& inShade, Box inBox, bool inRound, Value inValue)
{
    const Face face = (inValue == Value::Off ? inShade : inShade.TurnedOn()).MarkFace();
    const Spot center = inBox.Center();
    // Signs other than the mixed bar are laid out on a grid of 14 units, so a box 14 wide has
    // units of one pixel.
    const double unit = inBox.width / 14;
    DrawFace(ioCanvas, inBox, inRound ? kRound : 3.5 * unit, face);

    if (inValue == Value::Mixed) {
        ioCanvas.Fill({ inBox.x + 3, center.y - 1, inBox.width - 6, 2 }, face.glyph, 1);
    } else if (inValue == Value::Crossed) {
        const auto at = [&](double inX, double inY) { return Spot { inBox.x + inX * unit, inBox.y + inY * unit }; };
        ioCanvas.Line({ at(4.2, 4.2), at(9.8, 9.8) }, face.glyph, 1.8 * unit);
        ioCanvas.Line({ at(9.8, 4.2), at(4.2, 9.8) }, face.glyph, 1.8 * unit);
    } else if (inValue == Value::On && inRound) {
        ioCanvas.Dot(center, 2.9 * unit, face.glyph);
    } else if (inValue == Value::On) {
        const auto at = [&](double inX, double inY) { return Spot { inBox.x + inX * unit, inBox.y + inY * unit }; };
        ioCanvas.Line({ at(3.7, 7.3), at(6, 9.8), at(10.3, 4.4) }, face.glyph, 1.8 * unit);
    }
}

void AddChecksAndRadios(Artwork& ioArt)
{
    const struct {
        ThemeImageID id;
        bool round;
        Value value;
    } marks[] = {
        { kThemeImageCheckBoxOff, false, Value::Off },
        { kThemeImageCheckBoxOn, false, Value::On },
        { kThemeImageCheckBoxCrossed, false, Value::Crossed },
        { kThemeImageCheckBoxMixed, false, Value::Mixed },
        { kThemeImageRadioButtonOff, true, Value::Off },
        { kThemeImageRadioButtonOn, true, Value::On },
        { kThemeImageRadioButtonMixed, true, Value::Mixed },
    };
    for (const ThemeImageSize size : kControlSizes) {
        const MarkGeometry& geometry = kMark[size];
        for (const auto& mark : marks) {
            // The library draws the two larger radio buttons one pixel low.
            const int lift = mark.round && size != kThemeImageSizeMini ? 1 : 0;
            // The box is centred in the image's height and then raised by the lift: in an image 18
            // high, a side of 14 starts at y = 2, or at 1 when lifted.
            const Box box = Whole({ geometry.side, geometry.side })
                                .Moved(geometry.left, (geometry.image.height - geometry.side) / 2 - lift);
            const Painter paint = [=](Canvas& ioCanvas, const Shade& inShade) {
                DrawMark(ioCanvas, inShade, box, mark.round, mark.value);
            };
            ioArt.Add(mark.id, size, { paint, kButtonLooks }, geometry.image);
        }
    }
}

// For glyphs that have no body under them. With no face to darken, a press shows as the strong
// accent; the other looks share the button's glyph colour, so dimmed arrows turn pale as buttons
// do.
Color BareGlyphColor(const Shade& inShade)
{
    return inShade.look == Look::Pressed ? inShade.accent.strong : inShade.ButtonFace().glyph;
}

void DrawDisclosure(Canvas& ioCanvas, const Shade& inShade, Direction inDirection)
{
    ioCanvas.Chevron(ioCanvas.Bounds().Moved(0, -1).Center(), 3.5, inDirection, BareGlyphColor(inShade), 1.7);
}

void AddDisclosures(Artwork& ioArt)
{
    using enum Direction;
    const std::pair<ThemeImageID, Direction> arrows[] = { { kThemeImageDisclosureLeft, Left },
        { kThemeImageDisclosureRight, Right }, { kThemeImageDisclosureTurningRight, DownRight },
        { kThemeImageDisclosureTurningLeft, DownLeft }, { kThemeImageDisclosureDown, Down } };
    for (const auto& arrow : arrows) {
        const Painter paint = [=](Canvas& ioCanvas, const Shade& inShade) {
            DrawDisclosure(ioCanvas, inShade, arrow.second);
        };
        ioArt.Add(arrow.first, kThemeImageSizeNormal, { paint, kButtonLooks }, kDisclosureImage);
    }

    // The frames of the transitions: opening and closing to the right, then from frame 5 to the left.
    constexpr SInt16 kTransitionListID = 1026;
    // Shade::phase is the index, so phases 0 to 3 belong to the right and 4 to 8 to the left. The
    // array is static because the lambda below captures nothing yet picks an element at run time.
    static constexpr Direction kFrames[] = { DownRight, Down, DownRight, Right, Left, DownLeft, Down, DownLeft, Left };
    const Painter turning = [](Canvas& ioCanvas, const Shade& inShade) {
        DrawDisclosure(ioCanvas, inShade, kFrames[inShade.phase]);
    };
    ioArt.AddList(kTransitionListID, turning, { Look::Pressed }, kDisclosureImage, std::size(kFrames));
}

void AddPopupArrows(Artwork& ioArt)
{
    const auto triangle = [](bool inPointsDown) -> Painter {
        return [=](Canvas& ioCanvas, const Shade& inShade) {
            const Box box = ioCanvas.Bounds();
            const double base = inPointsDown ? 0 : box.height;
            ioCanvas.Polygon(
                { { 0, base }, { box.width, base }, { box.width / 2, box.height - base } }, BareGlyphColor(inShade));
        };
    };
    // One length for each size constant, in the order of their values. The lengths are odd, and
    // half of each is rounded up for the height: 7 by 4, 5 by 3, 3 by 2, 9 by 5 and 11 by 6.
    constexpr int kBaseLength[kThemeImageSizeCount] = { 7, 5, 3, 9, 11 };
    for (ThemeImageSize size = 0; size < kThemeImageSizeCount; ++size) {
        const Extent extent { kBaseLength[size], (kBaseLength[size] + 1) / 2 };
        ioArt.Add(kThemeImagePopupArrowDown, size, { triangle(true), kButtonLooks }, extent);
        ioArt.Add(kThemeImagePopupArrowUp, size, { triangle(false), kButtonLooks }, extent);
        // Transposing swaps the axes, so the triangle pointing down becomes the one to the right,
        // and the one pointing up the one to the left.
        ioArt.Add(kThemeImagePopupArrowRight, size,
            { .paint = triangle(true), .looks = kButtonLooks, .transposed = true }, extent);
        ioArt.Add(kThemeImagePopupArrowLeft, size,
            { .paint = triangle(false), .looks = kButtonLooks, .transposed = true }, extent);
    }
}

void AddGrips(Artwork& ioArt)
{
    const Painter dots = [](Canvas& ioCanvas, const Shade& inShade) {
        // Dots start 2 pixels in and stand 4 apart, so sides that are multiples of 4 get equal
        // margins: 8 by 12 holds 2 by 3 dots, and 20 by 4 a row of 5.
        for (double y = 2; y < ioCanvas.Bounds().height; y += 4) {
            for (double x = 2; x < ioCanvas.Bounds().width; x += 4)
                ioCanvas.Dot({ x, y }, 1.15, inShade.IsDimmed() ? kEdge : kDimInk);
        }
    };
    ioArt.Add(kThemeImageGrabber, kThemeImageSizeNormal, { dots, kActiveOrNot }, { 8, 12 });
    ioArt.Add(kThemeImageSplitterDimpleMetal, kThemeImageSizeNormal, { dots, kActiveOrNot }, { 8, 8 });
    // The size constant gives the strip's direction here, not its scale: normal lies flat and
    // small stands upright.
    for (const auto& [id, length] : { std::pair { kThemeImageSplitter, 20 }, { kThemeImageSplitterMetal, 12 } }) {
        ioArt.Add(id, kThemeImageSizeNormal, { dots, kActiveOrNot }, { length, 4 });
        ioArt.Add(id, kThemeImageSizeSmall, { dots, kActiveOrNot }, { 4, length });
    }
}

void AddSpinners(Artwork& ioArt)
{
    // The frame count must be the one given to Add, or the last frame would not lead evenly into
    // the first. The radius leaves room for the stroke: a width of 16 gives a stroke of 2 and a
    // radius of 6.
    const auto ring = [](int inFrames) -> Painter {
        return [=](Canvas& ioCanvas, const Shade& inShade) {
            const Box box = ioCanvas.Bounds();
            const double width = box.width / 8;
            const double radius = box.width / 2 - width;
            // Angles are parts of a turn, and the cast prevents an integer division that would
            // give 0. The arc may end beyond 1: phase 11 of 12 runs from about 0.92 to 1.22.
            const double start = double(inShade.phase) / inFrames;
            ioCanvas.Arc(box.Center(), radius, 0, 1, kInk.WithAlpha(0.12), width);
            ioCanvas.Arc(
                box.Center(), radius, start, start + 0.3, inShade.IsDimmed() ? kEdge : inShade.accent.strong, width);
        };
    };
    constexpr int kFrames = 12;
    constexpr int kFineFrames = 18;
    ioArt.Add(kThemeImageChasingArrows, kThemeImageSizeNormal, { ring(kFrames), kActiveOrNot, kFrames }, { 16, 16 });
    ioArt.Add(kThemeImageChasingArrows, kThemeImageSizeLarge, { ring(kFrames), kActiveOrNot, kFrames }, { 32, 32 });
    ioArt.Add(kThemeImageChasingArrowsRing, kThemeImageSizeNormal, { ring(kFineFrames), kActiveOrNot, kFineFrames },
        { 16, 16 });

    const Painter dots = [](Canvas& ioCanvas, const Shade& inShade) {
        // Each dot trails the last by 3 of 18 frames, a sixth of a turn, and is smaller and
        // fainter. Early phases give negative turns: at phase 0 the fourth dot lies at -0.5.
        for (int dot = 0; dot < 4; ++dot) {
            const Spot center =
                AroundClock(ioCanvas.Bounds().Center(), 5.5, double(inShade.phase - 3 * dot) / kFineFrames);
            ioCanvas.Dot(center, 2 - 0.3 * dot, (inShade.IsDimmed() ? kEdge : kGlyph).WithAlpha(1 - 0.2 * dot));
        }
    };
    ioArt.Add(kThemeImageChasingArrowsDots, kThemeImageSizeNormal, { dots, kActiveOrNot, kFineFrames }, { 16, 16 });

    constexpr int kSteps = kThemeImageProgressCircleLast - kThemeImageProgressCircleFirst + 1;
    // Steps count from 1, so the first image already shows one part and the last a closed ring.
    // The IDs must be consecutive, since each is reckoned from the first.
    for (int step = 1; step <= kSteps; ++step) {
        const Painter filled = [=](Canvas& ioCanvas, const Shade& inShade) {
            const Box box = ioCanvas.Bounds();
            const double width = box.width / 8;
            const double radius = box.width / 2 - width;
            ioCanvas.Arc(box.Center(), radius, 0, 1, kInk.WithAlpha(0.12), width);
            ioCanvas.Arc(box.Center(), radius, 0, double(step) / kSteps,
                inShade.IsDimmed() ? kEdge : inShade.accent.strong, width);
        };
        const ThemeImageID id = kThemeImageProgressCircleFirst + step - 1;
        ioArt.Add(id, kThemeImageSizeNormal, { filled, kActiveOrNot }, { 16, 16 });
        ioArt.Add(id, kThemeImageSizeLarge, { filled, kActiveOrNot }, { 32, 32 });
    }
}

}

void AddMarkArt(Artwork& ioArt)
{
    AddChecksAndRadios(ioArt);
    AddDisclosures(ioArt);
    AddPopupArrows(ioArt);
    AddGrips(ioArt);
    AddSpinners(ioArt);
}
