// Ports that draw into the buffer of a server window, and the flushing of what they drew.
#include "Sketcha/Port.h"
#include "Support/Numeric.h"
#include "WindowServer/WindowSurface.h"

#include <Platform/SketchaPorts.h>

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
{
    if (IsPortOffscreen(inPort))
        return kSkInvalidPortErr;
    auto surface = WindowServer::WindowSurface(inWindow);
    if (surface == nullptr)
        return paramErr;
    inPort->kind = Port::Kind::Window;
    inPort->window = inWindow;
    inPort->surface = std::move(surface);
    inPort->PlacePixels(inPort->bounds.left, inPort->bounds.top);
    return noErr;
}

OSStatus SkUnbindPortFromNativeWindow(CGrafPtr inPort, UInt32* outWindow)
{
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

UInt32 SkGetNativeWindowFromPort(CGrafPtr inPort)
{
    return Port::Of(inPort).window;
}

Boolean SkIsPortBuffered(CGrafPtr inPort)
{
    return Port::Of(inPort).kind == Port::Kind::Window;
}

void SkNativeWindowResized(UInt32 inWindow)
{
    for (Port* port : Port::All()) {
        if (port->window == inWindow)
            port->SyncPixelMap();
    }
}

void SkNativeWindowDisposed(UInt32 inWindow)
{
    for (Port* port : Port::All()) {
        if (port->kind != Port::Kind::Window || port->window != inWindow)
            continue;
        port->window = kDwSNullWindowID;
        port->surface = Port::Nowhere().surface;
        port->SyncPixelMap();
    }
}

Boolean SkIsPortBufferDirty(CGrafPtr inPort)
{
    // Most of the time no window has anything to flush, and then no port need be looked up.
    if (!WindowServer::AnyUnflushed())
        return false;
    const Port& port = Port::Of(inPort);
    return port.kind == Port::Kind::Window && WindowServer::HasUnflushed(port.window);
}

OSStatus SkGetDirtyRegion(CGrafPtr inPort, RgnHandle outRegion)
{
    if (!Port::Exists(inPort))
        return kSkInvalidPortErr;
    const Rect& pixels = inPort->Map().bounds;
    Store(outRegion, Area(WindowServer::UnflushedBoxes(inPort->window)).Offset(pixels.left, pixels.top));
    return SkError();
}

OSStatus SkSetDirtyRegion(CGrafPtr inPort, RgnHandle inRegion)
{
    WindowServer::ForgetUnflushed(Port::Of(inPort).window);
    return SkAddRegionToDirtyRegion(inPort, inRegion);
}

OSStatus SkAddRectToDirtyRegion(CGrafPtr inPort, const Rect* inRect)
{
    return AddToDirtyArea(inPort, ToBox(inRect));
}

OSStatus SkAddRegionToDirtyRegion(CGrafPtr inPort, RgnHandle inRegion)
{
    return AddToDirtyArea(inPort, AreaOf(inRegion));
}

void SkFlushPortBuffer(CGrafPtr inPort, RgnHandle inRegion)
{
    if (!SkIsPortBuffered(inPort))
        return;
    SkAddRegionToDirtyRegion(inPort, inRegion);
    inPort->surface->Flush(true);
}
