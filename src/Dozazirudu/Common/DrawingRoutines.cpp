// Coordinate conversion between the legacy drawing library and the 2-D drawing library, the 2-D wrappers, and
// scrolling a rectangle of the port in either library.

#include "Dozazirudu/Common/DrawingRoutines.h"

#include "Dozazirudu/Common/TempRegions.h"

#include "Dozazirudu/Engine/EngineGlobals.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/DwContext.h>
#include <Platform/DwGeometry.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Platform/SketchaText.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Turns positions measured downwards from the top into the 2-D library's upward y by subtracting
// them from a height, and draws lines, clips and scrolls on top of that. Lines pass through two
// layers: DwDrawLine picks the shade and the end points, DwStrokeLineWrapper converts and strokes
// them. DoScrollRect settles the rectangle and the amounts, then leaves the pixels to
// DoDwScrollRect when there is both a context and a window, and otherwise to ScrollRect; on both
// roads the region passed in receives the area to redraw. Temporary changes to a context's state
// sit between a save and a restore, so callers get their settings back.
constexpr float kWhiteLine = 1.0f, kGrayLine = 0.5f, kBlackLine = 0.0f;
constexpr SInt16 kMonochromeDepth = 1;
// A float, so that dividing by it keeps the fraction; an integer division would turn each
// component below full strength into 0.
constexpr float kFullComponent = 65535;

// A null port stands for the current one. With no current port either, the bounds stay all zero,
// and a conversion based on their height merely negates y.
Rect PortBounds(GrafPtr inPort)
{
    Rect bounds {};
    GrafPtr port = inPort;
    if (port == nullptr)
        GetPort(&port);
    if (port != nullptr)
        GetPortBounds(port, &bounds);
    return bounds;
}

SInt16 Height(const Rect& inRect)
{
    return static_cast<SInt16>(inRect.bottom - inRect.top);
}

bool IsIdentity(const DwAffineTransform& inTransform)
{
    return inTransform.a == 1 && inTransform.b == 0 && inTransform.c == 0 && inTransform.d == 1 && inTransform.tx == 0
        && inTransform.ty == 0;
}

DwRect ToDwRect(float inX, float inY, float inWidth, float inHeight)
{
    return { { inX, inY }, { inWidth, inHeight } };
}

}

DwColorRef CreateDisplayColor(const RGBColor& inColor)
{
    // Scales 16-bit components to the range 0 to 1: 65535 becomes 1.0 and 13107 becomes 0.2. The
    // fourth value is the alpha.
    const float components[] = { inColor.red / kFullComponent, inColor.green / kFullComponent,
        inColor.blue / kFullComponent, 1 };
    return DwColorCreate(GetDisplayRGBColorspace(), components);
}

// The result's top is numerically larger than its bottom, because y now runs up: with a height of
// 100, a top of 10 and a bottom of 30 become 90 and 70. Legacy routines that expect top above
// bottom would take such a rectangle for an empty one.
void SkToDwCoordinates(const Rect& inBounds, const Rect& inRect, Rect* outRect)
{
    const SInt16 height = Height(inBounds);
    *outRect = { static_cast<SInt16>(height - inRect.top), inRect.left, static_cast<SInt16>(height - inRect.bottom),
        inRect.right };
}

void SkToDwCoordinates(SInt16* /*ioX*/, SInt16* ioY, Rect inBounds)
{
    *ioY = static_cast<SInt16>(Height(inBounds) - *ioY);
}

void SkToDwCoordinates(SInt16* ioX, SInt16* ioY, GrafPtr inPort)
{
    SkToDwCoordinates(ioX, ioY, PortBounds(inPort));
}

// The height is brought to 16.16 before the subtraction, so fractions survive: with a height of
// 100, 10.5 (688128) becomes 89.5 (5865472).
void SkToDwCoordinates(SInt32* /*ioX*/, SInt32* ioY, GrafPtr inPort)
{
    *ioY = static_cast<SInt32>(Height(PortBounds(inPort))) * 65536 - *ioY;
}

// Changes only the form, from edges to origin and size; y is not turned over. DwFillRectWrapper
// relies on this, so its callers supply a rectangle already in the context's own coordinates.
void ConvertSkRectToDwRect(Rect inRect, DwRect* outRect)
{
    *outRect = ToDwRect(inRect.left, inRect.top, inRect.right - inRect.left, inRect.bottom - inRect.top);
}

// The origin of a 2-D rectangle is its lower edge, hence the bottom is what gets subtracted: in a
// port 100 high, a rectangle from 10 to 30 gets y 70 and height 20.
void ConvertSkRectToDwRect(Rect inRect, Rect inPortRect, DwRect* outRect)
{
    *outRect = ToDwRect(
        inRect.left, Height(inPortRect) - inRect.bottom, inRect.right - inRect.left, inRect.bottom - inRect.top);
}

