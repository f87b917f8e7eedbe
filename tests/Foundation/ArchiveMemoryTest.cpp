// Keyed archives when memory runs short: writing a value answers that memory ran out, and the same archive takes the
// value once memory is back.

#include "Foundation/FailingAllocations.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <tuple>

namespace {

/// More than writing any of these values asks for.
constexpr std::size_t kMostAllowed = 400;

/// A view that is archived, with a property that is kept with it.
Ref<PxViewRef> ArchivedPane()
{
    // Starts empty and is filled through Out(). If the control can't be made, an empty reference
    // goes back, so a caller has to check for null before encoding it, as both tests below do.
    Ref<PxViewRef> pane;
    const Rect frame { 10, 20, 60, 120 };
    if (CreateUserPaneControl(nullptr, &frame, kControlSupportsEmbedding, pane.Out()) != noErr)
        return {};
    // Clears the flag that keeps an object out of archives, so that encoding the pane writes the
    // view itself.
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(pane.Get()), false);
    // The size is 4, the letters of "kept" without the terminating zero.
    SetControlProperty(pane, 'test', 'keep', 4, "kept");
    // The property has to exist before its attributes can change, so this follows the call that
    // sets it. The fourth argument is the attributes to set, the last those to clear, here none.
    ChangeControlPropertyAttributes(pane, 'test', 'keep', kControlPropertyPersistent, 0);
    return pane;
}

// Only the first encoding goes through During. The second one happens after it, on the same
// writer, and has to succeed even where the first was cut short.
TEST(ArchiveMemoryTest, AValueThatCannotBeWrittenForLackOfMemoryIsNotCalledABadArgument)
{
    const Ref<PxViewRef> view = ArchivedPane();
    ASSERT_NE(view, nullptr);
    // A plain string and an object with a persistent property go through the same checks.
    const KyTypeRef values[] = { KYSTR("text"), view.Get() };
    const KyStringRef key = KYSTR("key");

    for (const KyTypeRef value : values) {
        SweepFailingAllocations("PxArchiveEncodeKyType", kMostAllowed, [&](FailingRun& ioRun) {
            Ref<PxArchiveRef> writer;
            // A new writer for each run keeps what a failed encoding left behind out of the next
            // run. An ASSERT in this lambda returns from the lambda only: it ends the run, not the
            // whole test.
            ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
            const OSStatus status = ioRun.During([&] { return PxArchiveEncodeKyType(writer, key, value); });
            // Any other status fails the test, a parameter error among them.
            EXPECT_TRUE(status == noErr || status == memFullErr || status == kybaseUnknownErr)
                << status << " with " << ioRun.Allowed() << " allocations allowed";
            // A different key, so the second value doesn't meet whatever the first attempt may
            // have stored under "key".
            EXPECT_EQ(PxArchiveEncodeKyType(writer, KYSTR("again"), value), noErr);
        });
    }
}

