// Changing a shown window's attributes while memory runs short: the change is made with everything that follows from
// it, or the call answers the failure and the window keeps the attributes and the handler that it had.

#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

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

/// Whether the window's close box disposes of it, as the standard handler does.
bool CloseDisposes(WindowRef inWindow)
{
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &event);
    SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(inWindow), &inWindow);
    SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
    ReleaseEvent(event);
    return !IsValidWindowPtr(inWindow);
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
                const OSStatus status = inRun.During([&] { return ChangeWindowAttributes(window, kChange, 0); });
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
