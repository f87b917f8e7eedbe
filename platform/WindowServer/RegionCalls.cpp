// The region calls of the window server's interface: areas with edges anywhere, and the pixels that they touch.

#include "Support/CallGuard.h"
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
    // Leaves `pixels` unset, so a region that is only combined or measured never pays for working
    // them out.
    explicit DwSRegion(FloatRegion inArea)
        : area(std::move(inArea))
    {
    }

    // `area` is declared before `pixels`, so it reads the boxes before the region is moved away.
    explicit DwSRegion(Region inPixels)
        : area(std::span<const PixelBox>(inPixels.Boxes()))
        , pixels(std::move(inPixels))
        , pixelsMade(true)
    {
    }

    // Most regions live for one drawing and are asked once: a call-once would wake its waiters, a system call each.
    const Region& Pixels() const
    {
        // The acquire pairs with the release below: a thread that sees true also sees the finished
        // pixels, and needs no lock.
        if (!pixelsMade.load(std::memory_order_acquire)) {
            const std::lock_guard lock(pixelsMutex);
            // Another thread may have made the pixels while this one waited for the lock. If
            // making them throws, the flag stays false and the next call tries again.
            if (!pixels)
                pixels = area.Pixels();
            pixelsMade.store(true, std::memory_order_release);
        }
        // The pixels are never replaced once made, so the reference holds for as long as the
        // region does.
        return *pixels;
    }

    // Being const, the area can be read by several threads without the lock and shared between
    // copies.
    const FloatRegion area;
    mutable std::optional<Region> pixels;
    mutable std::atomic<bool> pixelsMade = false;
    mutable std::mutex pixelsMutex;
    // Starts at 1 for whoever asked for the region; the release that takes it to 0 deletes it.
    mutable std::atomic<UInt32> references = 1;
};

// Holds its own list of rectangles, so the region may be released while they are being walked
// through.
struct DwSRegionEnumeratorState {
    std::vector<DwRect> rects;
    size_t next = 0;
};

namespace WindowServer {

const Region& RegionOf(DwSRegionObj inRegion)
{
    // A shared empty region gives null something to refer to, so callers need no case of their own
    // for it.
    static Immortal<Region> sEmpty;
    return inRegion != nullptr ? inRegion->Pixels() : *sEmpty;
}

DwSError StoreRegion(Region inRegion, DwSRegionObj* outRegion)
{
    // Checked before anything is allocated, since a region with nowhere to go could never be
    // released.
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
    // The boxes are cut to the server's reach on the way in. The caller owns the one reference and
    // has to release it.
    return new DwSRegion(Region(inBoxes));
}

}

