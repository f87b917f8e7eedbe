// Contexts on the pixels of ports, and regions in the terms of Dwend and of the window server.
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"
#include "WindowServer/WindowSurface.h"

#include <Platform/DwContext.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaPorts.h>

using namespace Sketcha;

namespace {

/// Makes a point of the port's local coordinates the origin, with y pointing up.
void PutOriginAt(DwContextRef inContext, const Port& inPort, int inH, int inV)
{
    const Rect& pixels = inPort.Map().bounds;
    const int height = Dwend::SurfaceOf(inContext)->Height();
    // The context counts y from the bottom of the surface, the port from the top. With pixels.left
    // -10, pixels.top -20 and a surface 100 high, the local point h 0, v 50 lies in column 10 and
    // row 70, so the origin goes to (10, 30).
    DwContextSetCTM(inContext, DwAffineTransformMakeTranslation(inH - pixels.left, height - (inV - pixels.top)));
}

// The area is in the port's local coordinates. It is turned into pixels and cut to the surface
// before it becomes the clip.
void ClipTo(DwContextRef inContext, const Port& inPort, const Area& inArea)
{
    Dwend::ClipToPixels(inContext, (inPort.ToPixels(inArea) & Dwend::SurfaceOf(inContext)->Bounds()).Pixels());
}

// Tells a port that does not exist from one that has no surface to draw on. On success the caller
// owns the context and has yet to place its origin and set its clip.
OSStatus CreateUnclippedContext(CGrafPtr inPort, DwContextRef* outContext)
{
    if (outContext == nullptr)
        return paramErr;
    *outContext = nullptr;
    if (!Port::Exists(inPort))
        return kSkInvalidPortErr;
    auto surface = inPort->Surface();
    if (surface == nullptr)
        return kSkInvalidDepthErr;
    *outContext = Dwend::CreateContext(std::move(surface));
    return *outContext != nullptr ? noErr : memFullErr;
}

std::vector<DwRect> RectsOf(RgnHandle inRegion, const Rect* inFlipWithin)
{
    std::vector<DwRect> rects;
    for (const PixelBox& box : AreaOf(inRegion).Boxes()) {
        rects.push_back(ToDwRect(box));
        // Turned over, a box is placed by its bottom edge: within a height of 100, a box from 10
        // to 30 gets y = 70. The height alone is used, so the region must count from 0 and not
        // from the top of the rectangle.
        if (inFlipWithin != nullptr)
            rects.back().origin.y = ToBox(inFlipWithin).Height() - box.bottom;
    }
    return rects;
}

}

OSStatus SkSetPortTextTarget(CGrafPtr inPort, cairo_t* inTarget)
try {
    // A port that is not offscreen, or has no surface, is refused before the target is set.
    if (!Port::Exists(inPort) || !IsPortOffscreen(inPort) || inPort->Surface() == nullptr)
        return kSkInvalidPortErr;
    inPort->Surface()->SetTextTarget(inTarget);
    return noErr;
}
PX_CATCH(memFullErr)

