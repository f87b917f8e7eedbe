// Line heights in runs of equal lines, the single frame's formatter and the record of an edit's frames.

#include "Dozazirudu/Frames/FrameFormatter.h"
#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <Platform/Memory.h>

namespace {

using Groups = std::vector<std::pair<SInt32, SInt16>>;

// SetUp and TearDown pair IMonoFrameFormatter with Free around each test, so every test starts
// from an initialised formatter without lines.
struct LinesHeightsFixture : ::testing::Test {
    void SetUp() override { fHeights.IMonoFrameFormatter(); }
    void TearDown() override { fHeights.Free(); }

    void AddLines(SInt32 inCount, SInt16 inHeight)
    {
        // Index -1 appends after the last line. The ascent is derived from the height, so two
        // lines of the same height are equal in every field. An ASSERT in a helper like this one
        // leaves only the helper, and the test itself goes on.
        for (SInt32 line = 0; line < inCount; ++line)
            ASSERT_EQ(fHeights.InsertLine({ inHeight, static_cast<SInt16>(inHeight - 2), 0 }, -1, nullptr), noErr);
    }
    void SetLine(SInt32 inLine, SInt16 inHeight)
    {
        ASSERT_EQ(
            fHeights.SetLineHeightInfo({ inHeight, static_cast<SInt16>(inHeight - 2), 0 }, inLine, nullptr), noErr);
    }
    // Flattens the groups into (line count, line height) pairs, so a test can compare how the
    // lines are grouped and not only what each line measures. Ascent and leading are left out of
    // the comparison.
    Groups GroupsNow() const
    {
        Groups groups;
        for (SInt32 index = 0; index < fHeights.CountGroups(); ++index)
            groups.emplace_back(fHeights.GroupAt(index)->groupCountLines, fHeights.GroupAt(index)->lineHeight);
        return groups;
    }

    CMonoFrameFormatter fHeights;
};

}

TEST_F(LinesHeightsFixture, EqualLinesShareOneGroupThatSplitsAndMergesAgain)
{
    AddLines(10, 12);
    EXPECT_EQ(GroupsNow(), (Groups { { 10, 12 } }));
    SetLine(4, 20);
    EXPECT_EQ(GroupsNow(), (Groups { { 4, 12 }, { 1, 20 }, { 5, 12 } }));
    EXPECT_EQ(fHeights.GetTotalLinesHeight(true), 9 * 12 + 20);
    // The line gets its old height and therefore its old ascent back, equals both neighbours
    // again, and all three groups become one.
    SetLine(4, 12);
    EXPECT_EQ(GroupsNow(), (Groups { { 10, 12 } }));

    // A line at either end has a neighbour on one side only, so each change splits off one group
    // and not two.
    SetLine(9, 30);
    SetLine(0, 30);
    EXPECT_EQ(GroupsNow(), (Groups { { 1, 30 }, { 8, 12 }, { 1, 30 } }));
    SetLine(1, 30);
    EXPECT_EQ(GroupsNow(), (Groups { { 2, 30 }, { 7, 12 }, { 1, 30 } }));
    // Position 2 is the border between two groups. The new line matches the SetLine lines of 30,
    // ascent 28 included, so it joins the group that ends there.
    ASSERT_EQ(fHeights.InsertLine({ 30, 28, 0 }, 2, nullptr), noErr);
    EXPECT_EQ(GroupsNow(), (Groups { { 3, 30 }, { 7, 12 }, { 1, 30 } }));
    EXPECT_EQ(fHeights.CountLines(), 11);
}

