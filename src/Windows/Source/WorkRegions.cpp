// The pool of work regions, and the spare that holds a visible region during an update.

#include "Windows/Source/WorkRegions.h"

#include "Support/Report.h"

#include <Platform/SketchaRegions.h>

#include <array>

namespace {

std::array<RgnHandle, kWorkRegionPoolSize> gPreallocatedRgns;
// The first slot that still has a region to lend. Slots below it are lent out and null; the value
// runs from 0 to kWorkRegionPoolSize.
size_t gLastUsedPreallocatedRgn = 0;
// Null while it is lent out.
RgnHandle gCommonSavedVisRgn = nullptr;

void InitializeWorkRegions()
{
    static bool sInitialized = false;
    if (std::exchange(sInitialized, true))
        return;

    gCommonSavedVisRgn = NewRgn();
    PX_CHECK(gCommonSavedVisRgn != NULL);
    for (RgnHandle& region : gPreallocatedRgns) {
        region = NewRgn();
        PX_CHECK_AS(region != nullptr, "gPreallocatedRgns[ index ] != NULL");
    }
}

}

RgnHandle GetWorkRgn()
{
    InitializeWorkRegions();
    if (gLastUsedPreallocatedRgn < gPreallocatedRgns.size()) {
        // Regions are not tied to slots: with two lent, whichever comes back first goes into slot
        // 1.
        const RgnHandle result = std::exchange(gPreallocatedRgns[gLastUsedPreallocatedRgn++], nullptr);
        PX_CHECK(result != NULL);
        PX_CHECK(EmptyRgn(result));
        return result;
    }

    const RgnHandle result = NewRgn();
    PX_CHECK_MESSAGE(result != nullptr, "", kNoWorkRegionMessage);
    return result;
}

RgnHandle DuplicateWorkRgn(RgnHandle inSource)
{
    const RgnHandle copy = GetWorkRgn();
    if (copy == nullptr)
        return nullptr;
    // A copy that memory is too short for would pass for an empty region.
    CopyRgn(inSource, copy);
    // Has to be read straight after the copy, before another call can replace the error.
    if (SkError() == noErr)
        return copy;
    ReleaseWorkRgn(copy);
    return nullptr;
}

void ReleaseWorkRgn(RgnHandle inRegion)
{
    if (!PX_CHECK_AS(inRegion != nullptr, "workRgn != NULL"))
        return;
    // At zero every slot is filled. If seven were lent, the first six to return fill the pool and
    // the seventh is disposed of.
    if (gLastUsedPreallocatedRgn == 0) {
        DisposeRgn(inRegion);
        return;
    }
    // GetWorkRgn promises an empty region and does not empty it itself.
    SetEmptyRgn(inRegion);
    gPreallocatedRgns[--gLastUsedPreallocatedRgn] = inRegion;
}

RgnHandle GetRgnForSavedVisRgn()
{
    InitializeWorkRegions();
    // A nested update finds the spare taken and gets a new region, which may be null.
    return gCommonSavedVisRgn != nullptr ? std::exchange(gCommonSavedVisRgn, nullptr) : NewRgn();
}

void ReleaseSavedVisRgn(RgnHandle inRegion)
{
    // The spare is already back, so this one is surplus.
    if (gCommonSavedVisRgn != nullptr) {
        DisposeRgn(inRegion);
        return;
    }
    SetEmptyRgn(inRegion);
    gCommonSavedVisRgn = inRegion;
}
