// The outline that a dialog shows while it is resized, asked for while memory runs short: the answer is the whole
// outline, or the failure.

#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

namespace {

/// More than the outline of a dialog asks for.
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

}

TEST(GrowImageMemoryTest, ADialogsOutlineIsWholeOrItsFailureIsAnswered)
{
    FailingAllocations::LoadTheUnwinder();
    WindowRef dialog = nullptr;
    ASSERT_EQ(CreateNewWindow(kModalWindowClass, kWindowNoAttributes, &kBounds, &dialog), noErr);
    const RgnHandle whole = NewRgn();
    ASSERT_EQ(AskGrowImage(dialog, whole), noErr);
    ASSERT_FALSE(EmptyRgn(whole));

    SweepFailingAllocations("the outline of a dialog", kMostAllowed, [&](FailingRun& inRun) {
        const RgnHandle outline = NewRgn();
        const OSStatus status = inRun.During([&] { return AskGrowImage(dialog, outline); });
        if (status == noErr)
            EXPECT_TRUE(EqualRgn(outline, whole)) << "a part of the outline answered as done after " << inRun.Allowed();
        else
            EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
        DisposeRgn(outline);
    });
    DisposeRgn(whole);
    DisposeWindow(dialog);
}
