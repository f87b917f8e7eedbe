// The theme's images asked for while memory runs short: a list that memory was too short to read is a shortage, not
// an image that the theme lacks.

#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>
#include <Plexa/Private/ThemePrivate.h>

#include <functional>

namespace {

/// More than drawing one image asks for.
constexpr std::size_t kMostAllowed = 400;

}

TEST(ThemeImageMemoryTest, AnImageWhoseListMemoryWasTooShortToReadAnswersTheShortage)
{
    FailingAllocations::LoadTheUnwinder();
    const Bitmap bitmap(100, 100);
    const PxRect bounds { { 10, 10 }, { 40, 40 } };
    const PxThemePopupArrowDrawInfo popup { 0, kThemeStateActive, 1, 2 };
    const PxThemeChasingArrowsDrawInfo arrows { 0, kThemeStateActive, 3 };
    const PxThemeGrabberDrawInfo grabber { 0, kThemeStateActive };
    const struct {
        const char* what;
        std::function<OSStatus()> draw;
    } calls[] = {
        { "a popup arrow", [&] { return PxThemeDrawPopupArrow(&bounds, &popup, bitmap, kPxThemeOrientationNormal); } },
        { "chasing arrows",
            [&] { return PxThemeDrawChasingArrows(&bounds, &arrows, bitmap, kPxThemeOrientationNormal); } },
        { "a grabber", [&] { return PxThemeDrawGrabber(&bounds, &grabber, bitmap, kPxThemeOrientationNormal); } },
    };
    for (const auto& call : calls) {
        SweepFailingAllocations(call.what, kMostAllowed, [&](FailingRun& inRun) {
            const OSStatus status = inRun.During(call.draw);
            EXPECT_TRUE(status == noErr || status == memFullErr)
                << call.what << " answered " << status << " after " << inRun.Allowed() << " allocations";
        });
        EXPECT_EQ(call.draw(), noErr) << call.what;
    }
}
