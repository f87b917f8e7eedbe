// A pattern: a cell that is drawn once for each scale at which it is used, and then repeated.
#pragma once

#include "Dwend/Color.h"
#include "Dwend/RasterSource.h"

#include <mutex>

struct DwPattern : KyRuntimeBase {
    static constexpr const char* kName = "DwPattern";

    DwPattern(void* inInfo, DwRect inBounds, const Dwend::Matrix& inMatrix, DwSize inStep, bool inIsColored,
        const DwPatternCallbacks& inCallbacks);
    ~DwPattern();

    /// A source in canvas space; null when the pattern cannot be drawn so. A stencil is painted in inColor. Throws
    /// std::bad_alloc when memory is short for the cell, which cuts the drawing short.
    std::optional<Dwend::SurfaceSource> CreateSource(const Dwend::Matrix& inBaseToCanvas, const Dwend::Rgba& inColor);

private:
    void PrepareCell(int inWidth, int inHeight, UInt32 inTint);

    void* const fInfo;
    const DwRect fBounds;
    const Dwend::Matrix fMatrix;
    const DwSize fStep;
    const bool fIsColored;
    const DwPatternCallbacks fCallbacks;

    std::mutex fMutex;
    std::shared_ptr<Dwend::Surface> fCell;
    UInt32 fCellTint = 0;
};
