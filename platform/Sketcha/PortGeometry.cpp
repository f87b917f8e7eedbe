// Where a port lies on its pixels and on the screen, and the regions that limit its drawing.
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

#include <new>
#include <type_traits>
#include <utility>

using namespace Sketcha;

namespace {

// Moves ports over their pixels, converts between local and screen coordinates, and reads or
// replaces the regions that limit drawing. The link between the systems is the top left of the
// pixel map's bounds, which holds the local coordinates of the first pixel: a screen position is
// the local one, less that corner, plus the window's origin. Calls act on the current port or on
// one looked up with Port::Of. A clip put aside lives in room that the caller provides, and each
// putting aside must be matched by one SkPutClipBack on the same port.
static_assert(sizeof(Area) <= sizeof(SkClipAside) && alignof(Area) <= alignof(SkClipAside));
// PutClipAside moves the clip out before anything that can run out of memory, and this holds only
// while the move cannot throw.
static_assert(std::is_nothrow_move_assignable_v<Area>);

/// Moves the port's clip into the room, which asks for no memory, and gives the port what the clip put aside yields,
/// or an empty clip where memory runs out for it.
template<typename InForce>
void PutClipAside(CGrafPtr inPort, SkClipAside* outAside, InForce inInForce)
{
    // The area is built in the caller's room outside the try, so it exists even when the rest
    // fails and SkPutClipBack can still move from it and destroy it.
    Area& aside = *new (outAside->words) Area;
    try {
        Area& clip = Port::Of(inPort).clip;
        aside = std::move(clip);
        // Emptied before the call that may throw, so that a failure leaves an empty clip and not a
        // moved-from one.
        clip = Area();
        clip = inInForce(aside);
        NoteStatus(noErr);
    }
    SK_REGION_CATCH()
}

/// Where the top left of the port's window is on the screen, counted in the port's units: a window that the server
/// magnifies, or whose owner draws it finer, has fewer of them than the screen has pixels.
DwPoint WindowOrigin(const Port& inPort)
{
    const DwSConnectionID connection = GetDwSConnectionID();
    DwRect bounds {};
    DwAffineTransform fromScreen = DwAffineTransformIdentity;
    DwSGetWindowBounds(connection, inPort.window, &bounds);
    DwSGetWindowTransform(connection, inPort.window, &fromScreen);
    const float pixels = inPort.windowPixelsPerUnit;
    // With a window at 300, a scale of 0.5 and 2 pixels to the unit, the result is 300 * 0.5 / 2 =
    // 75. The zero bounds and identity set above give (0, 0) if the server fills in neither.
    return { bounds.origin.x * fromScreen.a / pixels, bounds.origin.y * fromScreen.d / pixels };
}

/// Where the point (0, 0) of the port is on the screen.
Point GlobalOrigin(CGrafPtr inPort)
{
    const Port& port = Port::Of(inPort);
    const DwPoint window = port.window != kDwSNullWindowID ? WindowOrigin(port) : DwPoint {};
    // With the window at 100 and the map's left at 10, the origin is 90, so local 10 lies at 100
    // on the screen, the window's edge.
    return SkPointMake(ToCoordinate(window.x) - port.Map().bounds.left, ToCoordinate(window.y) - port.Map().bounds.top);
}

}

void SetOrigin(SInt16 inH, SInt16 inV)
try {
    Port& port = Port::Current();
    const int dh = inH - port.bounds.left;
    const int dv = inV - port.bounds.top;
    if (dh == 0 && dv == 0)
        return;
    OffsetRect(&port.bounds, dh, dv);
    // Bounds, map, visible region and shape all shift by the same amount, so they keep covering
    // the same pixels under new numbers. The clip is left out: it keeps its numbers and so comes
    // to lie over other pixels.
    port.PlacePixels(port.Map().bounds.left + dh, port.Map().bounds.top + dv);
    port.visible = port.visible.Offset(dh, dv);
    if (port.shape)
        port.shape = port.shape->Offset(dh, dv);
}
PX_CATCH()

void MovePortTo(SInt16 inLeft, SInt16 inTop)
try {
    Port& port = Port::Current();
    // Puts the top left of the bounds on pixel (inLeft, inTop). With bounds at 0 and inLeft 30,
    // the map's left becomes -30, so local 0 is the 30th pixel from the edge. The bounds and
    // regions keep their numbers.
    port.PlacePixels(port.bounds.left - inLeft, port.bounds.top - inTop);
}
PX_CATCH()

void PortSize(SInt16 inWidth, SInt16 inHeight)
try {
    Rect& bounds = Port::Current().bounds;
    // The top left stays and only the right and bottom move; the pixel map, clip and visible
    // region are untouched.
    bounds = ToRect(PixelBox { 0, 0, inWidth, inHeight }.Offset(bounds.left, bounds.top));
}
PX_CATCH()

Rect* GetPortBounds(CGrafPtr inPort, Rect* outBounds)
try {
    StoreIfWanted(outBounds, Port::Of(inPort).bounds);
    return outBounds;
}
PX_CATCH(nullptr)

CQDProcsPtr GetPortGrafProcs(CGrafPtr inPort)
try {
    return Port::Of(inPort).grafProcs;
}
PX_CATCH(nullptr)

void SetPortGrafProcs(CGrafPtr inPort, CQDProcsPtr inProcs)
try {
    // Port::Of would give Nowhere for a missing port, and the procs would then stick to that
    // shared port.
    if (Port::Exists(inPort))
        Port::Of(inPort).grafProcs = inProcs;
}
PX_CATCH()

PixMapHandle GetPortPixMap(CGrafPtr inPort)
try {
    // The handle leads to a record inside the port, so it is valid only as long as the port and
    // must not be disposed of.
    return Port::Of(inPort).map.Handle();
}
PX_CATCH(nullptr)

