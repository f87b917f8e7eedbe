// A view written to an archive while memory runs short: the keys that it cannot make are the object library's
// failure, and an archive that it calls written is whole.

#include "Foundation/FailingAllocations.h"
#include "Support/Archives.h"
#include "Support/Ref.h"

#include <Platform/Debug.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string_view>

namespace {

// Writes furnished controls to an archive and reads them back while one allocation at a time is
// refused, and checks that a call returning noErr has left something whole. Each sweep starts with
// no allocation allowed and allows one more per round until a round passes with nothing refused.
// For the pane, the first two debug report labels also tell which step ran short, and so which
// status is due. This bound ends a sweep that would go on being refused, and a sweep that reaches
// it fails its test.
constexpr std::size_t kMostAllowed = 600;

/// The label of the first report, which names where memory ran short. Borrowed from the code that reported.
/// The labels of the first two reports, borrowed from the code that reported. Noted without allocating.
struct FirstReports {
    // Both stay null until a report arrives. A report without a label is kept as an empty string,
    // so null means that there was no report.
    const char* labels[2] {};
    int count = 0;

    static void Note(const DebugAssertInfo* inInfo, void* ioReports)
    {
        auto& reports = *static_cast<FirstReports*>(ioReports);
        // Later reports are dropped: the object library's label is expected first and the view's
        // step right after it.
        if (reports.count < 2)
            reports.labels[reports.count++] = inInfo->label != nullptr ? inInfo->label : "";
    }
    /// Whether the object library could not make something that one of the steps asked it for.
    bool MadeNothingFor(const std::set<std::string_view>& inSteps) const
    {
        // The count comes first because a string_view must not be built from a null label. A "Ky"
        // label followed by "PxViewEncode_CantEncodeTitle" passes; the same two in the other order
        // do not.
        return count == 2 && std::string_view(labels[0]).starts_with("Ky") && inSteps.contains(labels[1]);
    }
};

/// A pane with a frame, a title, a persistent property and a subview.
Ref<ControlRef> MakeFurnishedPane()
{
    // The fields run top, left, bottom, right: the pane is 100 wide and 50 high.
    const Rect frame { 10, 20, 60, 120 }, inner { 0, 0, 10, 10 };
    Ref<ControlRef> pane;
    ControlRef subview = nullptr;
    // On failure the caller gets a null reference, which its ASSERT_NE turns into the end of the
    // test.
    if (CreateUserPaneControl(nullptr, &frame, kControlSupportsEmbedding, pane.Out()) != noErr
        || CreateUserPaneControl(nullptr, &inner, 0, &subview) != noErr)
        return {};
    // Cleared on the subview as well as on the pane, because IsWhole counts one subview in the
    // copy.
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(pane.Get()), false);
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(subview), false);
    PxViewAddSubview(pane, subview);
    SetControlTitleWithKyString(pane, KYSTR("Pane"));
    SetControlProperty(pane, 'test', 'keep', 4, "kept");
    // Persistence is what takes a property into the archive, where IsWhole looks for this one.
    ChangeControlPropertyAttributes(pane, 'test', 'keep', kControlPropertyPersistent, 0);
    return pane;
}

// Decodes the pane from the data and looks for the property, the single subview and the title.
// Data that cannot be opened or decoded counts as not whole, so the caller needs no other check.
bool IsWhole(KyDataRef inData)
{
    Ref<PxArchiveRef> reader;
    Ref<KyTypeRef> decoded;
    if (PxArchiveCreateForDecoding(inData, 0, reader.Out()) != noErr
        || PxArchiveCopyDecodedKyType(reader, KYSTR("pane"), decoded.Out()) != noErr)
        return false;
    // The copy is borrowed from decoded and may be used only while that lives.
    const auto copy = reinterpret_cast<ControlRef>(const_cast<void*>(decoded.Get()));
    char kept[5] {};
    UInt16 subviews = 0;
    CountSubControls(copy, &subviews);
    const Ref<KyStringRef> title = Adopted(PxViewCopyText(copy));
    return GetControlProperty(copy, 'test', 'keep', 4, nullptr, kept) == noErr && subviews == 1
        && KyEqual(title, KYSTR("Pane"));
}

