// Ports to draw in and read back: an offscreen world, and a port bound to a server window.
#pragma once

#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Platform.h>

#include <vector>

namespace PortTest {

constexpr UInt32 kBlack = 0x000000;
constexpr UInt32 kWhite = 0xFFFFFF;
constexpr UInt32 kRed = 0xFF0000;
constexpr UInt32 kBlue = 0x0000FF;

/// The colour of a pixel of the current port, as 0xRRGGBB.
inline UInt32 ColorAt(int inH, int inV)
{
    RGBColor color;
    GetCPixel(inH, inV, &color);
    return (color.red >> 8) << 16 | (color.green >> 8) << 8 | color.blue >> 8;
}

inline std::vector<UInt32> ColorsIn(const Rect& inRect)
{
    std::vector<UInt32> colors;
    for (int v = inRect.top; v < inRect.bottom; ++v) {
        for (int h = inRect.left; h < inRect.right; ++h)
            colors.push_back(ColorAt(h, v));
    }
    return colors;
}

/// The pixels of the current port that are not white.
inline OwnedRegion Marked()
{
    OwnedRegion marked;
    const Rect bounds = BoundsOf(GetSkGlobalsThePort());
    for (int v = bounds.top; v < bounds.bottom; ++v) {
        for (int h = bounds.left; h < bounds.right; ++h) {
            if (ColorAt(h, v) != kWhite)
                UnionRgn(marked, OwnedRegion(MakeRect(h, v, h + 1, v + 1)), marked);
        }
    }
    return marked;
}

inline void PaintWith(SInt32 inClassicColor, const Rect& inRect)
{
    ForeColor(inClassicColor);
    PaintRect(&inRect);
    ForeColor(blackColor);
}

inline bool Same(const Rect& inFirst, const Rect& inSecond)
{
    return EqualRect(&inFirst, &inSecond);
}

/// A white offscreen world, which is made current.
struct World {
    explicit World(int inWidth = 40, int inHeight = 40, SInt16 inDepth = 32)
        : bounds(MakeRect(0, 0, inWidth, inHeight))
    {
        NewGWorld(port.Out(), inDepth, &bounds, nullptr, nullptr, 0);
        Clear();
    }
    void Clear() const
    {
        SetGWorld(port, nullptr);
        EraseRect(&bounds);
    }
    const BitMap* Bits() const { return GetPortBitMapForCopyBits(port); }

    Rect bounds;
    Owned<GWorldPtr, DisposeGWorld> port;
};

/// A white window of 60 by 50 at (100, 200) on the screen, and a current port of 40 by 30 at (5, 15) in it.
struct WindowPort {
    WindowPort()
    {
        const DwRect frame = DwRectMake(0, 0, 60, 50);
        Owned<DwSRegionObj, DwSReleaseRegion> shape;
        DwSNewRegionWithRect(&frame, shape.Out());
        DwSNewWindowWithOpaqueShape(
            GetDwSConnectionID(), kDwSBufferedBackingType, 100, 200, shape, shape, 0, nullptr, 0, &window);
        DwSOrderWindow(GetDwSConnectionID(), window, kDwSOrderAbove, kDwSNullWindowID);
        SkBindPortToNativeWindow(port, window);
        EraseRect(&kWideOpenRect);
        SkFlushPortBuffer(port, nullptr);
        MovePortTo(5, 15);
        PortSize(40, 30);
        SetPortVisibleRegion(port, OwnedRegion(BoundsOf(port.Get())));
    }
    ~WindowPort() { DwSReleaseWindow(GetDwSConnectionID(), window); }

    DwSWindowID window = kDwSNullWindowID;
    Owned<CGrafPtr, DisposePort> port { CreateNewPort() };
};

}
