// Making windows while memory runs short: a class of window that a first use could not register is registered at the
// next.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>

namespace {

/// More than the first window of a server window asks for.
constexpr std::size_t kMostAllowed = 2000;

TEST(WindowCreationMemoryTest, AWindowOfAServerWindowIsMadeOnceMemoryIsBackAfterAFailedFirstUse)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    constexpr Rect kBounds { 100, 100, 300, 400 };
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

TEST(WindowCreationMemoryTest, ThePlainClassIsRegisteredOnceMemoryIsBackAfterAFailedFirstUse)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("the plain window class", kMostAllowed,
        [](FailingRun& ioRun) { return ioRun.During(GetPlainWindowClass) != nullptr; });
}

}
