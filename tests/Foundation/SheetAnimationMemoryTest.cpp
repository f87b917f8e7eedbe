// Sheets shown while memory runs short: a sheet whose animation cannot be set up keeps nothing of it behind, and one
// whose show fails leaves no transition queued that a later one would run.

#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <Platform/DwSConnection.h>
#include <Plexa/Plexa.h>

namespace {

/// More than showing a sheet asks for.
constexpr std::size_t kMostAllowed = 3000;
constexpr Rect kParentBounds { 100, 100, 400, 500 };
constexpr Rect kSheetBounds { 0, 0, 150, 200 };
constexpr WindowAttributes kAttributes = kWindowStandardHandlerAttribute | kWindowCompositingAttribute;

/// A document window shown, and a sheet for it that is not.
void MakeShownParentAndSheet(WindowRef* outParent, WindowRef* outSheet)
{
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kAttributes, &kParentBounds, outParent), noErr);
    ASSERT_EQ(CreateNewWindow(kSheetWindowClass, kAttributes, &kSheetBounds, outSheet), noErr);
    ShowWindow(*outParent);
}

/// The attributes of the tier of documents, which sheets share.
WindowGroupAttributes DocumentTierAttributes()
{
    WindowGroupAttributes attributes = 0;
    GetWindowGroupAttributes(GetWindowGroupOfClass(kDocumentWindowClass), &attributes);
    return attributes;
}

}

TEST(SheetAnimationMemoryTest, ASheetWhoseAnimationCannotBeStoredLeavesNoHandlerBehind)
{
    Desk desk;
    desk.Run();
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "Showing a sheet", kMostAllowed,
        [&](FailingRun& ioRun) {
            // Each show takes the sheet's time on the simulated clock: the desk's patience is for one show, not for
            // the whole sweep.
            desk.Run();
            const WindowGroupAttributes tier = DocumentTierAttributes();
            WindowRef parent = nullptr;
            WindowRef sheet = nullptr;
            ASSERT_NO_FATAL_FAILURE(MakeShownParentAndSheet(&parent, &sheet));
            const OSStatus status = ioRun.During([&] { return ShowSheetWindow(sheet, parent); });
            // A sheet that could not be shown must not go on blocking its parent.
            if (status != noErr) {
                EXPECT_FALSE(PxWindowIsDocumentModalTarget(parent, nullptr)) << "after " << ioRun.Allowed();
            }
            {
                // A handler whose animation went away would find none at the sheet's next move.
                const ReportLog reports;
                MoveWindow(sheet, 120, 130, false);
                EXPECT_TRUE(reports.Reports().empty())
                    << "after " << ioRun.Allowed() << ": " << reports.Reports().front().text;
            }
            DisposeWindow(sheet);
            DisposeWindow(parent);
            // A tier left moving together would take the windows of a later move along with it.
            EXPECT_EQ(DocumentTierAttributes(), tier) << "after " << ioRun.Allowed();
            // A hold on the screen left behind would keep every later change from showing; this one lets it go.
            EXPECT_EQ(DwSReenableUpdate(GetDwSConnectionID()), kDwSErrorInvalidOperation)
                << "screen held after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

TEST(SheetAnimationMemoryTest, ASheetThatCannotBeShownIsNotShownByALaterTransition)
{
    constexpr Rect kOther { 300, 600, 400, 700 };
    const struct {
        const char* what;
        Rect parent, sheet;
    } cases[] = {
        { "a parent that stays", kParentBounds, kSheetBounds },
        // A sheet wider than a parent at the screen's edge moves the parent along.
        { "a parent that moves", { 200, 0, 500, 300 }, { 0, 0, 150, 400 } },
    };
    Desk desk;
    desk.Run();
    FailingAllocations::LoadTheUnwinder();
    for (const auto& c : cases) {
        SweepFailingAllocations(
            c.what, kMostAllowed,
            [&](FailingRun& ioRun) {
                WindowRef parent = nullptr, sheet = nullptr, other = nullptr;
                ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kAttributes, &c.parent, &parent), noErr);
                ASSERT_EQ(CreateNewWindow(kSheetWindowClass, kAttributes, &c.sheet, &sheet), noErr);
                ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kAttributes, &kOther, &other), noErr);
                ShowWindow(parent);
                const OSStatus status = ioRun.During([&] { return ShowSheetWindow(sheet, parent); });
                const bool shown = IsWindowVisible(sheet);
                TransitionWindow(other, kWindowFadeTransitionEffect, kWindowShowTransitionAction, nullptr);
                EXPECT_EQ(IsWindowVisible(sheet), shown)
                    << c.what << " after " << ioRun.Allowed() << ", which answered " << status;
                DisposeWindow(other);
                DisposeWindow(sheet);
                DisposeWindow(parent);
                // The animations take their time, which the desk would take for a wait for input that never comes.
                desk.Run();
            },
            FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
    }
}

TEST(SheetAnimationMemoryTest, ASheetShownWhileMemoryRunsShortLeavesNoGroupBehindItAndItsParent)
{
    Desk desk;
    desk.Run();
    FailingAllocations::LoadTheUnwinder();
    const WindowGroupRef documents = GetWindowGroupOfClass(kDocumentWindowClass);
    SweepFailingAllocations(
        "Showing a sheet", kMostAllowed,
        [&](FailingRun& ioRun) {
            desk.Run();
            const ItemCount groups = CountWindowGroupContents(documents, kWindowGroupContentsRecurse);
            WindowRef parent = nullptr;
            WindowRef sheet = nullptr;
            ASSERT_NO_FATAL_FAILURE(MakeShownParentAndSheet(&parent, &sheet));
            ioRun.During([&] { return ShowSheetWindow(sheet, parent); });
            DisposeWindow(sheet);
            DisposeWindow(parent);
            EXPECT_EQ(CountWindowGroupContents(documents, kWindowGroupContentsRecurse), groups)
                << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}
