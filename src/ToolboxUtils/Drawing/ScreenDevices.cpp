// Choosing the screen that a rectangle or a point belongs to.
#include "ToolboxUtils/Drawing/ScreenDevices.h"

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Plexa/MenuBar.h>

namespace {

/// Calls the function for each active screen in display order until it answers false. It asks for no memory, so that
/// a window can still be placed when memory is short.
template<typename Visit>
void ForEachActiveScreen(Visit inVisit)
{
    for (GDHandle screen = DMGetFirstScreenDevice(true); screen != nullptr;
         screen = DMGetNextScreenDevice(screen, true)) {
        if (!inVisit(screen))
            return;
    }
}

UInt32 AreaOn(GDHandle inScreen, const Rect* inRect)
{
    Rect area = (**inScreen).gdRect;
    if (inScreen == GetMainDevice())
        area.top += GetMBarHeight();
    return SectRect(&area, inRect, &area) ? RectangleArea(&area) : 0;
}

SInt64 SquaredDistanceOfCenters(const Rect& inFirst, const Rect& inSecond)
{
    const SInt64 across = (inFirst.left + inFirst.right) / 2 - (inSecond.left + inSecond.right) / 2;
    const SInt64 down = (inFirst.top + inFirst.bottom) / 2 - (inSecond.top + inSecond.bottom) / 2;
    return across * across + down * down;
}

}

void PlexkitIterateScreenDevices(DeviceLoopDrawingProcPtr inDeviceProc, PxRefCon inRefcon)
{
    ForEachActiveScreen([&](GDHandle inScreen) {
        inDeviceProc(0, 0, inScreen, inRefcon);
        return true;
    });
}

void PlexkitGetGreatestAreaDevice(const Rect* inRect, GDHandle* outDevice, UInt32* outArea)
{
    PX_REQUIRE(outDevice != NULL, nullptr);
    *outDevice = GetMainDevice();
    UInt32 greatestArea = 0;
    ForEachActiveScreen([&](GDHandle inScreen) {
        if (const UInt32 area = AreaOn(inScreen, inRect); area > greatestArea) {
            *outDevice = inScreen;
            greatestArea = area;
        }
        return true;
    });
    StoreIfWanted(outArea, greatestArea);
}

GDHandle PlexkitGetDeviceFromPoint(Point inPoint)
{
    GDHandle containing = nullptr;
    ForEachActiveScreen([&](GDHandle inScreen) {
        if (PtInRect(inPoint, &(**inScreen).gdRect))
            containing = inScreen;
        return containing == nullptr;
    });
    if (containing != nullptr)
        return containing;
    const Rect place { inPoint.v, inPoint.h, inPoint.v, inPoint.h };
    GDHandle closest = nullptr;
    PlexkitGetClosestDevice(&place, &closest);
    return closest;
}

void PlexkitGetClosestDevice(const Rect* inWindowRect, GDHandle* outDevice)
{
    *outDevice = GetMainDevice();
    // In 64 bits: the squares of distances over 46340 pixels would overflow 32.
    SInt64 leastDistance = INT32_MAX;
    ForEachActiveScreen([&](GDHandle inScreen) {
        if (const SInt64 distance = SquaredDistanceOfCenters((**inScreen).gdRect, *inWindowRect);
            distance < leastDistance) {
            *outDevice = inScreen;
            leastDistance = distance;
        }
        return true;
    });
}

SInt32 RectangleArea(const Rect* inRect)
{
    return static_cast<SInt32>(SInt64 { RectHeight(*inRect) } * RectWidth(*inRect));
}
