// A window's update region while memory runs short: an invalidation or a validation is made, or the call answers
// the failure and leaves the region as it was.

#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than a change of the update region asks for.
constexpr std::size_t kMostAllowed = 100;
constexpr Rect kContent { 200, 300, 400, 600 };
/// Two rectangles, so that copying and combining the area takes memory.
constexpr Rect kArea { 20, 20, 80, 80 }, kMore { 90, 100, 120, 140 };
/// The middle of the area, in global coordinates.
constexpr Point kInside { kContent.top + 50, kContent.left + 50 };

bool IsInvalidAt(WindowRef inWindow, Point inGlobal)
{
    const RgnHandle update = NewRgn();
    GetWindowRegion(inWindow, kWindowUpdateRgn, update);
    const bool invalid = PtInRgn(inGlobal, update);
    DisposeRgn(update);
    return invalid;
}

}

TEST(UpdateRegionMemoryTest, AnInvalidationOrAValidationIsMadeOrAnswersTheFailure)
{
    const struct {
        const char* what;
        OSStatus (*change)(WindowRef, RgnHandle);
        bool wasInvalid;
    } cases[] = {
        { "InvalWindowRgn", InvalWindowRgn, false },
        { "ValidWindowRgn", ValidWindowRgn, true },
    };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kContent, &window), noErr);
    ShowWindow(window);
    SetPortWindowPort(window);
    const RgnHandle area = NewRgn();
    const RgnHandle more = NewRgn();
    RectRgn(area, &kArea);
    RectRgn(more, &kMore);
    UnionRgn(area, more, area);
    Rect port {};
    GetPortBounds(GetWindowPort(window), &port);

    for (const auto& c : cases) {
        SweepFailingAllocations(c.what, kMostAllowed, [&](FailingRun& ioRun) {
            (c.wasInvalid ? InvalWindowRect : ValidWindowRect)(window, &port);
            ASSERT_EQ(IsInvalidAt(window, kInside), c.wasInvalid);
            const OSStatus status = ioRun.During([&] { return c.change(window, area); });
            EXPECT_EQ(IsInvalidAt(window, kInside), status == noErr ? !c.wasInvalid : c.wasInvalid)
                << c.what << " after " << ioRun.Allowed() << " answered " << status;
        });
    }
    DisposeRgn(more);
    DisposeRgn(area);
    DisposeWindow(window);
}
