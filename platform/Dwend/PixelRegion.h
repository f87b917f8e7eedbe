// Handing boxes of whole pixels to pixman, which takes only well-formed ones.
#pragma once

#include "Dwend/Surface.h"

#include <new>
#include <pixman.h>
#include <vector>

namespace Dwend {

/// Takes what pixman answers for an operation that may need memory: a failure is thrown as a failed allocation is, so
/// that a region is never taken for empty because memory ran out.
inline void MadeOrThrow(pixman_bool_t inMade)
{
    if (!inMade)
        throw std::bad_alloc();
}

/// Sets up an uninitialised region as the union of the parts of the boxes that lie within a limit. Empty and inverted
/// boxes add nothing, so pixman never sees a box whose far edge is not past its near one.
inline void InitRegion(pixman_region32_t& outRegion, std::span<const PixelBox> inBoxes, const PixelBox& inLimit)
{
    std::vector<pixman_box32_t> boxes;
    boxes.reserve(inBoxes.size());
    for (const PixelBox& box : inBoxes) {
        if (const PixelBox part = box.Intersection(inLimit); !part.IsEmpty())
            boxes.push_back({ part.left, part.top, part.right, part.bottom });
    }
    MadeOrThrow(pixman_region32_init_rects(&outRegion, boxes.data(), int(boxes.size())));
}

}
