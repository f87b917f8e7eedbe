// The region calls of the window server's interface.

#include "Support/ScopeGuard.h"
#include "WindowServer/Region.h"
#include "WindowServer/WindowSurface.h"

#include <Platform/DwContext.h>
#include <Platform/DwSRegions.h>

#include <atomic>

using namespace WindowServer;

struct DwSRegion {
    Region area;
    mutable std::atomic<UInt32> references = 1;
};

struct DwSRegionEnumeratorState {
    Region area;
    size_t next = 0;
    DwRect current {};
};

namespace WindowServer {

const Region& RegionOf(DwSRegionObj inRegion)
{
    static Immortal<Region> sEmpty;
    return inRegion != nullptr ? inRegion->area : *sEmpty;
}

DwSError StoreRegion(Region inRegion, DwSRegionObj* outRegion)
{
    if (outRegion == nullptr)
        return kDwSErrorIllegalArgument;
    *outRegion = new DwSRegion { std::move(inRegion) };
    return kDwSErrorSuccess;
}

std::vector<PixelBox> BoxesOfRegion(DwSRegionObj inRegion)
{
    return RegionOf(inRegion).Boxes();
}

DwSRegionObj CreateRegion(std::span<const PixelBox> inBoxes)
{
    return new DwSRegion { Region(inBoxes) };
}

}

namespace {

DwSError Refuse(DwSRegionObj* outRegion)
{
    if (outRegion != nullptr)
        *outRegion = nullptr;
    return kDwSErrorIllegalArgument;
}

}

DwSError DwSNewEmptyRegion(DwSRegionObj* outRegion)
{
    return StoreRegion({}, outRegion);
}

DwSError DwSNewRegionWithRect(const DwRect* inRect, DwSRegionObj* outRegion)
{
    return inRect != nullptr ? StoreRegion(EnclosingBox(*inRect), outRegion) : Refuse(outRegion);
}

DwSError DwSNewRegionWithRectList(const DwRect* inRects, SInt32 inCount, DwSRegionObj* outRegion)
{
    if (inCount < 0 || (inCount > 0 && inRects == nullptr))
        return Refuse(outRegion);
    std::vector<PixelBox> boxes(inCount);
    std::transform(inRects, inRects + inCount, boxes.begin(), EnclosingBox);
    return StoreRegion(Region(boxes), outRegion);
}

DwSError DwSCopyRegion(DwSRegionObj inRegion, DwSRegionObj* outRegion)
{
    if (inRegion == nullptr || outRegion == nullptr)
        return Refuse(outRegion);
    ++inRegion->references;
    *outRegion = inRegion;
    return kDwSErrorSuccess;
}

DwSError DwSReleaseRegion(DwSRegionObj inRegion)
{
    if (inRegion != nullptr && --inRegion->references == 0)
        delete inRegion;
    return kDwSErrorSuccess;
}

void DwSReleaseObj(DwSRegionObj inRegion)
{
    DwSReleaseRegion(inRegion);
}

DwSError DwSOffsetRegion(DwSRegionObj inRegion, float inDX, float inDY, DwSRegionObj* outRegion)
{
    if (inRegion == nullptr)
        return Refuse(outRegion);
    return StoreRegion(inRegion->area.Offset(ToPixel(inDX), ToPixel(inDY)), outRegion);
}

DwSError DwSUnionRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion)
{
    return inFirst && inSecond ? StoreRegion(inFirst->area | inSecond->area, outRegion) : Refuse(outRegion);
}

DwSError DwSIntersectRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion)
{
    return inFirst && inSecond ? StoreRegion(inFirst->area & inSecond->area, outRegion) : Refuse(outRegion);
}

DwSError DwSDiffRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion)
{
    return inFirst && inSecond ? StoreRegion(inFirst->area - inSecond->area, outRegion) : Refuse(outRegion);
}

DwSError DwSGetRegionBounds(DwSRegionObj inRegion, DwRect* outBounds)
{
    if (outBounds != nullptr)
        *outBounds = ToRect(RegionOf(inRegion).Bounds());
    return inRegion && outBounds ? kDwSErrorSuccess : kDwSErrorIllegalArgument;
}

Boolean DwSRegionIsEmpty(DwSRegionObj inRegion)
{
    return RegionOf(inRegion).IsEmpty();
}

Boolean DwSRegionIsRectangular(DwSRegionObj inRegion)
{
    return RegionOf(inRegion).BoxCount() == 1;
}

Boolean DwSRegionsEqual(DwSRegionObj inFirst, DwSRegionObj inSecond)
{
    return RegionOf(inFirst) == RegionOf(inSecond);
}

Boolean DwSPointInRegion(DwSRegionObj inRegion, const DwPoint* inPoint)
{
    return inPoint != nullptr && RegionOf(inRegion).Contains(*inPoint);
}

Boolean DwSRectInRegion(DwSRegionObj inRegion, const DwRect* inRect)
{
    return inRect != nullptr && RegionOf(inRegion).Contains(EnclosingBox(*inRect));
}

Boolean DwSRegionIntersectsRect(DwSRegionObj inRegion, const DwRect* inRect)
{
    return inRect != nullptr && RegionOf(inRegion).Intersects(EnclosingBox(*inRect));
}

DwSRegionEnumeratorObj DwSRegionEnumerator(DwSRegionObj inRegion)
{
    return new DwSRegionEnumeratorState { RegionOf(inRegion) };
}

const DwRect* DwSNextRect(DwSRegionEnumeratorObj inEnumerator)
{
    if (inEnumerator == nullptr || inEnumerator->next >= inEnumerator->area.BoxCount())
        return nullptr;
    inEnumerator->current = ToRect(inEnumerator->area.BoxAt(inEnumerator->next++));
    return &inEnumerator->current;
}

void DwSReleaseRegionEnumerator(DwSRegionEnumeratorObj inEnumerator)
{
    delete inEnumerator;
}

void DwContextReplacePathWithShapePath(DwContextRef inContext, DwSRegionObj inRegion)
{
    const Region& area = RegionOf(inRegion);
    DwContextBeginPath(inContext);
    for (size_t index = 0; index < area.BoxCount(); ++index)
        DwContextAddRect(inContext, ToRect(area.BoxAt(index)));
}
