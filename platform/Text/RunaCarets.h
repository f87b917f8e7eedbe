// A line of a layout with what its callers need around it: its paragraph's analysis and where it stands.
#pragma once

#include "Text/RunaLayout.h"

namespace Text {

struct PlacedLine {
    const LaidLine& line;
    const Analysis& analysis;
    /// The paragraph's first offset: the line's own are the paragraph's.
    UInt32 start;
    /// Below the first line's baseline.
    float baseline;
};

PlacedLine PlaceLine(OpaqueRunaTextLayout& ioLayout, UInt32 inLine);

}
