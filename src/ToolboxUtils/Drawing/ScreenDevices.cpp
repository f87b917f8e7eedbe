// Choosing the screen that a rectangle or a point belongs to.
#include "ToolboxUtils/Drawing/ScreenDevices.h"

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Plexa/MenuBar.h>

#include <vector>

namespace {

std::vector<GDHandle> ActiveScreens()
{
    std::vector<GDHandle> screens;
    for (GDHandle device = DMGetFirstScreenDevice(true); device != nullptr;
         device = DMGetNextScreenDevice(device, true))
        screens.push_back(device);
    return screens;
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
    for (const GDHandle screen : ActiveScreens())
        inDeviceProc(0, 0, screen, inRefcon);
}

void PlexkitGetGreatestAreaDevice(const Rect* inRect, GDHandle* outDevice, UInt32* outArea)
{
    PX_REQUIRE(outDevice != NULL, nullptr);
    *outDevice = GetMainDevice();
    UInt32 greatestArea = 0;
    for (const GDHandle screen : ActiveScreens()) {
        if (const UInt32 area = AreaOn(screen, inRect); area > greatestArea) {
            *outDevice = screen;
            greatestArea = area;
        }
    }
    StoreIfWanted(outArea, greatestArea);
}

GDHandle PlexkitGetDeviceFromPoint(Point inPoint)
{
    for (const GDHandle screen : ActiveScreens()) {
        if (PtInRect(inPoint, &(**screen).gdRect))
            return screen;
    }
    const Rect place { inPoint.v, inPoint.h, inPoint.v, inPoint.h };
    GDHandle closest = nullptr;
    PlexkitGetClosestDevice(&place, &closest);
    return closest;
}

void PlexkitGetClosestDevice(const Rect* inWindowRect, GDHandle* outDevice)
{
    *outDevice = GetMainDevice();
    SInt64 leastDistance = INT32_MAX;
    for (const GDHandle screen : ActiveScreens()) {
        if (const SInt64 distance = SquaredDistanceOfCenters((**screen).gdRect, *inWindowRect);
            distance < leastDistance) {
            *outDevice = screen;
            leastDistance = distance;
        }
    }
}

SInt32 RectangleArea(const Rect* inRect)
{
    return static_cast<SInt32>(SInt64 { RectHeight(*inRect) } * RectWidth(*inRect));
}
