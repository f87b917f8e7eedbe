// The desktop region when memory runs short while it is rebuilt: it stays as it was, and is rebuilt once memory is
// back. The screen that memory was too short to measure is measured again.

#include "Foundation/FailingAllocations.h"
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
