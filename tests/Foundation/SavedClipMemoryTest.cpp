// A port's clip put aside and narrowed while memory runs short: it comes back as it was, and nothing is drawn where
// the clip in force meanwhile would not let it.

#include "Foundation/FailingAllocations.h"
#include "Support/PortFixture.h"

#include <gtest/gtest.h>

#include <optional>

#include <Plexa/Plexa.h>

namespace {

/// More than putting a clip aside and drawing in it asks for.
constexpr std::size_t kMostAllowed = 40;
constexpr Rect kLeft = MakeRect(2, 2, 12, 30);
constexpr Rect kRight = MakeRect(20, 6, 34, 24);
constexpr Rect kNarrowed = MakeRect(8, 4, 26, 20);

/// Two boxes, so that no copy of the clip is made without an allocation.
OwnedRegion TwoBoxes()
{
    OwnedRegion boxes(kLeft);
    UnionRgn(boxes, OwnedRegion(kRight), boxes);
    return boxes;
}

}

TEST(SavedClipMemoryTest, AClipPutAsideShortOfMemoryComesBackAsItWasAndIsNeverWidened)
{
    FailingAllocations::LoadTheUnwinder();
    const struct {
        const char* what;
        std::optional<Rect> narrowedTo;
    } cases[] = { { "kept", std::nullopt }, { "narrowed", kNarrowed } };
    const PortTest::World world;
    const OwnedRegion clip = TwoBoxes();
    for (const auto& c : cases) {
        const OwnedRegion allowed = TwoBoxes();
        if (c.narrowedTo)
            SectRgn(allowed, OwnedRegion(*c.narrowedTo), allowed);
        SweepFailingAllocations(c.what, kMostAllowed, [&](FailingRun& ioRun) {
            world.Clear();
            SetClip(clip);
            ioRun.During([&] {
                const auto saved = c.narrowedTo ? std::optional<SavedClip>(std::in_place, *c.narrowedTo)
                                                : std::optional<SavedClip>(std::in_place);
                PaintRect(&world.bounds);
            });
            const OwnedRegion now;
            GetClip(now);
            EXPECT_TRUE(EqualRgn(now, clip)) << c.what << " after " << ioRun.Allowed();
            const OwnedRegion painted = PortTest::Marked();
            const OwnedRegion outside;
            DiffRgn(painted, allowed, outside);
            EXPECT_TRUE(EmptyRgn(outside)) << c.what << " after " << ioRun.Allowed();
            if (!ioRun.Refused()) {
                EXPECT_TRUE(EqualRgn(painted, allowed)) << c.what;
            }
        });
    }
}
