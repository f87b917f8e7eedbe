// The region calls of the window server's interface: areas with edges anywhere, and the pixels that they touch.

#include "Support/ScopeGuard.h"
#include "WindowServer/FloatRegion.h"
#include "WindowServer/WindowSurface.h"

#include <Platform/DwContext.h>
#include <Platform/DwSRegions.h>

#include <atomic>
#include <mutex>
#include <optional>

using namespace WindowServer;

// The area is exact; its pixels are worked out when the server first needs them.
struct DwSRegion {
    explicit DwSRegion(FloatRegion inArea)
        : area(std::move(inArea))
    {
    }

    explicit DwSRegion(Region inPixels)
        : area(std::span<const PixelBox>(inPixels.Boxes()))
        , pixels(std::move(inPixels))
        , pixelsMade(true)
    {
    }

    // Most regions live for one drawing and are asked once: a call-once would wake its waiters, a system call each.
    const Region& Pixels() const
    {
        if (!pixelsMade.load(std::memory_order_acquire)) {
            const std::lock_guard lock(pixelsMutex);
            if (!pixels)
                pixels = area.Pixels();
            pixelsMade.store(true, std::memory_order_release);
        }
        return *pixels;
    }

    const FloatRegion area;
    mutable std::optional<Region> pixels;
    mutable std::atomic<bool> pixelsMade = false;
    mutable std::mutex pixelsMutex;
    mutable std::atomic<UInt32> references = 1;
};

struct DwSRegionEnumeratorState {
    std::vector<DwRect> rects;
    size_t next = 0;
};

namespace WindowServer {

const Region& RegionOf(DwSRegionObj inRegion)
{
    static Immortal<Region> sEmpty;
    return inRegion != nullptr ? inRegion->Pixels() : *sEmpty;
}

DwSError StoreRegion(Region inRegion, DwSRegionObj* outRegion)
{
    if (outRegion == nullptr)
        return kDwSErrorIllegalArgument;
    *outRegion = new DwSRegion(std::move(inRegion));
    return kDwSErrorSuccess;
}

std::vector<PixelBox> BoxesOfRegion(DwSRegionObj inRegion)
{
    return RegionOf(inRegion).Boxes();
}

DwSRegionObj CreateRegion(std::span<const PixelBox> inBoxes)
{
    return new DwSRegion(Region(inBoxes));
}

}

namespace {

DwSError Refuse(DwSRegionObj* outRegion)
{
    if (outRegion != nullptr)
        *outRegion = nullptr;
    return kDwSErrorIllegalArgument;
}

DwSError StoreArea(FloatRegion inArea, DwSRegionObj* outRegion)
{
    if (outRegion == nullptr)
        return kDwSErrorIllegalArgument;
    *outRegion = new DwSRegion(std::move(inArea));
    return kDwSErrorSuccess;
}

/// Null counts as empty.
const FloatRegion& AreaOf(DwSRegionObj inRegion)
{
    static Immortal<FloatRegion> sEmpty;
    return inRegion != nullptr ? inRegion->area : *sEmpty;
}

}

DwSError DwSNewEmptyRegion(DwSRegionObj* outRegion)
{
    return StoreArea({}, outRegion);
}

DwSError DwSNewRegionWithRect(const DwRect* inRect, DwSRegionObj* outRegion)
{
    return inRect != nullptr ? StoreArea(FloatRegion(*inRect), outRegion) : Refuse(outRegion);
}

DwSError DwSNewRegionWithRectList(const DwRect* inRects, SInt32 inCount, DwSRegionObj* outRegion)
{
    if (inCount < 0 || (inCount > 0 && inRects == nullptr))
        return Refuse(outRegion);
    return StoreArea(FloatRegion(std::span(inRects, size_t(inCount))), outRegion);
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
    return StoreArea(inRegion->area.Offset(inDX, inDY), outRegion);
}

DwSError DwSUnionRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion)
{
    return inFirst && inSecond ? StoreArea(inFirst->area | inSecond->area, outRegion) : Refuse(outRegion);
}

DwSError DwSIntersectRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion)
{
    return inFirst && inSecond ? StoreArea(inFirst->area & inSecond->area, outRegion) : Refuse(outRegion);
}

DwSError DwSDiffRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion)
{
    return inFirst && inSecond ? StoreArea(inFirst->area - inSecond->area, outRegion) : Refuse(outRegion);
}

DwSError DwSGetRegionBounds(DwSRegionObj inRegion, DwRect* outBounds)
{
    if (outBounds != nullptr)
        *outBounds = AreaOf(inRegion).Bounds();
    return inRegion && outBounds ? kDwSErrorSuccess : kDwSErrorIllegalArgument;
}

Boolean DwSRegionIsEmpty(DwSRegionObj inRegion)
{
    return AreaOf(inRegion).IsEmpty();
}

Boolean DwSRegionIsRectangular(DwSRegionObj inRegion)
{
    return AreaOf(inRegion).IsRectangular();
}

Boolean DwSRegionsEqual(DwSRegionObj inFirst, DwSRegionObj inSecond)
{
    return AreaOf(inFirst) == AreaOf(inSecond);
}

Boolean DwSPointInRegion(DwSRegionObj inRegion, const DwPoint* inPoint)
{
    return inPoint != nullptr && AreaOf(inRegion).Contains(*inPoint);
}

Boolean DwSRectInRegion(DwSRegionObj inRegion, const DwRect* inRect)
{
    return inRect != nullptr && AreaOf(inRegion).Contains(*inRect);
}

Boolean DwSRegionIntersectsRect(DwSRegionObj inRegion, const DwRect* inRect)
{
    return inRect != nullptr && AreaOf(inRegion).Intersects(*inRect);
}

DwSRegionEnumeratorObj DwSRegionEnumerator(DwSRegionObj inRegion)
{
    return new DwSRegionEnumeratorState { AreaOf(inRegion).Rects() };
}

const DwRect* DwSNextRect(DwSRegionEnumeratorObj inEnumerator)
{
    if (inEnumerator == nullptr || inEnumerator->next >= inEnumerator->rects.size())
        return nullptr;
    return &inEnumerator->rects[inEnumerator->next++];
}

void DwSReleaseRegionEnumerator(DwSRegionEnumeratorObj inEnumerator)
{
    delete inEnumerator;
}

void DwContextReplacePathWithShapePath(DwContextRef inContext, DwSRegionObj inRegion)
{
    DwContextBeginPath(inContext);
    for (const DwRect& rect : AreaOf(inRegion).Rects())
        DwContextAddRect(inContext, rect);
}
