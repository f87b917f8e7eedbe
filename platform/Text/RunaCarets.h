// A line of a layout with what its callers need around it: its paragraph's analysis and where it stands.
#pragma once

#include "Text/RunaLayout.h"

namespace Text {

struct PlacedLine {
    const LaidLine& line;
    const Analysis& analysis;
    /// The paragraph's first offset: the line's own are the paragraph's.
    UInt32 start;
    /// Below the baseline of the line that positions are measured from.
    float baseline;
};

/// A line, with its baseline measured from that of another line (by default its own): a caret stands on the line
/// that holds it, and a range is laid out from the first line it touches.
PlacedLine PlaceLine(OpaqueRunaTextLayout& ioLayout, UInt32 inLine, std::optional<UInt32> inOrigin = std::nullopt);

}
