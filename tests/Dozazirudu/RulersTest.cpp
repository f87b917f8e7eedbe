// Paragraph formats: justification, blanks, tab stops and the stream forms of rulers.

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Storage/Ranges.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <Platform/Debug.h>
#include <Platform/KyNumber.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyString.h>

#include <vector>

namespace {

// Drives paragraph rulers through their attribute calls and checks what comes out: widths, blanks,
// stream bytes and error codes. Each fixture test starts from an empty handle stream and a ruler
// given its defaults with no direction, then sets attributes or tab stops and reads back the
// results. Stream tests write, rewind and read into a second ruler, which the test itself must
// free. Two tests repeat an operation while allocations fail, and the last one runs in a separate
// process because it depends on a preference.
struct RulerFixture : ::testing::Test {
    void SetUp() override
    {
        fStream.IHandleStream();
        fRuler = CAdvancedRuler::Make();
        fRuler->SetDefaults(0, nullptr);
    }
    void TearDown() override
    {
        fRuler->Free();
        fStream.Free();
    }
    // Stops may be added out of order; the lookup goes by position, so inserting 100 before 50
    // still sends a tab from 10 to 50.
    void AddStop(SInt16 inValue, char inKind)
    {
        const Ttab stop { inValue, inKind, '.' };
        fRuler->UpdateAttribute(kAttrTabs, &stop, kTabsInsertStop, nullptr);
    }

    CHandleStream fStream;
    CAdvancedRuler* fRuler = nullptr;
};

void CountReport(const DebugAssertInfo* inInfo, void* ioCount)
{
    // The null check comes first because a string_view must not be built from a null pointer. The
    // exact text match keeps unrelated assertions out of the count.
    if (inInfo->message != nullptr && std::string_view(inInfo->message) == "Illegal Justification setting")
        ++*static_cast<int*>(ioCount);
}

}

TEST_F(RulerFixture, JustificationSetsTheLayoutControls)
{
    // One justification byte also drives the layout controls: full turns on a factor of one and
    // the option that leaves the last line unjustified.
    const char full = kJustFull;
    fRuler->SetAttributeValue(kAttrJustification, &full);
    EXPECT_TRUE(fRuler->IsAttributeON(kAttrJustificationFactor));
    EXPECT_TRUE(fRuler->IsAttributeON(kAttrLineLayoutOptions));
    EXPECT_EQ(fRuler->GetJustificationValue(), kFractOne);
    EXPECT_EQ(fRuler->GetLineLayoutOptions(), kLineOptionLastLineUnjustified);
    const char center = kJustCenter;
    fRuler->SetAttributeValue(kAttrJustification, &center);
    EXPECT_EQ(fRuler->GetLineFlushValue(), kFractHalf);

    // The handler keeps a pointer to this local, so it is removed before the test returns. An
    // unknown value such as 3 is reported once but still stored.
    int illegal = 0;
    InstallDebugAssertOutputHandler(CountReport, &illegal);
    const char three = 3;
    fRuler->SetAttributeValue(kAttrJustification, &three);
    InstallDebugAssertOutputHandler(nullptr, nullptr);
    EXPECT_EQ(illegal, 1);
    EXPECT_EQ(fRuler->GetJust(), 3);

    // The same attribute also takes a whole RulerSettings. The flag in justData marks the larger
    // form and is stripped on the way in, so GetJust gives plain kJustLeft while the line width is
    // taken from the record.
    RulerSettings settings {};
    settings.ruvInfo.justData = static_cast<char>(kJustSettingsFlag | kJustLeft);
    settings.runaTag = 5;
    settings.runaValue = 2;
    settings.lineWidth = 400;
    fRuler->SetAttributeValue(kAttrJustification, &settings);
    EXPECT_EQ(fRuler->GetJust(), kJustLeft);
    EXPECT_EQ(fRuler->GetLineWidth(), 400);
    EXPECT_EQ(fRuler->GetJustificationValue(), 0);
    EXPECT_EQ(fRuler->GetLineFlushValue(), 0);
}

