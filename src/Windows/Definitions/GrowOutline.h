// The outline that stands for a window while it is resized, as every kind of frame builds it.
#pragma once

#include "Events/EventParameters.h"
#include "Support/Report.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/SketchaRegions.h>

constexpr SInt16 kWindowOutlinePixels = 1;

/// Adds the outermost pixels of an area to a region.
inline void AddOutline(RgnHandle inArea, RgnHandle ioRegion)
{
    const WorkRegion outline(inArea);
    InsetRgn(outline, kWindowOutlinePixels, kWindowOutlinePixels);
    DiffRgn(inArea, outline, outline);
    UnionRgn(ioRegion, outline, ioRegion);
}

inline void AddOutline(const Rect& inArea, RgnHandle ioRegion)
{
    const WorkRegion area;
    RectRgn(area, &inArea);
    AddOutline(area, ioRegion);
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
