// Windows faded while memory runs short: a fade that cannot start orders its windows as asked and calls back for
// each at once, one that starts calls back when its time is up, and none leaves a window marked to fade again. A
// fading transition ends however short memory was when it began, or is refused and leaves nothing queued.

#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Windows/Platform/DwSPlatform.h"

#include <gtest/gtest.h>

#include <vector>

#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than a fade or a fading transition asks for.
constexpr std::size_t kMostAllowed = 400;
constexpr float kFadeSeconds = 0.01f;
constexpr UInt32 kFramesPerSecond = 25;
/// Far more than the fade's time: a wait that ends by itself has waited for a call that will not come.
constexpr EventTimerInterval kPatience = 1;
constexpr EventTimerInterval kLongerThanTheFade = 5 * kFadeSeconds;
constexpr WindowAttributes kAttributes = kWindowStandardHandlerAttribute | kWindowCompositingAttribute;
constexpr Rect kBounds[] = { { 100, 100, 200, 300 }, { 150, 150, 250, 350 } };
constexpr auto kFailures = { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne };

struct FadeRecord {
    KyStringRef mode = KYSTR("fade test mode");
    std::vector<DwSWindowID> windows;
    std::size_t expected = 0;
};

void NoteFaded(DwSWindowID inWindow, void* inRecord)
{
    auto& record = *static_cast<FadeRecord*>(inRecord);
    record.windows.push_back(inWindow);
    if (record.windows.size() == record.expected)
        QuitEventLoopMode(GetCurrentEventLoop(), record.mode);
}

bool IsMarked(DwSWindowID inWindow, KyStringRef inKey)
{
    KyTypeRef mark = nullptr;
    DwSGetWindowProperty(GetDwSConnectionID(), inWindow, inKey, &mark);
    return mark == kKyBooleanTrue;
}

bool IsOrderedIn(DwSWindowID inWindow)
{
    Boolean orderedIn = false;
    DwSWindowIsOrderedIn(GetDwSConnectionID(), inWindow, &orderedIn);
    return orderedIn;
}

/// Shown and ordered in, for a fade out; or, for a fade in, shown with its server window left out, as a fading
/// transition does.
void ShownForFade(WindowRef inWindow, bool inFadeIn)
{
    _SetWindowDwOrderingEnabled(inWindow, true);
    HideWindow(inWindow);
    _SetWindowDwOrderingEnabled(inWindow, !inFadeIn);
    ShowWindow(inWindow);
}

class WindowFadingMemoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        FailingAllocations::LoadTheUnwinder();
        for (const Rect& bounds : kBounds) {
            WindowRef window = nullptr;
            ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kAttributes, &bounds, &window), noErr);
            fWindows.push_back(window);
            fServerWindows.push_back(GetNativeWindowFromWindowRef(window));
        }
    }

    void TearDown() override
    {
        for (const WindowRef window : fWindows)
            DisposeWindow(window);
    }

    Desk fDesk;
    std::vector<WindowRef> fWindows;
    std::vector<DwSWindowID> fServerWindows;
};

}

TEST_F(WindowFadingMemoryTest, AFadeCallsBackForEachWindowOnceAndLeavesNoMarkHoweverShortMemoryIs)
{
    for (const auto failures : kFailures) {
        for (const bool show : { false, true }) {
            SweepFailingAllocations(
                show ? "Fading in" : "Fading out", kMostAllowed,
                [&](FailingRun& ioRun) {
                    for (const WindowRef window : fWindows)
                        ShownForFade(window, show);
                    FadeRecord record { .expected = fWindows.size() };
                    // A call may come while memory is short.
                    record.windows.reserve(record.expected);
                    const UInt16 toCome = ioRun.During([&] {
                        return FadePlatformWindows(static_cast<UInt16>(fWindows.size()), fWindows.data(), kFadeSeconds,
                            kFramesPerSecond, record.mode, show, NoteFaded, &record);
                    });
                    EXPECT_EQ(toCome, toCome == 0 ? 0 : fWindows.size()) << ioRun.Allowed();
                    if (record.windows.size() < record.expected)
                        RunCurrentEventLoopInMode(kPatience, record.mode, false);
                    EXPECT_EQ(record.windows, fServerWindows) << (show ? "in" : "out") << " after " << ioRun.Allowed();
                    for (const DwSWindowID window : fServerWindows) {
                        EXPECT_FALSE(IsMarked(window, kDwSFadeOnOrderInKey)) << ioRun.Allowed();
                        EXPECT_FALSE(IsMarked(window, kDwSFadeOnOrderOutKey)) << ioRun.Allowed();
                        if (failures == FailingAllocations::Failures::kOne) {
                            EXPECT_EQ(IsOrderedIn(window), show) << ioRun.Allowed();
                        }
                    }
                },
                failures);
        }
    }
}

TEST_F(WindowFadingMemoryTest, AFadingTransitionBegunShortOfMemoryEndsOrIsRefused)
{
    const WindowRef window = fWindows.front();
    const TransitionWindowOptions options { 0, kFadeSeconds, nullptr, nullptr };
    // A synchronous transition runs the loop inside the call, where a shortage that never ends would keep every
    // step from being taken: its shortage passes.
    const struct {
        bool async;
        FailingAllocations::Failures failures;
    } cases[] = {
        { false, FailingAllocations::Failures::kOne },
        { true, FailingAllocations::Failures::kOne },
        { true, FailingAllocations::Failures::kAll },
    };
    for (const auto& c : cases) {
        SweepFailingAllocations(
            c.async ? "An asynchronous fading transition" : "A fading transition", kMostAllowed,
            [&](FailingRun& ioRun) {
                ShowWindow(window);
                const OSStatus status = ioRun.During([&] {
                    return TransitionWindowWithOptions(
                        window, kWindowFadeTransitionEffect, kWindowHideTransitionAction, nullptr, c.async, &options);
                });
                EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << ioRun.Allowed();
                // A synchronous one has ended when it answers; one whose hide memory cut short answers the failure.
                if (!c.async) {
                    EXPECT_EQ(IsWindowVisible(window), status != noErr) << "on return after " << ioRun.Allowed();
                }
                // One that is refused leaves nothing queued that would hide the window behind its caller's back.
                RunCurrentEventLoop(kLongerThanTheFade);
                EXPECT_EQ(IsWindowVisible(window), status != noErr) << c.async << " after " << ioRun.Allowed();
            },
            c.failures);
    }
}