const BitMap* GetPortBitMapForCopyBits(CGrafPtr inPort)
try {
    return AsBitMap(GetPortPixMap(inPort));
}
PX_CATCH(nullptr)

Boolean IsPortOffscreen(CGrafPtr inPort)
try {
    return Port::Of(inPort).kind == Port::Kind::Offscreen;
}
PX_CATCH(false)

Boolean IsPortPictureBeingDefined(CGrafPtr inPort)
try {
    return Port::Of(inPort).openPicture.has_value();
}
PX_CATCH(false)

void LocalToGlobal(Point* ioPoint)
try {
    SkLocalToGlobalPoint(&Port::Current(), ioPoint);
}
PX_CATCH()

void GlobalToLocal(Point* ioPoint)
try {
    SkGlobalToLocalPoint(&Port::Current(), ioPoint);
}
PX_CATCH()

Point* SkLocalToGlobalPoint(CGrafPtr inPort, Point* ioPoint)
try {
    AddPt(GlobalOrigin(inPort), ioPoint);
    return ioPoint;
}
PX_CATCH(nullptr)

Point* SkGlobalToLocalPoint(CGrafPtr inPort, Point* ioPoint)
try {
    // Subtracts the same origin that SkLocalToGlobalPoint adds, so the two undo each other as long
    // as neither port nor window moves in between.
    SubPt(GlobalOrigin(inPort), ioPoint);
    return ioPoint;
}
PX_CATCH(nullptr)

Rect* SkLocalToGlobalRect(CGrafPtr inPort, Rect* ioRect)
try {
    const Point origin = GlobalOrigin(inPort);
    OffsetRect(ioRect, origin.h, origin.v);
    return ioRect;
}
PX_CATCH(nullptr)

Rect* SkGlobalToLocalRect(CGrafPtr inPort, Rect* ioRect)
try {
    const Point origin = GlobalOrigin(inPort);
    OffsetRect(ioRect, -origin.h, -origin.v);
    return ioRect;
}
PX_CATCH(nullptr)

RgnHandle SkLocalToGlobalRegion(CGrafPtr inPort, RgnHandle ioRegion)
try {
    const Point origin = GlobalOrigin(inPort);
    OffsetRgn(ioRegion, origin.h, origin.v);
    return ioRegion;
}
PX_CATCH(nullptr)

RgnHandle SkGlobalToLocalRegion(CGrafPtr inPort, RgnHandle ioRegion)
try {
    const Point origin = GlobalOrigin(inPort);
    OffsetRgn(ioRegion, -origin.h, -origin.v);
    return ioRegion;
}
PX_CATCH(nullptr)

void SetClip(RgnHandle inRegion)
try {
    Port::Current().clip = AreaOf(inRegion);
}
PX_CATCH()

void GetClip(RgnHandle outRegion)
try {
    Store(outRegion, Port::Current().clip);
}
PX_CATCH()

void ClipRect(const Rect* inRect)
try {
    Port::Current().clip = ToBox(inRect);
}
PX_CATCH()

RgnHandle GetPortClipRegion(CGrafPtr inPort, RgnHandle outRegion)
try {
    return Store(outRegion, Port::Of(inPort).clip);
}
PX_CATCH(nullptr)

void SetPortClipRegion(CGrafPtr inPort, RgnHandle inRegion)
try {
    Port::Of(inPort).clip = AreaOf(inRegion);
}
PX_CATCH()

void SkPutClipAside(CGrafPtr inPort, SkClipAside* outAside)
{
    // A copy stays in force, so the caller can change the port's clip and still get the old one
    // back.
    PutClipAside(inPort, outAside, [](const Area& inAside) { return inAside; });
}

void SkPutClipAsideWithin(CGrafPtr inPort, RgnHandle inWithin, SkClipAside* outAside)
{
    // The region can only narrow the clip: what the old clip shut out stays shut out.
    PutClipAside(inPort, outAside, [inWithin](const Area& inAside) { return inAside & AreaOf(inWithin); });
}

void SkPutClipBack(CGrafPtr inPort, SkClipAside* ioAside)
{
    // The room is declared as another type, so launder is needed to reach the area that was built
    // in it.
    Area& aside = *std::launder(reinterpret_cast<Area*>(ioAside->words));
    try {
        // The destructor call below stands outside the try, so it runs even if this step throws.
        // After it the room holds no area, and must be filled again before another SkPutClipBack.
        Port::Of(inPort).clip = std::move(aside);
    }
    PX_CATCH()
    aside.~Area();
}

RgnHandle GetPortVisibleRegion(CGrafPtr inPort, RgnHandle outRegion)
try {
    return Store(outRegion, Port::Of(inPort).visible);
}
PX_CATCH(nullptr)

void SetPortVisibleRegion(CGrafPtr inPort, RgnHandle inRegion)
try {
    Port::Of(inPort).visible = AreaOf(inRegion);
}
PX_CATCH()

Boolean IsPortClipRegionEmpty(CGrafPtr inPort)
try {
    return Port::Of(inPort).clip.IsEmpty();
}
PX_CATCH(false)

Boolean IsPortVisibleRegionEmpty(CGrafPtr inPort)
try {
    return Port::Of(inPort).visible.IsEmpty();
}
PX_CATCH(false)

OSStatus SkSetPortShape(CGrafPtr inPort, RgnHandle inShape)
try {
    if (!Port::Exists(inPort))
        return kSkInvalidPortErr;
    // Null removes the shape altogether, whereas an empty region is kept as a shape that covers
    // nothing.
    inPort->shape = inShape != nullptr ? std::optional(AreaOf(inShape)) : std::nullopt;
    return noErr;
}
PX_CATCH(memFullErr)
