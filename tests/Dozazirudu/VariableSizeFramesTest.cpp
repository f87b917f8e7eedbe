// Linked frames: frames added, resized and deleted, the lines they ask to break again, and the last frame keeping
// what does not fit.

#include "Dozazirudu/Frames/FrameCommands.h"

#include <gtest/gtest.h>

namespace {

constexpr SInt16 kLineHeight = 30;

struct LinkedFramesFixture : ::testing::Test {
    void SetUp() override { fFrames.IVariableSizeFrames(); }
    void TearDown() override { fFrames.Free(); }

    CVariableSizeFrameFormatter& Formatter() { return *fFrames.GetVSFrameFormatter(); }
    void AddLines(SInt32 inCount)
    {
        for (SInt32 line = 0; line < inCount; ++line)
            ASSERT_EQ(Formatter().InsertLine({ kLineHeight, 20, 0 }, -1, nullptr), noErr);
    }

    CVariableSizeFrames fFrames;
};

}

TEST_F(LinkedFramesFixture, TheFirstFrameAsksForEveryLineAndThenHoldsThemAll)
{
    AddLines(5);
    EXPECT_EQ(Formatter().GetCountFilledFrames(), 0);
    CDisplayChanges changes;
    ASSERT_EQ(fFrames.AddFrame(0, { 10, 20, 110, 220 }, &changes), noErr);
    EXPECT_EQ(changes.GetChangesKind(), kChangeRebreakLineRange);
    TCharOffsetPair lines {};
    changes.GetFormatRange(&lines);
    EXPECT_EQ(lines.firstOffset, 0);
    EXPECT_EQ(lines.lastOffset, 4);

    // The formatter places the lines it breaks; the only frame is the last and keeps them all.
    ASSERT_EQ(Formatter().AppendFrame(5 * kLineHeight, -1), noErr);
    EXPECT_EQ(Formatter().GetCountFilledFrames(), 1);
    ASSERT_EQ(Formatter().AppendFrame(kLineHeight, -1), noErr);
    EXPECT_EQ(Formatter().GetCountFilledFrames(), 1);
    EXPECT_TRUE(fFrames.IsLastFrameOverflow());
    EXPECT_EQ(fFrames.GetTotalWidth(), 220);
    EXPECT_EQ(fFrames.GetTotalHeight(), 110);
}

TEST_F(LinkedFramesFixture, FramesArePlacedWhereTheyWereAddedAndFoundByPoint)
{
    ASSERT_EQ(fFrames.AddFrame(0, { 0, 0, 100, 200 }, nullptr), noErr);
    ASSERT_EQ(fFrames.AddFrame(1, { 0, 300, 50, 600 }, nullptr), noErr);
    EXPECT_EQ(fFrames.GetLineFormatWidth(0), 200);
    TLongRect placed {};
    fFrames.GetAbsTextBounds(1, &placed, false);
    EXPECT_EQ(placed, TLongRect(0, 300, 50, 600));
    EXPECT_EQ(fFrames.PointToNearestFrame({ 20, 400 }), 1);
    EXPECT_EQ(fFrames.PointToNearestFrame({ 80, 400 }), -1);
    EXPECT_EQ(fFrames.GetTotalWidth(), 600);

    CDisplayChanges unchanged;
    fFrames.SetTextBoundsSize({ 50, 300 }, &unchanged, 1);
    EXPECT_EQ(unchanged.GetChangesKind(), 0);
    fFrames.DeleteFrame(0, nullptr);
    EXPECT_EQ(fFrames.CountDefinedFrames(), 1);
    EXPECT_EQ(fFrames.GetTotalWidth(), 600);
}

TEST(LongArray, SortsElementsOfAnySizeByTheirKey)
{
    CLongArray frames;
    frames.IArray(sizeof(TFrameCmdData), 2);
    for (const SInt32 frameNo : { 5, 2, 9 }) {
        const TFrameCmdData data { frameNo, { frameNo, 0, 0, 0 } };
        frames.InsertElements(1, &data, -1);
    }
    frames.Sort();
    for (SInt32 index = 0; index < 3; ++index) {
        TFrameCmdData data {};
        frames.GetElementsVal(index, &data, 1);
        EXPECT_EQ(data.frameNo, (std::array { 2, 5, 9 })[index]);
        EXPECT_EQ(data.textBounds.top, data.frameNo);
    }
    frames.Free();
}
