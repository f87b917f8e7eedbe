// Offscreen worlds, the port and clip guards and the render context, on offscreen ports.

#include "DataBrowser/Core/RenderContext.h"

#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Geometry/WindowRects.h"

#include <Platform/SketchaContexts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <utility>

namespace {

// 40 by 40 with its origin at (0, 0), so coordinates serve directly as pixel indexes in Pixel().
constexpr Rect kPortBounds { 0, 0, 40, 40 };

// Each test draws in a fresh 32-bit offscreen port that is already current, so the guards can be
// checked without a window.
class RenderContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(NewGWorld(&fPort, 32, &kPortBounds, nullptr, nullptr, 0), noErr);
        // The old port and device have to be read before the next line replaces them.
        GetGWorld(&fOldPort, &fOldDevice);
        SetGWorld(fPort, nullptr);
    }
    void TearDown() override
    {
        // The old port comes back first, so that the one disposed next is no longer current.
        SetGWorld(fOldPort, fOldDevice);
        DisposeGWorld(fPort);
    }
    // Takes h before v, the reverse of Point. It skips inV rows of the port's row bytes, then inH
    // pixels of 4 bytes: for (5, 5), five rows and 20 bytes. Nothing checks the range, so both
    // must lie between 0 and 39.
    UInt32 Pixel(SInt16 inH, SInt16 inV) const
    {
        const PixMapHandle pixels = GetGWorldPixMap(fPort);
        const char* row = GetPixBaseAddr(pixels) + static_cast<size_t>(inV) * GetPixRowBytes(pixels);
        UInt32 pixel = 0;
        // Copies the bytes out rather than reading through a cast pointer, which would break the
        // aliasing and alignment rules.
        std::memcpy(&pixel, row + static_cast<size_t>(inH) * sizeof(pixel), sizeof(pixel));
        return pixel;
    }
    // Returns the bounding box of the port's clip, so two clips of different shape but equal
    // bounds look the same here.
    Rect Clip() const
    {
        const OwnedRegion clip;
        GetPortClipRegion(fPort, clip);
        return BoundsOf(clip.Get());
    }

    GWorldPtr fPort = nullptr;
    CGrafPtr fOldPort = nullptr;
    GDHandle fOldDevice = nullptr;
};

} // namespace

TEST_F(RenderContextTest, AnOffscreenCopiedBackShowsItsDrawingInPlace)
{
    const UInt32 untouched = Pixel(5, 5);
    {
        const TOffscreenGWorld offscreen(Rect { 10, 10, 30, 30 }, true);
        CGrafPtr current = nullptr;
        GDHandle device = nullptr;
        GetGWorld(&current, &device);
        // The world is current from its construction on, without a call to set it.
        EXPECT_EQ(current, static_cast<CGrafPtr>(offscreen));
        ForeColor(blackColor);
        // The world keeps the port's coordinates. This fills its upper left quarter: (15, 15) is
        // painted, (25, 25) is erased but not painted, and (5, 5) lies outside the world.
        const Rect painted { 10, 10, 20, 20 };
        PaintRect(&painted);
        EXPECT_EQ(Pixel(15, 15), untouched) << "nothing reaches the port before the copy";
    }
    // The block's end has destroyed the world, which is what copied it back and restored the port.
    CGrafPtr current = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&current, &device);
    EXPECT_EQ(current, fPort);
    EXPECT_NE(Pixel(15, 15), Pixel(25, 25)) << "painted and erased differ";
    EXPECT_NE(Pixel(25, 25), untouched) << "the erased part is copied too";
    EXPECT_EQ(Pixel(5, 5), untouched) << "nothing outside the bounds";
}

TEST_F(RenderContextTest, AnOffscreenOverNothingMakesNoWorldAndLeavesThePort)
{
    {
        // Top and bottom are both 10, so the area is 20 wide but has no height.
        TOffscreenGWorld offscreen(Rect { 10, 10, 10, 30 }, true);
        EXPECT_EQ(static_cast<CGrafPtr>(offscreen), nullptr);
        // Both calls have to do nothing when there is no world, so a caller need not test for one
        // first.
        offscreen.CopyBack();
        offscreen.ClearAlpha();
    }
    CGrafPtr current = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&current, &device);
    EXPECT_EQ(current, fPort);
}

TEST_F(RenderContextTest, ClipGuardsNarrowForTheirScopeOnly)
{
    const Rect whole = Clip();
    {
        // The cast picks the rectangle form, since a bare nullptr would suit the region form as
        // well. No rectangle means no narrowing, not an empty clip.
        const TClipRegionIntersector none(fPort, static_cast<const Rect*>(nullptr));
        EXPECT_EQ(Clip(), whole);
    }
    {
        const Rect inside { 5, 5, 15, 15 };
        const TClipRegionIntersector narrowed(fPort, &inside);
        EXPECT_EQ(Clip(), inside);
        const Rect outside { 100, 100, 120, 120 };
        // Nested guards intersect with the clip already in force. This rectangle shares nothing
        // with the first, so the clip becomes empty. The guards end in reverse order: this one
        // puts back the narrowed clip, then the other puts back the whole.
        const TClipRegionIntersector emptied(fPort, &outside);
        const OwnedRegion clip;
        GetPortClipRegion(fPort, clip);
        EXPECT_TRUE(EmptyRgn(clip));
    }
    EXPECT_EQ(Clip(), whole);
    {
        const OwnedRegion replacement(Rect { 1, 2, 3, 4 });
        // Unlike the intersector, this replaces the clip outright until the scope ends.
        const TClipRegionSetter set(fPort, replacement);
        EXPECT_EQ(Clip(), (Rect { 1, 2, 3, 4 }));
    }
    EXPECT_EQ(Clip(), whole);
}

