// What is put on pixels: a source and the way it is transferred. All drawing comes down to an area and an ink.
#pragma once

#include "Sketcha/Raster.h"

namespace Sketcha {

/// Sketcha's own mode for images with alpha: the source lies over the destination.
inline constexpr SInt16 kModeOver = 60;

struct Transfer {
    /// Whether the source simply replaces the destination.
    bool IsPlainCopy() const { return IsCopy() && fore == kBlack && back == kWhite; }
    bool IsCopy() const { return mode == srcCopy || mode == patCopy; }
    Pixel Apply(Pixel inSource, Pixel inDest) const;

    SInt16 mode = srcCopy;
    Pixel fore = kBlack; ///< What black in the source becomes.
    Pixel back = kWhite; ///< What white in the source becomes.
    Pixel op = kBlack;
    Pixel hilite = kBlack;
};

struct Ink {
    /// Paints the part of an area that lies in the raster.
    void Paint(const Raster& inRaster, const Area& inArea) const;

    Transfer transfer;
    Pixel solid = kBlack; ///< The source when there is no image.
    Image image;
    PixelBox place; ///< What the image is scaled to, or where one of its tiles starts.
    bool isTiled = false;
};

/// Copies pixels as CopyBits does, but lets a failure out, for the calls that answer whether the pixels were copied.
void CopyPixels(const BitMap* inSource, const BitMap* inDest, const Rect* inSourceRect, const Rect* inDestRect,
    SInt16 inMode, RgnHandle inMask);

}
