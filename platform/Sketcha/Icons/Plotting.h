// Putting an icon's image in a rectangle: aligned, transformed, and in a port or a context.
#pragma once

#include "Sketcha/Icons/Family.h"

namespace Sketcha {

struct IconLook {
    IconAlignmentType align = kAlignNone;
    IconTransformType transform = kTransformNone;
    const RGBColor* labelColor = nullptr;
};

inline DwSize SizeOf(const Rect* inRect)
{
    return ToDwRect(ToBox(inRect)).size;
}
inline DwSize SizeOf(const DwRect* inRect)
{
    return inRect != nullptr ? DwRectStandardize(*inRect).size : DwSizeZero;
}

/// These give noMaskFoundErr for an empty image.
OSErr PlotInContext(DwContextRef inContext, const DwRect* inRect, const Image& inImage, const IconLook& inLook);
OSErr PlotInPort(const Rect* inRect, const Image& inImage, const IconLook& inLook);
/// What the icon covers when it is plotted there.
Area IconArea(const Rect* inRect, const Image& inImage, IconAlignmentType inAlign);

}
