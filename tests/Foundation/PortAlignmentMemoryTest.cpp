// Moving a port's origin when memory runs out: the origin moves, and the clip covers the same pixels or stays as it
// was.

#include "Appearance/Ports/PortAlignment.h"
#include "Foundation/FailingAllocations.h"
#include "Support/PortFixture.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/SketchaPorts.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using PortTest::Same;

namespace {

constexpr std::size_t kMostAllowed = 50;
constexpr Rect kClip { 10, 10, 50, 50 };
// The two distances differ, so a mix-up of the axes shows. The clip spans 10 to 50 both ways: the
// axis shifted by 5 ends at 5 to 45, the one shifted by 7 at 3 to 43.
constexpr Point kShift { 5, 7 };
constexpr Rect kShiftedClip =
    MakeRect(kClip.left - kShift.h, kClip.top - kShift.v, kClip.right - kShift.h, kClip.bottom - kShift.v);

// Called once allocations work again, as it needs a region of its own to copy the clip into.
Rect ClipBounds()
{
    const OwnedRegion clip;
    GetClip(clip);
    return BoundsOf(clip);
}

}

TEST(PortAlignmentMemoryTest, AnOriginMovedWithoutMemoryLeavesTheClipAsItWasOrShiftedWithTheOrigin)
{
    FailingAllocations::LoadTheUnwinder();
    const PortTest::World world(200, 200);
    // Each call is set up for the same shift, so one pair of accepted clips serves all three.
    const std::pair<const char*, std::function<void()>> calls[] = {
        { "SetupPortOrigin", [&] { SetupPortOrigin(world.port, kShift); } },
        { "RestorePortOrigin", [&] { RestorePortOrigin(world.port, MakePoint(-kShift.h, -kShift.v)); } },
        { "AlignPortToRect",
            [&] {
                // Built anew for each call, because it is handed over by pointer.
                Rect rect = MakeRect(kShift.h, kShift.v, 100, 100);
                AlignPortToRect(world.port, 0, &rect);
            } },
    };
    for (const auto& [name, call] : calls) {
        for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
            SweepFailingAllocations(
                name, kMostAllowed,
                [&](FailingRun& inRun) {
                    // An earlier run may have moved both origin and clip, so each run puts them
                    // back while memory is still available.
                    SetOrigin(0, 0);
                    ClipRect(&kClip);
                    inRun.During(call);
                    const Rect clip = ClipBounds();
                    // A clip moved on one axis only, or emptied, matches neither rectangle.
                    EXPECT_TRUE(Same(clip, kClip) || Same(clip, kShiftedClip))
                        << name << " " << inRun.Allowed() << ": " << clip.top << " " << clip.left << " " << clip.bottom
                        << " " << clip.right;
                },
                failures);
        }
    }
}
