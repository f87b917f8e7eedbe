// Sheets shown while memory runs short: a sheet whose animation cannot be set up keeps nothing of it behind.

#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

namespace {

/// More than showing a sheet asks for.
constexpr std::size_t kMostAllowed = 3000;
constexpr Rect kParentBounds { 100, 100, 400, 500 };
constexpr Rect kSheetBounds { 0, 0, 150, 200 };
constexpr WindowAttributes kAttributes = kWindowStandardHandlerAttribute | kWindowCompositingAttribute;

}

TEST(SheetAnimationMemoryTest, ASheetWhoseAnimationCannotBeStoredLeavesNoHandlerBehind)
{
    Desk desk;
    desk.Run();
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "Showing a sheet", kMostAllowed,
        [&](FailingRun& ioRun) {
            WindowRef parent = nullptr;
            WindowRef sheet = nullptr;
            ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kAttributes, &kParentBounds, &parent), noErr);
            ASSERT_EQ(CreateNewWindow(kSheetWindowClass, kAttributes, &kSheetBounds, &sheet), noErr);
            ShowWindow(parent);
            ioRun.During([&] { return ShowSheetWindow(sheet, parent); });
            {
                // A handler whose animation went away would find none at the sheet's next move.
                const ReportLog reports;
                MoveWindow(sheet, 120, 130, false);
                EXPECT_TRUE(reports.Reports().empty())
                    << "after " << ioRun.Allowed() << ": " << reports.Reports().front().text;
            }
            DisposeWindow(sheet);
            DisposeWindow(parent);
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}