void DwSaveGStateWrapper(DwContextRef inContext)
{
    DwContextSaveGState(inContext);
}

void DwRestoreGStateWrapper(DwContextRef inContext)
{
    DwContextRestoreGState(inContext);
}

void DwMoveToPointWrapper(DwContextRef inContext, SInt16 inH, SInt16 inV)
{
    DwContextMoveToPoint(inContext, inH, inV);
}

void DwSetLineWidthWrapper(DwContextRef inContext, float inWidth)
{
    DwContextSetLineWidth(inContext, inWidth);
}

void DwStrokePathWrapper(DwContextRef inContext)
{
    DwContextStrokePath(inContext);
    DwContextSynchronize(inContext);
}

void DwFillRectWrapper(DwContextRef inContext, Rect inRect)
{
    DwRect rect {};
    ConvertSkRectToDwRect(inRect, &rect);
    // The style is cleared for this fill only; the restore below brings back the caller's.
    DwContextSaveGState(inContext);
    DwContextSetStyle(inContext, nullptr);
    DwContextFillRect(inContext, rect);
    DwContextSynchronize(inContext);
    DwContextRestoreGState(inContext);
}

void DwStrokeLineWrapper(DwContextRef inContext, Point inStart, Point inEnd, Rect inBounds, float inGray)
{
    // A legacy pen hangs right of a line that runs down and below one that runs across: the line covers whole pixels
    // on that side of its points, where a stroke along them would cover half of the pixels on each side.
    const float hang = DwContextGetLineWidth(inContext) / 2;
    // A line at exactly 45 degrees counts as running across, so it is shifted down and not to the
    // right.
    const bool steep = std::abs(inEnd.v - inStart.v) > std::abs(inEnd.h - inStart.h);
    const float across = steep ? hang : 0, down = steep ? 0 : -hang;
    // The points are copies, so converting them in place leaves the caller's alone. With a height
    // of 100 and a width of 1, a level line at 10 is stroked at 90 - 0.5 = 89.5 and fills the row
    // between 90 and 89, which is the legacy row 10.
    SkToDwCoordinates(&inStart.h, &inStart.v, inBounds);
    SkToDwCoordinates(&inEnd.h, &inEnd.v, inBounds);
    DwContextSaveGState(inContext);
    // Drops any path the context still holds, which would otherwise be stroked along with this
    // line.
    DwContextBeginPath(inContext);
    DwContextMoveToPoint(inContext, inStart.h + across, inStart.v + down);
    DwContextSetStyle(inContext, nullptr);
    PxDwContextSetGrayStrokeColor(inContext, inGray, 1.0f);
    DwContextAddLineToPoint(inContext, inEnd.h + across, inEnd.v + down);
    DwContextStrokePath(inContext);
    DwContextSynchronize(inContext);
    DwContextRestoreGState(inContext);
}

void DwDrawLine(DwContextRef inContext, Point inStart, Point inEnd, Rect inBounds, char inMode)
{
    if (inContext == nullptr)
        return;
    DwContextSaveGState(inContext);
    float gray = kBlackLine;
    // A mode that is neither white nor gray draws in black. The antialiasing switched off for
    // white comes back with the restore at the end.
    if (inMode == kDwLineWhite) {
        DwContextSetShouldAntialias(inContext, false);
        gray = kWhiteLine;
    } else if (inMode == kDwLineGray) {
        gray = kGrayLine;
    }
    // Lines that are not level lose one pixel at each end, whichever point comes first: one from
    // 10 to 20 is drawn from 11 to 19. Level lines keep their full length.
    if (inStart.v != inEnd.v) {
        Point& upper = inStart.v < inEnd.v ? inStart : inEnd;
        Point& lower = inStart.v < inEnd.v ? inEnd : inStart;
        ++upper.v;
        --lower.v;
    }
    DwStrokeLineWrapper(inContext, inStart, inEnd, inBounds, gray);
    DwContextRestoreGState(inContext);
}

void DwDrawLine(DwContextRef inContext, Point inStart, SInt16 inDH, SInt16 inDV, Rect inBounds, char inMode)
{
    // Point holds v before h, so the vertical amount has to come first here.
    const Point end { static_cast<SInt16>(inStart.v + inDV), static_cast<SInt16>(inStart.h + inDH) };
    DwDrawLine(inContext, inStart, end, inBounds, inMode);
}

void DwClipToRectWrapper(DwContextRef inContext, Rect inRect, Rect inBounds, Boolean inComposite)
{
    DwRect rect {};
    ConvertSkRectToDwRect(inRect, inBounds, &rect);
    // A view need not start at its context's origin, and the turned-over rectangle of one that starts below it lies
    // partly at negative coordinates: what lies outside the context is cut away, and the rest stays where it is.
    if (inComposite)
        rect = DwRectIntersection(rect, DwContextGetClipBoundingBox(inContext));
    // Rectangles that do not meet intersect to the null rectangle, which is no usable area; the
    // zero rectangle takes its place, so that nothing is drawn. The clip stays in force after the
    // return, until the caller restores the state.
    DwContextClipToRect(inContext, DwRectIsNull(rect) ? DwRectZero : rect);
}

