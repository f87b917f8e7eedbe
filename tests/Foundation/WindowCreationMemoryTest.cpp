// Making windows while memory runs short: a class of window that a first use could not register is registered at the
// next, and a window is made whole with its handlers or not at all.

#include "Foundation/FailingAllocations.h"
#include "Support/CloseBox.h"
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
