// Compatibility switches: withdrawn fixes, old applications and information-dictionary keys.

#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CompatibilityTest, AWithdrawnFixOrAnOldLinkTurnsTheWorkaroundOn)
{
    // The switches are read once per process.
    if (RanInFreshProcess())
        return;
    setenv("PLEXA_WITHDRAWN_FIXES", "2976268,3578200", true);
    setenv("PLEXA_LINKED_RELEASE", "3", true);
    EXPECT_EQ(CheckFixToWorkaroundState(KYSTR("2976268")), kApply);
    EXPECT_EQ(CheckFixToWorkaroundState(KYSTR("3375086")), kDontApply);
    EXPECT_TRUE(ShouldInitializeScrapFlavorSizeToZero());
    EXPECT_FALSE(ShouldMaskDuplicateScrapFlavorErr());
    EXPECT_TRUE(ShouldIgnoreMenuWindowsInGetWindowList());
    EXPECT_TRUE(ShouldFlushImmediately());
    EXPECT_TRUE(ShouldIgnoreMenuWindowsInGetFrontWindowOfClass());

    // Worked out once: a later change of the settings is not seen.
    unsetenv("PLEXA_WITHDRAWN_FIXES");
    unsetenv("PLEXA_LINKED_RELEASE");
    EXPECT_TRUE(ShouldInitializeScrapFlavorSizeToZero());
    EXPECT_TRUE(ShouldFlushImmediately());
}

TEST(CompatibilityTest, ANewlyLinkedApplicationGetsEveryFix)
{
    // The switches are read once per process.
    if (RanInFreshProcess())
        return;
    EXPECT_FALSE(ShouldFlushImmediately());
    EXPECT_FALSE(ShouldIgnoreMenuWindowsInGetFrontWindowOfClass());
    EXPECT_FALSE(ShouldProvideZepKesBehaviorForAddEventTypes());

    WorkaroundState state = kUninitialized;
    EXPECT_FALSE(GetWorkaroundStateFromKey(KYSTR("PxNoSuchKey"), &state));
    EXPECT_EQ(state, kDontApply);
    EXPECT_EQ(ShouldFlushWithKey(KYSTR("PxNoSuchKey")), kApply);
}
