// The outline of a frame with round corners, which window frames and drawers clip to.
#pragma once

#include <Platform/DwContext.h>

/// Clips to a frame with corners rounded at a radius of 8, less its interior if one is given. The path winds against
/// the interior's rectangle, which so becomes a hole.
void ClipRounded(DwContextRef inContext, const DwRect& inBounds, const DwRect* inInterior);

/// Adds an arc to the path, from the current point or as its start. The angles are in degrees; beyond a whole turn
/// nothing is added. Clockwise is toward smaller angles.
void AppendBezierPathWithArcWithCenter(
    DwContextRef inContext, DwPoint inCenter, float inRadius, float inStartAngle, float inEndAngle, bool inClockwise);
