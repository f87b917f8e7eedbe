// Making windows while memory runs short: a class of window that a first use could not register is registered at the
// next, a window is made whole with its handlers or not at all, and a content view that memory cut short is made again
// at the next request.

#include "Foundation/FailingAllocations.h"
#include "Support/CloseBox.h"
#include "Support/Footprint.h"
#include "Support/FreshProcess.h"
#include "Support/WindowList.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>

namespace {

/// More than the first window of a server window asks for.
constexpr std::size_t kMostAllowed = 2000;
constexpr Rect kBounds { 100, 100, 300, 400 };

/// A classic definition, which draws no views: its window's content view is made apart and added to the root.
intptr_t RegionsOnlyProcedure(SInt16, WindowRef, SInt16 inMessage, intptr_t inParam)
{
    if (inMessage != kWindowMsgGetRegion)
        return noErr;
    const auto* const request = reinterpret_cast<GetWindowRegionRec*>(inParam);
    if (request->regionCode != kWindowStructureRgn && request->regionCode != kWindowContentRgn)
        return errWindowRegionCodeInvalid;
    SetRectRgn(request->winRgn, kBounds.left, kBounds.top, kBounds.right, kBounds.bottom);
    return noErr;
}

TEST(WindowCreationMemoryTest, AContentViewThatMemoryCutsShortIsMadeAgainAtTheNextRequestAndNoneIsLeftOver)
{
    FailingAllocations::LoadTheUnwinder();
    const WindowDefSpec spec { kWindowDefProcPtr, { .defProc = RegionsOnlyProcedure } };
    bool refused = false;
    const auto sweep = [&] {
        SweepFailingAllocations(
            "a content view", kMostAllowed,
            [&](FailingRun& ioRun) {
                WindowRef window = nullptr;
                ASSERT_EQ(
                    CreateCustomWindow(&spec, kDocumentWindowClass, kWindowNoAttributes, &kBounds, &window), noErr);
                const ControlRef content = ioRun.During([&] { return _GetWindowContentControl(window); });
                refused = refused || ioRun.Refused();
                SCOPED_TRACE(ioRun.Allowed());
                const ControlRef again = _GetWindowContentControl(window);
                ASSERT_NE(again, nullptr);
                if (content != nullptr) {
                    EXPECT_EQ(content, again);
                }
                EXPECT_EQ(PxViewGetSuperview(again), _GetWindowStructureControl(window));
                DisposeWindow(window);
            },
            FailingAllocations::Failures::kOne);
    };
    // The first sweep makes what the later ones share, the reports of each failure among them.
    sweep();
    EXPECT_TRUE(refused) << "the window had its content view before it was asked for";
    const std::ptrdiff_t before = footprint_detail::BytesInUse();
    sweep();
    // Under a sanitiser nothing is counted here, and its leak check at the end finds a view left over instead.
    EXPECT_LE(footprint_detail::BytesInUse() - before, 0);
}

// A disposal that memory runs out for half way still takes the window out of the list, which is walked to its end
// both ways and holds only the windows that remain; it once kept the window that was gone, and a walk from the back
// went round and round.
TEST(WindowCreationMemoryTest, AWindowWhoseDisposalMemoryRunsOutForLeavesTheList)
{
    FailingAllocations::LoadTheUnwinder();
    // Windows that move and layer together, whose server groups leaving one asks memory for.
    WindowGroupRef group = nullptr;
    ASSERT_EQ(CreateWindowGroup(kWindowGroupAttrMoveTogether | kWindowGroupAttrLayerTogether, &group), noErr);
    WindowRef behind = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kBounds, &behind), noErr);
    ASSERT_EQ(SetWindowGroup(behind, group), noErr);
    ShowWindow(behind);
    const int listed = CountListedWindows();
    const auto countFromTheBack = [listed] {
        WindowRef last = GetWindowList();
        while (GetNextWindow(last) != nullptr)
            last = GetNextWindow(last);
        int count = 0;
        for (WindowRef window = last; window != nullptr && count <= listed; window = GetPreviousWindow(window))
            ++count;
        return count;
    };
    SweepFailingAllocations("a disposal", kMostAllowed, [&](FailingRun& ioRun) {
        WindowRef window = nullptr;
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kBounds, &window), noErr);
        ASSERT_EQ(SetWindowGroup(window, group), noErr);
        ShowWindow(window);
        ioRun.During([&] { DisposeWindow(window); });
        SCOPED_TRACE(ioRun.Allowed());
        EXPECT_FALSE(IsValidWindowPtr(window));
        EXPECT_EQ(CountListedWindows(), listed);
        EXPECT_EQ(countFromTheBack(), listed);
        EXPECT_EQ(GetPreviousWindow(behind), nullptr);
        EXPECT_EQ(CountWindowGroupContents(group, kWindowGroupContentsReturnWindows), 1u);
    });
    DisposeWindow(behind);
    ReleaseWindowGroup(group);
}

TEST(WindowCreationMemoryTest, AWindowOfAServerWindowIsMadeOnceMemoryIsBackAfterAFailedFirstUse)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    WindowRef warm = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kBounds, &warm), noErr);
    DisposeWindow(warm);
    SweepFailingAllocations("a window of a server window", kMostAllowed, [](FailingRun& ioRun) {
        WindowRef window = nullptr;
        const OSStatus status =
            ioRun.During([&] { return CreateWindowWithDwSWindow(kDocumentWindowClass, 0, 0, &window); });
        SCOPED_TRACE(ioRun.Allowed());
        EXPECT_EQ(status == noErr, window != nullptr);
        if (!ioRun.Refused()) {
            EXPECT_EQ(status, noErr);
        }
        if (window != nullptr)
            DisposeWindow(window);
    });
}

TEST(WindowCreationMemoryTest, AWindowWithTheStandardHandlerIsMadeWithItsHandlersOrNotAtAll)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr WindowAttributes kAttributes = kWindowStandardHandlerAttribute | kWindowCloseBoxAttribute;
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            "a window with the standard handler", kMostAllowed,
            [&](FailingRun& ioRun) {
                const int before = CountListedWindows();
                WindowRef window = nullptr;
                const OSStatus status =
                    ioRun.During([&] { return CreateNewWindow(kDocumentWindowClass, kAttributes, &kBounds, &window); });
                SCOPED_TRACE(testing::Message() << "answered " << status << " after " << ioRun.Allowed()
                                                << (failures == FailingAllocations::Failures::kOne ? " once" : ""));
                ASSERT_EQ(status == noErr, window != nullptr);
                if (window == nullptr) {
                    EXPECT_EQ(CountListedWindows(), before);
                    return;
                }
                EXPECT_TRUE(CloseDisposes(window));
                if (IsValidWindowPtr(window))
                    DisposeWindow(window);
            },
            failures, FailingAllocations::Allocators::kCxxOnly);
    }
}

TEST(WindowCreationMemoryTest, ThePlainClassIsRegisteredOnceMemoryIsBackAfterAFailedFirstUse)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("the plain window class", kMostAllowed,
        [](FailingRun& ioRun) { return ioRun.During(GetPlainWindowClass) != nullptr; });
}

}