TEST_F(RulerFixture, TabsGoToTheNextStopAndOnlyMismatchedKindsWait)
{
    AddStop(100, kTabRight);
    AddStop(50, kTabLeft);
    // From 10 the left stop at 50 gives a width of 40 and is finished. From 60 the right stop at
    // 100 also gives 40, but stays pending because the text after it decides the final width. From
    // 120 both stops are behind, so a default stop at 150 gives 30.
    const struct {
        SInt32 start;
        SInt16 stop;
        bool pending;
    } cases[] = {
        { 10, 50, false },
        { 60, 100, true },
        { 120, 150, false },
    };
    for (const auto& c : cases) {
        TPendingTab pending {};
        // Widths and pen positions are 16.16 fixed point while stops are whole numbers, hence the
        // shifts by 16.
        const Fixed width = fRuler->GetTabWidth(c.start << 16, kDirectionLeftToRight, &pending, 1, 1);
        EXPECT_EQ(width, (c.stop - c.start) << 16) << c.start;
        EXPECT_EQ(bool(pending.valid), c.pending) << c.start;
    }
    // At a zoom of 2 to 1 the stop at 50 lies at 100, so a tab from 60 has 40 to cover.
    TPendingTab zoomed {};
    EXPECT_EQ(fRuler->GetTabWidth(60 << 16, kDirectionLeftToRight, &zoomed, 2, 1), 40 << 16);

    // There are 40 units between the pen and the stop at 80. Centring text 20 wide puts half of it
    // before the stop, so the tab shrinks to 40 - 10 = 30. A last argument of 10 brings that down
    // to 10, while 0 leaves it alone.
    const TPendingTab center { true, { 80, kTabCenter, 0 }, 40 << 16 };
    EXPECT_EQ(fRuler->CalcPendingTabWidth(center, 20 << 16, 0), 30 << 16);
    EXPECT_EQ(fRuler->CalcPendingTabWidth(center, 20 << 16, 10 << 16), 10 << 16);
    // A right stop gives up the full text width: 40 - 50 would be negative, so the tab stops at
    // zero and the text runs past the stop.
    const TPendingTab right { true, { 80, kTabRight, 0 }, 40 << 16 };
    EXPECT_EQ(fRuler->CalcPendingTabWidth(right, 50 << 16, 0), 0);

    // Removal needs just the position, not a whole Ttab. The stop at 100 is left and moves to
    // index 0.
    const SInt16 removed = 50;
    fRuler->UpdateAttribute(kAttrTabs, &removed, kTabsRemoveStop, nullptr);
    EXPECT_EQ(fRuler->GetTabs()->CountTabs(), 1);
    EXPECT_EQ(fRuler->GetTabs()->SearchNearestTab(90), 0);
}

TEST_F(RulerFixture, BlanksUseTheIndentOnTheFirstLineFromTheLineStart)
{
    const SInt16 indent = 20, left = 5, right = 7;
    fRuler->SetAttributeValue(kAttrIndent, &indent);
    fRuler->SetAttributeValue(kAttrLeftMargin, &left);
    fRuler->SetAttributeValue(kAttrRightMargin, &right);
    // The indent replaces the margin on the first line instead of adding to it: 20, not 25. Later
    // lines fall back to the margin of 5.
    EXPECT_EQ(fRuler->GetLineLeftBlanks(kDirectionLeftToRight, true, 1, 1), 20 << 16);
    EXPECT_EQ(fRuler->GetLineLeftBlanks(kDirectionLeftToRight, false, 1, 1), 5 << 16);
    // Right-to-left lines start at the right, so the left side keeps its margin even on the first
    // line, here 5 doubled by the zoom to 10. The indent of 20 shows up in the right blanks
    // instead.
    EXPECT_EQ(fRuler->GetLineLeftBlanks(kDirectionRightToLeft, true, 2, 1), 10 << 16);
    EXPECT_EQ(fRuler->GetLineRightBlanks(kDirectionRightToLeft, true, 1, 1), 20 << 16);
    EXPECT_EQ(fRuler->GetLineRightBlanks(kDirectionLeftToRight, true, 1, 1), 7 << 16);
}

