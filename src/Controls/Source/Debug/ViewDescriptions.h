// The short texts that the debugging output of views is made of.
#pragma once

#include <Plexa/Types.h>

#include <string>

/// The bounds and whether the area is a rectangle, or "(null)".
std::string GetRegionAsString(RgnHandle inRegion);
std::string GetShapeAsString(PxShapeRef inShape);

/// Top, left, bottom and right.
std::string GetRectAsString(const PxRect& inRect);

/// A reference as the argument of %lX.
inline unsigned long PrintableRef(const void* inRef)
{
    return reinterpret_cast<uintptr_t>(inRef);
}
