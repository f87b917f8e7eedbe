// The accessibility bridge while memory runs out: a list that a client asks for reaches it whole, or the request
// fails; it never arrives short of a value.

#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Support/KyValues.h"

#include <Platform/AXValue.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// More than any of these requests asks for.
constexpr std::size_t kMostAllowed = 400;
constexpr Rect kWindowBounds { 100, 100, 300, 400 };
constexpr Rect kPaneBounds { 0, 0, 50, 50 };

PxObjectRef Object(ControlRef inView)
{
    return reinterpret_cast<PxObjectRef>(inView);
}

ControlRef AddPane(WindowRef inWindow, ControlRef inParent)
{
    ControlRef pane = nullptr;
    EXPECT_EQ(CreateUserPaneControl(inWindow, &kPaneBounds, kControlSupportsEmbedding, &pane), noErr);
    if (inParent != nullptr)
        PxViewAddSubview(inParent, pane);
    PxObjectSetAccessibilityIgnored(Object(pane), false);
    return pane;
}

/// The number of values of an array, or -1 for anything else.
KyIndex CountOf(KyTypeRef inValue)
{
    const auto array = KyCast<KyArrayRef>(inValue);
    return array != nullptr ? KyArrayGetCount(array) : -1;
}

}

// A pane's children are two panes and, in place of an ignored pane between them, that pane's own two children.
TEST(AccessibilityMemoryTest, AListThatMemoryRunsOutForFailsAndNeverArrivesShortOfAValue)
{
    FailingAllocations::LoadTheUnwinder();
    Desk desk;
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kWindowBounds, &window), noErr);
    // Only what is shown is a child; the event loop's first run hands the client library the bridge.
    ShowWindow(window);
    desk.Run();
    const ControlRef parent = AddPane(window, nullptr);
    AddPane(window, parent);
    const ControlRef ignored = AddPane(window, parent);
    AddPane(window, ignored);
    AddPane(window, ignored);
    AddPane(window, parent);
    PxObjectSetAccessibilityIgnored(Object(ignored), true);
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(Object(parent), 0));
    const auto names = MakeMutableArray();
    KyArrayAppendValue(names, KYSTR("AXChildren"));
    KyArrayAppendValue(names, KYSTR("AXRole"));

    constexpr KyIndex kChildren = 4;
    const struct {
        const char* what;
        std::function<AXError(KyTypeRef*)> ask;
        std::function<bool(KyTypeRef)> whole;
    } requests[] = {
        { "AXUIElementCopyAttributeValue",
            [&](KyTypeRef* outValue) { return AXUIElementCopyAttributeValue(element, KYSTR("AXChildren"), outValue); },
            [](KyTypeRef inValue) { return CountOf(inValue) == kChildren; } },
        { "AXUIElementCopyAttributeValues",
            [&](KyTypeRef* outValue) {
                return AXUIElementCopyAttributeValues(
                    element, KYSTR("AXChildren"), 1, 2, reinterpret_cast<KyArrayRef*>(outValue));
            },
            [](KyTypeRef inValue) { return CountOf(inValue) == 2; } },
        // A value that cannot be had is an error in its place, never a short list.
        { "AXUIElementCopyMultipleAttributeValues",
            [&](KyTypeRef* outValue) {
                return AXUIElementCopyMultipleAttributeValues(
                    element, names, 0, reinterpret_cast<KyArrayRef*>(outValue));
            },
            [](KyTypeRef inValue) {
                if (CountOf(inValue) != 2)
                    return false;
                const KyTypeRef children = KyArrayGetValueAtIndex(static_cast<KyArrayRef>(inValue), 0);
                return CountOf(children) == kChildren || KyGetTypeID(children) == AXValueGetTypeID();
            } },
    };
    for (const auto& request : requests) {
        SweepFailingAllocations(request.what, kMostAllowed, [&](FailingRun& ioRun) {
            KyTypeRef value = nullptr;
            const AXError error = ioRun.During([&] { return request.ask(&value); });
            const auto held = Adopted(value);
            if (error == noErr) {
                EXPECT_TRUE(request.whole(value))
                    << request.what << " answers a short list with " << ioRun.Allowed() << " allocations allowed";
            }
        });
    }
    DisposeWindow(window);
}
