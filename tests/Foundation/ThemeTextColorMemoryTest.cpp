// Applying a theme text colour when memory runs out: a colour that cannot be made answers a failure and leaves the
// context's fill as it was, and is made at a later request.

#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

namespace {

constexpr std::size_t kMostAllowed = 400;
constexpr int kSide = 4;
constexpr UInt32 kGreen = 0xFF00FF00;

/// The pixel that a fill in the context's colour paints.
UInt32 FilledWith(const Bitmap& inBitmap)
{
    DwContextFillRect(inBitmap, { { 0, 0 }, { kSide, kSide } });
    return inBitmap.At(1, 1);
}

}

TEST(ThemeTextColorMemoryTest, AColourThatCannotBeMadeAnswersAFailureAndLeavesTheFill)
{
    FailingAllocations::LoadTheUnwinder();
    for (ThemeTextColor color = kThemeTextColorWhite; color <= kThemeTextColorLastPublic; ++color) {
        if (color == 0) // No colour has this number.
            continue;
        SweepFailingAllocations("a text colour", kMostAllowed, [&](FailingRun& inRun) {
            const Bitmap bitmap(kSide, kSide);
            DwContextSetRGBFillColor(bitmap, 0, 1, 0, 1);
            const OSStatus status =
                inRun.During([&] { return PxThemeSetTextFill(color, nullptr, bitmap, kPxThemeOrientationNormal); });
            // Success sets the colour; a failure, whichever status it answers, leaves the fill as it was.
            EXPECT_EQ(FilledWith(bitmap) == kGreen, status != noErr)
                << "colour " << color << ", status " << status << ", run " << inRun.Allowed();
        });
        const Bitmap bitmap(kSide, kSide);
        DwContextSetRGBFillColor(bitmap, 0, 1, 0, 1);
        ASSERT_EQ(PxThemeSetTextFill(color, nullptr, bitmap, kPxThemeOrientationNormal), noErr) << "colour " << color;
        EXPECT_NE(FilledWith(bitmap), kGreen) << "colour " << color;
    }
}