TEST_F(LinesHeightsFixture, AChangeThatFindsNoRoomForItsGroupsKeepsEveryLineAsItWas)
{
    // Every case needs more groups than the one there is: the first or last line needs one more, a
    // line in the middle, changed or new, needs two.
    const struct {
        const char* name;
        SInt32 line;
        bool insert;
    } cases[] = {
        { "a line in the middle of a group", 4, false },
        { "the first line of a group", 0, false },
        { "the last line of a group", 9, false },
        { "a new line of its own height", 4, true },
    };
    for (const auto& c : cases) {
        fHeights.FreeData();
        AddLines(10, 12);
        // Spare room left from adding the lines could take the new groups without any growth, and
        // the refusal would never be met.
        ASSERT_EQ(fHeights.Compact(), noErr);
        _RefuseHandleGrowth(fHeights.GetElementHandle(), true);
        const TLineHeightInfo taller { 20, 18, 0 };
        const OSErr status = c.insert ? fHeights.InsertLine(taller, c.line, nullptr)
                                      : fHeights.SetLineHeightInfo(taller, c.line, nullptr);
        // Growth is allowed again before the checks, and the next round needs it to add its ten
        // lines.
        _RefuseHandleGrowth(fHeights.GetElementHandle(), false);
        EXPECT_EQ(status, memFullErr) << c.name;
        // Groups, line count and total height are checked apart, because a count raised before the
        // growth failed would be wrong even with the groups intact.
        EXPECT_EQ(GroupsNow(), (Groups { { 10, 12 } })) << c.name;
        EXPECT_EQ(fHeights.CountLines(), 10) << c.name;
        EXPECT_EQ(fHeights.GetTotalLinesHeight(true), 120) << c.name;
    }
    // With no group at all, even the first appended line needs room; when it is refused the
    // formatter stays empty.
    fHeights.FreeData();
    ASSERT_EQ(fHeights.Compact(), noErr);
    _RefuseHandleGrowth(fHeights.GetElementHandle(), true);
    EXPECT_EQ(fHeights.InsertLine({ 12, 10, 0 }, -1, nullptr), memFullErr);
    _RefuseHandleGrowth(fHeights.GetElementHandle(), false);
    EXPECT_EQ(fHeights.CountLines(), 0);
}

TEST_F(LinesHeightsFixture, PixelsMapToLinesAndBack)
{
    // The lines start at 0, 10, 20, 30 and 50, and the text ends at 70.
    AddLines(3, 10);
    AddLines(2, 20);
    const struct {
        SInt32 pixel, line, top;
    } cases[] = {
        { 0, 0, 0 },
        { 35, 3, 30 },
        { 30, 3, 30 },
        { 9, 0, 0 },
        { 100, 5, 70 },
    };
    for (const auto& c : cases) {
        SInt32 pixel = c.pixel;
        EXPECT_EQ(fHeights.PixelToLine(&pixel, 0, false, nullptr, nullptr), c.line) << c.pixel;
        EXPECT_EQ(pixel, c.top) << c.pixel;
    }
    SInt32 fromLine = 15;
    EXPECT_EQ(fHeights.PixelToLine(&fromLine, 2, false, nullptr, nullptr), 3);
    EXPECT_EQ(fromLine, 10);
    EXPECT_EQ(fHeights.GetLinesHeight(1, 3, false), 40);
    EXPECT_EQ(fHeights.GetLinesHeight(4, 4, false), 20);

    fHeights.SetVScale(2, 1);
    EXPECT_EQ(fHeights.GetLinesHeight(0, 4, true), 140);
    EXPECT_EQ(fHeights.GetTotalLinesHeight(false), 70);
    TLineHeightInfo info {};
    fHeights.GetLineHeightInfo(4, &info, true);
    EXPECT_EQ(info.lineHeight, 40);
    EXPECT_EQ(info.lineAscent, 36);
}

TEST_F(LinesHeightsFixture, RemovingLinesMergesTheGroupsThatMeet)
{
    AddLines(3, 10);
    AddLines(2, 20);
    AddLines(3, 10);
    fHeights.RemoveLines(3, 2, nullptr);
    EXPECT_EQ(GroupsNow(), (Groups { { 5, 10 } }));
    EXPECT_EQ(fHeights.GetTotalLinesHeight(true), 50);
    fHeights.RemoveLines(5, 0, nullptr);
    EXPECT_EQ(fHeights.CountGroups(), 0);
    EXPECT_EQ(fHeights.GetTotalLinesHeight(true), 0);
    EXPECT_EQ(fHeights.CountLines(), 0);
}