void DwContextCopyWindowContentsToRectWrapper(
    DwContextRef inContext, DwRect inDestination, UInt32 inConnection, UInt32 inWindow, DwRect inSource)
{
    DwContextCopyWindowContentsToRect(inContext, inDestination, inConnection, inWindow, inSource);
}

namespace {

/// Adds where the pixels went that came from outside the port's visible part, as from under a window's grow box: they
/// were not the port's to move, so what they cover is drawn again.
void AddHiddenSource(GrafPtr inPort, const Rect& inRect, SInt32 inDH, SInt32 inDV, RgnHandle ioInvalid)
{
    // What remains of the rectangle after the visible region is taken away is the hidden part. If
    // the rows from 80 to 100 are hidden and the pixels move up by 10, they land on 70 to 90, and
    // that strip is added.
    const TempRegion moved;
    const TempRegion visible;
    RectRgn(moved, &inRect);
    GetPortVisibleRegion(inPort, visible);
    DiffRgn(moved, visible, moved);
    if (EmptyRgn(moved))
        return;
    // The narrowing needs amounts that fit 16 bits; DoScrollRect limits them to the port's size
    // beforehand.
    OffsetRgn(moved, static_cast<SInt16>(inDH), static_cast<SInt16>(inDV));
    const TempRegion area;
    RectRgn(area, &inRect);
    // Hidden pixels that land outside the scrolled rectangle were cut off by the clip, so nothing
    // there needs drawing again.
    SectRgn(moved, area, moved);
    UnionRgn(ioInvalid, moved, ioInvalid);
}

}

void DoDwScrollRect(DwContextRef inContext, GrafPtr inPort, Rect inRect, SInt32 inDH, SInt32 inDV, RgnHandle outInvalid)
{
    const DwSConnectionID connection = DwSMainConnectionID();
    const DwSWindowID window = SkGetNativeWindowFromPort(inPort);
    const DwAffineTransform transform = DwContextGetCTM(inContext);
    const bool identity = IsIdentity(transform);
    const Rect bounds = PortBounds(inPort);

    DwRect rect {};
    ConvertSkRectToDwRect(inRect, bounds, &rect);
    DwContextSaveGState(inContext);
    // The caller's clip is set aside for the copy and returns with the saved state. DoScrollRect
    // therefore cuts the rectangle to its own clip before it calls.
    DwContextResetClip(inContext);
    DwContextClipToRect(inContext, rect);
    DwContextSetCompositeOperation(inContext, kDwCompositeCopy);
    // The context's y axis points up: a positive vertical amount moves the pixels down on the screen.
    DwRect destination = rect;
    destination.origin.x -= static_cast<float>(inDH);
    destination.origin.y -= static_cast<float>(inDV);
    DwRect source = rect;
    if (!identity) {
        // The copy needs its source in the window's space, so both rectangles go through the
        // transform. Joining its inverse to the context then leaves an identity transform, without
        // which the destination would be transformed twice. The clip was set earlier, while the
        // rectangle's own coordinates still applied.
        source = DwRectApplyAffineTransform(rect, transform);
        destination = DwRectApplyAffineTransform(destination, transform);
        DwContextConcatCTM(inContext, DwAffineTransformInvert(transform));
    }
    DwRect windowBounds {};
    DwSGetWindowBounds(connection, window, &windowBounds);
    // The window's contents are addressed from the top, so y is turned over again: in a window 400
    // high, a source at 70 with a height of 20 starts at 310.
    source.origin.y = windowBounds.size.height - (source.origin.y + source.size.height);
    DwContextCopyWindowContentsToRect(inContext, destination, connection, window, source);
    DwContextRestoreGState(inContext);

    // A purely vertical scroll uncovers one strip: for rows 0 to 100, an amount of -10 leaves 90
    // to 100 and an amount of 10 leaves 0 to 10. With any horizontal amount the whole rectangle
    // counts as invalid.
    Rect invalid = inRect;
    if (inDH == 0) {
        if (inDV < 0)
            invalid.top = ClipToInt(inRect.bottom + inDV);
        else
            invalid.bottom = ClipToInt(inRect.top + inDV);
    }
    // Keeps the strip inside the rectangle when the amount exceeds its height: for rows 0 to 100
    // and -150, the top of -50 is brought back to 0.
    SectRect(&invalid, &inRect, &invalid);
    // This replaces the region's old contents, so it has to come before the hidden part is added.
    RectRgn(outInvalid, &invalid);
    AddHiddenSource(inPort, inRect, inDH, inDV, outInvalid);
}

