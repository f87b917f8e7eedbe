// The outline that stands for a window while it is resized, as every kind of frame builds it.
#pragma once

#include "Events/EventParameters.h"
#include "Support/Report.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/SketchaRegions.h>

constexpr SInt16 kWindowOutlinePixels = 1;

/// Adds the outermost pixels of an area to a region. A region that memory runs short for answers memFullErr, and the
/// region may then hold only a part of the outline.
inline OSStatus AddOutline(RgnHandle inArea, RgnHandle ioRegion)
{
    const WorkRegion outline(inArea);
    PX_REQUIRE(outline != nullptr, "CantAllocateWorkRgn", memFullErr);
    InsetRgn(outline, kWindowOutlinePixels, kWindowOutlinePixels);
    PX_PROPAGATE(SkError());
    DiffRgn(inArea, outline, outline);
    PX_PROPAGATE(SkError());
    UnionRgn(ioRegion, outline, ioRegion);
    return SkError();
}

inline OSStatus AddOutline(const Rect& inArea, RgnHandle ioRegion)
{
    const WorkRegion area;
    PX_REQUIRE(area != nullptr, "CantAllocateWorkRgn", memFullErr);
    RectRgn(area, &inArea);
    PX_PROPAGATE(SkError());
    return AddOutline(area, ioRegion);
}

/// Unpacks kEventWindowGetGrowImageRegion for `inAnswer(globalPortRect, region)`.
template<typename Answer>
OSStatus AnswerGrowImageRequest(EventRef inEvent, Answer inAnswer)
{
    Rect bounds {};
    RgnHandle region = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamWindowGrowRect, bounds), "MissingParameter");
    PX_TRY(ReadParam(inEvent, kEventParamRgnHandle, region), "MissingParameter");
    return inAnswer(bounds, region);
}
