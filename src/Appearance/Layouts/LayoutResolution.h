// Working out where a layout's boundaries lie in a rectangle, and from them its parts.
#pragma once

#include "Appearance/Layouts/LayoutEngine.h"

#include <vector>

class LayoutCache {
public:
    /// Costs one comparison when the request differs from the last one in nothing that the layout reads.
    /// memFullErr when memory is short for the positions.
    OSStatus ResolveEverything(const LayoutRequest& inRequest);
    bool SameAsLastState(const LayoutRequest& inRequest) const;

    OSStatus CalculatePartRectDw(const ThemePart& inPart, DwRect* outRect) const;

private:
    OSStatus FigureBoundaryPosDw(SInt16 inBoundaryRef, float* outPosition) const;
    OSStatus Resolve(const ThemeBoundary& inBoundary, float* outPosition);
    /// Makes room for every position before any is worked out; false when memory is short.
    bool ReservePositions(size_t inCount);

    std::vector<float> fPositions;

    /// Its layout is null unless the positions are whole.
    LayoutRequest fLastState;
    size_t fMetaCount = 0;
};

extern LayoutCache gLayoutCache;

/// Which image of its list a part shows.
SInt16 CalculateSubIDDw(
    const DwRect& inPartRect, const DwRect& inStartRect, const ThemeStateData& inFill, UInt16 inImageCount);

/// How far to move a part's tiles so that they line up with a pattern that starts at the layout's rectangle.
DwPoint PatternOriginOffset(const DwRect& inPartRect, const DwRect& inStartRect, const ThemeStateData& inFill);

/// The corner, of the part or of the layout, that a part's tiles are laid from.
DwPoint AnchorPoint(UInt16 inAnchor, const DwRect& inPartRect, const DwRect& inStartRect);
