// Pinning to a region: to its bounds first, and only if that is not enough to the nearest of its rectangles.

#include "Windows/Tracking/Pinning.h"

#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Source/WorkRegions.h"

#include <algorithm>
#include <vector>

namespace {

SInt64 PtDist(Point inFirst, Point inSecond)
{
    const SInt64 h = inFirst.h - inSecond.h;
    const SInt64 v = inFirst.v - inSecond.v;
    return h * h + v * v;
}

/// How far to move along one axis. An area that is too small is widened toward the centre.
SInt32 PinOffset(SInt32 inAreaStart, SInt32 inAreaEnd, SInt32 inCenter, SInt32 inPinSize, SInt32 inStart, SInt32 inEnd)
{
    const SInt32 length = inEnd - inStart;
    SInt32 low = inAreaStart + inPinSize - length;
    SInt32 high = inAreaEnd - inPinSize + length;
    if (high - low < length) {
        if (inCenter > low)
            high = low + length;
        else
            low = high - length;
    }
    return inStart < low ? low - inStart : std::min(high - inEnd, 0);
}

Rect PinRectToRect(const Rect& inArea, Point inCenter, Point inPinSize, const Rect& inRect)
{
    return MovedBy(inRect, PinOffset(inArea.left, inArea.right, inCenter.h, inPinSize.h, inRect.left, inRect.right),
        PinOffset(inArea.top, inArea.bottom, inCenter.v, inPinSize.v, inRect.top, inRect.bottom));
}

bool RectContainedInRgn(const Rect& inRect, RgnHandle inRegion)
{
    const WorkRegion outside;
    RectRgn(outside, &inRect);
    DiffRgn(outside, inRegion, outside);
    return EmptyRgn(outside);
}

std::vector<Rect> RectanglesOf(RgnHandle inRegion)
{
    const auto collect = [](UInt16 inMessage, RgnHandle, const Rect* inRect, void* ioRects) -> OSStatus {
        if (inMessage == kSkRegionToRectsMsgParse)
            static_cast<std::vector<Rect>*>(ioRects)->push_back(*inRect);
        return noErr;
    };
    std::vector<Rect> rects;
    SkRegionToRects(inRegion, kSkParseRegionFromTopLeft, collect, &rects);
    return rects;
}

}

Point PinPtToRect(const Rect& inArea, Point inPoint)
{
    return MakePoint(std::min<SInt32>(std::max(inPoint.h, inArea.left), inArea.right - 1),
        std::min<SInt32>(std::max(inPoint.v, inArea.top), inArea.bottom - 1));
}

Point PinRgn(RgnHandle inRegion, Point inPoint)
{
    const Point pinned = PinPtToRect(BoundsOf(inRegion), inPoint);
    if (PtInRgn(pinned, inRegion) || EmptyRgn(inRegion))
        return pinned;

    const auto distance = [&](const Rect& inArea) { return PtDist(PinPtToRect(inArea, pinned), pinned); };
    return PinPtToRect(std::ranges::min(RectanglesOf(inRegion), {}, distance), pinned);
}

Rect PinRectRgn(RgnHandle inRegion, Point inPinSize, const Rect& inRect)
{
    const Rect bounds = BoundsOf(inRegion);
    const Rect pinned = PinRectToRect(bounds, CenterOf(bounds), inPinSize, inRect);
    if (RectContainedInRgn(pinned, inRegion) || EmptyRgn(inRegion))
        return pinned;

    const auto pinTo = [&](const Rect& inArea) { return PinRectToRect(inArea, CenterOf(bounds), inPinSize, pinned); };
    const auto distance = [&](const Rect& inArea) { return PtDist(CenterOf(pinTo(inArea)), CenterOf(pinned)); };
    return pinTo(std::ranges::min(RectanglesOf(inRegion), {}, distance));
}
