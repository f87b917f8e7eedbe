// Saving the port's drawing state when memory runs out: the caller gets a failure and no state to restore.

#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

namespace {

constexpr std::size_t kMostAllowed = 20;

}

TEST(ThemeDrawingStateMemoryTest, AStateThatCannotBeMadeLeavesTheOutputNull)
{
    FailingAllocations::LoadTheUnwinder();
    int unrelated = 0;
    SweepFailingAllocations("saving the drawing state", kMostAllowed, [&](FailingRun& inRun) {
        auto state = reinterpret_cast<ThemeDrawingState>(&unrelated);
        const OSStatus status = inRun.During([&] { return GetThemeDrawingState(&state); });
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr);
            EXPECT_EQ(state, nullptr);
            return;
        }
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(SetThemeDrawingState(state, true), noErr);
    });
}
