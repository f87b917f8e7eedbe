// Window definitions that need a work region while every region of the pool is in use and memory runs short: a work
// region that cannot be made makes the answer a refusal, never one worked out as though the region were empty.

#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WorkRegions.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/WindowObjectPrivate.h>

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

/// More than a definition's answer asks for.
constexpr std::size_t kMostAllowed = 400;
constexpr Rect kBounds { 100, 100, 300, 400 };
constexpr WindowAttributes kAttributes = kWindowStandardHandlerAttribute | kWindowCompositingAttribute;

/// Holds every region that the pool keeps ready, so that the next work region has to be made.
class SpentWorkPool {
public:
    SpentWorkPool() { fHeld.resize(kWorkRegionPoolSize); }

private:
    std::vector<WorkRegion> fHeld;
};

}

TEST(WorkRegionMemoryTest, AnOpaqueRegionWithoutItsWorkRegionIsRefusedNotTheWholeFrame)
{
    Desk desk;
    desk.Run();
    FailingAllocations::LoadTheUnwinder();
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kAttributes, &kBounds, &window), noErr);
    ShowWindow(window);
    const OwnedRegion whole, expected;
    ASSERT_EQ(GetWindowRegion(window, kWindowStructureRgn, whole), noErr);
    ASSERT_EQ(GetWindowRegion(window, kWindowOpaqueRgn, expected), noErr);
    ASSERT_FALSE(EqualRgn(whole, expected)) << "the frame has parts that are not opaque";

    const SpentWorkPool spent;
    int refusals = 0;
    SweepFailingAllocations(
        "an opaque region", kMostAllowed,
        [&](FailingRun& ioRun) {
            const OwnedRegion region;
            ioRun.Watch(kNoWorkRegionMessage);
            const OSStatus status = ioRun.During([&] { return GetWindowRegion(window, kWindowOpaqueRgn, region); });
            if (ioRun.WatchedWasReported()) {
                ++refusals;
                EXPECT_EQ(status, errWindowRegionCodeInvalid) << "after " << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    EXPECT_GT(refusals, 0);
    DisposeWindow(window);
}

TEST(WorkRegionMemoryTest, ADrawerThatCannotHaveItsContentRegionHitsNothingRatherThanItsFrame)
{
    Desk desk;
    desk.Run();
    FailingAllocations::LoadTheUnwinder();
    WindowRef drawer = nullptr;
    ASSERT_EQ(CreateNewWindow(kDrawerWindowClass, kAttributes, &kBounds, &drawer), noErr);
    Rect structure {};
    ASSERT_EQ(GetWindowBounds(drawer, kWindowStructureRgn, &structure), noErr);
    const Point inContent { SInt16((kBounds.top + kBounds.bottom) / 2 - structure.top),
        SInt16((kBounds.left + kBounds.right) / 2 - structure.left) };
    WindowData* const data = GetWindowData(drawer);
    ASSERT_EQ(HitTestWindowDefinition(data, inContent), wInContent);

    const SpentWorkPool spent;
    int refusals = 0;
    SweepFailingAllocations(
        "a drawer's hit test", kMostAllowed,
        [&](FailingRun& ioRun) {
            ioRun.Watch(kNoWorkRegionMessage);
            const WindowDefPartCode part = ioRun.During([&] { return HitTestWindowDefinition(data, inContent); });
            if (ioRun.WatchedWasReported()) {
                ++refusals;
                EXPECT_EQ(part, wNoHit) << "after " << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    EXPECT_GT(refusals, 0);
    DisposeWindow(drawer);
}

TEST(WorkRegionMemoryTest, APathSelectClickWithoutItsWorkRegionIsReportedAndRefused)
{
    Desk desk;
    desk.Run();
    FailingAllocations::LoadTheUnwinder();
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kAttributes | kWindowStandardDocumentAttributes, &kBounds, &window),
        noErr);
    SetWindowTitleWithKyString(window, KYSTR("Untitled"));
    ShowWindow(window);
    const OwnedRegion text;
    ASSERT_EQ(GetWindowRegion(window, kWindowTitleTextRgn, text), noErr);
    const Rect bounds = BoundsOf(text);
    const Point inText { SInt16((bounds.top + bounds.bottom) / 2), SInt16((bounds.left + bounds.right) / 2) };
    ASSERT_TRUE(_IsWindowPathSelectClickAtPointWithModifiers(window, inText, cmdKey));

    const SpentWorkPool spent;
    bool passed = true, reported = false;
    const char* label = nullptr;
    {
        FailingAllocations failing;
        failing.Watch("Plexa: theRgn != NULL");
        passed = _IsWindowPathSelectClickAtPointWithModifiers(window, inText, cmdKey);
        reported = failing.WatchedWasReported();
        label = failing.LastLabel();
    }
    EXPECT_FALSE(passed);
    EXPECT_TRUE(reported);
    EXPECT_STREQ(label, "exception_IsWindowPathSelectClick_GetWorkRgnFailed");
    DisposeWindow(window);
}

// The bounds of an area that the definition has to work out: once past its arguments the call leaves no rectangle
// unwritten, and what it cannot work out for want of memory is (0, 0, 0, 0) with a failure.
TEST(WorkRegionMemoryTest, ABoundsRectangleThatMemoryRunsShortForIsEmptyAndTheCallFails)
{
    Desk desk;
    desk.Run();
    FailingAllocations::LoadTheUnwinder();
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kAttributes | kWindowStandardDocumentAttributes, &kBounds, &window),
        noErr);
    ShowWindow(window);
    Rect whole {};
    ASSERT_EQ(GetWindowBounds(window, kWindowTitleBarRgn, &whole), noErr);
    ASSERT_FALSE(EmptyRect(&whole));

    const SpentWorkPool spent;
    int failures = 0;
    bool poolRefused = false;
    SweepFailingAllocations(
        "a title bar's bounds", kMostAllowed,
        [&](FailingRun& ioRun) {
            Rect bounds { 1, 2, 3, 4 };
            ioRun.Watch(kNoWorkRegionMessage);
            const OSStatus status = ioRun.During([&] { return GetWindowBounds(window, kWindowTitleBarRgn, &bounds); });
            if (status == noErr) {
                EXPECT_TRUE(EqualRect(&bounds, &whole)) << "after " << ioRun.Allowed();
                return;
            }
            ++failures;
            EXPECT_TRUE(bounds.top == 0 && bounds.left == 0 && bounds.bottom == 0 && bounds.right == 0)
                << "after " << ioRun.Allowed();
            if (ioRun.WatchedWasReported() && ioRun.LastLabel() != nullptr
                && std::string_view(ioRun.LastLabel()) == "CannotAllocateRgn") {
                poolRefused = true;
                EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    EXPECT_GT(failures, 0);
    EXPECT_TRUE(poolRefused);
    DisposeWindow(window);
}
