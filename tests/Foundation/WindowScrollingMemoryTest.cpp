// Scrolling a window's pixels while memory runs short: the pixels move and the uncovered strip is given, or the call
// answers the failure.

#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <tuple>

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than a scroll asks for.
constexpr std::size_t kMostAllowed = 200;
constexpr Rect kContent { 200, 300, 500, 700 };
constexpr Rect kArea { 0, 0, 100, 100 }, kMark { 40, 10, 100, 20 };
constexpr SInt16 kDistance = 25;

bool IsBlackAt(SInt16 inH, SInt16 inV)
{
    RGBColor color {};
    GetCPixel(inH, inV, &color);
    return color.red == 0;
}

Rect BoundsOf(RgnHandle inRegion)
{
    Rect bounds {};
    return *GetRegionBounds(inRegion, &bounds);
}

}

TEST(WindowScrollingMemoryTest, AScrollMovesThePixelsAndGivesTheStripOrAnswersTheFailure)
{
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kContent, &window), noErr);
    ShowWindow(window);
    SetPortWindowPort(window);
    const RgnHandle uncovered = NewRgn();

    SweepFailingAllocations("Scrolling a window", kMostAllowed, [&](FailingRun& ioRun) {
        Rect port {};
        GetPortBounds(GetWindowPort(window), &port);
        EraseRect(&port);
        PaintRect(&kMark);
        ValidWindowRect(window, &port);
        SetEmptyRgn(uncovered);

        const OSStatus status = ioRun.During(
            [&] { return ScrollWindowRect(window, &kArea, 0, kDistance, kScrollWindowNoOptions, uncovered); });
        if (status != noErr)
            return;
        EXPECT_FALSE(IsBlackAt(15, 50)) << ioRun.Allowed();
        EXPECT_TRUE(IsBlackAt(15, 70)) << ioRun.Allowed();
        const Rect strip = BoundsOf(uncovered);
        EXPECT_EQ(std::tie(strip.top, strip.left, strip.bottom, strip.right), std::make_tuple(0, 0, kDistance, 100))
            << ioRun.Allowed();
    });
    DisposeRgn(uncovered);
    DisposeWindow(window);
}
