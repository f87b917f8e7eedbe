// The transfer modes, and the loop that applies them.
#include "Sketcha/Ink.h"

namespace Sketcha {

namespace {

// Combines source pixels with destination pixels according to a transfer mode. Ink::Paint clips
// the area, walks its boxes row by row and hands each row to PaintRow, which fills or copies whole
// rows where the result can't depend on the destination and otherwise calls Transfer::Apply for
// each pixel. Apply tests the modes in a fixed order, since its Boolean branch takes everything
// below kSkModeBlend that the earlier tests left.
constexpr SInt16 kVerbBits = srcBic;
// A mode splits into this bit and the verb: notSrcOr is 5, so its 4 inverts the source and its
// remaining 1 is srcOr.
constexpr SInt16 kInvertSourceBit = notSrcCopy;

/// How much of the ink a source pixel lets through: all where it is black, none where it is white.
Pixel Darkness(Pixel inSource)
{
    // Works per channel: red lets no red through but all of the green and blue. The alpha takes
    // the largest of the three, so that it is zero only for white.
    const Pixel channels = ~inSource & kColorBits;
    return channels | MakePixel(0, 0, 0, std::max({ Red(channels), Green(channels), Blue(channels) }));
}

Pixel ApplyBoolean(const Transfer& inTransfer, Pixel inSource, Pixel inDest)
{
    const Pixel darkness = Darkness(inTransfer.mode & kInvertSourceBit ? ~inSource : inSource);
    switch (inTransfer.mode & kVerbBits) {
    case srcOr: return darkness == 0 ? inDest : Mix(inDest, inTransfer.fore, darkness);
    // Masking off the alpha leaves the destination's alpha as it was. Applying the same source
    // twice restores the destination.
    case srcXor: return inDest ^ (darkness & kColorBits);
    case srcBic: return Mix(inDest, inTransfer.back, darkness);
    default: return Mix(inTransfer.back, inTransfer.fore, darkness);
    }
}

// The limit is a ceiling for AddPin and a floor for SubPin: 200 + 100 with a limit of 220 gives
// 220, and 50 - 80 with a limit of 20 gives 20. The other modes ignore it.
int ApplyArithmetic(SInt16 inMode, int inSource, int inDest, int inLimit)
{
    switch (inMode) {
    case kSkModeAddPin: return std::min(inDest + inSource, inLimit);
    case kSkModeAddOver: return inDest + inSource;
    case kSkModeSubPin: return std::max(inDest - inSource, inLimit);
    case kSkModeSubOver: return inDest - inSource;
    case kSkModeMax: return std::max(inDest, inSource);
    default: return std::min(inDest, inSource);
    }
}

int Wrap(int inValue, int inPeriod)
{
    // The remainder of a negative number is negative in C++: -1 with a period of 8 gives -1, then
    // 7. Tiles thus continue to the left of and above their start.
    return (inValue % inPeriod + inPeriod) % inPeriod;
}

/// The column or row of the image that lands at a distance from the start of its place.
int Sample(int inDistance, int inImageExtent, int inPlaceExtent, bool inIsTiled)
{
    if (inIsTiled)
        return Wrap(inDistance, inImageExtent);
    // Samples at the middle of each destination pixel: 4 columns shrunk to 2 take columns 1 and 3.
    // The wider type keeps the products from overflowing.
    return static_cast<int>((2 * SInt64 { inDistance } + 1) * inImageExtent / (2 * SInt64 { inPlaceExtent }));
}

void PaintRow(const Ink& inInk, const Raster& inRaster, int inLeft, int inRight, int inY)
{
    const auto& [transfer, solid, image, place, isTiled] = inInk;
    Pixel* direct = inRaster.DirectAddress(inLeft, inY);
    const Pixel* sources =
        image.IsEmpty() ? nullptr : &image.At(0, Sample(inY - place.top, image.height, place.Height(), isTiled));

    if (direct != nullptr && sources == nullptr && transfer.IsCopy()) {
        // A copy ignores the destination, so one result serves the whole row.
        std::fill_n(direct, inRight - inLeft, transfer.Apply(solid, 0));
    } else if (direct != nullptr && transfer.IsPlainCopy() && !isTiled && image.width == place.Width()) {
        std::copy_n(sources + (inLeft - place.left), inRight - inLeft, direct);
    } else {
        for (int x = inLeft; x < inRight; ++x) {
            const Pixel source =
                sources != nullptr ? sources[Sample(x - place.left, image.width, place.Width(), isTiled)] : solid;
            inRaster.Set(x, inY, transfer.Apply(source, inRaster.Get(x, inY)));
        }
    }
}

}

Pixel Transfer::Apply(Pixel inSource, Pixel inDest) const
{
    if (IsPlainCopy())
        return inSource;
    if (mode == kModeOver)
        return EachChannel([](int inA, int inB) { return std::min<int>(inA + inB, kFull); }, inSource,
            Fade(inDest, kFull - Alpha(inSource)));
    if (mode < kSkModeBlend)
        return ApplyBoolean(*this, inSource, inDest);
    if (mode == kSkModeHilite) {
        // Sets the alpha bits before comparing, so that a pixel matches by its colour alone.
        // Highlighting swaps the two colours, and a second pass undoes it.
        const Pixel shown = inDest | kAlphaBits;
        if (!IsDark(inSource) || (shown != back && shown != hilite))
            return inDest;
        return shown == back ? hilite : back;
    }

    const Pixel source = Mix(back, fore, Darkness(inSource));
    if (mode == kSkModeTransparent)
        return source == back ? inDest : source;
    if (mode == kSkModeBlend)
        return Mix(inDest, source, op | kAlphaBits);
    const auto combine = [this](int inA, int inB, int inLimit) { return ApplyArithmetic(mode, inA, inB, inLimit); };
    return EachChannel(combine, source, inDest, op) | kAlphaBits;
}

void Ink::Paint(const Raster& inRaster, const Area& inArea) const
{
    const bool isPlaced = !image.IsEmpty() && !isTiled;
    // A scaled image must not be sampled outside its place, while tiles and solid colours may
    // cover the whole raster.
    const Area area = inArea & (isPlaced ? inRaster.bounds.Intersection(place) : inRaster.bounds);
    inRaster.WillDamage(area.Bounds());
    for (size_t i = 0; i < area.BoxCount(); ++i) {
        const PixelBox box = area.BoxAt(i);
        for (int y = box.top; y < box.bottom; ++y)
            PaintRow(*this, inRaster, box.left, box.right, y);
    }
    inRaster.Damage(area.Bounds());
}

}
