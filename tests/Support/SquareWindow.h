// A square server window for tests that animate or order windows without drawing into them.
#pragma once

#include "Support/Ref.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSWindows.h>

/// A new buffered window of the given side, opaque all over, at the left edge and the given top; not yet ordered in.
inline DwSWindowID NewSquareWindow(DwSConnectionID inConnection, float inTop, float inSide)
{
    const DwRect bounds = DwRectMake(0, 0, inSide, inSide);
    Owned<DwSRegionObj, DwSReleaseObj> shape;
    DwSNewRegionWithRect(&bounds, shape.Out());
    DwSWindowID window = kDwSNullWindowID;
    DwSNewWindowWithOpaqueShape(
        inConnection, kDwSBufferedBackingType, 100, inTop, shape, shape, 0, nullptr, 0, &window);
    return window;
}