TEST_F(RulerFixture, AnAdvancedRulerComesBackEqualFromItsStreamForm)
{
    AddStop(40, kTabLeft);
    AddStop(80, kTabCenter);
    AddStop(120, kTabRight);
    const SInt16 indent = 12;
    fRuler->SetAttributeValue(kAttrIndent, &indent);
    const char rightToLeft = kDirectionRightToLeft;
    fRuler->SetAttributeValue(kAttrBaseDirection, &rightToLeft);
    ASSERT_EQ(fRuler->WriteToStream(&fStream), noErr);
    EXPECT_EQ(fStream.GetSize(), 48);

    // Writing leaves the position at the end, so the stream is rewound. Reading must then consume
    // exactly the 48 bytes written, or data stored after a ruler would be read from the wrong
    // place.
    fStream.SetPosition(0);
    CAdvancedRuler* copy = CAdvancedRuler::Make();
    copy->SetDefaults(0, nullptr);
    ASSERT_EQ(copy->ReadFromStream(&fStream), noErr);
    EXPECT_EQ(fStream.GetPosition(), 48);
    EXPECT_TRUE(copy->GetTabs()->IsEqual(fRuler->GetTabs()));
    // The stops are equal but held in a separate object, so changing or freeing one ruler leaves
    // the other's tabs alone.
    EXPECT_NE(copy->GetTabs(), fRuler->GetTabs());
    EXPECT_EQ(copy->GetIndent(), 12);
    EXPECT_EQ(copy->GetDirection(), kDirectionRightToLeft);
    EXPECT_EQ(copy->GetJust(), fRuler->GetJust());
    EXPECT_TRUE(copy->IsEqual(fRuler)) << "the flush factor that was not set stays so";

    // This ruler gets no SetDefaults, so Assign has to supply the values that IsEqual compares.
    CAdvancedRuler* assigned = CAdvancedRuler::Make();
    assigned->Assign(fRuler, false);
    EXPECT_NE(assigned->GetTabs(), fRuler->GetTabs());
    EXPECT_TRUE(assigned->IsEqual(fRuler));
    copy->Free();
    assigned->Free();
}

TEST_F(RulerFixture, OlderBasicDataWithoutTheExtensionLeavesTheDirectionUnset)
{
    // The older form is 1 byte of justification, three 32-bit values and a 16-bit default tab: 1 +
    // 12 + 2 = 15 bytes. A stored -1 reads as unset, as the line width shows. The long after it is
    // not an extension, so the reader must leave the position at 15.
    fStream.WriteChar(kJustRight);
    for (int index = 0; index < 3; ++index)
        fStream.WriteLong(-1);
    fStream.WriteShort(36);
    fStream.WriteLong(0x12345678);
    fStream.SetPosition(0);
    CBasicRuler* ruler = CBasicRuler::Make();
    ASSERT_EQ(ruler->ReadFromStream(&fStream), noErr);
    EXPECT_EQ(fStream.GetPosition(), 15);
    EXPECT_EQ(ruler->GetDirection(), kDirectionNotSet);
    EXPECT_EQ(ruler->GetDefaultTab().value, 36);
    EXPECT_FALSE(ruler->IsAttributeON(kAttrLineWidth));
    ruler->Free();
}

TEST_F(RulerFixture, AStoredJustificationWithTheSettingsFlagReadsAsPlain)
{
    // In memory this flag announces a RulerSettings record, but the stream holds a single byte, so
    // reading has to drop the flag. The data also ends right after the default tab, and that is
    // not an error.
    fStream.WriteChar(static_cast<char>(kJustSettingsFlag | kJustRight));
    for (int index = 0; index < 3; ++index)
        fStream.WriteLong(-1);
    fStream.WriteShort(30);
    fStream.SetPosition(0);
    CBasicRuler* ruler = CBasicRuler::Make();
    EXPECT_EQ(ruler->ReadFromStream(&fStream), noErr);
    EXPECT_EQ(ruler->GetJust(), kJustRight);
    ruler->Free();
}

