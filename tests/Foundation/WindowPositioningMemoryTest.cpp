// Placing a window while memory runs short: the call answers the shortage, and a window that had to be shown for the
// time of its placing is hidden again.

#include "Foundation/FailingAllocations.h"
#include "Support/ScopeGuard.h"
#include "Windows/Source/WindowBounds.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

namespace {

/// More than a cascade over a few windows asks for.
constexpr std::size_t kMostAllowed = 400;

}

TEST(WindowPositioningMemoryTest, ACascadeThatMemoryRunsShortForLeavesAHiddenWindowHidden)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr Rect kBounds { 100, 100, 300, 400 };
    WindowRef windows[3] {};
    const ScopeExit dispose([&] {
        for (const WindowRef window : windows) {
            if (window != nullptr)
                DisposeWindow(window);
        }
    });
    for (WindowRef& window : windows)
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kBounds, &window), noErr);
    ShowWindow(windows[1]);
    ShowWindow(windows[2]);
    // A window without a buffer of its own has regions only while it is visible.
    WindowRef placed = nullptr;
    ASSERT_EQ(CreateNewWindow(kNonRetainedWindowClass, kWindowNoAttributes, &kBounds, &placed), noErr);
    const ScopeExit disposePlaced([&] { DisposeWindow(placed); });

    const struct {
        const char* what;
        OSStatus (*place)(WindowRef);
    } calls[] = {
        { "a cascade on the main screen",
            [](WindowRef inWindow) { return RepositionWindow(inWindow, nullptr, kWindowCascadeOnMainScreen); } },
        { "an automatic cascade on the screen of the window behind",
            [](WindowRef inWindow) { return AutoPositionWindow(inWindow, 1, 0, 3); } },
    };
    for (const auto& call : calls) {
        bool answeredShortage = false;
        SweepFailingAllocations(call.what, kMostAllowed, [&](FailingRun& inRun) {
            const OSStatus status = inRun.During([&] { return call.place(placed); });
            EXPECT_TRUE(status == noErr || status == memFullErr) << call.what << " " << status;
            answeredShortage = answeredShortage || status == memFullErr;
            EXPECT_FALSE(IsWindowVisible(placed)) << call.what << " after " << inRun.Allowed();
        });
        EXPECT_TRUE(answeredShortage) << call.what;
    }
}
