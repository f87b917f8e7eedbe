// Whether windows may be collapsed when memory runs short while the system UI mode is read: a mode that cannot be
// read allows no collapsing.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than reading the mode asks for.
constexpr std::size_t kMostAllowed = 200;

}

TEST(WindowCollapsingMemoryTest, AModeThatCannotBeReadAllowsNoCollapsing)
{
    // Once the application hears of mode changes, the mode read first is kept and later reads need no memory.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    bool unread = false;
    SweepFailingAllocations("asking whether collapsing is allowed", kMostAllowed, [&](FailingRun& inRun) {
        SystemUIMode mode = kUIModeNormal;
        const OSStatus read =
            FailingAllocations::During(inRun.Allowed(), [&] { return _GetActiveSystemUIMode(&mode); });
        unread = unread || read != noErr;
        const Boolean allowed = inRun.During(_PxWindowIsCollapsingAllowed);
        EXPECT_EQ(allowed, read == noErr) << "read " << read << " after " << inRun.Allowed();
    });
    EXPECT_TRUE(unread);
}
