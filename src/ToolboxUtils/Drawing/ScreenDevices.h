// Choosing the screen that a rectangle or a point belongs to. A tie goes to the screen first in display order.
#pragma once

#include <Platform/SketchaDevices.h>

/// Calls the procedure for each active screen, with depth and flags 0.
void PlexkitIterateScreenDevices(DeviceLoopDrawingProcPtr inDeviceProc, PxRefCon inRefcon);
/// The screen that holds most of the rectangle, the menu bar not counted; the main one if none holds any.
void PlexkitGetGreatestAreaDevice(const Rect* inRect, GDHandle* outDevice, UInt32* outArea = nullptr);
/// The screen that holds the point, else the nearest.
GDHandle PlexkitGetDeviceFromPoint(Point inPoint);
/// The screen whose centre is nearest to the rectangle's.
void PlexkitGetClosestDevice(const Rect* inWindowRect, GDHandle* outDevice);
SInt32 RectangleArea(const Rect* inRect);
