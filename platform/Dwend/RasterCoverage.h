// The coverage of filled outlines: for each pixel, the part of its area that the outline encloses.
#pragma once

#include "Dwend/Canvas.h"

namespace Dwend {

/// The coverage of a path's area within a box, by a fill rule: each pixel's share of the area, to the nearest of 255
/// levels. Curves are followed to within a tenth of a pixel, and each subpath is closed.
Coverage CoverageOf(const Path& inPath, cairo_fill_rule_t inRule, const PixelBox& inBox);

}