TEST_F(LinesHeightsFixture, TheMonoFormatterHoldsEveryLineInOneFrame)
{
    TCharOffsetPair lines {};
    // Without lines there is no range to give and the call returns false. With four lines the last
    // offset is 3, the last line itself and not the one after it.
    EXPECT_FALSE(fHeights.GetFrameLineRange(0, &lines));
    AddLines(4, 10);
    EXPECT_TRUE(fHeights.GetFrameLineRange(0, &lines));
    EXPECT_EQ(lines.lastOffset, 3);
    EXPECT_EQ(fHeights.GetFrameHeight(0), 32767);
    EXPECT_EQ(fHeights.GetCountFrames(), 1);

    fHeights.BeginEdit();
    // The frame is caught before the line is added, so its record takes up the 20 pixels of
    // growth. Only frame 0 was caught, so the second request for a record returns null.
    fHeights.CatchFrame(0);
    AddLines(1, 20);
    T1FrameEditInfo* record = fHeights.GetNextFrameEditInfo();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->heightModif, 20);
    EXPECT_EQ(fHeights.GetNextFrameEditInfo(), nullptr);
    fHeights.EndEdit();
}

TEST(FrameEditInfoTest, RecordsAreFoundByFrameAndMask)
{
    CFrameEditInfo edit;
    edit.BeginEdit();
    edit.CatchFrame(3);
    edit.CatchFrame(5);
    T1FrameEditInfo* record = nullptr;
    EXPECT_FALSE(edit.GetEditInfoPtr(4, &record, kFrameEditNoBookkeeping));
    EXPECT_EQ(record, nullptr);
    EXPECT_TRUE(edit.GetEditInfoPtr(5, &record, kFrameEditNoBookkeeping));
    ASSERT_NE(record, nullptr);
    edit.SetEditFlag(kFrameEditRedrawText, 5, 1);
    // The result and the pointer say different things: once the flag is set the masked lookup
    // returns false, yet the record is not null. A caller has to test the result to know whether
    // the mask was passed.
    EXPECT_FALSE(edit.GetEditInfoPtr(5, &record, kFrameEditNoBookkeeping));
    EXPECT_NE(record, nullptr);

    // More frames than a fixed record would hold are all kept.
    edit.BeginEdit();
    for (SInt32 frame = 0; frame < 80; ++frame)
        edit.CatchFrame(frame);
    EXPECT_EQ(edit.GetCount(), 80);
    EXPECT_TRUE(edit.GetEditInfoPtr(79, &record, 0));
    EXPECT_EQ(record->frameNo, 79);
}

TEST(FrameEditInfoTest, TheFirstRecordsNeedNoRoomAndAFrameWithoutRoomIsNotCaught)
{
    CFrameEditInfo edit;
    edit.BeginEdit();
    {
        // Allocations are refused only inside this block. The first kKeptRecords frames must fit
        // without any, and the one after them is the first to ask for memory.
        const FailingAllocations failing;
        for (SInt32 frame = 0; frame < CFrameEditInfo::kKeptRecords; ++frame)
            EXPECT_NE(edit.CatchFrame(frame), nullptr) << frame;
        EXPECT_EQ(edit.CatchFrame(CFrameEditInfo::kKeptRecords), nullptr);
        // Confirms that the null above came from a refused allocation and not from some other
        // limit.
        EXPECT_TRUE(failing.Refused());
    }
    // The failed catch leaves neither a raised count nor a record that can be found, which is what
    // lets the same frame be caught later.
    EXPECT_EQ(edit.GetCount(), CFrameEditInfo::kKeptRecords);
    T1FrameEditInfo* record = nullptr;
    EXPECT_FALSE(edit.GetEditInfoPtr(CFrameEditInfo::kKeptRecords, &record, 0));
    // With room the next frame is caught after all.
    EXPECT_NE(edit.CatchFrame(CFrameEditInfo::kKeptRecords), nullptr);
    EXPECT_TRUE(edit.GetEditInfoPtr(CFrameEditInfo::kKeptRecords, &record, 0));
}
