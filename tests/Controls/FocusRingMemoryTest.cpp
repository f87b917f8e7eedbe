// Focus rings while memory runs short: a ring that cannot be styled or filled is not drawn, never becomes a filled
// shape, and answers memFullErr; the area of a ring that cannot be measured is reported.
#include "Appearance/DataEngine/DataEngine.h"
#include "Foundation/ContextDrawingSweep.h"
#include "Foundation/FailingAllocations.h"
#include "InputTest.h"
#include "Support/Bitmap.h"

#include <functional>
#include <utility>

namespace {

using FocusRingMemoryTest = InputTest;

constexpr std::size_t kMostAllowed = 400;

TEST_F(FocusRingMemoryTest, ARingThatCannotBeStyledIsNotDrawnAsAFilledShape)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr int kSide = 60;
    const DwRect square { { 10, 10 }, { 40, 40 } };
    const std::pair<const char*, std::function<OSStatus(DwContextRef)>> shapes[] = {
        { "rectangle", [&](DwContextRef inContext) { return DataEngine::DrawFocusDwRect(square, inContext); } },
        { "path", [&](DwContextRef inContext) { return DataEngine::DrawFocusDwPath(inContext); } },
        { "theme rectangle",
            [&](DwContextRef inContext) {
                return PxThemeDrawFocusRect(&square, true, inContext, kPxThemeOrientationInverted);
            } },
    };
    // The path's ring is that of the current path, which is made before memory runs short; the others leave it alone.
    for (const auto& [name, draw] : shapes) {
        const Bitmap normal(kSide, kSide);
        DwContextAddRect(normal, square);
        ASSERT_EQ(draw(normal), noErr) << name;
        ASSERT_FALSE(DwRectIsNull(normal.Inked())) << name;
        ASSERT_EQ(normal.AlphaAt(kSide / 2, kSide / 2), 0) << name;
        for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
            SweepFailingAllocations(
                name, kMostAllowed,
                [&](FailingRun& ioRun) {
                    const Bitmap bitmap(kSide, kSide);
                    DwContextAddRect(bitmap, square);
                    const OSStatus status = ioRun.During([&] { return draw(bitmap); });
                    EXPECT_EQ(bitmap.AlphaAt(kSide / 2, kSide / 2), 0) << name << ", " << ioRun.Allowed() << " allowed";
                    // A ring answers noErr where it was drawn, and memFullErr where nothing was.
                    EXPECT_EQ(status, DwRectIsNull(bitmap.Inked()) ? memFullErr : noErr)
                        << name << ", " << ioRun.Allowed() << " allowed";
                },
                failures);
        }
    }
}

TEST_F(FocusRingMemoryTest, TheAreaOfARingThatCannotBeMeasuredIsReported)
{
    FailingAllocations::LoadTheUnwinder();
    SetPortWindowPort(fWindow);
    const Rect square { 20, 20, 30, 30 };
    const RgnHandle region = NewRgn();
    RectRgn(region, &square);
    bool reported = false;
    for (std::size_t allowed = 0; allowed < kMostAllowed; ++allowed) {
        FailingAllocations failing(allowed);
        failing.Watch("Plexa: workRgn != NULL");
        const OSStatus status = DrawThemeFocusRegion(region, false);
        reported = reported || failing.WatchedWasReported();
        if (!failing.Refused()) {
            EXPECT_EQ(status, noErr);
            break;
        }
        EXPECT_EQ(status, memFullErr) << allowed << " allowed";
    }
    EXPECT_TRUE(reported);
    DisposeRgn(region);
}

// Focused buttons, segments and rings drawn while memory runs short keep nothing and give the context back as they
// found it, whether the ring is drawn around one drawing or around several gathered in a layer.
TEST_F(FocusRingMemoryTest, AFocusedDrawingCutShortGivesItsContextBack)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    FailingAllocations::LoadTheUnwinder();
    const PxRect bounds { { 20, 20 }, { 80, 24 } };
    const auto button = [&](ThemeButtonKind inKind) {
        const PxThemeButtonDrawInfo info { 0, kThemeStateActive, inKind, 0, kThemeAdornmentFocus, {} };
        return [=](DwContextRef inContext) {
            return PxThemeDrawButton(&bounds, &info, inContext, kPxThemeOrientationNormal, nullptr);
        };
    };
    const auto segment = [&](PxThemeSegmentPosition inPosition) {
        const PxThemeSegmentDrawInfo info { 0, kThemeStateActive, 0, kPxThemeSegmentSizeNormal,
            kPxThemeSegmentKindNormal, inPosition, kPxThemeSegmentAdornmentFocus };
        return [=](DwContextRef inContext) {
            return PxThemeDrawSegment(&bounds, &info, inContext, kPxThemeOrientationNormal);
        };
    };
    const std::pair<const char*, std::function<OSStatus(DwContextRef)>> drawings[] = {
        { "push button", button(kThemePushButton) },
        { "check box", button(kThemeCheckBox) },
        { "bevel button", button(kThemeBevelButton) },
        { "first segment", segment(kPxThemeSegmentPositionFirst) },
        { "middle segment", segment(kPxThemeSegmentPositionMiddle) },
        { "focus rectangle",
            [&](DwContextRef inContext) {
                return PxThemeDrawFocusRect(&bounds, true, inContext, kPxThemeOrientationNormal);
            } },
    };
    for (const auto& [name, draw] : drawings) {
        const Bitmap bitmap(120, 64);
        SweepDrawingIntoContext(name, kMostAllowed, bitmap, [&] { return draw(bitmap); });
        if (testing::Test::HasFatalFailure())
            break;
    }
}

}
