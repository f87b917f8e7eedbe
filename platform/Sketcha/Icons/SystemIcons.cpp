// The artwork of the system's icons. Each is drawn on a grid of 32 by 32, y downward, and scaled to every size.
#include "Sketcha/Icons/Family.h"

#include <Platform/DwContext.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Sketcha {

namespace {

// Looks up the artwork for an icon type, or for a type and variant, and returns a closure that
// paints it into the context it is given. The closure builds a Pencil, which maps the grid onto
// the context's unit square, and then calls the function of the table entry. Each drawing function
// adds outlines to the context's current path and paints them, so what is painted later lies over
// what came before. The tables are constants that last as long as the program, so a closure can
// outlive the lookup that made it. A type that isn't listed gives nullptr.
constexpr float kGrid = 32;
constexpr float kMiddle = kGrid / 2;
constexpr float kHalfTurn = std::numbers::pi_v<float>;
// The edge is centred on the outline, with half a unit on each side. That is why so many outlines
// lie on halves: a side at 1.5 is covered from 1 to 2, and one at 30.5 from 30 to 31.
constexpr float kEdgeWidth = 1;

// These colours carry no alpha bits. Paint gives every colour an alpha of 1, so none are needed.
constexpr Pixel kCharcoal = 0x33373D;
constexpr Pixel kSlate = 0x6B7480;
constexpr Pixel kSilver = 0xD5DAE0;
constexpr Pixel kPaper = 0xFFFFFF;
constexpr Pixel kRed = 0xD63B30;
constexpr Pixel kAmber = 0xF7C331;
constexpr Pixel kBlue = 0x2F76D6;
constexpr Pixel kSky = 0x8FC1F0;
constexpr Pixel kGreen = 0x3DB35B;

/// Builds an outline and paints it, in one chain of calls.
class Pencil {
public:
    explicit Pencil(DwContextRef inContext)
        : fContext(inContext)
    {
        // Takes x to x / 32 and y to 1 - y / 32: the grid's (0, 0) becomes (0, 1), the top left of
        // a unit square whose y runs upward, and (32, 32) becomes (1, 0). The caller must have
        // scaled the context so that this square covers the icon. The change stays in the context,
        // so a second Pencil on it would apply the mapping twice.
        DwContextConcatCTM(fContext, DwAffineTransformMake(1 / kGrid, 0, 0, -1 / kGrid, 0, 1));
        // A round cap reaches half the line's width past each end, so the bar in DrawCaution, from
        // 12 to 20 with a width of 3, shows from 10.5 to 21.5.
        DwContextSetLineCap(fContext, kDwLineCapRound);
        DwContextSetLineJoin(fContext, kDwLineJoinRound);
    }

    Pencil& Lines(std::initializer_list<DwPoint> inPoints)
    {
        DwContextAddLines(fContext, inPoints.begin(), inPoints.size());
        return *this;
    }

    Pencil& Polygon(std::initializer_list<DwPoint> inPoints)
    {
        Lines(inPoints);
        DwContextClosePath(fContext);
        return *this;
    }

    /// A polygon whose corners fall on whole pixels at the size that it is drawn, so that a shape filled without
    /// an edge keeps its straight sides sharp.
    Pencil& SharpPolygon(std::initializer_list<DwPoint> inPoints)
    {
        // Each corner goes to pixels, is rounded there and comes back to the grid, so that the
        // context's own transform then lands it on the whole pixel. With the icon 16 pixels wide
        // and starting at pixel 0, an x of 11 becomes 5.5, rounds to 6 and returns as 12.
        const DwAffineTransform toPixels = DwContextGetCTM(fContext);
        const DwAffineTransform fromPixels = DwAffineTransformInvert(toPixels);
        std::vector<DwPoint> corners;
        for (const DwPoint point : inPoints) {
            const DwPoint pixel = DwPointApplyAffineTransform(point, toPixels);
            corners.push_back(DwPointApplyAffineTransform({ std::round(pixel.x), std::round(pixel.y) }, fromPixels));
        }
        DwContextAddLines(fContext, corners.data(), corners.size());
        DwContextClosePath(fContext);
        return *this;
    }

    Pencil& LineTo(float inX, float inY)
    {
        DwContextAddLineToPoint(fContext, inX, inY);
        return *this;
    }

