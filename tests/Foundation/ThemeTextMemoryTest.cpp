// Measuring the appearance's texts when memory runs out: a measurement answers a failure or the size that it has
// with memory, and a font that cannot be kept for the next text is let go of without ending the process.

#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include <Plexa/Plexa.h>

namespace {

/// More than measuring a text in a font that is not made yet asks for.
constexpr std::size_t kMostAllowed = 400;

struct Measured {
    Point bounds {};
    SInt16 baseline = 0;
    bool operator==(const Measured& inOther) const
    {
        return bounds.h == inOther.bounds.h && bounds.v == inOther.bounds.v && baseline == inOther.baseline;
    }
};

}

TEST(ThemeTextMemoryTest, AMeasurementThatRunsOutOfMemoryAnswersAFailureOrTheWholeSize)
{
    FailingAllocations::LoadTheUnwinder();
    const auto text = MakeString("Save As\u2026");
    for (const ThemeFontID font : { kThemeMenuItemCmdKeyFont, kThemeCurrentPortFont, kThemeSmallSystemFont }) {
        std::vector<Measured> measured;
        measured.reserve(kMostAllowed + 2); // Room made first: the measurements are kept while allocations fail.
        const auto measure = [&] {
            Measured result;
            const OSStatus status =
                GetThemeTextDimensions(text, font, kThemeStateActive, false, &result.bounds, &result.baseline);
            if (status == noErr)
                measured.push_back(result);
            return status;
        };
        SweepFailingAllocations("a measurement", kMostAllowed + 1, [&](FailingRun& inRun) { inRun.During(measure); });
        ASSERT_EQ(measure(), noErr) << "font " << font;
        for (const Measured& each : measured)
            EXPECT_EQ(each, measured.back()) << "font " << font;
    }
}
