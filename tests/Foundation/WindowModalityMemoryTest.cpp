// A window made window-modal while memory runs short: its target hears of it exactly when the modality was stored.

#include "Foundation/FailingAllocations.h"

#include <Plexa/Plexa.h>
#include <gtest/gtest.h>

namespace {

/// More than making a window modal asks for.
constexpr std::size_t kMostAllowed = 200;

// Tallies into the caller's array of two counts: slot 0 for a window that became a modal target,
// slot 1 for the other kind it is installed for.
OSStatus CountTold(EventHandlerCallRef, EventRef inEvent, void* ioCount)
{
    static_cast<int*>(ioCount)[GetEventKind(inEvent) == kEventWindowBecameModalTarget ? 0 : 1]++;
    // Answering that the event is not handled lets it go on to the handlers beneath, so counting
    // does not change what the window does.
    return eventNotHandledErr;
}

}

TEST(WindowModalityMemoryTest, ATargetIsToldOfASheetOnlyWhenTheSheetIsModalToIt)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef target = nullptr;
    WindowRef sheet = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &target), noErr);
    ASSERT_EQ(CreateNewWindow(kSheetWindowClass, 0, &bounds, &sheet), noErr);
    // The handler keeps a pointer to this array, so it must outlive the target, which is disposed
    // of below.
    int told[2] = {};
    const EventTypeSpec kinds[] = { { kEventClassWindow, kEventWindowBecameModalTarget },
        { kEventClassWindow, kEventWindowNoLongerModalTarget } };
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(target), CountTold, 2, kinds, told, nullptr), noErr);

    // The two windows serve for each run, so a run must hand them on with the sheet not modal.
    SweepFailingAllocations("A sheet made modal", kMostAllowed, [&](FailingRun& ioRun) {
        // Clears what the run before counted, including the news of its own undoing.
        told[0] = told[1] = 0;
        const OSStatus status =
            ioRun.During([&] { return SetWindowModality(sheet, kWindowModalityWindowModal, target); });
        WindowModality modality = kWindowModalityNone;
        GetWindowModality(sheet, &modality, nullptr);
        if (status == noErr) {
            // The news itself may be what memory is too short for.
            EXPECT_EQ(modality, kWindowModalityWindowModal) << "after " << ioRun.Allowed();
            EXPECT_LE(told[0], 1) << "after " << ioRun.Allowed();
            // Without this, a later run that fails would find the modality left from this one and
            // not kWindowModalityNone.
            EXPECT_EQ(SetWindowModality(sheet, kWindowModalityNone, nullptr), noErr);
        } else {
            EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
            EXPECT_EQ(modality, kWindowModalityNone) << "after " << ioRun.Allowed();
            EXPECT_EQ(told[0], 0) << "a sheet that is not modal is not announced, after " << ioRun.Allowed();
        }
    });
    DisposeWindow(sheet);
    DisposeWindow(target);
}
