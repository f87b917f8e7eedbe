// The shared offscreen buffer: sized by its requests, shrunk to their average, and left where it was entered.

#include "Dozazirudu/Display/OffScreen.h"

#include <gtest/gtest.h>

#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>

namespace {

// The test's own port is made current so that a test can tell whether the buffer put it back. The
// earlier port is saved first, and it is current again before the test's port is disposed of.
struct OffScreenFixture : ::testing::Test {
    void SetUp() override
    {
        fPort = CreateNewPort();
        GetPort(&fSaved);
        SetPort(fPort);
        fBuffer.IOffScreen(true);
    }
    void TearDown() override
    {
        fBuffer.Free();
        SetPort(fSaved);
        DisposePort(fPort);
    }
    // The rectangle starts at 10, 10, so the buffer's size has to come from the differences of its
    // sides, not from its right and bottom.
    void Use(SInt16 inWidth, SInt16 inHeight)
    {
        ASSERT_TRUE(
            fBuffer.BeginOffScreen({ 10, 10, static_cast<SInt16>(10 + inHeight), static_cast<SInt16>(10 + inWidth) }));
        fBuffer.EndOffScreen(true);
    }

    COffScreen fBuffer;
    CGrafPtr fPort = nullptr;
    GrafPtr fSaved = nullptr;
};

}

TEST_F(OffScreenFixture, ALargerRequestRebuildsTheBufferAtItsSize)
{
    Use(120, 30);
    EXPECT_EQ(fBuffer.GetWidth(), 120);
    EXPECT_EQ(fBuffer.GetHeight(), 30);
    // The width would fit but the height does not. The new buffer takes exactly this request's
    // size, 80 x 50, and not the larger of each side, 120 x 50.
    Use(80, 50);
    EXPECT_EQ(fBuffer.GetWidth(), 80);
    EXPECT_EQ(fBuffer.GetHeight(), 50);
    EXPECT_FALSE(fBuffer.IsLocked());
}

TEST_F(OffScreenFixture, ThirtyFittingRequestsShrinkItToTheirAverage)
{
    const struct {
        // Each side shrinks to the average, but never below the request being served: a last width
        // of 90 gives 100, while 300 stays 300 although the average is 100.
        SInt16 lastWidth, lastHeight, width, height;
    } cases[] = {
        { 90, 15, 100, 20 },
        { 300, 15, 300, 20 },
    };
    for (const auto& c : cases) {
        // This request does not fit, so it rebuilds the buffer. It is not counted among the
        // thirty: the width is still 600 after the next twenty-nine.
        Use(600, 40);
        // Twenty-nine requests and the last one average 100 x 20.
        const SInt32 restWidth = 100 * 30 - c.lastWidth, restHeight = 20 * 30 - c.lastHeight;
        // The remainder is spread one pixel at a time so that the sum is exact. In the first case
        // 2910 is ten widths of 101 and nineteen of 100, and 585 is five heights of 21 and
        // twenty-four of 20.
        for (int request = 0; request < 29; ++request)
            Use(static_cast<SInt16>(restWidth / 29 + (request < restWidth % 29 ? 1 : 0)),
                static_cast<SInt16>(restHeight / 29 + (request < restHeight % 29 ? 1 : 0)));
        EXPECT_EQ(fBuffer.GetWidth(), 600);
        Use(c.lastWidth, c.lastHeight);
        EXPECT_EQ(fBuffer.GetWidth(), c.width) << c.lastWidth;
        EXPECT_EQ(fBuffer.GetHeight(), c.height) << c.lastWidth;
    }
}

TEST_F(OffScreenFixture, LeavingWithoutACopyRestoresThePortAndKeepsThePixelsLocked)
{
    ASSERT_TRUE(fBuffer.BeginOffScreen({ 0, 0, 20, 40 }));
    GrafPtr current = nullptr;
    GetPort(&current);
    EXPECT_NE(current, fPort);
    fBuffer.EndOffScreen(false);
    GetPort(&current);
    EXPECT_EQ(current, fPort);
    EXPECT_TRUE(fBuffer.IsLocked());

    // With the buffer turned off, BeginOffScreen returns false, and no EndOffScreen follows it.
    fBuffer.UseOffscreen(false);
    EXPECT_FALSE(fBuffer.BeginOffScreen({ 0, 0, 20, 40 }));
}

TEST_F(OffScreenFixture, AStartThatComesAgainLetsGoOfTheWorldMadeBefore)
{
    ASSERT_TRUE(fBuffer.BeginOffScreen({ 0, 0, 30, 40 }));
    CGrafPtr world = nullptr;
    GDHandle device = nullptr;
    // The buffer's world is the current one between Begin and End, which is how the test gets hold
    // of it.
    GetGWorld(&world, &device);
    fBuffer.EndOffScreen(true);
    ASSERT_TRUE(IsValidPort(world));
    // There is no Free before this second start, so the start itself has to dispose of the old
    // world. The width of 0 shows that the next request must build one.
    fBuffer.IOffScreen(true);
    EXPECT_FALSE(IsValidPort(world));
    EXPECT_EQ(fBuffer.GetWidth(), 0);
    Use(20, 10);
    EXPECT_EQ(fBuffer.GetWidth(), 20) << "the next request makes a world again";
}

TEST_F(OffScreenFixture, ItsPixelsMayBePurgedOnlyBetweenUses)
{
    ASSERT_TRUE(fBuffer.BeginOffScreen({ 0, 0, 30, 40 }));
    CGrafPtr world = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&world, &device);
    // The handle is kept so that the later use can be shown to have the same pixels, and not a
    // rebuilt world.
    const PixMapHandle pixels = GetGWorldPixMap(world);
    EXPECT_EQ(GetPixelsState(pixels) & pixelsPurgeable, 0u);
    fBuffer.EndOffScreen(true);
    EXPECT_NE(GetPixelsState(pixels) & pixelsPurgeable, 0u);

    // The next use that fits takes the same world back, marked to stay.
    ASSERT_TRUE(fBuffer.BeginOffScreen({ 0, 0, 20, 30 }));
    GetGWorld(&world, &device);
    EXPECT_EQ(GetGWorldPixMap(world), pixels);
    EXPECT_EQ(GetPixelsState(pixels) & pixelsPurgeable, 0u);
    fBuffer.EndOffScreen(false);
}
