// Aligning, transforming and drawing icons.
#include "Sketcha/Icons/Plotting.h"

#include "Sketcha/Port.h"

#include <cmath>

namespace Sketcha {

namespace {

// Turns a decoded icon image into drawing in a context or a port, and into the area used for hit
// tests. PlotInContext does the real work: it recolours a copy of the pixels, aligns the rectangle
// and draws. PlotInPort and IconArea go through it as well, by way of RenderAtSize, so what is hit
// lines up with what is seen. That detour renders at the origin, and the callers put the result
// back at the rectangle's place.
constexpr int kLargestSide = 4096;
// Pixels below a quarter of full opacity count as empty, so a soft edge neither shifts the
// alignment nor takes hits.
constexpr UInt32 kFaintestCover = kFull / 4;
constexpr UInt32 kDisabledOpacity = kFull / 2;
constexpr UInt32 kShadowOpacity = kFull / 2;
constexpr Pixel kSelectedTint = GrayPixel(kFull / 2);
constexpr Pixel kOpenTint = GrayPixel(kFull * 3 / 4);
constexpr int kStateBits = kTransformOpen;
constexpr int kAlignmentBitsPerAxis = 2;
constexpr int kAlignmentAxisMask = kAlignBottom;

Area CoveredArea(const Image& inImage)
{
    return Area::Where(
        inImage.Bounds(), [&](int inX, int inY) { return Alpha(inImage.At(inX, inY)) >= kFaintestCover; });
}

/// How far to move what has these gaps before and after it along one axis.
float ShiftFor(int inAlignment, float inGapBefore, float inGapAfter)
{
    // One set of cases serves both axes, as the horizontal codes are the vertical ones moved up
    // two bits. Shifts are cut to whole units: gaps of 2 before and 7 after give a centring shift
    // of 2, not 2.5.
    switch (inAlignment & kAlignmentAxisMask) {
    case kAlignVerticalCenter: return std::trunc((inGapAfter - inGapBefore) / 2);
    case kAlignTop: return -std::trunc(inGapBefore);
    case kAlignBottom: return std::trunc(inGapAfter);
    default: return 0;
    }
}

DwRect Aligned(DwRect inRect, const Image& inImage, IconAlignmentType inAlign)
{
    // An image with no covered pixel has no edges to align, so the rectangle stays as it is.
    const PixelBox shown = inAlign != kAlignNone ? CoveredArea(inImage).Bounds() : PixelBox {};
    if (shown.IsEmpty())
        return inRect;
    // Gaps are counted in image pixels but the shift is in units of the rectangle: 32 pixels drawn
    // 64 wide turn a gap of 3 into 6.
    const float scaleX = inRect.size.width / inImage.width;
    const float scaleY = inRect.size.height / inImage.height;
    const float right =
        ShiftFor(inAlign >> kAlignmentBitsPerAxis, shown.left * scaleX, (inImage.width - shown.right) * scaleX);
    const float down = ShiftFor(inAlign, shown.top * scaleY, (inImage.height - shown.bottom) * scaleY);
    // Image rows count downward and the context's y goes upward, hence the minus.
    return DwRectOffset(inRect, right, -down);
}

Pixel Transformed(Pixel inPixel, const IconLook& inLook)
{
    const auto tint = [&inPixel](Pixel inTint) { inPixel = Mix(0, inPixel, inTint); };
    // The states are values that share bits, so they are compared whole, while selected and shadow
    // are flags of their own.
    const int state = inLook.transform & kStateBits;
    // A black label counts as no label.
    if (inLook.labelColor != nullptr && ToPixel(*inLook.labelColor) != kBlack)
        tint(ToPixel(*inLook.labelColor));
    if (inLook.transform & kTransformSelected)
        tint(kSelectedTint);
    if (inLook.transform & kTransformShadow)
        tint(Fade(kBlack, kShadowOpacity));
    if (state == kTransformOpen)
        tint(kOpenTint);
    return state == kTransformDisabled || state == kTransformOffline ? Fade(inPixel, kDisabledOpacity) : inPixel;
}

Image RenderAtSize(const PixelBox& inBox, const Image& inImage, const IconLook& inLook)
{
    // Bounds the memory that a huge rectangle could ask for. PlotInPort reports the empty result
    // as paramErr.
    if (std::max(inBox.Width(), inBox.Height()) > kLargestSide)
        return {};
    const DwRect rect = DwRectMake(0, 0, inBox.Width(), inBox.Height());
    return Image::Render(inBox.Width(), inBox.Height(),
        [&](DwContextRef inContext) { PlotInContext(inContext, &rect, inImage, inLook); });
}

}

OSErr PlotInContext(DwContextRef inContext, const DwRect* inRect, const Image& inImage, const IconLook& inLook)
{
    if (inContext == nullptr || inRect == nullptr)
        return paramErr;
    if (inImage.IsEmpty())
        return noMaskFoundErr;
    Image image = inImage;
    if (inLook.transform != kTransformNone || inLook.labelColor != nullptr) {
        for (Pixel& pixel : image.pixels)
            pixel = Transformed(pixel, inLook);
    }
    // Alignment measures the untouched image. A pixel at 40% opacity would fall to 20% when
    // disabled, below the cover limit, and the icon would jump.
    image.Draw(inContext, Aligned(DwRectStandardize(*inRect), inImage, inLook.align));
    return noErr;
}

OSErr PlotInPort(const Rect* inRect, const Image& inImage, const IconLook& inLook)
{
    if (inRect == nullptr)
        return paramErr;
    if (inImage.IsEmpty())
        return noMaskFoundErr;
    const Ink ink {
        .transfer = { kModeOver }, .image = RenderAtSize(ToBox(inRect), inImage, inLook), .place = ToBox(inRect)
    };
    // A rectangle without area is a success that draws nothing; any other empty rendering is an
    // error.
    if (ink.image.IsEmpty())
        return ink.place.IsEmpty() ? noErr : paramErr;
    Port::Current().Draw(ink.place, ink);
    return noErr;
}

Area IconArea(const Rect* inRect, const Image& inImage, IconAlignmentType inAlign)
{
    const PixelBox box = ToBox(inRect);
    return CoveredArea(RenderAtSize(box, inImage, { inAlign })).Offset(box.left, box.top);
}

}
