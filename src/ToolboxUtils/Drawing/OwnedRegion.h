// A region that is disposed of with its scope.
#pragma once

#include "Support/Ref.h"

#include <Platform/SketchaRegions.h>

/// Passes for a RgnHandle. It starts as a new empty region; `OwnedRegion(nullptr)` holds none.
class OwnedRegion : public Owned<RgnHandle, DisposeRgn> {
public:
    OwnedRegion()
        : Owned(NewRgn())
    {
    }
    /// Takes the region over.
    explicit OwnedRegion(RgnHandle inRegion)
        : Owned(inRegion)
    {
    }
    explicit OwnedRegion(const Rect& inRect)
        : OwnedRegion()
    {
        RectRgn(Get(), &inRect);
    }

    static OwnedRegion CopyOf(RgnHandle inRegion)
    {
        OwnedRegion copy;
        CopyRgn(inRegion, copy);
        return copy;
    }
};

inline Rect BoundsOf(RgnHandle inRegion)
{
    Rect bounds {};
    return *GetRegionBounds(inRegion, &bounds);
}
