// Bringing a point or a rectangle, by the shortest way, into a rectangle or a region.
#pragma once

#include <Platform/Base.h>

/// The right and bottom edges are outside.
Point PinPtToRect(const Rect& inArea, Point inPoint);
Point PinRgn(RgnHandle inRegion, Point inPoint);

/// The pin size is how much of the rectangle has to be inside.
Rect PinRectRgn(RgnHandle inRegion, Point inPinSize, const Rect& inRect);
