// Where a port lies on its pixels and on the screen, and the regions that limit its drawing.
#include "Sketcha/Port.h"
#include "Support/Numeric.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

using namespace Sketcha;

namespace {

/// Where the point (0, 0) of the port is on the screen.
Point GlobalOrigin(CGrafPtr inPort)
{
    const Port& port = Port::Of(inPort);
    DwRect window {};
    if (port.window != kDwSNullWindowID)
        DwSGetWindowBounds(GetDwSConnectionID(), port.window, &window);
    return SkPointMake(
        ToCoordinate(window.origin.x) - port.Map().bounds.left, ToCoordinate(window.origin.y) - port.Map().bounds.top);
}

}

void SetOrigin(SInt16 inH, SInt16 inV)
{
    Port& port = Port::Current();
    const int dh = inH - port.bounds.left;
    const int dv = inV - port.bounds.top;
    if (dh == 0 && dv == 0)
        return;
    OffsetRect(&port.bounds, dh, dv);
    port.PlacePixels(port.Map().bounds.left + dh, port.Map().bounds.top + dv);
    port.visible = port.visible.Offset(dh, dv);
    if (port.shape)
        port.shape = port.shape->Offset(dh, dv);
}

void MovePortTo(SInt16 inLeft, SInt16 inTop)
{
    Port& port = Port::Current();
    port.PlacePixels(port.bounds.left - inLeft, port.bounds.top - inTop);
}

void PortSize(SInt16 inWidth, SInt16 inHeight)
{
    Rect& bounds = Port::Current().bounds;
    bounds = ToRect(PixelBox { 0, 0, inWidth, inHeight }.Offset(bounds.left, bounds.top));
}

Rect* GetPortBounds(CGrafPtr inPort, Rect* outBounds)
{
    StoreIfWanted(outBounds, Port::Of(inPort).bounds);
    return outBounds;
}

CQDProcsPtr GetPortGrafProcs(CGrafPtr inPort)
{
    return Port::Of(inPort).grafProcs;
}

void SetPortGrafProcs(CGrafPtr inPort, CQDProcsPtr inProcs)
{
    if (Port::Exists(inPort))
        Port::Of(inPort).grafProcs = inProcs;
}

PixMapHandle GetPortPixMap(CGrafPtr inPort)
{
    return Port::Of(inPort).map.Handle();
}

const BitMap* GetPortBitMapForCopyBits(CGrafPtr inPort)
{
    return AsBitMap(GetPortPixMap(inPort));
}

Boolean IsPortOffscreen(CGrafPtr inPort)
{
    return Port::Of(inPort).kind == Port::Kind::Offscreen;
}

Boolean IsPortPictureBeingDefined(CGrafPtr inPort)
{
    return Port::Of(inPort).openPicture.has_value();
}

void LocalToGlobal(Point* ioPoint)
{
    SkLocalToGlobalPoint(&Port::Current(), ioPoint);
}

void GlobalToLocal(Point* ioPoint)
{
    SkGlobalToLocalPoint(&Port::Current(), ioPoint);
}

Point* SkLocalToGlobalPoint(CGrafPtr inPort, Point* ioPoint)
{
    AddPt(GlobalOrigin(inPort), ioPoint);
    return ioPoint;
}

Point* SkGlobalToLocalPoint(CGrafPtr inPort, Point* ioPoint)
{
    SubPt(GlobalOrigin(inPort), ioPoint);
    return ioPoint;
}

Rect* SkLocalToGlobalRect(CGrafPtr inPort, Rect* ioRect)
{
    const Point origin = GlobalOrigin(inPort);
    OffsetRect(ioRect, origin.h, origin.v);
    return ioRect;
}

Rect* SkGlobalToLocalRect(CGrafPtr inPort, Rect* ioRect)
{
    const Point origin = GlobalOrigin(inPort);
    OffsetRect(ioRect, -origin.h, -origin.v);
    return ioRect;
}

RgnHandle SkLocalToGlobalRegion(CGrafPtr inPort, RgnHandle ioRegion)
{
    const Point origin = GlobalOrigin(inPort);
    OffsetRgn(ioRegion, origin.h, origin.v);
    return ioRegion;
}

RgnHandle SkGlobalToLocalRegion(CGrafPtr inPort, RgnHandle ioRegion)
{
    const Point origin = GlobalOrigin(inPort);
    OffsetRgn(ioRegion, -origin.h, -origin.v);
    return ioRegion;
}

void SetClip(RgnHandle inRegion)
{
    Port::Current().clip = AreaOf(inRegion);
}

void GetClip(RgnHandle outRegion)
{
    Store(outRegion, Port::Current().clip);
}

void ClipRect(const Rect* inRect)
{
    Port::Current().clip = ToBox(inRect);
}

RgnHandle GetPortClipRegion(CGrafPtr inPort, RgnHandle outRegion)
{
    return Store(outRegion, Port::Of(inPort).clip);
}

void SetPortClipRegion(CGrafPtr inPort, RgnHandle inRegion)
{
    Port::Of(inPort).clip = AreaOf(inRegion);
}

RgnHandle GetPortVisibleRegion(CGrafPtr inPort, RgnHandle outRegion)
{
    return Store(outRegion, Port::Of(inPort).visible);
}

void SetPortVisibleRegion(CGrafPtr inPort, RgnHandle inRegion)
{
    Port::Of(inPort).visible = AreaOf(inRegion);
}

Boolean IsPortClipRegionEmpty(CGrafPtr inPort)
{
    return Port::Of(inPort).clip.IsEmpty();
}

Boolean IsPortVisibleRegionEmpty(CGrafPtr inPort)
{
    return Port::Of(inPort).visible.IsEmpty();
}

OSStatus SkSetPortShape(CGrafPtr inPort, RgnHandle inShape)
{
    if (!Port::Exists(inPort))
        return kSkInvalidPortErr;
    inPort->shape = inShape != nullptr ? std::optional(AreaOf(inShape)) : std::nullopt;
    return noErr;
}
