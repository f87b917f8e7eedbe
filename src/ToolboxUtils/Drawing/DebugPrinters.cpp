// The debug printers and the rectangle outlines.

#include "ToolboxUtils/Drawing/DebugPrinters.h"

#include "Support/Numeric.h"
#include "TBObjects/Shape.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwContext.h>
#include <Platform/SketchaRegions.h>

#include <cstdio>

namespace {

// PlexkitShowPxRect takes its modulus from the size of this table, so a colour can be added here
// alone. Changing the order changes which colour an index gives.
constexpr struct {
    float red, green, blue;
} kOutlineColors[] = { { 1, 0, 0 }, { 1, 0.5, 1 }, { 1, 1, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 0, 1, 1 }, { 1, 0, 1 } };

void PrintRectWithEnding(const char* inLabel, const Rect& inRect, const char* inEnding)
{
    // The differences are computed as int, so a width beyond 16 bits prints correctly: left -30000
    // and right 30000 give 60000. The ending goes before the line break and brings its own leading
    // space.
    std::printf("%s TLBR %d %d %d %d WH %d %d%s\n", inLabel, inRect.top, inRect.left, inRect.bottom, inRect.right,
        inRect.right - inRect.left, inRect.bottom - inRect.top, inEnding);
}

const char* FormEnding(bool inRectangular)
{
    return inRectangular ? " [rect]" : " [non-rect]";
}

}

void PlexkitPrintPoint(const char* inLabel, Point inPoint)
{
    std::printf("%s (h,v) %d %d\n", inLabel, inPoint.h, inPoint.v);
}

void PlexkitPrintRect(const char* inLabel, const Rect* inRect)
{
    PrintRectWithEnding(inLabel, *inRect, "");
}

void PlexkitPrintRegion(const char* inLabel, RgnHandle inRegion)
{
    Rect bounds {};
    // A null region gets a line of its own. The printers that take a pointer to a rectangle, point
    // or size read through it untested, so theirs must not be null.
    if (inRegion == nullptr)
        std::printf("%s (null)\n", inLabel);
    else
        PrintRectWithEnding(inLabel, *GetRegionBounds(inRegion, &bounds), FormEnding(IsRegionRectangular(inRegion)));
}

void PlexkitPrintDwRect(const char* inLabel, const DwRect* inRect)
{
    // The order is top, left, bottom, right, so y comes before x: origin (10, 20) with size (30,
    // 40) prints 20 10 60 40.
    std::printf("%s %g %g %g %g\n", inLabel, inRect->origin.y, inRect->origin.x, DwRectGetMaxY(*inRect),
        DwRectGetMaxX(*inRect));
}

void PlexkitPrintPxPoint(const char* inLabel, const PxPoint* inPoint)
{
    std::printf("%s (h,v) %g %g\n", inLabel, inPoint->x, inPoint->y);
}

void PlexkitPrintPxSize(const char* inLabel, const PxSize* inSize)
{
    std::printf("%s %gw %gh\n", inLabel, inSize->width, inSize->height);
}

void PlexkitPrintPxRect(const char* inLabel, const PxRect* inRect)
{
    const auto [origin, size] = *inRect;
    std::printf("%s XYWH %g %g %g %g  (t,l,b,r) %g %g %g %g\n", inLabel, origin.x, origin.y, size.width, size.height,
        origin.y, origin.x, DwRectGetMaxY(*inRect), DwRectGetMaxX(*inRect));
}

void PlexkitPrintPxShape(const char* inLabel, PxShapeRef inShape)
{
    if (inShape == nullptr) {
        std::printf("%s (null)\n", inLabel);
        return;
    }
    const PxRect bounds = BoundsOfShape(inShape);
    // The layout matches that of a region, so the two lines can be compared directly, but
    // fractions are kept.
    std::printf("%s TLBR %g %g %g %g WH %g %g%s\n", inLabel, bounds.origin.y, bounds.origin.x, DwRectGetMaxY(bounds),
        DwRectGetMaxX(bounds), bounds.size.width, bounds.size.height, FormEnding(PxShapeIsRectangular(inShape)));
}

void PlexkitPrintTransform(const char* inLabel, DwAffineTransform inTransform)
{
    const auto [a, b, c, d, tx, ty] = inTransform;
    std::printf("%s ABCDTxTy = (%g %g %g %g %g %g)\n", inLabel, a, b, c, d, tx, ty);
}

void PlexkitPrintCTM(const char* inLabel, DwContextRef inContext)
{
    PlexkitPrintTransform(inLabel, DwContextGetCTM(inContext));
}

void PlexkitPrintFourCharCode(const char* inLabel, OSType inCode)
{
    // The temporary text lives until the end of the statement, so its characters stay valid during
    // the call.
    std::printf("%s '%s'\n", inLabel, FourCharText(inCode).chars);
}

void PlexkitShowPxRectRGBA(
    DwContextRef inContext, const PxRect* inRect, float inRed, float inGreen, float inBlue, float inAlpha)
{
    // The stroke colour set below is undone when this object goes out of scope, so the caller's
    // context keeps its own.
    const SavedGState saved(inContext);
    PxDwContextSetRGBStrokeColor(inContext, inRed, inGreen, inBlue, inAlpha);
    // A stroke is centred on its path. With a line width of 1, the half-unit inset keeps it
    // inside: a rectangle from 0 to 10 is stroked along 0.5 and 9.5 and covers exactly 0 to 10.
    DwContextStrokeRect(inContext, DwRectInset(*inRect, 0.5, 0.5));
}

void PlexkitShowPxRect(DwContextRef inContext, const PxRect* inRect, UInt32 inColorIndex)
{
    // The remainder makes any index valid: 7 gives the first colour again, and 9 gives the third.
    const auto& color = kOutlineColors[inColorIndex % std::size(kOutlineColors)];
    PlexkitShowPxRectRGBA(inContext, inRect, color.red, color.green, color.blue, 1);
}
