// The shapes of window frames, track thumbs and menus when memory runs out: the caller gets memFullErr, never a
// complaint about its arguments, and a shape that it is given is the whole one.

#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr std::size_t kMostAllowed = 200;

using ShapeCall = std::function<OSStatus(PxShapeRef*)>;

PxRect BoundsOf(PxShapeRef inShape)
{
    PxRect bounds {};
    PxShapeGetBounds(inShape, &bounds);
    return bounds;
}

// Calls once with memory to learn the shape's bounds, then repeats the call under both failure
// modes. A run passes if it answers memFullErr, or noErr with a shape of those same bounds;
// wholeness is judged by the bounds alone. An ASSERT here leaves this helper, not the test that
// called it, so the test's later shapes are still tried.
void ExpectMemoryFailureOrWholeShape(const char* inWhat, const ShapeCall& inCall)
{
    PxShapeRef whole = nullptr;
    ASSERT_EQ(inCall(&whole), noErr) << inWhat;
    const PxRect expected = BoundsOf(whole);
    KyRelease(whole);
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            inWhat, kMostAllowed,
            [&](FailingRun& inRun) {
                // Null anew for each run, so that a noErr that sets no shape is caught, and a
                // shape from an earlier run cannot stand in for this one's.
                PxShapeRef shape = nullptr;
                const OSStatus status = inRun.During([&] { return inCall(&shape); });
                if (status == noErr) {
                    // Fatal, because the bounds of a null shape must not be asked for; it ends
                    // this run only.
                    ASSERT_NE(shape, nullptr) << inWhat << ", run " << inRun.Allowed();
                    EXPECT_TRUE(DwRectEqualToRect(BoundsOf(shape), expected)) << inWhat << ", run " << inRun.Allowed();
                } else {
                    EXPECT_EQ(status, memFullErr) << inWhat << ", run " << inRun.Allowed();
                }
                // Outside both branches, so a shape handed out along with a failure is released
                // too.
                if (shape != nullptr)
                    KyRelease(shape);
            },
            failures);
    }
}

}

TEST(ThemeShapeMemoryTest, AShapeThatMemoryCutsShortIsAMemoryFailure)
{
    FailingAllocations::LoadTheUnwinder();
    const PxRect content { { 20, 40 }, { 200, 100 } };
    const PxThemeWindowDrawInfo window { 0, kThemeStateActive, kThemeDocumentWindow,
        kThemeWindowAttrCloseBox | kThemeWindowAttrGrowBox | kThemeWindowAttrTitleText, 16, 40 };
    ExpectMemoryFailureOrWholeShape("a window's structure",
        [&](PxShapeRef* outShape) { return PxThemeGetWindowShape(&content, &window, kWindowStructureRgn, outShape); });

    // Zeroed first, so min stays 0 and the value of 30 lies within 0 to 100.
    PxThemeTrackDrawInfo track {};
    track.kind = kThemeMediumScrollBar;
    track.bounds = { { 10, 10 }, { 200, 15 } };
    track.max = 100;
    track.value = 30;
    track.attributes = kThemeTrackShowThumb | kThemeTrackHorizontal;
    ExpectMemoryFailureOrWholeShape(
        "a scroll bar's thumb", [&](PxShapeRef* outShape) { return PxThemeGetTrackThumbShape(&track, outShape); });
}

TEST(ThemeShapeMemoryTest, AMenuBackgroundThatMemoryCutsShortIsAMemoryFailure)
{
    FailingAllocations::LoadTheUnwinder();
    const PxRect menu { { 0, 0 }, { 120, 80 } };
    const PxThemeMenuDrawInfo info { 0, kThemeMenuTypePullDown };
    ExpectMemoryFailureOrWholeShape(
        "a menu's shape", [&](PxShapeRef* outShape) { return PxThemeGetMenuBackgroundShape(&menu, &info, outShape); });

    const Bitmap bitmap(120, 80);
    // The same drawing has to succeed with memory first, so that a failure in the sweep comes from
    // the shortage and not from the arguments.
    ASSERT_EQ(PxThemeDrawMenuBackground(&menu, &info, bitmap, kPxThemeOrientationNormal), noErr);
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            "a menu's background", kMostAllowed,
            [&](FailingRun& inRun) {
                const OSStatus status = inRun.During(
                    [&] { return PxThemeDrawMenuBackground(&menu, &info, bitmap, kPxThemeOrientationNormal); });
                // Drawing hands back no shape to compare, so only the status is checked: a
                // complaint about the arguments, or another error, fails the run.
                EXPECT_TRUE(status == noErr || status == memFullErr) << status << ", run " << inRun.Allowed();
            },
            failures);
    }
}
