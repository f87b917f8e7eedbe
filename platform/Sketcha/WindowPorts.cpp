// Ports that draw into the buffer of a server window, and the flushing of what they drew.
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "WindowServer/WindowSurface.h"

#include <Platform/SketchaPorts.h>

#include <cmath>

using namespace Sketcha;

namespace {

OSStatus AddToDirtyArea(CGrafPtr inPort, const Area& inArea)
{
    if (!Port::Exists(inPort))
        return kSkInvalidPortErr;
    if (inPort->kind == Port::Kind::Window) {
        for (const PixelBox& box : inPort->ToPixels(inArea).Boxes())
            inPort->surface->Damage(box);
    }
    return noErr;
}

}

OSStatus SkBindPortToNativeWindow(CGrafPtr inPort, UInt32 inWindow)
try {
    if (IsPortOffscreen(inPort))
        return kSkInvalidPortErr;
    auto surface = WindowServer::WindowSurface(inWindow);
    if (surface == nullptr)
        return paramErr;
    // Where the port goes when the window does, made now: the window's end must not need memory.
    Port::Nowhere();
    inPort->kind = Port::Kind::Window;
    inPort->window = inWindow;
    inPort->surface = std::move(surface);
    inPort->PlacePixels(inPort->bounds.left, inPort->bounds.top);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SkUnbindPortFromNativeWindow(CGrafPtr inPort, UInt32* outWindow)
try {
    if (IsPortOffscreen(inPort))
        return kSkInvalidPortErr;
    StoreIfWanted(outWindow, inPort->window);
    inPort->kind = Port::Kind::Screen;
    inPort->window = kDwSNullWindowID;
    inPort->surface = nullptr;
    // What was visible of the window is no licence to draw on the screen.
    inPort->visible = {};
    inPort->SyncPixelMap();
    return noErr;
}
PX_CATCH(memFullErr)

UInt32 SkGetNativeWindowFromPort(CGrafPtr inPort)
try {
    return Port::Of(inPort).window;
}
PX_CATCH(UInt32 {})

OSStatus SkSetPortWindowPixelsPerUnit(CGrafPtr inPort, float inPixels)
try {
    if (!Port::Exists(inPort))
        return kSkInvalidPortErr;
    if (!(inPixels > 0) || !std::isfinite(inPixels))
        return paramErr;
    inPort->windowPixelsPerUnit = inPixels;
    return noErr;
}
PX_CATCH(memFullErr)

Boolean SkIsPortBuffered(CGrafPtr inPort)
try {
    return Port::Of(inPort).kind == Port::Kind::Window;
}
PX_CATCH(false)

void SkNativeWindowResized(UInt32 inWindow)
try {
    for (Port* port : Port::All()) {
        if (port->window == inWindow)
            port->SyncPixelMap();
    }
}
PX_CATCH()

void SkNativeWindowDisposed(UInt32 inWindow)
try {
    // Found one at a time, as each stops naming the window: a list of them could need memory that is short, and a
    // port left naming the window would draw into a surface that its server no longer keeps.
    const auto namesTheWindow = [&](const Port& inPort) {
        return inPort.kind == Port::Kind::Window && inPort.window == inWindow;
    };
    const auto& nowhere = Port::Nowhere().surface;
    while (Port* const port = Port::Find(namesTheWindow)) {
        port->window = kDwSNullWindowID;
        port->surface = nowhere;
        port->SyncPixelMap();
    }
}
PX_CATCH()

Boolean SkIsPortBufferDirty(CGrafPtr inPort)
try {
    // Most of the time no window has anything to flush, and then no port need be looked up.
    if (!WindowServer::AnyUnflushed())
        return false;
    const Port& port = Port::Of(inPort);
    return port.kind == Port::Kind::Window && WindowServer::HasUnflushed(port.window);
}
PX_CATCH(false)

OSStatus SkGetDirtyRegion(CGrafPtr inPort, RgnHandle outRegion)
try {
    if (!Port::Exists(inPort))
        return kSkInvalidPortErr;
    const Rect& pixels = inPort->Map().bounds;
    Store(outRegion, Area(WindowServer::UnflushedBoxes(inPort->window)).Offset(pixels.left, pixels.top));
    return SkError();
}
PX_CATCH(memFullErr)

OSStatus SkSetDirtyRegion(CGrafPtr inPort, RgnHandle inRegion)
try {
    WindowServer::ForgetUnflushed(Port::Of(inPort).window);
    return SkAddRegionToDirtyRegion(inPort, inRegion);
}
PX_CATCH(memFullErr)

OSStatus SkAddRectToDirtyRegion(CGrafPtr inPort, const Rect* inRect)
try {
    return AddToDirtyArea(inPort, ToBox(inRect));
}
PX_CATCH(memFullErr)

OSStatus SkAddRegionToDirtyRegion(CGrafPtr inPort, RgnHandle inRegion)
try {
    return AddToDirtyArea(inPort, AreaOf(inRegion));
}
PX_CATCH(memFullErr)

void SkFlushPortBuffer(CGrafPtr inPort, RgnHandle inRegion)
try {
    if (!SkIsPortBuffered(inPort))
        return;
    SkAddRegionToDirtyRegion(inPort, inRegion);
    inPort->surface->Flush(true);
}
PX_CATCH()
