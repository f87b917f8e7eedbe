// A bitmap context whose pixels a test can read.
#pragma once

#include "Support/Ref.h"

#include <Platform/DwColor.h>
#include <Platform/DwContext.h>

#include <vector>

class Bitmap {
public:
    Bitmap(int inWidth, int inHeight)
        : fWidth(inWidth)
        , fHeight(inHeight)
        , fPixels(inWidth * inHeight)
        , fContext(Adopted(DwBitmapContextCreate(fPixels.data(), inWidth, inHeight, 8, inWidth * sizeof(UInt32),
              Adopted(DwColorSpaceCreateDisplayRGB()), kDwImageAlphaPremultipliedFirst)))
    {
    }
    Bitmap(const Bitmap&) = delete;

    operator DwContextRef() const { return fContext; }
    const std::vector<UInt32>& Pixels() const { return fPixels; }

    /// The premultiplied 0xAARRGGBB at a point of device space, where y grows upward.
    UInt32 At(int inX, int inY) const { return fPixels[(fHeight - 1 - inY) * fWidth + inX]; }
    int AlphaAt(int inX, int inY) const { return At(inX, inY) >> 24; }

    /// The box around all that is not transparent; the null rectangle when there is nothing.
    DwRect Inked() const
    {
        DwRect box = DwRectNull;
        for (int y = 0; y < fHeight; ++y) {
            for (int x = 0; x < fWidth; ++x) {
                if (At(x, y) != 0)
                    box = DwRectUnion(box, DwRectMake(x, y, 1, 1));
            }
        }
        return box;
    }

private:
    int fWidth;
    int fHeight;
    std::vector<UInt32> fPixels;
    Ref<DwContextRef> fContext;
};
