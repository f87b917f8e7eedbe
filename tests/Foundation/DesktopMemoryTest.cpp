// The desktop region when memory runs short while it is rebuilt: it stays as it was, and is rebuilt once memory is
// back. The screen that memory was too short to measure is measured again, and one made while memory ran short still
// follows the display.

#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Source/WindowPorts.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than a rebuild of the desktop asks for.
constexpr std::size_t kMostAllowed = 50;

}

TEST(DesktopMemoryTest, ADesktopThatCannotBeRebuiltStaysAsItWas)
{
    const OwnedRegion before = OwnedRegion::CopyOf(GetGrayRgn());
    SweepFailingAllocations("Rebuilding the desktop", kMostAllowed, [&](FailingRun& ioRun) {
        ioRun.During([] { BuildGrayRgn(); });
        if (ioRun.Refused()) {
            EXPECT_TRUE(EqualRgn(before, GetGrayRgn())) << ioRun.Allowed();
        }
        CopyRgn(before, GetGrayRgn());
    });
}

TEST(DesktopMemoryTest, AScreenFirstMeasuredWhileMemoryRanOutIsMeasuredAgain)
{
    // The screen is measured at its first use in a process, which starts the window server.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "Measuring the screen", kMostAllowed,
        [](FailingRun& ioRun) {
            ioRun.During(GetMainDevice);
            const GDHandle device = GetMainDevice();
            ASSERT_NE(device, nullptr) << ioRun.Allowed();
            EXPECT_FALSE(EmptyRect(&(**device).gdRect)) << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST(DesktopMemoryTest, AScreenFirstMadeWhileMemoryRanOutFollowsTheDisplay)
{
    // The screen is made at its first use in a process.
    if (RanInFreshProcess())
        return;
    constexpr int kWiderBy = 64;
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("Making the screen", kMostAllowed, [](FailingRun& ioRun) { ioRun.During(GetMainDevice); });
    const GDHandle device = GetMainDevice();
    ASSERT_NE(device, nullptr);
    const int width = (**device).gdRect.right - (**device).gdRect.left;
    const DwSize display = DwDisplayBounds(DwMainDisplayID()).size;
    Desk desk;
    desk.ResizeScreen(int(display.width) + kWiderBy, int(display.height)).Wait(1).Run();
    EXPECT_GT((**device).gdRect.right - (**device).gdRect.left, width);
}