    /// Angles are in half turns, clockwise from the right.
    Pencil& Arc(float inX, float inY, float inRadius, float inFrom, float inTo)
    {
        // As y runs downward, growing angles turn clockwise to the eye: 0 is right, 0.5 the
        // bottom, 1 left and 1.5 the top. If the path already has a point, a straight line joins
        // it to the start of the arc; Box and DrawLock get their straight sides this way.
        DwContextAddArc(fContext, inX, inY, inRadius, inFrom * kHalfTurn, inTo * kHalfTurn, false);
        return *this;
    }

    Pencil& Disc(float inX, float inY, float inRadius) { return Arc(inX, inY, inRadius, 0, 2); }

    Pencil& Box(float inLeft, float inTop, float inRight, float inBottom, float inRadius)
    {
        // The corners follow one another clockwise from the bottom right, and closing the path
        // adds the right side. The radius must not exceed half of the shorter side, or the centres
        // of the arcs would pass each other.
        Arc(inRight - inRadius, inBottom - inRadius, inRadius, 0, 0.5)
            .Arc(inLeft + inRadius, inBottom - inRadius, inRadius, 0.5, 1);
        Arc(inLeft + inRadius, inTop + inRadius, inRadius, 1, 1.5)
            .Arc(inRight - inRadius, inTop + inRadius, inRadius, 1.5, 2);
        DwContextClosePath(fContext);
        return *this;
    }

    void Fill(Pixel inColor) { Paint(kDwPathFill, inColor, inColor, 0); }
    void Stroke(Pixel inColor, float inWidth) { Paint(kDwPathStroke, inColor, inColor, inWidth); }
    /// Fills, with an edge in a darker shade.
    void Shape(Pixel inColor) { Paint(kDwPathFillStroke, inColor, Fade(inColor, kFull * 3 / 5), kEdgeWidth); }

private:
    void Paint(DwPathDrawingMode inMode, Pixel inFill, Pixel inStroke, float inWidth)
    {
        // A float, so that the divisions below give fractions from 0 to 1 rather than whole
        // numbers.
        constexpr float kScale = kFull;
        DwContextSetRGBFillColor(fContext, Red(inFill) / kScale, Green(inFill) / kScale, Blue(inFill) / kScale, 1);
        DwContextSetRGBStrokeColor(
            fContext, Red(inStroke) / kScale, Green(inStroke) / kScale, Blue(inStroke) / kScale, 1);
        DwContextSetLineWidth(fContext, inWidth);
        // Drawing also empties the current path, which lets the next chain start a new shape
        // instead of adding to this one.
        DwContextDrawPath(fContext, inMode);
    }

