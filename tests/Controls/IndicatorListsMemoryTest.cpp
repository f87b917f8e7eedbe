// The lists that views give accessibility clients, while memory runs short: a list reaches the client whole, or the
// request fails; it never arrives short of a child or a name.

#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "Support/ShownWindowTest.h"

#include <Platform/AXElement.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// More than any of these requests asks for.
constexpr std::size_t kMostAllowed = 400;
// Rectangles run top, left, bottom, right, so this one is 180 wide and 24 high. The slider, the
// clock and the scroll bar all get it: the requests name a control, not a point on the screen, so
// it does no harm that they overlap.
constexpr Rect kViewBounds { 20, 20, 44, 200 };
constexpr Rect kArrowsBounds { 60, 20, 82, 33 };
constexpr Rect kTabsBounds { 100, 20, 180, 280 };
constexpr Rect kPaneBounds { 190, 20, 240, 70 };
// Identifiers of parts inside a view, handed over together with the view's control. The cases
// below use 0 for the view itself.
constexpr UInt64 kThumb = 1;
constexpr UInt64 kIncrementor = 15;

enum class List {
    kChildren,
    kTabs,
    kAttributeNames,
    kActionNames
};

// Hands the caller a list that it owns. Children and tabs are attribute values, which come back as
// a generic reference, hence the casts; the two lists of names have calls of their own.
AXError Ask(AXUIElementRef inElement, List inList, KyArrayRef* outList)
{
    switch (inList) {
    case List::kChildren:
        return AXUIElementCopyAttributeValue(inElement, KYSTR("AXChildren"), reinterpret_cast<KyTypeRef*>(outList));
    case List::kTabs:
        return AXUIElementCopyAttributeValue(inElement, KYSTR("AXTabs"), reinterpret_cast<KyTypeRef*>(outList));
    case List::kAttributeNames: return AXUIElementCopyAttributeNames(inElement, outList);
    case List::kActionNames: return AXUIElementCopyActionNames(inElement, outList);
    }
    // The switch has no default and returns for each of its four enumerators, so this answers only
    // a value outside them.
    return kAXErrorIllegalArgument;
}

using IndicatorListsMemoryTest = ShownWindowTest;

}

TEST_F(IndicatorListsMemoryTest, AListThatMemoryRunsOutForFailsAndNeverArrivesShortOfAnEntry)
{
    ControlRef slider = nullptr, clock = nullptr, scrollBar = nullptr, arrows = nullptr, tabs = nullptr;
    ASSERT_EQ(CreateSliderControl(
                  fWindow, &kViewBounds, 5, 0, 10, kControlSliderPointsDownOrRight, 0, true, nullptr, &slider),
        noErr);
    ASSERT_EQ(CreateClockControl(fWindow, &kViewBounds, kControlClockTypeHourMinute, 0, &clock), noErr);
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kViewBounds, 5, 0, 10, 2, true, nullptr, &scrollBar), noErr);
    ASSERT_EQ(CreateLittleArrowsControl(fWindow, &kArrowsBounds, 5, 0, 10, 1, &arrows), noErr);
    const ControlTabEntry entries[] = { { nullptr, KYSTR("One"), true }, { nullptr, KYSTR("Two"), true } };
    ASSERT_EQ(CreateTabsControl(fWindow, &kTabsBounds, kControlTabSizeLarge, kControlTabDirectionNorth,
                  std::size(entries), entries, &tabs),
        noErr);
    // The inner pane gives the outer one a child to list. Both are marked below as not ignored,
    // since an empty list would stop the test at its check for a count above zero.
    ControlRef pane = nullptr, inner = nullptr;
    ASSERT_EQ(CreateUserPaneControl(fWindow, &kPaneBounds, kControlSupportsEmbedding, &pane), noErr);
    ASSERT_EQ(CreateUserPaneControl(fWindow, &kPaneBounds, 0, &inner), noErr);
    ASSERT_EQ(EmbedControl(inner, pane), noErr);
    for (const ControlRef view : { pane, inner })
        PxObjectSetAccessibilityIgnored(reinterpret_cast<PxObjectRef>(view), false);
    fDesk.Run();
    const struct {
        const char* what;
        ControlRef view;
        UInt64 identifier;
        List list;
    } cases[] = {
        { "the slider's children", slider, 0, List::kChildren },
        { "the slider's attribute names", slider, 0, List::kAttributeNames },
        { "the slider's actions", slider, 0, List::kActionNames },
        { "the thumb's attribute names", slider, kThumb, List::kAttributeNames },
        { "the clock's children", clock, 0, List::kChildren },
        { "the clock's attribute names", clock, 0, List::kAttributeNames },
        { "the incrementor's children", clock, kIncrementor, List::kChildren },
        { "the incrementor's attribute names", clock, kIncrementor, List::kAttributeNames },
        { "the hour's attribute names", clock, kControlClockHourDayPart, List::kAttributeNames },
        { "the upper arrow's attribute names", clock, kControlPartClockUpButton, List::kAttributeNames },
        { "the upper arrow's actions", clock, kControlPartClockUpButton, List::kActionNames },
        { "the scroll bar's children", scrollBar, 0, List::kChildren },
        { "the scroll bar's attribute names", scrollBar, 0, List::kAttributeNames },
        { "the little arrows' children", arrows, 0, List::kChildren },
        { "the tab group's children", tabs, 0, List::kChildren },
        { "the tab group's tabs", tabs, 0, List::kTabs },
        { "the tab group's attribute names", tabs, 0, List::kAttributeNames },
        { "a tab's actions", tabs, 1, List::kActionNames },
        { "a pane's children", pane, 0, List::kChildren },
    };
    // Each list is first asked for with memory to spare, and its length then is the measure for
    // the requests made while allocations fail.
    for (const auto& c : cases) {
        const auto element =
            Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(c.view), c.identifier));
        KyArrayRef whole = nullptr;
        ASSERT_EQ(Ask(element, c.list, &whole), noErr) << c.what;
        // The temporary that adopts the list releases it at the end of this statement; nothing but
        // the count is needed later.
        const KyIndex count = KyArrayGetCount(Adopted(whole));
        // A list that is empty to begin with could not arrive short, and the sweep would pass
        // without showing anything.
        ASSERT_GT(count, 0) << c.what;
        // A shortage that lasts and one that passes are different tests: after a single refusal
        // the request can go on, and could leave out just the entry that the refusal cost it.
        for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
            SweepFailingAllocations(
                c.what, kMostAllowed,
                [&](FailingRun& ioRun) {
                    KyArrayRef list = nullptr;
                    // Only the request itself runs inside During, so the refusals do not reach the
                    // adoption and the checks that follow.
                    const AXError error = ioRun.During([&] { return Ask(element, c.list, &list); });
                    const auto held = Adopted(list);
                    // An error is a good answer at any allowance. What must not happen is success
                    // with another count, such as noErr with one tab out of two.
                    if (error == noErr) {
                        EXPECT_EQ(KyArrayGetCount(list), count)
                            << c.what << " arrive short with " << ioRun.Allowed() << " allocations allowed";
                    }
                },
                failures);
        }
    }
}