TEST_F(RulerFixture, ATabCountPastTheDataFailsWithoutReadingStops)
{
    // A basic ruler's bytes form the leading part of an advanced one. Writing them whole makes
    // sure the failure comes from the tab count, which promises 30000 stops where none follow.
    CBasicRuler* basic = CBasicRuler::Make();
    basic->SetDefaults(0, nullptr);
    basic->WriteToStream(&fStream);
    basic->Free();
    fStream.WriteShort(30000);
    fStream.SetPosition(0);
    EXPECT_EQ(fRuler->ReadFromStream(&fStream), paramErr);
    EXPECT_EQ(fRuler->GetTabs()->CountTabs(), 0);
}

TEST_F(RulerFixture, ABasicRulerCutShortFailsAndChangesNothing)
{
    CBasicRuler* source = CBasicRuler::Make();
    source->SetDefaults(0, nullptr);
    // Right justification and a width of 400 differ from the defaults of the reading ruler, so a
    // value that slipped through from a partial read would show.
    const char right = kJustRight;
    source->SetAttributeValue(kAttrJustification, &right);
    const SInt32 width = 400;
    source->SetAttributeValue(kAttrLineWidth, &width);
    ASSERT_EQ(source->WriteToStream(&fStream), noErr);
    source->Free();
    const SInt32 whole = fStream.GetSize();

    // Cut after the justification byte, inside each 32-bit value and inside the default tab.
    for (const SInt32 kept : { 1, 3, 7, 12, 14 }) {
        CHandleStream cut;
        cut.IHandleStream();
        std::vector<char> bytes(static_cast<size_t>(whole));
        fStream.SetPosition(0);
        ASSERT_EQ(fStream.ReadBytes(bytes.data(), kept, true), noErr);
        cut.WriteBytes(bytes.data(), kept);
        cut.SetPosition(0);

        CBasicRuler* ruler = CBasicRuler::Make();
        ruler->SetDefaults(0, nullptr);
        // A failed read must put the position back to where it began and leave the ruler's earlier
        // values in place; fields are not applied one at a time as they arrive.
        EXPECT_EQ(ruler->ReadFromStream(&cut), paramErr) << kept;
        EXPECT_EQ(cut.GetPosition(), 0) << kept;
        EXPECT_EQ(ruler->GetJust(), kJustLeft) << kept;
        EXPECT_EQ(ruler->GetLineWidth(), kRulerValueNotSet) << kept;
        ruler->Free();
        cut.Free();
    }
}

namespace {

// Asks through the general attribute call and borrows the tabs without freeing them. The result -1
// tells a ruler with no tabs object from one with zero stops.
SInt16 CountStops(const CAttrObject* inRuler)
{
    CTabs* tabs = nullptr;
    inRuler->GetAttributeValue(kAttrTabs, &tabs);
    return tabs != nullptr ? tabs->CountTabs() : -1;
}

}

TEST_F(RulerFixture, ACopyShortOfMemorySaysSoOrHasEveryStop)
{
    AddStop(50, kTabLeft);
    AddStop(100, kTabLeft);
    SweepFailingAllocations("a ruler's copy", 2000, [&](FailingRun& inRun) {
        CAdvancedRuler* copy = CAdvancedRuler::Make();
        copy->SetDefaults(0, nullptr);
        // Failures are confined to Assign; making the copy and its defaults happens outside.
        // Losing stops is acceptable if RanShort reports it, but a copy that is silently
        // incomplete is not.
        inRun.During([&] { copy->Assign(fRuler, true); });
        EXPECT_TRUE(copy->RanShort() || CountStops(copy) == 2) << "after " << inRun.Allowed();
        copy->Free();
    });
}