TEST_F(RenderContextTest, AClipGuardWithoutAPortLeavesTheContextAlone)
{
    DwContextRef context = nullptr;
    ASSERT_EQ(BeginDwSContextForPort(fPort, &context), noErr);
    const DwRect whole = DwContextGetClipBoundingBox(context);
    const Rect portClip = Clip();
    const Rect narrow { 5, 5, 10, 10 };
    const OwnedRegion narrowRegion(narrow);
    // Each guard is wrapped in a function and dies when that function returns, so the comparison
    // in the loop reads the context after the guard's destructor has run.
    const std::pair<const char*, std::function<void()>> guards[] = {
        { "a rectangle", [&] { const TClipRegionIntersector clip(nullptr, &narrow, context); } },
        { "a region", [&] { const TClipRegionIntersector clip(nullptr, narrowRegion.Get(), context); } },
    };
    for (const auto& [name, guard] : guards) {
        guard();
        EXPECT_TRUE(DwRectEqualToRect(DwContextGetClipBoundingBox(context), whole)) << name;
    }
    EXPECT_EQ(Clip(), portClip);
    DwContextRelease(context);
}

TEST_F(RenderContextTest, ClearingAnOffscreenZeroesEveryRowEvenOfAWideOne)
{
    constexpr SInt16 kRows = 4;
    // At 32 bits, 4200 pixels take 16800 bytes a row. A row bytes value whose top two bits are
    // flags can count to 16383, so a width read from it without care would come out wrong.
    constexpr SInt16 kWiderThanAFlaggedRowBytesValueHolds = 4200;
    const TOffscreenGWorld offscreen(Rect { 0, 0, kRows, kWiderThanAFlaggedRowBytesValueHolds }, false, 32);
    ASSERT_NE(static_cast<CGrafPtr>(offscreen), nullptr);
    offscreen.ClearAlpha();
    const PixMapHandle pixels = GetGWorldPixMap(offscreen);
    // Spans the full row bytes of the four rows, so padding at the end of a row has to be zero
    // too.
    const std::span bytes(
        reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels)), static_cast<size_t>(GetPixRowBytes(pixels)) * kRows);
    EXPECT_EQ(std::ranges::count(bytes, 0), std::ssize(bytes)) << "erased white, all cleared";
}

TEST_F(RenderContextTest, RegionGuardsPutTheContentsBack)
{
    const OwnedRegion region(Rect { 0, 0, 10, 10 });
    {
        // Saves what the region holds, not the handle: the same region is emptied inside the block
        // and has its old bounds again after it.
        const TRegionSaver saved(region);
        SetEmptyRgn(region);
    }
    EXPECT_EQ(BoundsOf(region.Get()), (Rect { 0, 0, 10, 10 }));
    const TRegion copy(region.Get());
    EXPECT_EQ(GetRegionBoundsHack(copy), (Rect { 0, 0, 10, 10 }));
    // A null handle gives an empty region rather than an error.
    const TRegion none(static_cast<RgnHandle>(nullptr));
    EXPECT_TRUE(EmptyRgn(none));
}

TEST_F(RenderContextTest, AnEmptyUpdateAreaLimitsNothing)
{
    const Rect whole = Clip();
    {
        const TDeviceRenderer::Context all(false, nullptr, Rect {}, fPort);
        // With an empty update area the test answers true even for a rectangle far from the
        // origin: empty stands for no limit, not for nothing to draw.
        EXPECT_TRUE(all.RectInUpdateRgn(Rect { 30, 30, 35, 35 }));
        EXPECT_NE(all.dwsContext(), nullptr) << "a context is made for the port";
        EXPECT_EQ(Clip(), whole);
    }

    const TDeviceRenderer::Context part(false, nullptr, Rect { 0, 0, 10, 10 }, fPort);
    // Overlap is enough: this rectangle shares only the square from 5 to 10 with the update area
    // and reaches beyond it.
    EXPECT_TRUE(part.RectInUpdateRgn(Rect { 5, 5, 20, 20 }));
    EXPECT_FALSE(part.RectInUpdateRgn(Rect { 30, 30, 35, 35 }));
    EXPECT_EQ(Clip(), (Rect { 0, 0, 10, 10 })) << "the clip is narrowed while the context lives";
}

TEST_F(RenderContextTest, PixelsLockedBeforeStayLocked)
{
    const PixMapHandle pixels = GetGWorldPixMap(fPort);
    {
        const LockThePixels locked(pixels);
        EXPECT_NE(GetPixelsState(pixels) & pixelsLocked, 0u);
    }
    // The guard is gone by now and the bit is still set, so its end does not unlock the pixels.
    EXPECT_NE(GetPixelsState(pixels) & pixelsLocked, 0u) << "the pixels never move";
}
