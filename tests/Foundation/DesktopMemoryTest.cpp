// The desktop region when memory runs short while it is rebuilt: it stays as it was, and is rebuilt once memory is
// back.

#include "Foundation/FailingAllocations.h"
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