TEST(ArchiveMemoryTest, AKeyWhoseNameCannotBeMadeIsAShortageOfMemory)
{
    FailingAllocations::LoadTheUnwinder();
    Ref<MenuRef> menu;
    // The menu is made before the sweep, so the allocations under test are those of the encoding
    // and not those of the menu.
    ASSERT_EQ(CreateNewMenu(-300, kMenuAttrExcludesMarkColumn, menu.Out()), noErr);
    const std::string_view keyLabels[] = { "MenuData_CantEncodeMenuID", "MenuData_CantEncodeAttributes" };
    // Set once a run ends with one of the two labels as its last. Without it the test would pass
    // even if no run ever reached those failures.
    bool keyFailed = false;
    // One allocation fails at a time, so that the name of a key is the one thing missing.
    SweepFailingAllocations(
        "writing a menu", kMostAllowed,
        [&](FailingRun& ioRun) {
            Ref<PxArchiveRef> writer;
            ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
            const OSStatus status = ioRun.During([&] { return PxArchiveEncodeKyType(writer, KYSTR("menu"), menu); });
            // Building a string_view from a null pointer is undefined, so a missing label is
            // replaced first.
            const std::string_view label = ioRun.LastLabel() != nullptr ? ioRun.LastLabel() : "";
            // Success isn't accepted inside this branch: when a key's failure is the last one
            // reported, the encoding has to answer an error. The status of other runs is not
            // checked here.
            if (std::ranges::find(keyLabels, label) != std::end(keyLabels)) {
                keyFailed = true;
                // A number that cannot be made is the object library's failure.
                EXPECT_TRUE(status == memFullErr || status == kybaseUnknownErr)
                    << status << " for " << label << " after " << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(keyFailed);
}

}

TEST(ArchiveMemoryTest, AnObjectThatMemoryRunsShortForOnceAnswersTheShortageAndIsWrittenWholeAfterwards)
{
    FailingAllocations::LoadTheUnwinder();
    Ref<MenuRef> menu;
    ASSERT_EQ(CreateNewMenu(-300, kMenuAttrExcludesMarkColumn, menu.Out()), noErr);
    ASSERT_EQ(AppendMenuItemTextWithKyString(menu, KYSTR("One"), 0, 'one ', nullptr), noErr);
    ASSERT_EQ(AppendMenuItemTextWithKyString(menu, KYSTR("Two"), 0, 'two ', nullptr), noErr);
    const Ref<PxViewRef> pane = ArchivedPane();
    ASSERT_NE(pane, nullptr);
    const KyTypeRef objects[] = { menu.Get(), pane.Get() };
    const KyStringRef key = KYSTR("one"), again = KYSTR("again");

    // One allocation fails at a time, in the numbers of the items and of the property too, and memory is back for the
    // second value, which holds the same object.
    for (const KyTypeRef object : objects) {
        SweepFailingAllocations(
            "writing an object", kMostAllowed,
            [&](FailingRun& ioRun) {
                Ref<PxArchiveRef> writer;
                ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
                const OSStatus status = ioRun.During([&] { return PxArchiveEncodeKyType(writer, key, object); });
                const char* label = ioRun.LastLabel() != nullptr ? ioRun.LastLabel() : "";
                EXPECT_TRUE(status == noErr || status == memFullErr || status == kybaseUnknownErr)
                    << status << " for " << label << " after " << ioRun.Allowed();
                // The object was already offered to this writer under the other key, so a
                // half-finished first attempt must not spoil the second.
                EXPECT_EQ(PxArchiveEncodeKyType(writer, again, object), noErr)
                    << "after " << ioRun.Allowed() << " with " << label;
            },
            FailingAllocations::Failures::kOne);
    }
}

TEST(ArchiveMemoryTest, ViewsOfEveryKindThatMemoryRunsShortForAreAShortageNeverABadArgument)
{
    FailingAllocations::LoadTheUnwinder();
    const Rect bounds { 0, 0, 20, 100 };
    Ref<MenuRef> menu;
    ASSERT_EQ(CreateNewMenu(-301, 0, menu.Out()), noErr);
    ASSERT_EQ(AppendMenuItemTextWithKyString(menu, KYSTR("Find"), 0, 'find', nullptr), noErr);
    // The creators are held in std::function because the lambdas capture bounds and menu by
    // reference, which a plain function pointer can't do. Both variables are declared above and
    // outlive the table.
    const struct {
        const char* kind;
        std::function<OSStatus(ControlRef*)> create;
    } kinds[] = {
        { "push button", [&](ControlRef* out) { return CreatePushButtonControl(nullptr, &bounds, KYSTR("OK"), out); } },
        { "check box",
            [&](ControlRef* out) { return CreateCheckBoxControl(nullptr, &bounds, KYSTR("On"), 1, true, out); } },
        { "slider",
            [&](ControlRef* out) {
                // The value 5 lies within the range 0 to 10, and the slider has 3 tick marks.
                return CreateSliderControl(
                    nullptr, &bounds, 5, 0, 10, kControlSliderPointsDownOrRight, 3, false, nullptr, out);
            } },
        { "static text",
            [&](ControlRef* out) { return CreateStaticTextControl(nullptr, &bounds, KYSTR("Label"), nullptr, out); } },
        { "bevel button",
            [&](ControlRef* out) {
                return CreateBevelButtonControl(nullptr, &bounds, KYSTR("Bevel"), kControlBevelButtonNormalBevel,
                    kControlBehaviorPushbutton, nullptr, 0, 0, 0, out);
            } },
        { "search field",
            [&](ControlRef* out) {
                // PxRect holds an origin and a size, unlike Rect with its four edges: this is 100
                // wide and 22 high at the origin.
                const PxRect frame { {}, { 100, 22 } };
                return PxSearchFieldCreate(&frame, 1, menu, KYSTR("Search"), out);
            } },
    };
    for (const auto& k : kinds) {
        // One view serves both sweeps of its kind, while the writer is new in each run.
        Ref<ControlRef> view;
        ASSERT_EQ(k.create(view.Out()), noErr) << k.kind;
        PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(view.Get()), false);
        for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
            // Up to 1600 allocations, four times the allowance of the simpler values above.
            SweepFailingAllocations(
                k.kind, kMostAllowed * 4,
                [&](FailingRun& ioRun) {
                    Ref<PxArchiveRef> writer;
                    ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
                    const OSStatus status =
                        ioRun.During([&] { return PxArchiveEncodeKyType(writer, KYSTR("view"), view.Get()); });
                    EXPECT_TRUE(status == noErr || status == memFullErr || status == kybaseUnknownErr)
                        << status << " for the " << k.kind << " after " << ioRun.Allowed() << " at "
                        << (ioRun.LastLabel() != nullptr ? ioRun.LastLabel() : "");
                },
                failures);
        }
    }
}