    DwContextRef fContext;
};

void DrawStop(Pencil& ioPencil)
{
    ioPencil
        .Polygon({ { 10, 1.5 }, { 22, 1.5 }, { 30.5, 10 }, { 30.5, 22 }, { 22, 30.5 }, { 10, 30.5 }, { 1.5, 22 },
            { 1.5, 10 } })
        .Shape(kRed);
    ioPencil.Box(7, 14, 25, 18, 1).Fill(kPaper);
}

void DrawNote(Pencil& ioPencil)
{
    ioPencil.Disc(16, 16, 14.5).Shape(kBlue);
    ioPencil.Disc(16, 9, 2.3).Fill(kPaper);
    ioPencil.Box(14, 13, 18, 25, 1).Fill(kPaper);
}

void DrawCaution(Pencil& ioPencil)
{
    ioPencil.Polygon({ { 16, 2.5 }, { 31, 29.5 }, { 1, 29.5 } }).Shape(kAmber);
    ioPencil.Lines({ { 16, 12 }, { 16, 20 } }).Stroke(kCharcoal, 3);
    ioPencil.Disc(16, 25, 1.9).Fill(kCharcoal);
}

void DrawQuestionMark(Pencil& ioPencil, Pixel inColor)
{
    // The arc runs from the left over the top to 0.3 of a half turn past the right, ending near
    // (18.6, 15.6). The lines then lead back to the middle and down. With its cap the stroke ends
    // at 20.6, which leaves a gap above the dot, whose top is at 22.2.
    ioPencil.Arc(16, 12, 4.5, 1, 2.3).LineTo(16, 17.5).LineTo(16, 19).Stroke(inColor, 3.2);
    ioPencil.Disc(16, 24.3, 2.1).Fill(inColor);
}

void DrawQuestion(Pencil& ioPencil)
{
    ioPencil.Disc(16, 16, 14.5).Shape(kBlue);
    DrawQuestionMark(ioPencil, kPaper);
}

void DrawLock(Pencil& ioPencil, bool inIsOpen)
{
    // Opening the lock lifts the arch by 2.5 and ends its right leg at 9.5, clear of the body,
    // whose top is at 15.5. When it is closed both legs reach 16, and the body, painted
    // afterwards, hides their ends.
    const float archY = inIsOpen ? 8.5 : 11;
    ioPencil.Lines({ { 10.5, 16 } }).Arc(16, archY, 5.5, 1, 2).LineTo(21.5, inIsOpen ? 9.5 : 16).Stroke(kSlate, 3);
    ioPencil.Box(6.5, 15.5, 25.5, 29.5, 2.5).Shape(kAmber);
    ioPencil.Lines({ { 16, 21 }, { 16, 24.5 } }).Stroke(kCharcoal, 3);
}

void DrawApplication(Pencil& ioPencil)
{
    ioPencil.Box(2.5, 4.5, 29.5, 27.5, 3).Shape(kSilver);
    ioPencil.Box(5, 7, 27, 11, 1).Fill(kBlue);
    ioPencil.Box(5, 13, 12, 25, 1).Fill(kSky);
    ioPencil.Box(14, 13, 27, 25, 1).Fill(kPaper);
}

void DrawDocument(Pencil& ioPencil)
{
    ioPencil.Polygon({ { 5.5, 1.5 }, { 19.5, 1.5 }, { 26.5, 8.5 }, { 26.5, 30.5 }, { 5.5, 30.5 } }).Shape(kPaper);
    // This triangle fills the corner that the page's outline leaves cut off, so its long side must
    // keep to the same two points.
    ioPencil.Polygon({ { 19.5, 1.5 }, { 26.5, 8.5 }, { 19.5, 8.5 } }).Shape(kSilver);
    for (const float y : { 15.f, 19.f, 23.f })
        ioPencil.Lines({ { 10, y }, { 22, y } }).Stroke(kSilver, 2);
}

void DrawFolder(Pencil& ioPencil)
{
    // Only the part above 10.5 stays in view, as the front is painted over the rest.
    ioPencil.Polygon({ { 1.5, 4.5 }, { 12, 4.5 }, { 15, 7.5 }, { 30.5, 7.5 }, { 30.5, 20 }, { 1.5, 20 } }).Shape(kBlue);
    ioPencil.Box(1.5, 10.5, 30.5, 27.5, 1.5).Shape(kSky);
}

void DrawServer(Pencil& ioPencil)
{
    // Each unit is 7 high and they start 9 apart, so gaps of 2 remain: 3.5 to 10.5, 12.5 to 19.5
    // and 21.5 to 28.5.
    for (const float top : { 3.5f, 12.5f, 21.5f }) {
        ioPencil.Box(3.5, top, 28.5, top + 7, 1.5).Shape(kSilver);
        ioPencil.Disc(24, top + 3.5f, 1.6).Fill(kGreen);
        ioPencil.Lines({ { 8, top + 3.5f }, { 17, top + 3.5f } }).Stroke(kSlate, 1);
    }
}

/// A toolbar strip with a brush over it.
void DrawToolbarCustomize(Pencil& ioPencil)
{
    ioPencil.Box(2.5, 4.5, 29.5, 15.5, 2).Shape(kSilver);
    for (const float left : { 6.0f, 13.0f, 20.0f })
        ioPencil.Box(left, 7.5, left + 5, 12.5, 1).Fill(kSlate);
    ioPencil.Polygon({ { 12, 24 }, { 24, 12 }, { 27, 15 }, { 15, 27 } }).Shape(kAmber);
    // Shares the side from (12, 24) to (15, 27) with the handle. It has no edge of its own and is
    // painted last, so it covers the inner half of the handle's edge there.
    ioPencil.Polygon({ { 12, 24 }, { 15, 27 }, { 8, 30 }, { 8, 28 } }).Fill(kCharcoal);
}

/// The small arrow beside a container, pointing toward its contents; white in its open look, for a selected row.
void DrawContainerArrow(Pencil& ioPencil, Pixel inColor)
{
    ioPencil.SharpPolygon({ { 11, 6 }, { 23, 16 }, { 11, 26 } }).Fill(inColor);
}

// The arrows of round buttons. A round button centres what it shows of them and then lowers them a little, so
// each is small enough to stay clear of the button's ring.

/// A filled triangle pointing left (-1) or right (1).
void DrawArrow(Pencil& ioPencil, float inPointing)
{
    constexpr float kHalfWidth = 7;
    constexpr float kHalfHeight = 8;
    // Pointing left puts the tip at 9 and the base at 23; pointing right swaps them.
    const float tip = kMiddle + inPointing * kHalfWidth, base = kMiddle - inPointing * kHalfWidth;
    ioPencil.SharpPolygon({ { tip, kMiddle }, { base, kMiddle - kHalfHeight }, { base, kMiddle + kHalfHeight } })
        .Fill(kCharcoal);
}

/// A chevron pointing left.
void DrawChevron(Pencil& ioPencil)
{
    constexpr float kArm = 5.5;
    constexpr float kWidth = 3.5;
    ioPencil
        .Lines({ { kMiddle + kArm / 2, kMiddle - kArm }, { kMiddle - kArm / 2, kMiddle },
            { kMiddle + kArm / 2, kMiddle + kArm } })
        .Stroke(kCharcoal, kWidth);
}

// A plain function pointer keeps the tables constant; the lambdas in them can convert to it only
// because they capture nothing.
struct Artwork {
    OSType type;
    void (*draw)(Pencil&);
};

struct VariantArtwork {
    OSType type;
    OSType variant;
    void (*draw)(Pencil&);
};

// Lists just the variants that look different from the plain icon. Any other pair of type and
// variant gives nullptr, and the plain look has to be asked for through SystemIconDrawing.
constexpr VariantArtwork kVariantArtwork[] = {
    { kRightContainerArrowIcon, kOpenIconVariant, [](Pencil& ioPencil) { DrawContainerArrow(ioPencil, kPaper); } },
};

// The search stops at the first match, so a second entry for the same type would never be drawn.
constexpr Artwork kArtwork[] = {
    { kAlertStopIcon, DrawStop },
    { kAlertNoteIcon, DrawNote },
    { kAlertCautionIcon, DrawCaution },
    { kHelpIcon, [](Pencil& ioPencil) { DrawQuestionMark(ioPencil, kCharcoal); } },
    { kQuestionMarkIcon, DrawQuestion },
    { kLockedIcon, [](Pencil& ioPencil) { DrawLock(ioPencil, false); } },
    { kUnlockedIcon, [](Pencil& ioPencil) { DrawLock(ioPencil, true); } },
    { kBackwardArrowIcon, [](Pencil& ioPencil) { DrawArrow(ioPencil, -1); } },
    { kForwardArrowIcon, [](Pencil& ioPencil) { DrawArrow(ioPencil, 1); } },
    { kAlternateBackwardArrowIcon, DrawChevron },
    { kGenericApplicationIcon, DrawApplication },
    { kGenericDocumentIcon, DrawDocument },
    { kGenericFolderIcon, DrawFolder },
    { kGenericFileServerIcon, DrawServer },
    { kToolbarCustomizeIcon, DrawToolbarCustomize },
    { kRightContainerArrowIcon, [](Pencil& ioPencil) { DrawContainerArrow(ioPencil, kSlate); } },
};

}

IconDrawing SystemIconVariantDrawing(OSType inType, OSType inVariant)
{
    const auto* artwork = std::ranges::find_if(kVariantArtwork,
        [&](const VariantArtwork& inEntry) { return inEntry.type == inType && inEntry.variant == inVariant; });
    if (inType == 0 || artwork == std::end(kVariantArtwork))
        return nullptr;
    // Captures the pointer to the table entry by value, not the arguments of the lookup, which are
    // gone by the time the icon is drawn.
    return [artwork](DwContextRef inContext) {
        Pencil pencil(inContext);
        artwork->draw(pencil);
    };
}

IconDrawing SystemIconDrawing(OSType inType)
{
    const Artwork* artwork = std::ranges::find(kArtwork, inType, &Artwork::type);
    if (artwork == std::end(kArtwork))
        return nullptr;
    return [artwork](DwContextRef inContext) {
        Pencil pencil(inContext);
        artwork->draw(pencil);
    };
}

}
