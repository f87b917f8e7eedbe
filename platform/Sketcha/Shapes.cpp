// Lines and shapes, and the regions and polygons that are recorded from them.
#include "Sketcha/Port.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaRegions.h>

using namespace Sketcha;

namespace {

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

void Invert(const Area& inArea)
{
    Fill(inArea, { kAllSet }, patXor);
}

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
    AddToOpenRegion(outer);
    if (const Point pen = Port::Current().state.penSize; pen.h > 0 && pen.v > 0)
        Paint(outer - inShape(pen.h, pen.v));
}

Area Oval(const PixelBox& inBox)
{
    return Area::RoundRect(inBox, inBox.Width(), inBox.Height());
}

}

void MoveTo(SInt16 inH, SInt16 inV)
{
    Port::Current().state.penLocation = { inV, inH };
}

void Move(SInt16 inDH, SInt16 inDV)
{
    AddPt({ inDV, inDH }, &Port::Current().state.penLocation);
}

void LineTo(SInt16 inH, SInt16 inV)
{
    Port& port = Port::Current();
    const Point to { inV, inH };
    const Point from = std::exchange(port.state.penLocation, to);
    if (port.openRegion)
        AddToOpenRegion(Area::RightOfEdge(from, to));
    Paint(Area::Stroke(from, to, port.state.penSize));
}

void Line(SInt16 inDH, SInt16 inDV)
{
    const Point from = Port::Current().state.penLocation;
    LineTo(from.h + inDH, from.v + inDV);
}

void FrameRect(const Rect* inRect)
{
    Frame([&](int inX, int inY) { return Area(Inset(ToBox(inRect), inX, inY)); });
}

void PaintRect(const Rect* inRect)
{
    Paint(ToBox(inRect));
}

void EraseRect(const Rect* inRect)
{
    Erase(ToBox(inRect));
}

void InvertRect(const Rect* inRect)
{
    Invert(ToBox(inRect));
}

void FillRect(const Rect* inRect, const Pattern* inPattern)
{
    Fill(ToBox(inRect), { *inPattern });
}

void FrameRgn(RgnHandle inRegion)
{
    Frame([&](int inX, int inY) { return AreaOf(inRegion).Inset(inX, inY); });
}

void PaintRgn(RgnHandle inRegion)
{
    Paint(AreaOf(inRegion));
}

void EraseRgn(RgnHandle inRegion)
{
    Erase(AreaOf(inRegion));
}

void InvertRgn(RgnHandle inRegion)
{
    Invert(AreaOf(inRegion));
}

void PaintOval(const Rect* inRect)
{
    Paint(Oval(ToBox(inRect)));
}

void InvertOval(const Rect* inRect)
{
    Invert(Oval(ToBox(inRect)));
}

void FrameRoundRect(const Rect* inRect, SInt16 inOvalWidth, SInt16 inOvalHeight)
{
    Frame([&](int inX, int inY) {
        return Area::RoundRect(Inset(ToBox(inRect), inX, inY), inOvalWidth - 2 * inX, inOvalHeight - 2 * inY);
    });
}

void OpenRgn()
{
    if (!std::exchange(Port::Current().openRegion, Area()))
        HidePen();
}

Boolean IsPortRegionBeingDefined(CGrafPtr inPort)
{
    return inPort != nullptr && Port::Of(inPort).openRegion.has_value();
}

void CloseRgn(RgnHandle outRegion)
{
    if (const auto area = std::exchange(Port::Current().openRegion, std::nullopt)) {
        ShowPen();
        Store(outRegion, *area);
    }
}

void GetCPixel(SInt16 inH, SInt16 inV, RGBColor* outColor)
{
    const Raster pixels = Port::Current().Pixels();
    *outColor = ToColor(Area(pixels.bounds).Contains(inH, inV) ? pixels.Get(inH, inV) : kBlack);
}
