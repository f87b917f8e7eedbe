// Styles: the shadow or the focus ring that is derived from the pixels of a drawing.
#pragma once

#include "Dwend/Canvas.h"
#include "Dwend/Color.h"

#include <Platform/DwStyle.h>

struct DwStyle : KyRuntimeBase {
    static constexpr const char* kName = "DwStyle";

    /// How many pixels beyond a drawing the effect can reach, in any direction.
    int Reach(const Dwend::Matrix& inBaseToCanvas) const;
    /// Where, and how strongly, the effect's colour is painted for what was drawn on a canvas.
    Dwend::Coverage Derive(const Dwend::Canvas& inDrawing, const Dwend::Matrix& inBaseToCanvas) const;

    bool isFocusRing = false;
    DwFocusRingOrdering ordering = kDwFocusRingOrderingBelow;
    Dwend::Rgba color;
    DwSize offset {};
    float radius = 0;
    float threshold = 0;
};
