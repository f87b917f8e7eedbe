// Looping over devices, directly or through an offscreen.

#include "Appearance/Ports/DeviceLooper.h"

#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/OffscreenDrawing.h"
#include "ToolboxUtils/Drawing/SavedState.h"

// Runs a drawing procedure once for each device under an area, or once directly when a loop is
// already running or the port is buffered. Loop keeps the shared state, a nesting count and the
// current pass, so that inner calls draw with the outer pass. Buffering is added by wrapping the
// procedure. ThemeDrawOffscreen calls ForEachDevice itself and touches neither count nor pass.
DeviceLooper::Pass DeviceLooper::fsPass;

namespace {

DeviceLooper::DrawProc Buffered(const Rect& inArea, const DeviceLooper::DrawProc& inDraw)
{
    // Holds inDraw by reference, so the result must be used while the caller's procedure still
    // exists. Where no offscreen can be started, it draws straight into the port.
    return [inArea, &inDraw](const DeviceLooper::Pass& inPass) {
        OffscreenData offscreen;
        const bool isOffscreen = StartDrawingOffscreenAndCopyDest(&inArea, &offscreen) == noErr;
        inDraw(inPass);
        if (isOffscreen)
            DoneDrawingOffscreen(&offscreen);
    };
}

}

RgnHandle NewRectRgn(const Rect& inRect)
{
    const RgnHandle region = NewRgn();
    if (region != nullptr)
        RectRgn(region, &inRect);
    return region;
}

void ForEachDevice(RgnHandle inArea, DeviceLoopFlags inFlags, const DeviceLooper::DrawProc& inDraw)
{
    const auto callback = [](SInt16 inDepth, SInt16 inDeviceFlags, GDHandle inDevice, PxRefCon inData) {
        (*reinterpret_cast<const DeviceLooper::DrawProc*>(inData))({ inDepth, inDeviceFlags, inDevice });
    };
    DeviceLoop(inArea, callback, reinterpret_cast<PxRefCon>(&inDraw), inFlags);
}

void DeviceLooper::Loop(RgnHandle inArea, const DrawProc& inDraw, DeviceLoopFlags inFlags, bool inDirectly)
{
    ++fsInDeviceLoopCount;
    const ScopeExit leave([] { --fsInDeviceLoopCount; });
    if (inDirectly)
        return inDraw(fsPass);
    // The pass is stored before drawing, so that a nested call finds it in fsPass.
    ForEachDevice(inArea, inFlags, [&](const Pass& inPass) { inDraw(fsPass = inPass); });
}

bool DeviceLooper::DrawsDirectly()
{
    return fsInDeviceLoopCount > 0 || SkIsPortBuffered(GetSkGlobalsThePort());
}

void DeviceLooper::Draw(RgnHandle inArea, const DrawProc& inDraw, DeviceLoopFlags inFlags)
{
    // Decided before Loop raises the count; asked afterwards, it would be true for every call.
    Loop(inArea, inDraw, inFlags, DrawsDirectly());
}

void DeviceLooper::Draw(const Rect& inArea, const DrawProc& inDraw, DeviceLoopFlags inFlags)
{
    // Only a loop needs the area as a region: a draw that does not loop goes on when memory is short of one.
    if (DrawsDirectly())
        return Loop(nullptr, inDraw, inFlags, true);
    if (const OwnedRegion area(NewRectRgn(inArea)); area != nullptr)
        Loop(area.Get(), inDraw, inFlags, false);
}

void DeviceLooper::DrawBuffered(RgnHandle inArea, const DrawProc& inDraw, DeviceLoopFlags inFlags)
{
    // Unlike Draw, this looks at nesting alone. A nested call reuses the outer pass and gets no
    // offscreen of its own.
    const bool isNested = fsInDeviceLoopCount > 0;
    Loop(inArea, isNested ? inDraw : Buffered(BoundsOf(inArea), inDraw), inFlags, isNested);
}

void DeviceLooper::Reset()
{
    // Not for use inside a draw: the loop on its way out would take the count to -1.
    fsInDeviceLoopCount = 0;
    fsPass = {};
}

OSStatus ThemeDrawOffscreen(GrafPtr inPort, const Rect& inArea, RgnHandle inMask, const DeviceLooper::DrawProc& inDraw)
{
    const SavedPort saved(inPort);
    if (const OwnedRegion area(NewRectRgn(inArea)); area != nullptr)
        ForEachDevice(area, 0, Buffered(inArea, inDraw));
    else
        ForEachDevice(inMask, 0, inDraw);
    return noErr;
}
