// Measuring, drawing and hit-testing an element through its layout. The y axis points down.
//
// The engine remembers its last resolution, so calls must not overlap.
#pragma once

#include "Appearance/Layouts/ThemeLayout.h"

#include <Platform/DwGeometry.h>
#include <Platform/SketchaRegions.h>

/// A layout, and all that decides what comes of it.
struct LayoutRequest {
    ThemeLayoutRef layout;
    DwRect rect {};
    LayoutAttributes attributes = 0;
    LayoutStates states {};
    LayoutMetaValues metaValues {};
};

namespace LayoutEngine {

OSStatus DrawLayout(const LayoutRequest& inRequest, LayoutRegion inRegion, DwContextRef inContext);

/// Mixes in, by the ratio, what a second set of states shows.
OSStatus DrawLayoutComposited(const LayoutRequest& inRequest, LayoutRegion inRegion, const LayoutStates* inOverlay,
    float inRatio, DwContextRef inContext);

/// Makes the layout's background the context's fill or, without a context, the current port's background.
OSStatus ApplyLayoutBackground(const LayoutRequest& inRequest, DwContextRef inContext);

/// A region for drawing takes in shadows too. The filter is a set of regions whose parts are left out.
OSStatus RegionLayout(const LayoutRequest& inRequest, LayoutRegion inRegion, bool inForDrawing, RgnHandle outRgn);
OSStatus RegionLayoutFiltered(
    const LayoutRequest& inRequest, LayoutRegion inRegion, UInt32 inFilter, bool inForDrawing, RgnHandle outRgn);

/// The bounds of a region's parts, or of those whose set of regions, within the examined ones, is the one to match.
OSStatus RectLayout(const LayoutRequest& inRequest, LayoutRegion inRegion, DwRect* outBounds);
OSStatus RectLayoutExactParts(
    const LayoutRequest& inRequest, UInt32 inPartsToExamine, UInt32 inPartsToMatch, DwRect* outBounds);

/// The set of the regions that have a part under the point.
OSStatus HitLayout(const LayoutRequest& inRequest, DwPoint inPoint, UInt32* outRegionSet);

OSStatus GetLabelBaselineOffset(
    ThemeLayoutRef inLayout, LayoutRegion inRegion, LayoutAttributes inAttributes, Boolean* outFound, float* outOffset);

/// The frame that animated parts show, or none.
void SetComputedPixMapIndex(std::optional<SInt16> inIndex);
std::optional<SInt16> GetComputedPixMapIndex();

}

/// Forgets the last resolution.
void ReleaseLayoutGlobals();

/// Writes the stencils that a region is made of to standard error.
void DebugPrintStencilList(UInt32 inCount, const SkStencil* inStencils);
