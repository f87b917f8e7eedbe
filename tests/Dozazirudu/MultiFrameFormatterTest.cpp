// The multi-frame formatter: lines flow into frames of one height, forward when they grow and back when they shrink.

#include "Dozazirudu/Frames/MultiFrameFormatter.h"

#include <gtest/gtest.h>

namespace {

constexpr SInt16 kPageHeight = 100;
constexpr SInt16 kLineHeight = 30;

/// Frames of one height, as pages are.
class EqualFrames : public CMultiFrameFormatter {
public:
    // The frame index is ignored, so a height set for one frame holds for all of them.
    void SetFrameHeight(SInt32, SInt16 inHeight) override { fHeight = inHeight; }
    SInt16 GetFrameHeight(SInt32) const override { return fHeight; }

private:
    SInt16 fHeight = kPageHeight;
};

using Frames = std::vector<std::pair<SInt32, SInt32>>;

struct MultiFrameFixture : ::testing::Test {
    void SetUp() override { fFormatter.IMultiFrameFormatter(); }
    void TearDown() override { fFormatter.Free(); }

    void AddLines(SInt32 inCount, SInt16 inHeight = kLineHeight)
    {
        // Index -1 puts each line after those already there. A failed ASSERT leaves only this
        // helper, not the test that called it.
        for (SInt32 line = 0; line < inCount; ++line)
            ASSERT_EQ(fFormatter.InsertLine({ inHeight, 20, 0 }, -1, nullptr), noErr);
    }
    Frames FramesNow() const
    {
        Frames frames;
        for (SInt32 frame = 0; frame < fFormatter.GetCountFrames(); ++frame) {
            // Both ends of the range are line indexes and the last is included: three lines in the
            // first frame read as { 0, 2 }.
            TCharOffsetPair lines {};
            fFormatter.GetFrameLineRange(frame, &lines);
            frames.emplace_back(lines.firstOffset, lines.lastOffset);
        }
        return frames;
    }

    EqualFrames fFormatter;
};

}

TEST_F(MultiFrameFixture, LinesFillFramesInTurn)
{
    // Three lines of 30 take 90 of the 100; a fourth would need 120, so it opens the next frame.
    // Eight lines give 3, 3 and 2.
    AddLines(8);
    EXPECT_EQ(FramesNow(), (Frames { { 0, 2 }, { 3, 5 }, { 6, 7 } }));
    EXPECT_EQ(fFormatter.GetFrameTextHeight(0, false), 90);
    EXPECT_EQ(fFormatter.GetFrameTextHeight(2, false), 60);
    EXPECT_EQ(fFormatter.LineToFrame({ 4, false }), 1);
}

TEST_F(MultiFrameFixture, AGrownLinePushesLinesOnAndAShrunkOnePullsThemBack)
{
    AddLines(8);
    // The frames are caught before the change because their records are read afterwards, and the
    // reading has to come before EndEdit.
    gFrameEditInfo->BeginEdit();
    for (SInt32 frame = 0; frame < 3; ++frame)
        gFrameEditInfo->CatchFrame(frame);
    ASSERT_EQ(fFormatter.SetLineHeightInfo({ 50, 40, 0 }, 1, nullptr), noErr);
    EXPECT_EQ(FramesNow(), (Frames { { 0, 1 }, { 2, 4 }, { 5, 7 } }));
    T1FrameEditInfo* record = nullptr;
    ASSERT_TRUE(gFrameEditInfo->GetEditInfoPtr(0, &record, kFrameEditNoBookkeeping));
    EXPECT_EQ(record->overflowOut, kLineHeight);
    ASSERT_TRUE(gFrameEditInfo->GetEditInfoPtr(1, &record, kFrameEditNoBookkeeping));
    EXPECT_EQ(record->overflowIn, kLineHeight);
    gFrameEditInfo->EndEdit();

    ASSERT_EQ(fFormatter.SetLineHeightInfo({ kLineHeight, 20, 0 }, 1, nullptr), noErr);
    EXPECT_EQ(FramesNow(), (Frames { { 0, 2 }, { 3, 5 }, { 6, 7 } }));
}

TEST_F(MultiFrameFixture, RemovingLinesEmptiesAndRemovesFramesAndTheLastOverflowsIntoANewOne)
{
    AddLines(8);
    // The count comes first, then the first line to remove. The five lines left need 90 and 60, so
    // the third frame goes.
    fFormatter.RemoveLines(3, 3, nullptr);
    EXPECT_EQ(FramesNow(), (Frames { { 0, 2 }, { 3, 4 } }));
    EXPECT_EQ(fFormatter.CountLines(), 5);

    fFormatter.RemoveLines(2, 0, nullptr);
    EXPECT_EQ(FramesNow(), (Frames { { 0, 2 } }));

    ASSERT_EQ(fFormatter.SetLineHeightInfo({ 80, 60, 0 }, 2, nullptr), noErr);
    EXPECT_EQ(FramesNow(), (Frames { { 0, 1 }, { 2, 2 } }));
}

TEST_F(MultiFrameFixture, ALineTallerThanTheFrameStaysInAFrameOfItsOwn)
{
    AddLines(2);
    ASSERT_EQ(fFormatter.InsertLine({ 250, 200, 0 }, -1, nullptr), noErr);
    AddLines(1);
    EXPECT_EQ(FramesNow(), (Frames { { 0, 1 }, { 2, 2 }, { 3, 3 } }));
    EXPECT_EQ(fFormatter.ForceOverflow(1), noErr);
    EXPECT_EQ(FramesNow(), (Frames { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } }));
}

TEST_F(MultiFrameFixture, ZoomedMovesAreRecordedInScaledPixels)
{
    fFormatter.SetVScale(2, 1);
    AddLines(6);
    gFrameEditInfo->BeginEdit();
    gFrameEditInfo->CatchFrame(0);
    gFrameEditInfo->CatchFrame(1);
    ASSERT_EQ(fFormatter.SetLineHeightInfo({ 50, 30, 0 }, 0, nullptr), noErr);
    T1FrameEditInfo* record = nullptr;
    ASSERT_TRUE(gFrameEditInfo->GetEditInfoPtr(0, &record, kFrameEditNoBookkeeping));
    EXPECT_EQ(record->overflowOut, 2 * kLineHeight);
    EXPECT_EQ(record->heightModif, 2 * 20);
    gFrameEditInfo->EndEdit();
}
