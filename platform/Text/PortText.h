// Text as a graphics port sees it: by family number, size and face.
#pragma once

#include <Platform/DwTypes.h>

#include <string_view>
#include <vector>

namespace Text {

/// A family that is not installed stands for the system font, and a size of 0 or less for the system size.
/// Style bits that the family has no face for are synthesised.
struct PortFont {
    SInt16 family = 0;
    float size = 0;
    UInt8 face = 0;
};

/// In points, all positive and not rounded.
struct PortFontMetrics {
    float ascent = 0;
    float descent = 0;
    float leading = 0;
    float maximumWidth = 0;
};

PortFontMetrics MetricsOf(const PortFont& inFont);
float MeasureRun(const PortFont& inFont, std::u16string_view inText);
/// Draws in the fill colour from a point on the baseline, upright where y grows upward, and returns the width.
/// The context's state and text matrix are as they were afterwards.
float DrawRun(DwContextRef inContext, const PortFont& inFont, std::u16string_view inText, DwPoint inOrigin);

}
