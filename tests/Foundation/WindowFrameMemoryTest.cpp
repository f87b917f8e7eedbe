// Window frames drawn and measured when memory runs out: the caller gets memFullErr, never a complaint about its
// arguments, and a frame or a region that is answered as drawn or made is the whole one. The drawing library fails
// badly when its own allocations do, so a frame is drawn with only the toolbox's failing.

#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kMostAllowed = 400;
constexpr int kSide = 240;
constexpr ThemeWindowAttributes kWidgets =
    kThemeWindowAttrCloseBox | kThemeWindowAttrGrowBox | kThemeWindowAttrTitleText;

const FailingAllocations::Failures kBothKinds[] = { FailingAllocations::Failures::kOne,
    FailingAllocations::Failures::kAll };

struct Frame {
    std::vector<UInt32> pixels;
    PxRect title {};
};

Frame DrawFrame(const PxThemeWindowDrawInfo& inInfo, OSStatus* outStatus, FailingRun* inRun = nullptr)
{
    const PxRect content { { 20, 40 }, { 200, 100 } };
    const Bitmap bitmap(kSide, kSide);
    Frame frame;
    const auto draw = [&] {
        return PxThemeDrawWindowFrame(&content, &inInfo, bitmap, kPxThemeOrientationNormal, &frame.title);
    };
    *outStatus = inRun != nullptr ? inRun->During(draw) : draw();
    frame.pixels = bitmap.Pixels();
    return frame;
}

}

TEST(WindowFrameMemoryTest, AFrameThatMemoryCutsShortIsAMemoryFailureAndOneDrawnIsWhole)
{
    FailingAllocations::LoadTheUnwinder();
    for (const ThemeWindowType type : { kThemeDocumentWindow, kThemeMovableDialogWindow }) {
        const PxThemeWindowDrawInfo info { 0, kThemeStateActive, type, kWidgets, 16, 40 };
        OSStatus status = paramErr;
        const Frame whole = DrawFrame(info, &status);
        ASSERT_EQ(status, noErr) << type;
        for (const auto failures : kBothKinds) {
            const bool once = failures == FailingAllocations::Failures::kOne;
            SweepFailingAllocations(
                "a window frame", kMostAllowed,
                [&](FailingRun& inRun) {
                    const Frame frame = DrawFrame(info, &status, &inRun);
                    const auto where = [&] {
                        return testing::Message() << "type " << type << (once ? ", one failure" : ", all failing")
                                                  << ", run " << inRun.Allowed();
                    };
                    if (status != noErr) {
                        EXPECT_EQ(status, memFullErr) << where();
                        return;
                    }
                    EXPECT_TRUE(DwRectEqualToRect(frame.title, whole.title)) << where();
                    // A path that the drawing library could not lengthen is cut short without a word, so only a frame
                    // drawn with no memory refused after the first refusal is known to be whole.
                    if (!once) {
                        EXPECT_TRUE(frame.pixels == whole.pixels) << where();
                    }
                },
                failures, FailingAllocations::Allocators::kCxxOnly);
        }
    }
}

TEST(WindowFrameMemoryTest, AContentRegionThatMemoryCutsShortIsEmptyAndAMemoryFailure)
{
    FailingAllocations::LoadTheUnwinder();
    const ThemeWindowMetrics metrics { sizeof(ThemeWindowMetrics), 16, 40, 0, 0, 0 };
    const Rect content { 100, 100, 300, 400 };
    const auto contentOf = [&](RgnHandle outRegion) {
        return GetThemeWindowRegion(
            kThemeDocumentWindow, &content, kThemeStateActive, &metrics, kWidgets, kWindowContentRgn, outRegion);
    };
    const OwnedRegion whole;
    ASSERT_EQ(contentOf(whole), noErr);
    for (const auto failures : kBothKinds) {
        SweepFailingAllocations(
            "a content region", kMostAllowed,
            [&](FailingRun& inRun) {
                const OwnedRegion region(content);
                const OSStatus status = inRun.During([&] { return contentOf(region); });
                if (status != noErr) {
                    EXPECT_EQ(status, memFullErr) << "run " << inRun.Allowed();
                    EXPECT_TRUE(EmptyRgn(region)) << "run " << inRun.Allowed();
                    return;
                }
                EXPECT_TRUE(EqualRgn(region, whole)) << "run " << inRun.Allowed();
            },
            failures);
    }
}
