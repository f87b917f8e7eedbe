// Debugging aids that show a window's regions by inverting them for a moment.

#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/DebugPrinters.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowPaint.h"

#include <Platform/Clock.h>
#include <Platform/SketchaDrawing.h>
#include <Plexa/Private/WindowGeometryPrivate.h>

#include <cstdio>
#include <string>

namespace {

// Makes parts of a window visible by inverting their pixels, waiting, and inverting them back.
// FlashPortRegion draws in whichever port is current, so its two callers first switch to the
// window's structure port and supply a region in that port's coordinates. The table gives the
// names to print and also sets which regions _FlashAllWindowRegions goes through, and in what
// order.
constexpr struct {
    WindowRegionCode code;
    const char* name;
} kRegionNames[] = {
    { kWindowTitleBarRgn, "title bar" },
    { kWindowTitleTextRgn, "title text" },
    { kWindowCloseBoxRgn, "close box" },
    { kWindowZoomBoxRgn, "zoom box" },
    { kWindowDragRgn, "drag" },
    { kWindowGrowRgn, "grow" },
    { kWindowCollapseBoxRgn, "collapse box" },
    { kWindowTitleProxyIconRgn, "proxy icon" },
    { kWindowStructureRgn, "structure" },
    { kWindowContentRgn, "content" },
    { kWindowUpdateRgn, "update" },
    { kWindowOpaqueRgn, "opaque" },
};

std::string RegionName(WindowRegionCode inCode)
{
    for (const auto& [code, name] : kRegionNames) {
        if (code == inCode)
            return name;
    }
    // An unlisted code below the proxy icon's gets an empty name; a higher one shows its number,
    // so an unlisted 40 gives "region 40".
    return inCode < kWindowTitleProxyIconRgn ? "" : "region " + std::to_string(inCode) + "\n";
}

}

// The second inversion undoes the first, so nothing has to be redrawn. Each one is flushed at
// once; otherwise both could cancel out in the buffer unseen. Blocks the caller for inTicks.
void FlashPortRegion(RgnHandle inRegion, UInt32 inTicks)
{
    const auto invert = [&] {
        InvertRgn(inRegion);
        SkFlushPortBuffer(GetSkGlobalsThePort(), nullptr);
    };
    invert();
    Delay(inTicks, nullptr);
    invert();
}

void _FlashWindowRegion(WindowRef inWindow, WindowRegionCode inCode)
try {
    const WindowData* const data = GetWindowData(inWindow);
    if (data == nullptr)
        return;

    const SavedPort savedPort(data->GetStructurePort());
    const SavedDrawingState savedState;
    ClipRect(&kWideOpenRect);
    // With the origin at 0, 0 the port's coordinates agree with the window coordinates that the
    // region is converted to below.
    SetOrigin(0, 0);

    const OwnedRegion region;
    if (GetWindowRegion(inWindow, inCode, region) != noErr || PlexkitGlobalToWindowRegion(inWindow, region) != noErr)
        return;
    PlexkitPrintRegion(RegionName(inCode).c_str(), region);
    FlashPortRegion(region, kTicksPerSecond);
}
PX_CATCH()

void _FlashAllWindowRegions(WindowRef inWindow)
try {
    // Each region found blocks for a second, so a window with all eleven takes about eleven
    // seconds.
    for (const auto& region : kRegionNames) {
        if (region.code != kWindowUpdateRgn)
            _FlashWindowRegion(inWindow, region.code);
    }
}
PX_CATCH()

void _FlashWindowDirtyRgn(WindowRef inWindow)
try {
    const WindowData* const data = GetWindowData(inWindow);
    if (data == nullptr) {
        std::printf("invalid window ref\n");
        return;
    }

    const CGrafPtr port = data->GetStructurePort();
    const SavedPort savedPort(port);
    const SavedDrawingState savedState;
    const OwnedRegion dirty;
    SkGetDirtyRegion(port, dirty);
    SkSetDirtyRegion(port, OwnedRegion());
    SetPortVisibleRegion(port, dirty);
    SetClip(dirty);
    FlashPortRegion(dirty, kTicksPerSecond / 2);
    // The flushes use up the port's dirty region, so the copy goes back and drawing that was
    // pending still reaches the screen.
    SkSetDirtyRegion(port, dirty);
}
PX_CATCH()
