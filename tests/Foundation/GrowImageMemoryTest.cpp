// The outline that a window shows while it is resized, asked for while memory runs short: the answer is the whole
// outline, or the failure, whichever kind of frame draws the window.

#include "Foundation/FailingAllocations.h"
#include "Windows/Source/WorkRegions.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

#include <span>
#include <vector>

namespace {

/// More than the outline of a window asks for.
constexpr std::size_t kMostAllowed = 400;
constexpr Rect kBounds { 100, 100, 300, 400 };
constexpr Rect kNewSize { 100, 100, 340, 460 };

/// Asks the window's definition for the outline of a new size into the region; answers the definition's status.
OSStatus AskGrowImage(WindowRef inWindow, RgnHandle ioRegion)
{
    EventRef event = nullptr;
    OSStatus status =
        CreateEvent(nullptr, kEventClassWindow, kEventWindowGetGrowImageRegion, 0, kEventAttributeNone, &event);
    if (status != noErr)
        return status;
    status = SetEventParameter(event, kEventParamWindowGrowRect, typeSkRectangle, sizeof kNewSize, &kNewSize);
    if (status == noErr)
        status = SetEventParameter(event, kEventParamRgnHandle, typeSkRgnHandle, sizeof ioRegion, &ioRegion);
    if (status == noErr)
        status = SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
    ReleaseEvent(event);
    return status;
}

struct FrameKind {
    const char* name;
    WindowClass windowClass;
    WindowAttributes attributes;
};

/// A dialog drawn by its definition, and windows drawn by the views of a sheet, a document's frame and a drawer.
constexpr FrameKind kFrameKinds[] {
    { "the outline of a dialog", kModalWindowClass, kWindowNoAttributes },
    { "the outline of a sheet", kSheetWindowClass, kWindowResizableAttribute },
    { "the outline of a document", kDocumentWindowClass, kWindowStandardDocumentAttributes },
    { "the outline of a drawer", kDrawerWindowClass, kWindowNoAttributes },
};

}

TEST(GrowImageMemoryTest, AWindowsOutlineIsWholeOrItsFailureIsAnswered)
{
    FailingAllocations::LoadTheUnwinder();
    for (const FrameKind& kind : kFrameKinds) {
        WindowRef window = nullptr;
        ASSERT_EQ(CreateNewWindow(kind.windowClass, kind.attributes, &kBounds, &window), noErr) << kind.name;
        const RgnHandle whole = NewRgn();
        ASSERT_EQ(AskGrowImage(window, whole), noErr) << kind.name;
        ASSERT_FALSE(EmptyRgn(whole)) << kind.name;

        SweepFailingAllocations(kind.name, kMostAllowed, [&](FailingRun& inRun) {
            const RgnHandle outline = NewRgn();
            const OSStatus status = inRun.During([&] { return AskGrowImage(window, outline); });
            if (status == noErr)
                EXPECT_TRUE(EqualRgn(outline, whole))
                    << kind.name << ": a part answered as done after " << inRun.Allowed();
            else
                EXPECT_EQ(status, memFullErr) << kind.name << " after " << inRun.Allowed();
            DisposeRgn(outline);
        });
        DisposeRgn(whole);
        DisposeWindow(window);
    }
}

// A work region that cannot be made is reported under its own name by the frames that views draw: the sheet, the
// document and the drawer. The pool's ready regions are held during each run, so that every work region of the
// request is made when it is asked for.
TEST(GrowImageMemoryTest, AWorkRegionThatAFrameViewCannotMakeIsReportedAsSuch)
{
    FailingAllocations::LoadTheUnwinder();
    for (const FrameKind& kind : std::span(kFrameKinds).subspan(1)) {
        WindowRef window = nullptr;
        ASSERT_EQ(CreateNewWindow(kind.windowClass, kind.attributes, &kBounds, &window), noErr) << kind.name;
        bool reported = false;
        SweepFailingAllocations(kind.name, kMostAllowed, [&](FailingRun& inRun) {
            std::vector<RgnHandle> ready;
            for (std::size_t i = 0; i < kWorkRegionPoolSize; ++i)
                ready.push_back(GetWorkRgn());
            const RgnHandle outline = NewRgn();
            inRun.Watch("CantAllocateWorkRgn");
            inRun.During([&] { return AskGrowImage(window, outline); });
            reported = reported || inRun.WatchedWasReported();
            DisposeRgn(outline);
            for (const RgnHandle region : ready)
                ReleaseWorkRgn(region);
        });
        EXPECT_TRUE(reported) << kind.name;
        DisposeWindow(window);
    }
}
