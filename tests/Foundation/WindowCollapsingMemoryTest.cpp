// Collapsing while memory runs short: a system UI mode that cannot be read allows no collapsing, and expanding all
// windows without room for their list expands none.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/ScopeGuard.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than reading the mode asks for.
constexpr std::size_t kMostAllowed = 200;

}

TEST(WindowCollapsingMemoryTest, AModeThatCannotBeReadAllowsNoCollapsing)
{
    // Once the application hears of mode changes, the mode read first is kept and later reads need no memory.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    bool unread = false;
    SweepFailingAllocations("asking whether collapsing is allowed", kMostAllowed, [&](FailingRun& inRun) {
        SystemUIMode mode = kUIModeNormal;
        const OSStatus read =
            FailingAllocations::During(inRun.Allowed(), [&] { return _GetActiveSystemUIMode(&mode); });
        unread = unread || read != noErr;
        const Boolean allowed = inRun.During(_PxWindowIsCollapsingAllowed);
        EXPECT_EQ(allowed, read == noErr) << "read " << read << " after " << inRun.Allowed();
    });
    EXPECT_TRUE(unread);
}

TEST(WindowCollapsingMemoryTest, ExpandingAllWindowsWithoutRoomForTheirListAnswersTheShortageAndExpandsNone)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr Rect kBounds { 100, 100, 300, 400 };
    WindowRef windows[2] {};
    const ScopeExit dispose([&] {
        for (const WindowRef window : windows) {
            if (window != nullptr)
                DisposeWindow(window);
        }
    });
    for (WindowRef& window : windows) {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCollapseBoxAttribute, &kBounds, &window), noErr);
        ShowWindow(window);
        ASSERT_EQ(CollapseWindow(window, true), noErr);
    }
    OSStatus status = noErr;
    bool reported = false;
    {
        FailingAllocations failing;
        failing.Watch("CantAllocateArray");
        status = CollapseAllWindows(false);
        reported = failing.WatchedWasReported();
    }
    EXPECT_EQ(status, memFullErr);
    EXPECT_TRUE(reported);
    for (const WindowRef window : windows)
        EXPECT_TRUE(IsWindowCollapsed(window));
    EXPECT_EQ(CollapseAllWindows(false), noErr);
    for (const WindowRef window : windows)
        EXPECT_FALSE(IsWindowCollapsed(window));
}