bool DoScrollRect(const Rect& inRect, SInt32 inDH, SInt32 inDV, RgnHandle ioInvalid, const Rect& inClip,
    const RGBColor* inBackColor, Boolean inMove, GrafPtr inPort, DwContextRef inContext)
{
    // On this way out the region is left as it was, whereas the next one empties it.
    if (inPort == nullptr || (inDH == 0 && inDV == 0))
        return false;
    if (GetPortPenVisibility(inPort) < 0 || IsPortVisibleRegionEmpty(inPort) || IsPortClipRegionEmpty(inPort)) {
        SetEmptyRgn(ioInvalid);
        return false;
    }
    Rect rect = inRect;
    // Extends the rectangle towards the side the pixels move to, so that they may leave their old
    // place instead of being cut off at its edge: rows 20 to 60 with -10 become 10 to 60.
    if (inMove) {
        if (inDV < 0)
            rect.top = ClipToInt(rect.top + inDV);
        else
            rect.bottom = ClipToInt(rect.bottom + inDV);
        if (inDH < 0)
            rect.left = ClipToInt(rect.left + inDH);
        else
            rect.right = ClipToInt(rect.right + inDH);
    }
    const Rect bounds = PortBounds(inPort);
    SectRect(&rect, &bounds, &rect);
    const SInt32 width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // Moving by the port's full size already carries all its pixels out of view, so larger amounts
    // are cut to that: in a port 300 high, 1000 becomes 300.
    const auto dh = static_cast<SInt16>(std::clamp(inDH, -width, width));
    const auto dv = static_cast<SInt16>(std::clamp(inDV, -height, height));
    // The context road copies from the port's window; an offscreen port has none, and its pixels are the context's
    // own, so the port moves them itself.
    if (inContext != nullptr && SkGetNativeWindowFromPort(inPort) != 0) {
        SectRect(&rect, &inClip, &rect);
        DoDwScrollRect(inContext, inPort, rect, dh, dv, ioInvalid);
    } else {
        // The colour calls and ScrollRect take no port and act on the current one, so the port
        // passed in must be current here. ScrollRect fills the uncovered area with the background
        // colour, which is why it is swapped before the call and put back after it.
        RGBColor saved {};
        if (inBackColor != nullptr) {
            GetBackColor(&saved);
            RGBBackColor(inBackColor);
        }
        ScrollRect(&rect, dh, dv, ioInvalid);
        if (inBackColor != nullptr)
            RGBBackColor(&saved);
    }
    return !EmptyRgn(ioInvalid);
}

namespace {

GrafPtr CurrentDrawingPort()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    return port;
}

}

SInt16 GetThisPortFontFamily(GrafPtr inPort)
{
    return inPort != nullptr ? GetPortTextFont(inPort) : SInt16 { 0 };
}

SInt16 GetThisPortFontSize(GrafPtr inPort)
{
    return inPort != nullptr ? GetPortTextSize(inPort) : SInt16 { 0 };
}

Style GetThisPortFontFace(GrafPtr inPort)
{
    return inPort != nullptr ? GetPortTextFace(inPort) : Style { 0 };
}

SInt16 GetGlobalPortFontFamily()
{
    return GetThisPortFontFamily(CurrentDrawingPort());
}

SInt16 GetGlobalPortFontSize()
{
    return GetThisPortFontSize(CurrentDrawingPort());
}

Style GetGlobalPortFontFace()
{
    return GetThisPortFontFace(CurrentDrawingPort());
}

void SetGlobalPortFontFamily(SInt16 inFamily)
{
    // TextFont changes the current port, so without one there is nothing to set.
    if (CurrentDrawingPort() != nullptr)
        TextFont(inFamily);
}

SInt16 GetMaxPixDepth(const Rect& inRect)
{
    if (!gHasColor)
        return kMonochromeDepth;
    // Screen rectangles are global, so the corners are converted first, through the current port's
    // origin; the rectangle must be in that port's coordinates.
    Point topLeft { inRect.top, inRect.left }, bottomRight { inRect.bottom, inRect.right };
    LocalToGlobal(&topLeft);
    LocalToGlobal(&bottomRight);
    const Rect global { topLeft.v, topLeft.h, bottomRight.v, bottomRight.h };
    SInt16 depth = 0;
    for (GDHandle device = GetDeviceList(); device != nullptr; device = GetNextDevice(device)) {
        Rect overlap {};
        if (SectRect(&global, &(*device)->gdRect, &overlap))
            depth = std::max(depth, GetPixDepth((*device)->gdPMap));
    }
    // A rectangle that touches no screen leaves the depth at 0 and is treated as monochrome.
    return depth > 0 ? depth : kMonochromeDepth;
}
