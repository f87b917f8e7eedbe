// Debugging aids: printers that write one labelled line to standard output, and outlines in a context.
#pragma once

#include <Platform/DwGeometry.h>
#include <Plexa/Types.h>

void PlexkitPrintPoint(const char* inLabel, Point inPoint);
void PlexkitPrintRect(const char* inLabel, const Rect* inRect);
void PlexkitPrintRegion(const char* inLabel, RgnHandle inRegion);
void PlexkitPrintDwRect(const char* inLabel, const DwRect* inRect);
void PlexkitPrintPxPoint(const char* inLabel, const PxPoint* inPoint);
void PlexkitPrintPxSize(const char* inLabel, const PxSize* inSize);
void PlexkitPrintPxRect(const char* inLabel, const PxRect* inRect);
void PlexkitPrintPxShape(const char* inLabel, PxShapeRef inShape);
void PlexkitPrintTransform(const char* inLabel, DwAffineTransform inTransform);
void PlexkitPrintCTM(const char* inLabel, DwContextRef inContext);
void PlexkitPrintFourCharCode(const char* inLabel, OSType inCode);

void PlexkitShowPxRectRGBA(
    DwContextRef inContext, const PxRect* inRect, float inRed, float inGreen, float inBlue, float inAlpha);

/// Outlines a rectangle in one of seven colours, which repeat.
void PlexkitShowPxRect(DwContextRef inContext, const PxRect* inRect, UInt32 inColorIndex);
