// The engine's drawing routines: conversions between the legacy drawing library's coordinates (origin top left, y
// down, 16-bit) and the 2-D drawing library's (y up, floats), thin 2-D drawing wrappers, and scrolling.
#pragma once

#include "Dozazirudu/Common/DozaziruduCommon.h"

#include <Platform/DwTypes.h>

/// Draw modes of DwDrawLine.
enum : char {
    kDwLineWhite = 0,
    kDwLineBlack = 1,
    kDwLineGray = 2,
};

/// An opaque colour of the display's RGB space, for the caller to release.
DwColorRef CreateDisplayColor(const RGBColor& inColor);

void SkToDwCoordinates(const Rect& inBounds, const Rect& inRect, Rect* outRect);
void SkToDwCoordinates(SInt16* ioX, SInt16* ioY, Rect inBounds);
void SkToDwCoordinates(SInt16* ioX, SInt16* ioY, GrafPtr inPort);
/// The y values are 16.16.
void SkToDwCoordinates(SInt32* ioX, SInt32* ioY, GrafPtr inPort);
void ConvertSkRectToDwRect(Rect inRect, DwRect* outRect);
void ConvertSkRectToDwRect(Rect inRect, Rect inPortRect, DwRect* outRect);

void DwSaveGStateWrapper(DwContextRef inContext);
void DwRestoreGStateWrapper(DwContextRef inContext);
void DwMoveToPointWrapper(DwContextRef inContext, SInt16 inH, SInt16 inV);
void DwSetLineWidthWrapper(DwContextRef inContext, float inWidth);
void DwStrokePathWrapper(DwContextRef inContext);
void DwFillRectWrapper(DwContextRef inContext, Rect inRect);
void DwStrokeLineWrapper(DwContextRef inContext, Point inStart, Point inEnd, Rect inBounds, float inGray);
void DwDrawLine(DwContextRef inContext, Point inStart, Point inEnd, Rect inBounds, char inMode);
void DwDrawLine(DwContextRef inContext, Point inStart, SInt16 inDH, SInt16 inDV, Rect inBounds, char inMode);
void DwClipToRectWrapper(DwContextRef inContext, Rect inRect, Rect inBounds, Boolean inComposite);
void DwContextCopyWindowContentsToRectWrapper(
    DwContextRef inContext, DwRect inDestination, UInt32 inConnection, UInt32 inWindow, DwRect inSource);
/// Scrolls the pixels of a rectangle of a window's port; the region receives the area uncovered.
void DoDwScrollRect(
    DwContextRef inContext, GrafPtr inPort, Rect inRect, SInt32 inDH, SInt32 inDV, RgnHandle outInvalid);
/// Scrolls a rectangle of the port; whether the invalid region is not empty.
bool DoScrollRect(const Rect& inRect, SInt32 inDH, SInt32 inDV, RgnHandle ioInvalid, const Rect& inClip,
    const RGBColor* inBackColor, Boolean inMove, GrafPtr inPort, DwContextRef inContext);
/// The text font, size and style of the current port (0 without one), or of a given port.
SInt16 GetGlobalPortFontFamily();
SInt16 GetGlobalPortFontSize();
Style GetGlobalPortFontFace();
void SetGlobalPortFontFamily(SInt16 inFamily);
SInt16 GetThisPortFontFamily(GrafPtr inPort);
SInt16 GetThisPortFontSize(GrafPtr inPort);
Style GetThisPortFontFace(GrafPtr inPort);
/// The pixel depth of the deepest screen the rectangle (local coordinates) lies on; 1 without colour.
SInt16 GetMaxPixDepth(const Rect& inRect);
