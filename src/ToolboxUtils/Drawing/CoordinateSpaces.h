// The library's own converters between device, pixel, window and port-local coordinates. All work in place.
#pragma once

#include <Plexa/PxGeometry.h>

void PlexkitDeviceToPixelPxPoint(PxPoint* ioPt);
void PlexkitPixelToDevicePxPoint(PxPoint* ioPt);
void PlexkitDeviceToWindowPxPoint(WindowRef inWindow, PxPoint* ioPt);
void PlexkitWindowToDevicePxPoint(WindowRef inWindow, PxPoint* ioPt);
void PlexkitWindowToDevicePxRect(WindowRef inWindow, PxRect* ioRect);
void PlexkitPixelToWindowPxPoint(WindowRef inWindow, PxPoint* ioPt);
void PlexkitDeviceToPixelPxRect(PxRect* ioRect);
void PlexkitWindowToPixelPxRect(WindowRef inWindow, PxRect* ioRect);
/// Divide by the scale factor: a point with the 16-bit store, a rectangle then made integral.
void PlexkitPixelToPoint(Point* ioPt);
void PlexkitPixelToPointPxRect(PxRect* ioRect);
/// These offset by the top left of the window's structure. When its bounds cannot be read, they answer why and leave
/// the point or region as it was. A region's status is then what SkError says after the offset.
OSStatus PlexkitWindowToGlobalPxPoint(WindowRef inWindow, PxPoint* ioPt);
OSStatus PlexkitGlobalToWindowPxPoint(WindowRef inWindow, PxPoint* ioPt);
OSStatus PlexkitWindowToGlobalRegion(WindowRef inWindow, RgnHandle ioRgn);
OSStatus PlexkitGlobalToWindowRegion(WindowRef inWindow, RgnHandle ioRgn);
/// To global coordinates, and on to whole pixels when the framework scales the window.
OSStatus PlexkitWindowToGlobalPxRectScaled(WindowRef inWindow, PxRect* ioRect);
/// From the window server's coordinates for the window's contents.
void PlexkitDwWindowLocationToWindowPxPoint(WindowRef inWindow, PxPoint* ioPt);

void PlexkitWindowToGlobalPoint(WindowRef inWindow, Point* ioPt);
void PlexkitGlobalToWindowPoint(WindowRef inWindow, Point* ioPt);
void PlexkitDeviceToPixelSkPoint(Point* ioPt);
void PlexkitPixelToDeviceSkPoint(Point* ioPt);
void PlexkitPixelToDeviceSkRect(Rect* ioRect);
void PlexkitWindowToGlobalRect(WindowRef inWindow, Rect* ioRect);
void PlexkitGlobalToWindowRect(WindowRef inWindow, Rect* ioRect);

/// A wide-open rectangle or region stays as it is.
void PlexkitWindowToLocalPoint(CGrafPtr inPort, Point* ioPt);
void PlexkitLocalToWindowPoint(CGrafPtr inPort, Point* ioPt);
void PlexkitWindowToLocalRect(CGrafPtr inPort, Rect* ioRect);
void PlexkitLocalToWindowRect(CGrafPtr inPort, Rect* ioRect);
void PlexkitWindowToLocalRegion(CGrafPtr inPort, RgnHandle ioRegion);
void PlexkitLocalToWindowRegion(CGrafPtr inPort, RgnHandle ioRegion);

Boolean PlexkitIsRectWideOpen(const Rect* inBounds);
/// The same test in floating point: the far edges must lie exactly on the greatest coordinate.
Boolean PlexkitIsRectWideOpen(const DwRect* inBounds);
/// Port-local coordinates are window coordinates plus the top left of these bounds. A null window means the port's.
void GetWindowRelativePixMapBounds(WindowRef inWindow, CGrafPtr inPort, Rect* outRect);