TEST_F(RulerFixture, AParagraphChangeShortOfMemoryKeepsTheStopsAndSaysSo)
{
    AddStop(50, kTabLeft);
    AddStop(100, kTabLeft);
    const char justification = fRuler->GetJust();
    SweepFailingAllocations("a ruler change", 2000, [&](FailingRun& inRun) {
        // A new table for each run keeps an earlier failure from affecting the next. The update
        // spans the whole range of 10, so index 0 is the paragraph to inspect.
        CObjectsRanges table;
        table.IObjectsRanges(nullptr, 4);
        ASSERT_EQ(table.InsertObjectRange(-1, 10, fRuler, true), noErr);
        const char center = kJustCenter;
        const AttrObjModifier modifier(kAttrJustification, &center, sizeof(center), 0);
        OSStatus status = noErr;
        inRun.During([&] { return table.UpdateRangeObjects(0, 10, modifier, &status); });
        const auto* now = static_cast<CAdvancedRuler*>(table.RangeIndexToObject(0));
        // Both stops must survive whether or not the change succeeds. The justification is all or
        // nothing: centred when status is noErr, otherwise the value saved before the sweep.
        EXPECT_EQ(CountStops(now), 2) << "after " << inRun.Allowed() << ", status " << status;
        EXPECT_EQ(now->GetJust(), status == noErr ? char { kJustCenter } : justification)
            << "after " << inRun.Allowed();
        table.Free();
    });
}

// The user's line direction is a preference read once in each process, so this runs in a process of its own.
TEST(RulerDefaults, AParagraphGivenNoDirectionFollowsTheUsersLineDirectionAndAStoredOneKeepsItsJustification)
{
    // True means the body has already run in the other process, leaving nothing to do here.
    if (RanInFreshProcess())
        return;
    // This must come before the first ruler is made, since a later change would not be noticed.
    KyPreferencesSetAppValue(KYSTR("OrvelTextDirection"), kKyBooleanTrue, kKyPreferencesCurrentApplication);
    struct Restore {
        // A destructor clears the preference even when a failed ASSERT returns early.
        ~Restore() { KyPreferencesSetAppValue(KYSTR("OrvelTextDirection"), nullptr, kKyPreferencesCurrentApplication); }
    } restore;
    char leftToRight = kDirectionLeftToRight;
    char rightToLeft = kDirectionRightToLeft;
    // With no direction given, the preference makes the paragraph flush right, the same as an
    // explicit right-to-left. An explicit left-to-right wins over the preference and leaves the
    // flush value unset, not zero.
    const struct {
        char* direction;
        char just;
        SInt32 flush;
    } cases[] = {
        { nullptr, kJustRight, kFractOne },
        { &rightToLeft, kJustRight, kFractOne },
        { &leftToRight, kJustLeft, kRulerValueNotSet },
    };
    for (const auto& c : cases) {
        CBasicRuler* ruler = CBasicRuler::Make();
        ruler->SetDefaults(0, c.direction);
        // The 3 in the failure text stands for the case with a null direction.
        EXPECT_EQ(ruler->GetJust(), c.just) << (c.direction != nullptr ? int(*c.direction) : 3);
        EXPECT_EQ(ruler->GetLineFlushValue(), c.flush) << (c.direction != nullptr ? int(*c.direction) : 3);
        ruler->Free();
    }

    // A paragraph written flush left reads back so, with no direction of its own, whatever the preference.
    CHandleStream stream;
    stream.IHandleStream();
    CBasicRuler* written = CBasicRuler::Make();
    written->SetDefaults(0, &leftToRight);
    // Dropping the direction after the defaults leaves flush left stored on its own. The reading
    // ruler starts flush right because of the preference, so kJustLeft can only have come from the
    // stream.
    const char notSet = kDirectionNotSet;
    written->SetAttributeValue(kAttrBaseDirection, &notSet);
    ASSERT_EQ(written->WriteToStream(&stream), noErr);
    written->Free();
    stream.SetPosition(0);
    CBasicRuler* read = CBasicRuler::Make();
    read->SetDefaults(0, nullptr);
    ASSERT_EQ(read->ReadFromStream(&stream), noErr);
    EXPECT_EQ(read->GetJust(), kJustLeft);
    EXPECT_EQ(read->GetDirection(), kDirectionNotSet);
    read->Free();
    stream.Free();
}
