// A tabs view whose tab is named while memory runs short: the row is laid out again once memory is back, never kept
// as if the name had no width. A focused tab that memory has no room to make an element for is a failure.

#include "Controls/Source/PxViewInternal.h"
#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "Support/Sanitizers.h"
#include "Support/ShownWindowTest.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/EventRoutingPrivate.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

/// More than naming a tab asks for.
constexpr std::size_t kMostAllowed = 400;
constexpr Rect kWindowBounds { 100, 100, 400, 600 };
constexpr Rect kTabsBounds { 10, 10, 60, 400 };

Rect PartBounds(ControlRef inTabs, ControlPartCode inPart)
{
    const RgnHandle region = NewRgn();
    GetControlRegion(inTabs, inPart, region);
    Rect bounds {};
    GetRegionBounds(region, &bounds);
    DisposeRgn(region);
    return bounds;
}

ControlTabInfoRec TabInfoNamed(const std::string& inName)
{
    ControlTabInfoRec info { kControlTabInfoVersionZero, 0, {} };
    info.name[0] = static_cast<UInt8>(inName.size());
    std::memcpy(info.name + 1, inName.data(), inName.size());
    return info;
}

struct TabsMemoryTest : ShownWindowTest {
    TabsMemoryTest()
        : ShownWindowTest(kWindowBounds)
    {
    }
};

}

TEST_F(TabsMemoryTest, ANameThatMemoryIsTooShortToMeasureIsMeasuredOnceMemoryIsBack)
{
    const ControlTabEntry entries[] = { { nullptr, KYSTR("One"), true }, { nullptr, KYSTR("Two"), true } };
    ControlRef tabs = nullptr;
    ASSERT_EQ(CreateTabsControl(fWindow, &kTabsBounds, kControlTabSizeLarge, kControlTabDirectionNorth,
                  std::size(entries), entries, &tabs),
        noErr);
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "naming a tab", kMostAllowed,
            [&](FailingRun& ioRun) {
                const ControlTabInfoRec first = TabInfoNamed("One");
                ASSERT_EQ(SetControlData(tabs, 1, kControlTabInfoTag, sizeof first, &first), noErr);
                // A name of its own for each run, which no earlier measuring has met.
                const std::string name = "Named after " + std::to_string(ioRun.Allowed())
                    + (failures == FailingAllocations::Failures::kAll ? " for all" : " for one");
                const ControlTabInfoRec info = TabInfoNamed(name);
                if (ioRun.During([&] { return SetControlData(tabs, 1, kControlTabInfoTag, sizeof info, &info); })
                    != noErr)
                    return;
                const auto named = MakeString(name.c_str());
                const ControlTabEntry same[] = { { nullptr, named, true }, { nullptr, KYSTR("Two"), true } };
                ControlRef fresh = nullptr;
                ASSERT_EQ(CreateTabsControl(fWindow, &kTabsBounds, kControlTabSizeLarge, kControlTabDirectionNorth,
                              std::size(same), same, &fresh),
                    noErr);
                for (const ControlPartCode tab : { 1, 2 }) {
                    const Rect laidOut = PartBounds(tabs, tab), wanted = PartBounds(fresh, tab);
                    EXPECT_TRUE(EqualRect(&laidOut, &wanted))
                        << "tab " << tab << " spans " << laidOut.left << " to " << laidOut.right << ", not "
                        << wanted.left << " to " << wanted.right << ", after " << ioRun.Allowed();
                }
                DisposeControl(fresh);
            },
            failures);
    }
}

// A name that memory runs short for while a tab takes it is the tab's only when the call answers that it took: a
// failure leaves the name before it, and a success shows the new one.
TEST_F(TabsMemoryTest, ATabIsRenamedExactlyWhenTheCallSaysSo)
{
    SKIP_UNDER_ADDRESS_SANITIZER("a rename that memory runs short for after the name is taken answers memFullErr");
    const ControlTabEntry entries[] = { { nullptr, KYSTR("One"), true }, { nullptr, KYSTR("Two"), true } };
    ControlRef tabs = nullptr;
    ASSERT_EQ(CreateTabsControl(fWindow, &kTabsBounds, kControlTabSizeLarge, kControlTabDirectionNorth,
                  std::size(entries), entries, &tabs),
        noErr);
    const auto nameOf = [&] {
        ControlTabInfoRecV1 info { kControlTabInfoVersionOne, 0, nullptr };
        EXPECT_EQ(GetControlData(tabs, 1, kControlTabInfoTag, sizeof info, &info, nullptr), noErr);
        return ToStdString(Adopted(info.name));
    };
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "renaming a tab", kMostAllowed,
            [&](FailingRun& ioRun) {
                const ControlTabInfoRec first = TabInfoNamed("One");
                // A name of its own for each run, which no earlier measuring has met.
                const std::string name = "Renamed after " + std::to_string(ioRun.Allowed())
                    + (failures == FailingAllocations::Failures::kAll ? " for all" : " for one");
                const ControlTabInfoRec info = TabInfoNamed(name);
                // The caller's own string, which may change after the call: the tab takes a copy.
                const auto given = Adopted(KyStringCreateMutableCopy(nullptr, 0, MakeString(name)));
                const ControlTabInfoRecV1 infoV1 { kControlTabInfoVersionOne, 0, given };
                for (const auto& [size, data] : { std::pair<Size, const void*>(sizeof info, &info),
                         std::pair<Size, const void*>(sizeof infoV1, &infoV1) }) {
                    ASSERT_EQ(SetControlData(tabs, 1, kControlTabInfoTag, sizeof first, &first), noErr);
                    const OSStatus status =
                        ioRun.During([&] { return SetControlData(tabs, 1, kControlTabInfoTag, size, data); });
                    EXPECT_EQ(nameOf(), status == noErr ? name : "One")
                        << "answered " << status << " after " << ioRun.Allowed() << " for a record of " << size;
                }
            },
            failures);
    }
}

TEST_F(TabsMemoryTest, AFocusedTabThatMemoryCannotMakeAnElementForIsAFailureNotNoFocus)
{
    const ControlTabEntry entries[] = { { nullptr, KYSTR("One"), true }, { nullptr, KYSTR("Two"), true } };
    ControlRef tabs = nullptr;
    ASSERT_EQ(CreateTabsControl(fWindow, &kTabsBounds, kControlTabSizeLarge, kControlTabDirectionNorth,
                  std::size(entries), entries, &tabs),
        noErr);
    // Tabs take the focus where the keyboard reaches every control.
    ASSERT_EQ(_SetFullTabbingEnabled(true), noErr);
    ASSERT_EQ(SetKeyboardFocus(fWindow, tabs, 2), noErr);
    PxView& view = *PxView::FindPxView(tabs);

    SweepFailingAllocations("the focused tab", kMostAllowed, [&](FailingRun& ioRun) {
        Ref<AXUIElementRef> focused;
        const OSStatus status = ioRun.During([&] { return view.GetAccessibleChildAtFocusSelf(0, focused.Out()); });
        if (status == noErr)
            EXPECT_TRUE(KyEqual(
                focused, Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(tabs), 2))))
                << "after " << ioRun.Allowed();
        else
            EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
    });
}