namespace {

// Clears the result where there is one, so a caller that overlooks the error finds null and not a
// stale pointer.
DwSError Refuse(DwSRegionObj* outRegion)
{
    if (outRegion != nullptr)
        *outRegion = nullptr;
    return kDwSErrorIllegalArgument;
}

// Unlike `StoreRegion`, keeps fractional edges. If the allocation throws, the caller's pointer has
// not been touched.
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
try {
    return StoreArea({}, outRegion);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSNewRegionWithRect(const DwRect* inRect, DwSRegionObj* outRegion)
try {
    return inRect != nullptr ? StoreArea(FloatRegion(*inRect), outRegion) : Refuse(outRegion);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSNewRegionWithRectList(const DwRect* inRects, SInt32 inCount, DwSRegionObj* outRegion)
try {
    // A negative count must be stopped before the cast to size_t makes it huge. Null is fine with
    // a count of 0, which gives an empty area.
    if (inCount < 0 || (inCount > 0 && inRects == nullptr))
        return Refuse(outRegion);
    return StoreArea(FloatRegion(std::span(inRects, size_t(inCount))), outRegion);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSCopyRegion(DwSRegionObj inRegion, DwSRegionObj* outRegion)
try {
    if (inRegion == nullptr || outRegion == nullptr)
        return Refuse(outRegion);
    // The copy is the same object with one more reference. That is enough because its area never
    // changes.
    ++inRegion->references;
    *outRegion = inRegion;
    return kDwSErrorSuccess;
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSReleaseRegion(DwSRegionObj inRegion)
try {
    // The atomic decrement returns the new count, so of several threads releasing at once just one
    // sees 0 and deletes.
    if (inRegion != nullptr && --inRegion->references == 0)
        delete inRegion;
    return kDwSErrorSuccess;
}
PX_CATCH(kDwSErrorFailure)

void DwSReleaseObj(DwSRegionObj inRegion)
try {
    DwSReleaseRegion(inRegion);
}
PX_CATCH()

DwSError DwSOffsetRegion(DwSRegionObj inRegion, float inDX, float inDY, DwSRegionObj* outRegion)
try {
    if (inRegion == nullptr)
        return Refuse(outRegion);
    // The offset is applied to the exact area, so a move by 0.5 is not rounded to whole pixels.
    // The source region stays as it was.
    return StoreArea(inRegion->area.Offset(inDX, inDY), outRegion);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSUnionRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion)
try {
    // Null is an error when regions are combined, whereas the questions further down take it as
    // empty.
    return inFirst && inSecond ? StoreArea(inFirst->area | inSecond->area, outRegion) : Refuse(outRegion);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSIntersectRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion)
try {
    return inFirst && inSecond ? StoreArea(inFirst->area & inSecond->area, outRegion) : Refuse(outRegion);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSDiffRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion)
try {
    // Order matters here: what remains is the first area without the second.
    return inFirst && inSecond ? StoreArea(inFirst->area - inSecond->area, outRegion) : Refuse(outRegion);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetRegionBounds(DwSRegionObj inRegion, DwRect* outBounds)
try {
    // A null region still gets the empty area's bounds written, although the call then reports an
    // illegal argument.
    if (outBounds != nullptr)
        *outBounds = AreaOf(inRegion).Bounds();
    return inRegion && outBounds ? kDwSErrorSuccess : kDwSErrorIllegalArgument;
}
PX_CATCH(kDwSErrorFailure)

Boolean DwSRegionIsEmpty(DwSRegionObj inRegion)
try {
    return AreaOf(inRegion).IsEmpty();
}
PX_CATCH(false)

Boolean DwSRegionIsRectangular(DwSRegionObj inRegion)
try {
    return AreaOf(inRegion).IsRectangular();
}
PX_CATCH(false)

Boolean DwSRegionsEqual(DwSRegionObj inFirst, DwSRegionObj inSecond)
try {
    // Compares areas and not pixels, so neither region has to work its pixels out.
    return AreaOf(inFirst) == AreaOf(inSecond);
}
PX_CATCH(false)

Boolean DwSPointInRegion(DwSRegionObj inRegion, const DwPoint* inPoint)
try {
    return inPoint != nullptr && AreaOf(inRegion).Contains(*inPoint);
}
PX_CATCH(false)

Boolean DwSRectInRegion(DwSRegionObj inRegion, const DwRect* inRect)
try {
    return inRect != nullptr && AreaOf(inRegion).Contains(*inRect);
}
PX_CATCH(false)

Boolean DwSRegionIntersectsRect(DwSRegionObj inRegion, const DwRect* inRect)
try {
    return inRect != nullptr && AreaOf(inRegion).Intersects(*inRect);
}
PX_CATCH(false)

DwSRegionEnumeratorObj DwSRegionEnumerator(DwSRegionObj inRegion)
try {
    // The caller gets a list fixed at this moment and gives it back through
    // `DwSReleaseRegionEnumerator`.
    return new DwSRegionEnumeratorState { AreaOf(inRegion).Rects() };
}
PX_CATCH(DwSRegionEnumeratorObj {})

const DwRect* DwSNextRect(DwSRegionEnumeratorObj inEnumerator)
try {
    if (inEnumerator == nullptr || inEnumerator->next >= inEnumerator->rects.size())
        return nullptr;
    // The pointer leads into the enumerator's own list, which does not change, so it is good until
    // the enumerator is released. With two rectangles, the third call and later ones return null.
    return &inEnumerator->rects[inEnumerator->next++];
}
PX_CATCH(nullptr)

void DwSReleaseRegionEnumerator(DwSRegionEnumeratorObj inEnumerator)
{
    delete inEnumerator;
}

void DwContextReplacePathWithShapePath(DwContextRef inContext, DwSRegionObj inRegion)
try {
    // Comes before the region is looked at, so a null or empty region still starts a new path and
    // adds nothing to it.
    DwContextBeginPath(inContext);
    for (const DwRect& rect : AreaOf(inRegion).Rects())
        DwContextAddRect(inContext, rect);
}
PX_CATCH()
