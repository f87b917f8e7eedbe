// Changing a shown window's attributes while memory runs short: the change is made with everything that follows from
// it, or the call answers the failure and the window keeps the attributes and the handler that it had. Either way the
// window stays where it is on the screen.

#include "Foundation/FailingAllocations.h"
#include "Support/CloseBox.h"
#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

#include <utility>

namespace {

/// More than a change of these attributes asks for.
constexpr std::size_t kMostAllowed = 1500;
constexpr Rect kBounds { 100, 100, 300, 400 };
constexpr WindowAttributes kChange =
    kWindowStandardHandlerAttribute | kWindowResizableAttribute | kWindowNoShadowAttribute;

WindowRef ShownWindow(WindowAttributes inAttributes)
{
    WindowRef window = nullptr;
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, inAttributes, &kBounds, &window), noErr);
    ShowWindow(window);
    return window;
}

WindowAttributes AttributesOf(WindowRef inWindow)
{
    WindowAttributes attributes = 0;
    GetWindowAttributes(inWindow, &attributes);
    return attributes;
}

/// The top left of the window's structure on the screen, top first.
std::pair<SInt16, SInt16> PlaceOf(WindowRef inWindow)
{
    Rect bounds {};
    GetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
    return { bounds.top, bounds.left };
}

}

TEST(WindowAttributesMemoryTest, AChangeIsMadeWithItsConsequencesOrTheWindowKeepsItsOldAttributes)
{
    FailingAllocations::LoadTheUnwinder();
    for (const WindowAttributes kind : { WindowAttributes { 0 }, WindowAttributes { kWindowCompositingAttribute } }) {
        SweepFailingAllocations(
            "changing the attributes", kMostAllowed,
            [&](FailingRun& inRun) {
                const WindowRef window = ShownWindow(kind | kWindowCloseBoxAttribute);
                const WindowAttributes before = AttributesOf(window);
                const auto place = PlaceOf(window);
                const OSStatus status = inRun.During([&] { return ChangeWindowAttributes(window, kChange, 0); });
                // The window stays where it was on the screen, whatever its frame became.
                EXPECT_EQ(PlaceOf(window), place) << "answered " << status << " after " << inRun.Allowed();
                const bool changed = status == noErr;
                EXPECT_TRUE(changed || status == memFullErr) << "answered " << status << " after " << inRun.Allowed();
                EXPECT_EQ(AttributesOf(window), changed ? before | kChange : before)
                    << "answered " << status << " after " << inRun.Allowed();
                EXPECT_EQ(CloseDisposes(window), changed) << "answered " << status << " after " << inRun.Allowed();
                if (IsValidWindowPtr(window))
                    DisposeWindow(window);
            },
            FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    }
}

TEST(WindowAttributesMemoryTest, TheFirstStandardHandlerOfAProcessIsInstalledWholeOrNotAtAll)
{
    // What the handler is named by is made at its first installation in a process, and may be what memory runs out for.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // A window's attributes are changed once before, so that every run asks memory for the same up to the name.
    {
        const WindowRef warm = ShownWindow(kWindowCloseBoxAttribute);
        ChangeWindowAttributes(warm, kWindowResizableAttribute, 0);
        ChangeWindowAttributes(warm, 0, kWindowResizableAttribute);
        DisposeWindow(warm);
    }
    SweepFailingAllocations(
        "turning the standard handler on", kMostAllowed,
        [&](FailingRun& inRun) {
            const WindowRef window = ShownWindow(kWindowCloseBoxAttribute);
            const OSStatus status =
                inRun.During([&] { return ChangeWindowAttributes(window, kWindowStandardHandlerAttribute, 0); });
            EXPECT_EQ(CloseDisposes(window), status == noErr) << "answered " << status << " after " << inRun.Allowed();
            if (IsValidWindowPtr(window))
                DisposeWindow(window);
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}
