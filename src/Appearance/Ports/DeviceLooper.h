// Drawing once for each screen that an area of the current port lies on.
#pragma once

#include <Platform/SketchaDevices.h>

#include <functional>

class DeviceLooper {
public:
    struct Pass {
        SInt16 depth = 0;
        SInt16 deviceFlags = 0;
        GDHandle device = nullptr;

        bool IsColor() const { return (deviceFlags & 1 << gdDevType) != 0; }
    };
    using DrawProc = std::function<void(const Pass&)>;

    /// A call from inside another, or for a buffered port, draws once, with the pass that is in progress.
    static void Draw(RgnHandle inArea, const DrawProc& inDraw, DeviceLoopFlags inFlags = 0);
    static void Draw(const Rect& inArea, const DrawProc& inDraw, DeviceLoopFlags inFlags = 0);

    /// Draws each pass offscreen, and then shows it at once.
    static void DrawBuffered(RgnHandle inArea, const DrawProc& inDraw, DeviceLoopFlags inFlags = 0);
    static void Reset();

private:
    static bool DrawsDirectly();
    static void Loop(RgnHandle inArea, const DrawProc& inDraw, DeviceLoopFlags inFlags, bool inDirectly);

    static inline SInt16 fsInDeviceLoopCount = 0;
    static Pass fsPass;
};

/// The platform's loop, whatever is in progress.
void ForEachDevice(RgnHandle inArea, DeviceLoopFlags inFlags, const DeviceLooper::DrawProc& inDraw);

/// Null when no region can be made.
RgnHandle NewRectRgn(const Rect& inRect);

/// Draws an area of a port offscreen for each device, starting from what is on screen. Without memory for the area's
/// region, it draws straight into the port, over the mask.
OSStatus ThemeDrawOffscreen(GrafPtr inPort, const Rect& inArea, RgnHandle inMask, const DeviceLooper::DrawProc& inDraw);
