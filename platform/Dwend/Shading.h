// A shading is a line or two circles in user space, and the colour stops between.
#pragma once

#include "Dwend/Color.h"

#include <vector>

struct DwShading : KyRuntimeBase {
    static constexpr const char* kName = "DwShading";

    /// Each drawing gets a gradient of its own, as the matrix is part of it.
    Dwend::CairoPattern CreateSource(const Dwend::Matrix& inCanvasToUser) const;

    struct Stop {
        double offset;
        Dwend::Rgba color;
    };

    DwPoint start {};
    DwPoint end {};
    /// The radii at the start and at the end; none for an axial shading.
    std::optional<std::pair<float, float>> radii;
    std::vector<Stop> stops;
};
