// Lines and shapes, and the regions and polygons that are recorded from them.
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaRegions.h>

using namespace Sketcha;

namespace {

// Draws lines, rectangles, ovals and regions in the current port by turning each into an Area and
// handing it to Port::Draw with an ink; Paint, Erase and Fill differ in the ink they choose. The
// pen's location lives in the port's state, where LineTo starts from it and leaves it at the end
// of the line. Between OpenRgn and CloseRgn, lines and framed shapes are also gathered in the
// port's openRegion, and CloseRgn stores the result in the caller's region.
void Paint(const Area& inArea)
{
    Port& port = Port::Current();
    port.Draw(inArea, port.PenInk());
}

void Erase(const Area& inArea)
{
    Port& port = Port::Current();
    port.Draw(inArea, port.BackgroundInk());
}

void Fill(const Area& inArea, const Brush& inBrush, SInt16 inMode = patCopy)
{
    Port& port = Port::Current();
    port.Draw(inArea, port.InkFor(inBrush, inMode));
}

// Exclusive-or with a pattern of set bits flips what is there, so inverting the same area again
// restores it.
void Invert(const Area& inArea)
{
    Fill(inArea, { kAllSet }, patXor);
}

// Overlaps cancel out, so a small rectangle framed inside a larger one leaves a hole. Without an
// open region this does nothing.
void AddToOpenRegion(const Area& inArea)
{
    if (auto& region = Port::Current().openRegion)
        region = *region ^ inArea;
}

/// `inShape` gives the shape inset by a width and a height.
template<typename Shape>
void Frame(Shape inShape)
{
    const Area outer = inShape(0, 0);
    // The open region receives the full shape, not just its outline, and does so even when the pen
    // has no size.
    AddToOpenRegion(outer);
    // What is painted is the shape less its inset copy. A 10 by 10 rectangle with a 1 by 1 pen
    // gives 100 - 64 = 36 pixels.
    if (const Point pen = Port::Current().state.penSize; pen.h > 0 && pen.v > 0)
        Paint(outer - inShape(pen.h, pen.v));
}

// Corner ovals as large as the box itself leave no straight sides.
Area Oval(const PixelBox& inBox)
{
    return Area::RoundRect(inBox, inBox.Width(), inBox.Height());
}

}

void MoveTo(SInt16 inH, SInt16 inV)
try {
    // Point holds the vertical coordinate first, so the arguments change places.
    Port::Current().state.penLocation = { inV, inH };
}
PX_CATCH()

void Move(SInt16 inDH, SInt16 inDV)
try {
    AddPt({ inDV, inDH }, &Port::Current().state.penLocation);
}
PX_CATCH()

void LineTo(SInt16 inH, SInt16 inV)
try {
    Port& port = Port::Current();
    const Point to { inV, inH };
    // The pen moves before anything is drawn, so it ends at the new place even if the drawing
    // fails.
    const Point from = std::exchange(port.state.penLocation, to);
    // Each edge adds the area to its right, and exclusive-or keeps the inside of a closed outline:
    // with sides at 10 and 30, all beyond 30 is added twice and drops out, leaving 10 to 30.
    if (port.openRegion)
        AddToOpenRegion(Area::RightOfEdge(from, to));
    Paint(Area::Stroke(from, to, port.state.penSize));
}
PX_CATCH()

void Line(SInt16 inDH, SInt16 inDV)
try {
    const Point from = Port::Current().state.penLocation;
    LineTo(from.h + inDH, from.v + inDV);
}
PX_CATCH()

void FrameRect(const Rect* inRect)
try {
    Frame([&](int inX, int inY) { return Area(Inset(ToBox(inRect), inX, inY)); });
}
PX_CATCH()

void PaintRect(const Rect* inRect)
try {
    Paint(ToBox(inRect));
}
PX_CATCH()

void EraseRect(const Rect* inRect)
try {
    Erase(ToBox(inRect));
}
PX_CATCH()

void InvertRect(const Rect* inRect)
try {
    Invert(ToBox(inRect));
}
PX_CATCH()

void FillRect(const Rect* inRect, const Pattern* inPattern)
try {
    Fill(ToBox(inRect), { *inPattern });
}
PX_CATCH()

void FrameRgn(RgnHandle inRegion)
try {
    Frame([&](int inX, int inY) { return AreaOf(inRegion).Inset(inX, inY); });
    // The region calls note success for SkError once the drawing is done; the rectangle and oval
    // calls leave the status untouched.
    NoteStatus(noErr);
}
SK_REGION_CATCH()

void PaintRgn(RgnHandle inRegion)
try {
    Paint(AreaOf(inRegion));
    NoteStatus(noErr);
}
SK_REGION_CATCH()

void EraseRgn(RgnHandle inRegion)
try {
    Erase(AreaOf(inRegion));
    NoteStatus(noErr);
}
SK_REGION_CATCH()

void InvertRgn(RgnHandle inRegion)
try {
    Invert(AreaOf(inRegion));
    NoteStatus(noErr);
}
SK_REGION_CATCH()

void PaintOval(const Rect* inRect)
try {
    Paint(Oval(ToBox(inRect)));
}
PX_CATCH()

void InvertOval(const Rect* inRect)
try {
    Invert(Oval(ToBox(inRect)));
}
PX_CATCH()

void FrameRoundRect(const Rect* inRect, SInt16 inOvalWidth, SInt16 inOvalHeight)
try {
    Frame([&](int inX, int inY) {
        // The inset takes the pen's size off both sides, so the corner ovals shrink by twice as
        // much: 16 with a pen of 2 becomes 12.
        return Area::RoundRect(Inset(ToBox(inRect), inX, inY), inOvalWidth - 2 * inX, inOvalHeight - 2 * inY);
    });
}
PX_CATCH()

void OpenRgn()
try {
    // Opening again while a region is open starts it afresh but does not hide the pen a second
    // time, so the single ShowPen in CloseRgn still balances.
    if (!std::exchange(Port::Current().openRegion, Area()))
        HidePen();
}
PX_CATCH()

Boolean IsPortRegionBeingDefined(CGrafPtr inPort)
try {
    return inPort != nullptr && Port::Of(inPort).openRegion.has_value();
}
PX_CATCH(false)

void CloseRgn(RgnHandle outRegion)
try {
    // The region leaves the port before it is stored, so recording has ended whatever becomes of
    // the result. Without an open region, outRegion is left as it was.
    if (const auto area = std::exchange(Port::Current().openRegion, std::nullopt)) {
        ShowPen();
        Store(outRegion, *area);
    }
}
PX_CATCH()

void GetCPixel(SInt16 inH, SInt16 inV, RGBColor* outColor)
try {
    // Raster::Get does not check its coordinates, so the bounds are tested here; a place outside
    // them reads as black.
    const Raster pixels = Port::Current().Pixels();
    *outColor = ToColor(Area(pixels.bounds).Contains(inH, inV) ? pixels.Get(inH, inV) : kBlack);
}
PX_CATCH()