// The context is handed out only once it is set up: one that memory ran out for is released.
OSStatus CreateDwContextForPort(CGrafPtr inPort, DwContextRef* outContext)
try {
    if (outContext == nullptr)
        return paramErr;
    *outContext = nullptr;
    Ref<DwContextRef> context;
    PX_PROPAGATE(CreateUnclippedContext(inPort, context.Out()));
    // The origin is the lower left corner of the port's bounds. BeginDwSContextForPort puts it at
    // local h 0 and v equal to the height instead, which is the same place when the bounds start
    // at 0, 0. With left 5, top 20 and bottom 120, this one takes (5, 120) and that one (0, 100).
    PutOriginAt(context, *inPort, inPort->bounds.left, inPort->bounds.bottom);
    // The clip is the port's shape, or its whole bounds where it has none. The drawable area, to
    // which BeginDwSContextForPort clips, plays no part here.
    ClipTo(context, *inPort, inPort->shape.value_or(ToBox(inPort->bounds)));
    *outContext = context.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus BeginDwSContextForPort(CGrafPtr inPort, DwContextRef* outContext)
try {
    if (outContext == nullptr)
        return paramErr;
    *outContext = nullptr;
    Ref<DwContextRef> context;
    PX_PROPAGATE(CreateUnclippedContext(inPort, context.Out()));
    SyncDwContextOriginWithPort(context, inPort);
    // On failure the function returns with the caller's context still null, and the Ref releases
    // the one being set up.
    PX_PROPAGATE(ClipDwSContextToSkClip(context, inPort));
    *outContext = context.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

// The pixels of a port always have alpha.
OSStatus BeginDwSContextForPortWithAlpha(CGrafPtr inPort, DwContextRef* outContext)
try {
    return BeginDwSContextForPort(inPort, outContext);
}
PX_CATCH(memFullErr)

OSStatus SkBeginDwContext(CGrafPtr inPort, DwContextRef* outContext)
try {
    return BeginDwSContextForPort(inPort, outContext);
}
PX_CATCH(memFullErr)

OSStatus SkEndDwContext(CGrafPtr inPort, DwContextRef* ioContext)
try {
    if (ioContext == nullptr || *ioContext == nullptr || !Port::Exists(inPort))
        return paramErr;
    DwContextFlush(*ioContext);
    // The caller's variable is cleared as the context is released, so ending the same one twice
    // gives paramErr and not a second release. The flush has to come first, while the context is
    // still held.
    DwContextRelease(std::exchange(*ioContext, nullptr));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SyncDwContextOriginWithPort(DwContextRef inContext, CGrafPtr inPort)
try {
    if (inContext == nullptr || !Port::Exists(inPort))
        return paramErr;
    PutOriginAt(inContext, *inPort, 0, ToBox(inPort->bounds).Height());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ClipDwSContextToSkClip(DwContextRef inContext, CGrafPtr inPort)
try {
    if (inContext == nullptr || !Port::Exists(inPort))
        return paramErr;
    ClipTo(inContext, *inPort, inPort->DrawableArea());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ClipDwContextToRegion(DwContextRef inContext, const Rect* inPortBounds, RgnHandle inRegion)
try {
    if (inContext == nullptr || inPortBounds == nullptr || inRegion == nullptr)
        return paramErr;
    std::vector<DwRect> rects = RectsOf(inRegion, inPortBounds);
    // An empty region has no boxes. One zero rectangle stands for it, so that the clip gets a
    // rectangle without pixels and not an empty list.
    if (rects.empty())
        rects.push_back(DwRectZero);
    DwContextClipToRects(inContext, rects.data(), rects.size());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SkNewDwPathFromSkRegion(DwContextRef inContext, const Rect* inPortBounds, RgnHandle inRegion, UInt32 inOptions)
try {
    if (inContext == nullptr || inRegion == nullptr)
        return paramErr;
    // Without this option the rectangles are added to the path that the context already has.
    if (inOptions & kSkPathReplacesCurrent)
        DwContextBeginPath(inContext);
    // Flipping takes both the option and the bounds. If either is absent, the rectangles keep the
    // region's own coordinates.
    const std::vector<DwRect> rects = RectsOf(inRegion, inOptions & kSkPathFlipped ? inPortBounds : nullptr);
    // Adding rectangles returns no status, so a shortage is seen by the count of cut-short
    // operations going up between here and the end.
    const size_t cutShort = DwContextGetCutShortCount(inContext);
    DwContextAddRects(inContext, rects.data(), rects.size());
    return DwContextGetCutShortCount(inContext) == cutShort ? noErr : memFullErr;
}
PX_CATCH(memFullErr)

DwSRegionObj KivRegionToNativeRegion(RgnHandle inRegion)
try {
    return inRegion != nullptr ? WindowServer::CreateRegion(AreaOf(inRegion).Boxes()) : nullptr;
}
PX_CATCH(DwSRegionObj {})

OSStatus NativeRegionToKivRegion(DwSRegionObj inRegion, RgnHandle outRegion)
try {
    if (inRegion == nullptr)
        return paramErr;
    Store(outRegion, Area(WindowServer::BoxesOfRegion(inRegion)));
    // Store returns the region and no status, so the outcome is taken from SkError.
    return SkError();
}
PX_CATCH(memFullErr)
