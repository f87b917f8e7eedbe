// Moving a port's origin together with its clip.

#include "Appearance/Ports/PortAlignment.h"

#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>

Point GetPatternOrigin(GrafPtr inPort)
{
    const SavedPort saved(inPort);
    Point origin {};
    SkGetPatternOrigin(&origin);
    return origin;
}

void SetupPortOrigin(GrafPtr inPort, Point inShift)
{
    const Point origin = TopLeftOf(BoundsOf(inPort));
    RestorePortOrigin(inPort, MakePoint(origin.h - inShift.h, origin.v - inShift.v));
}

void RestorePortOrigin(GrafPtr inPort, Point inOrigin)
{
    const Point old = TopLeftOf(BoundsOf(inPort));
    SetOrigin(inOrigin.h, inOrigin.v);
    // Without memory for the copy the clip stays as it was: setting a copy that was never made would empty it.
    const OwnedRegion clip;
    if (clip == nullptr)
        return;
    GetClip(clip);
    if (SkError() != noErr || WideOpenRgn(clip))
        return;
    OffsetRgn(clip, ToCoordinate(inOrigin.h - old.h), ToCoordinate(inOrigin.v - old.v));
    if (SkError() == noErr)
        SetClip(clip);
}

void AlignPortToRect(GrafPtr inPort, UInt8 inFlags, Rect* ioRect)
{
    const Point corner = AlignedCorner(inFlags, *ioRect);
    SetupPortOrigin(inPort, corner);
    OffsetRect(ioRect, ToCoordinate(-corner.h), ToCoordinate(-corner.v));
}

bool WideOpenRgn(RgnHandle inRegion)
{
    constexpr SInt16 kFar = 32000;
    const Rect bounds = BoundsOf(inRegion);
    return IsRegionRectangular(inRegion) && std::max(bounds.left, bounds.top) <= -kFar
        && std::min(bounds.right, bounds.bottom) >= kFar;
}