TEST(ViewArchiveMemoryTest, WhatTheViewCannotMakeIsTheObjectLibrarysFailureAndNothingIsCalledWrittenShortOfIt)
{
    FailingAllocations::LoadTheUnwinder();
    const Ref<ControlRef> pane = MakeFurnishedPane();
    ASSERT_NE(pane, nullptr);
    // MadeNothingFor compares these by their text. A failure whose second label is not listed here
    // is not held to the rule that the status must be kybaseUnknownErr.
    const std::set<std::string_view> steps { "PxViewEncode_CantEncodeFrame", "PxViewEncode_CantEncodeBounds",
        "PxViewEncode_CantEncodeTitle", "PxViewEncode_CantEncodePropertyCreators",
        "PxViewEncode_CantEncodePropertyTags", "PxViewEncode_CantEncodePropertyValues",
        "PxViewEncodeSubViews_CantEncodeSubViews" };
    // The entries point at the reporters' own label text and not into FirstReports, so they
    // outlast the round that noted them.
    std::set<std::string_view> met;
    std::size_t allowed = 0;
    // With 0 allowed the first allocation is refused, with 1 the second, and so on. A fresh writer
    // each round keeps a half-written archive from reaching the next one.
    for (bool refused = true; refused && allowed < kMostAllowed; ++allowed) {
        Ref<PxArchiveRef> writer;
        ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
        FirstReports reports;
        OSStatus status = noErr;
        {
            // One allocation fails at a time, so that each thing that the view makes is the one thing missing once.
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            InstallDebugAssertOutputHandler(FirstReports::Note, &reports);
            // The writer is made before this scope and the result is checked after it, so that a
            // refusal strikes the encoding and not the test's own checks.
            status = PxArchiveEncodeKyType(writer, KYSTR("pane"), pane.Get());
            refused = failing.Refused();
        }
        // Success is allowed even in a round where an allocation was refused, provided that the
        // archive still holds everything.
        if (status == noErr) {
            Ref<KyDataRef> data;
            ASSERT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
            EXPECT_TRUE(IsWhole(data)) << "written with " << allowed << " allocations allowed";
        } else if (status != memFullErr && status != kybaseUnknownErr) {
            ADD_FAILURE() << status << " with " << allowed << " allocations allowed, after " << reports.labels[1];
        } else if (reports.MadeNothingFor(steps)) {
            met.insert(reports.labels[1]);
            EXPECT_EQ(status, kybaseUnknownErr) << reports.labels[1] << " with " << allowed << " allocations allowed";
        }
    }
    // The counter goes up once more after the last round: if nothing is refused with 120 allowed,
    // it ends at 121.
    EXPECT_LT(allowed, kMostAllowed);
    // Without this the test would pass even if no refusal had ever led to a recognised pair of
    // reports.
    for (const char* step : { "PxViewEncode_CantEncodeFrame", "PxViewEncode_CantEncodePropertyValues",
             "PxViewEncodeSubViews_CantEncodeSubViews" })
        EXPECT_TRUE(met.contains(step)) << step;
}

/// Three named tabs, the second of them disabled.
Ref<ControlRef> MakeTabs()
{
    const Rect bounds { 0, 0, 200, 300 };
    const ControlTabEntry entries[] = { { nullptr, KYSTR("One"), true }, { nullptr, KYSTR("Two"), false },
        { nullptr, KYSTR("Three"), true } };
    Ref<ControlRef> tabs;
    // The count of 3 must match the entries, and AreTheTabs expects the same three names and
    // states.
    if (CreateTabsControl(nullptr, &bounds, kControlTabSizeLarge, kControlTabDirectionSouth, 3, entries, tabs.Out())
        != noErr)
        return {};
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(tabs.Get()), false);
    return tabs;
}

