// An offscreen copy of a port made when memory runs out: the caller gets memFullErr and no offscreen, or a whole one.
// A draw inside another, which needs no region of its own, draws however short memory is.

#include "Appearance/Ports/DeviceLooper.h"
#include "Appearance/Ports/ThemeOffscreen.h"
#include "Foundation/FailingAllocations.h"
#include "Support/PortFixture.h"

#include <Platform/SketchaDevices.h>

#include <gtest/gtest.h>

namespace {

// Upper limit handed to the sweep on how many allocations a run may be allowed.
constexpr std::size_t kMostAllowed = 100;

}

TEST(ThemeOffscreenMemoryTest, AnOffscreenThatMemoryCutsShortIsNotMade)
{
    FailingAllocations::LoadTheUnwinder();
    const PortTest::World world(40, 40);
    constexpr Rect kArea { 10, 10, 30, 30 };
    int unrelated = 0;
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            "making an offscreen", kMostAllowed,
            [&](FailingRun& inRun) {
                // Starts as a non-null address that is never followed, so the null check after a
                // failure shows that the call itself cleared the output rather than leaving it
                // alone.
                auto offscreen = reinterpret_cast<ThemeOffscreenRef>(&unrelated);
                const OSStatus status =
                    inRun.During([&] { return NewThemeOffscreen(&offscreen, world.port, kArea, false); });
                if (status != noErr) {
                    EXPECT_EQ(status, memFullErr) << inRun.Allowed();
                    EXPECT_EQ(offscreen, nullptr) << inRun.Allowed();
                    return;
                }
                ASSERT_NE(offscreen, nullptr);
                // A success status is not taken as proof: the offscreen must also hold its 32-bit
                // world for the main device, so one that was only partly built fails here.
                EXPECT_NE(offscreen->FindOffscreenWorld(GetMainDevice(), 32), nullptr) << inRun.Allowed();
                EXPECT_EQ(DisposeThemeOffscreen(&offscreen), noErr);
            },
            failures);
    }
}

TEST(ThemeOffscreenMemoryTest, ADrawInsideADrawRunsWithoutMemoryForARegion)
{
    DeviceLooper::Reset();
    const PortTest::World world(40, 40);
    constexpr Rect kArea { 5, 5, 30, 30 };
    int outer = 0;
    int inner = 0;
    DeviceLooper::Draw(kArea, [&](const DeviceLooper::Pass&) {
        ++outer;
        // No allocation is allowed from here on, so the inner draw over the same area must manage
        // without any.
        FailingAllocations::During(0, [&] {
            DeviceLooper::Draw(kArea, [&](const DeviceLooper::Pass&) { ++inner; });
            return noErr;
        });
    });
    // Without this check, an outer draw that never ran its body would pass below as 0 == 0. With
    // two outer passes, inner must also be 2: one inner pass for each outer one.
    ASSERT_GT(outer, 0);
    EXPECT_EQ(inner, outer);
}
