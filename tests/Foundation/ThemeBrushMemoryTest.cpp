// The theme's brushes and text colours asked for while memory runs short: a table that memory was too short to read
// is a shortage, not a brush or a colour that the theme lacks.

#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

#include <functional>

namespace {

/// More than applying one brush asks for.
constexpr std::size_t kMostAllowed = 400;

}

TEST(ThemeBrushMemoryTest, ABrushWhoseTableMemoryWasTooShortToReadAnswersTheShortage)
{
    FailingAllocations::LoadTheUnwinder();
    const Bitmap bitmap(100, 100);
    const PxRect content { { 10, 10 }, { 80, 80 } };
    // The theme's tables are built first, so that the sweep reaches the reading of the brushes.
    const PxThemeGrabberDrawInfo grabber { 0, kThemeStateActive };
    ASSERT_EQ(PxThemeDrawGrabber(&content, &grabber, bitmap, kPxThemeOrientationNormal), noErr);
    const PxThemeScrollBarDelimitersDrawInfo active { 0, kThemeStateActive, kThemeDocumentWindow, 0 };
    const PxThemeScrollBarDelimitersDrawInfo inactive { 0, kThemeStateInactive, kThemeDocumentWindow, 0 };
    const struct {
        const char* what;
        std::function<OSStatus()> draw;
    } calls[] = {
        { "active delimiters",
            [&] { return PxThemeDrawScrollBarDelimiters(&content, &active, bitmap, kPxThemeOrientationNormal); } },
        { "inactive delimiters",
            [&] { return PxThemeDrawScrollBarDelimiters(&content, &inactive, bitmap, kPxThemeOrientationNormal); } },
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

TEST(ThemeBrushMemoryTest, ATextColourWhoseListMemoryWasTooShortToReadAnswersTheShortage)
{
    FailingAllocations::LoadTheUnwinder();
    // The theme's tables are built first, so that the sweep reaches the reading of the colours.
    ThemeVariantIndex variant = 0;
    ASSERT_EQ(GetThemeCurrentVariant(&variant), noErr);
    RGBColor color {};
    SweepFailingAllocations("a text colour", kMostAllowed, [&](FailingRun& inRun) {
        const OSStatus status =
            inRun.During([&] { return GetThemeTextColor(kThemeTextColorDialogActive, 32, true, &color); });
        EXPECT_TRUE(status == noErr || status == memFullErr)
            << "answered " << status << " after " << inRun.Allowed() << " allocations";
    });
    EXPECT_EQ(GetThemeTextColor(kThemeTextColorDialogActive, 32, true, &color), noErr);
}