/// The three tabs, with their names and the state of each.
bool AreTheTabs(ControlRef copy)
{
    // The control's maximum is its number of tabs. It is checked first, so that the loop asks only
    // about tabs that exist.
    if (GetControl32BitMaximum(copy) != 3)
        return false;
    const std::string_view names[] = { "One", "Two", "Three" };
    // Tabs count from 1 and the names from 0, so tab 2 is compared with names[1].
    for (ControlPartCode tab = 1; tab <= 3; ++tab) {
        ControlTabInfoRecV1 info { kControlTabInfoVersionOne, 0, nullptr };
        Boolean enabled = false;
        if (GetControlData(copy, tab, kControlTabInfoTag, sizeof(info), &info, nullptr) != noErr
            || GetControlData(copy, tab, kControlTabEnabledFlagTag, sizeof(enabled), &enabled, nullptr) != noErr)
            return false;
        const Ref<KyStringRef> name = Adopted(info.name);
        char text[8] {};
        // The buffer holds "Three" and its terminator with room to spare; a name too long for it
        // fails the conversion and so is no match. Only tab 2 must be disabled.
        if (name == nullptr || !KyStringGetCString(name, text, sizeof(text), kKyStringEncodingUTF8)
            || text != names[tab - 1] || enabled != (tab != 2))
            return false;
    }
    return true;
}

bool AreTheTabs(KyDataRef inData)
{
    Ref<PxArchiveRef> reader;
    Ref<KyTypeRef> decoded;
    if (PxArchiveCreateForDecoding(inData, 0, reader.Out()) != noErr
        || PxArchiveCopyDecodedKyType(reader, KYSTR("tabs"), decoded.Out()) != noErr)
        return false;
    return AreTheTabs(reinterpret_cast<ControlRef>(const_cast<void*>(decoded.Get())));
}

// Follows the pane's sweep without looking at reports: whichever allocation is refused, the write
// either yields three complete tabs or returns one of two errors.
TEST(ViewArchiveMemoryTest, TabsThatMemoryRunsShortOfWritingAreCalledWrittenOnlyWhenWhole)
{
    FailingAllocations::LoadTheUnwinder();
    const Ref<ControlRef> tabs = MakeTabs();
    ASSERT_NE(tabs, nullptr);
    std::size_t allowed = 0;
    for (bool refused = true; refused && allowed < kMostAllowed; ++allowed) {
        Ref<PxArchiveRef> writer;
        ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
        OSStatus status = noErr;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            status = PxArchiveEncodeKyType(writer, KYSTR("tabs"), tabs.Get());
            refused = failing.Refused();
        }
        if (status == noErr) {
            Ref<KyDataRef> data;
            ASSERT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
            EXPECT_TRUE(AreTheTabs(data)) << "written with " << allowed << " allocations allowed";
        } else {
            EXPECT_TRUE(status == memFullErr || status == kybaseUnknownErr)
                << status << " with " << allowed << " allocations allowed";
        }
    }
    EXPECT_LT(allowed, kMostAllowed);
}

// The archive is written once, before any allocation is refused, so that each failure in the sweep
// comes from reading.
TEST(ViewArchiveMemoryTest, TabsThatMemoryRunsShortOfReadingAreCalledReadOnlyWhenWhole)
{
    FailingAllocations::LoadTheUnwinder();
    const Ref<ControlRef> tabs = MakeTabs();
    ASSERT_NE(tabs, nullptr);
    Ref<PxArchiveRef> writer;
    Ref<KyDataRef> data;
    ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
    ASSERT_EQ(PxArchiveEncodeKyType(writer, KYSTR("tabs"), tabs.Get()), noErr);
    ASSERT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
    std::size_t allowed = 0;
    for (bool refused = true; refused && allowed < kMostAllowed; ++allowed) {
        Ref<PxArchiveRef> reader;
        ASSERT_EQ(PxArchiveCreateForDecoding(data, 0, reader.Out()), noErr);
        // Declared outside the inner scope, so that the tabs can be examined once allocations work
        // again.
        Ref<KyTypeRef> decoded;
        OSStatus status = noErr;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            status = PxArchiveCopyDecodedKyType(reader, KYSTR("tabs"), decoded.Out());
            refused = failing.Refused();
        }
        // A failure may be the archive's own, in its own words; only a read called whole must be whole.
        EXPECT_TRUE(status != noErr || AreTheTabs(reinterpret_cast<ControlRef>(const_cast<void*>(decoded.Get()))))
            << "read with " << allowed << " allocations allowed";
    }
    EXPECT_LT(allowed, kMostAllowed);
}

}