// A window's rectangles and limits are written as text: a text that cannot be made stops the writing with the object
// library's failure, and a window written whole keeps them all.
TEST(ArchiveMemoryTest, AWindowWrittenWhileMemoryRunsShortKeepsItsBoundsAndLimitsOrSaysItCouldNot)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the texts are made by the C allocator, which fails only without a sanitiser";
    FailingAllocations::LoadTheUnwinder();
    // Top, left, bottom, right: 370 - 70 = 300 wide and 260 - 60 = 200 high. That lies between the
    // limits of 200 by 100 and 500 by 400 set below, so they give no cause to resize the window.
    const Rect bounds { 60, 70, 260, 370 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowResizableAttribute, &bounds, &window), noErr);
    // The window is a plain reference, so this disposes of it on every way out, including an
    // ASSERT that returns early.
    const ScopeExit disposed([window] { DisposeWindow(window); });
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(window), false);
    const PxSize least { 200, 100 }, most { 500, 400 };
    ASSERT_EQ(SetWindowResizeLimits(window, &least, &most), noErr);
    for (const char* textLabel : { "WindowData_CantCreateBoundsString", "WindowData_CantCreateSizeString" }) {
        // Starts over for each label, so both texts must be seen to fail, each in its own sweep.
        bool textFailed = false;
        SweepFailingAllocations(
            textLabel, 4000,
            [&](FailingRun& ioRun) {
                Ref<PxArchiveRef> writer;
                ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
                // The watch has to be set before During, since the report it waits for comes while
                // the window is being encoded.
                ioRun.Watch(textLabel);
                const OSStatus status =
                    ioRun.During([&] { return PxArchiveEncodeKyType(writer, KYSTR("window"), window); });
                if (ioRun.WatchedWasReported()) {
                    textFailed = true;
                    // Stricter than the tests above: once the text's failure was reported, neither
                    // success nor memFullErr will do.
                    EXPECT_EQ(status, kybaseUnknownErr) << textLabel << " after " << ioRun.Allowed();
                }
                // A refused window has nothing to read back. From here on a success is checked by
                // a round trip through data, reader and decoded object.
                if (status != noErr)
                    return;
                Ref<KyDataRef> data;
                Ref<PxArchiveRef> reader;
                Ref<KyTypeRef> decoded;
                ASSERT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
                ASSERT_EQ(PxArchiveCreateForDecoding(data, 0, reader.Out()), noErr);
                ASSERT_EQ(PxArchiveCopyDecodedKyType(reader, KYSTR("window"), decoded.Out()), noErr);
                // The copy is borrowed from decoded, which must stay in scope until the last
                // check. The const_cast is needed because KyTypeRef points to const.
                const auto copy = static_cast<WindowRef>(const_cast<void*>(decoded.Get()));
                PxSize copiedLeast {}, copiedMost {};
                GetWindowResizeLimits(copy, &copiedLeast, &copiedMost);
                Rect copiedBounds {};
                GetWindowBounds(copy, kWindowContentRgn, &copiedBounds);
                // The four numbers are compared at once and must come back as 200, 100, 500 and
                // 400.
                EXPECT_EQ(std::tie(copiedLeast.width, copiedLeast.height, copiedMost.width, copiedMost.height),
                    std::tie(least.width, least.height, most.width, most.height))
                    << "written as a success after " << ioRun.Allowed();
                EXPECT_TRUE(EqualRect(&copiedBounds, &bounds)) << "written as a success after " << ioRun.Allowed();
            },
            FailingAllocations::Failures::kOne);
        // Shows that the sweep really reached the failure of this text; otherwise the checks above
        // could pass without testing it.
        EXPECT_TRUE(textFailed) << textLabel;
    }
}
