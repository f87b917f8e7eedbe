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

Area Inside(PolyHandle inPolygon)
{
    Area inside;
    const auto corners = inPolygon != nullptr ? std::span(inPolygon->corners) : std::span<Point>();
    for (size_t i = 0; i < corners.size(); ++i)
        inside = inside ^ Area::RightOfEdge(corners[i], corners[(i + 1) % corners.size()]);
    return inside;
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
    if (port.openPolygon != nullptr) {
        if (port.openPolygon->corners.empty())
            port.openPolygon->corners.push_back(from);
        port.openPolygon->corners.push_back(to);
    }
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

void FillCRect(const Rect* inRect, PixPatHandle inPattern)
{
    Fill(ToBox(inRect), BrushOf(inPattern));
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

void FillRgn(RgnHandle inRegion, const Pattern* inPattern)
{
    Fill(AreaOf(inRegion), { *inPattern });
}

void FillCRgn(RgnHandle inRegion, PixPatHandle inPattern)
{
    Fill(AreaOf(inRegion), BrushOf(inPattern));
}

void FrameOval(const Rect* inRect)
{
    Frame([&](int inX, int inY) { return Oval(Inset(ToBox(inRect), inX, inY)); });
}

void PaintOval(const Rect* inRect)
{
    Paint(Oval(ToBox(inRect)));
}

void EraseOval(const Rect* inRect)
{
    Erase(Oval(ToBox(inRect)));
}

void InvertOval(const Rect* inRect)
{
    Invert(Oval(ToBox(inRect)));
}

void FillOval(const Rect* inRect, const Pattern* inPattern)
{
    Fill(Oval(ToBox(inRect)), { *inPattern });
}

void FrameRoundRect(const Rect* inRect, SInt16 inOvalWidth, SInt16 inOvalHeight)
{
    Frame([&](int inX, int inY) {
        return Area::RoundRect(Inset(ToBox(inRect), inX, inY), inOvalWidth - 2 * inX, inOvalHeight - 2 * inY);
    });
}

void PaintRoundRect(const Rect* inRect, SInt16 inOvalWidth, SInt16 inOvalHeight)
{
    Paint(Area::RoundRect(ToBox(inRect), inOvalWidth, inOvalHeight));
}

void EraseRoundRect(const Rect* inRect, SInt16 inOvalWidth, SInt16 inOvalHeight)
{
    Erase(Area::RoundRect(ToBox(inRect), inOvalWidth, inOvalHeight));
}

void InvertRoundRect(const Rect* inRect, SInt16 inOvalWidth, SInt16 inOvalHeight)
{
    Invert(Area::RoundRect(ToBox(inRect), inOvalWidth, inOvalHeight));
}

void FillRoundRect(const Rect* inRect, SInt16 inOvalWidth, SInt16 inOvalHeight, const Pattern* inPattern)
{
    Fill(Area::RoundRect(ToBox(inRect), inOvalWidth, inOvalHeight), { *inPattern });
}

void PaintPoly(PolyHandle inPolygon)
{
    Paint(Inside(inPolygon));
}

void ErasePoly(PolyHandle inPolygon)
{
    Erase(Inside(inPolygon));
}

void InvertPoly(PolyHandle inPolygon)
{
    Invert(Inside(inPolygon));
}

void FramePoly(PolyHandle inPolygon)
{
    if (inPolygon == nullptr || inPolygon->corners.empty())
        return;
    const std::vector<Point> corners = inPolygon->corners;
    MoveTo(corners.front().h, corners.front().v);
    for (const Point corner : std::span(corners).subspan(1))
        LineTo(corner.h, corner.v);
}

PolyHandle OpenPoly()
{
    ClosePoly();
    HidePen();
    return Port::Current().openPolygon = new OpaquePolygon;
}

void ClosePoly()
{
    if (std::exchange(Port::Current().openPolygon, nullptr) != nullptr)
        ShowPen();
}

void KillPoly(PolyHandle inPolygon)
{
    if (inPolygon == Port::Current().openPolygon)
        ClosePoly();
    delete inPolygon;
}

void OffsetPoly(PolyHandle ioPolygon, SInt16 inDH, SInt16 inDV)
{
    if (ioPolygon == nullptr)
        return;
    for (Point& corner : ioPolygon->corners)
        AddPt({ inDV, inDH }, &corner);
}

void OpenRgn()
{
    if (!std::exchange(Port::Current().openRegion, Area()))
        HidePen();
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

void SetCPixel(SInt16 inH, SInt16 inV, const RGBColor* inColor)
{
    Port::Current().Draw(PixelBox { inH, inV, inH + 1, inV + 1 }, { .solid = ToPixel(*inColor) });
}
