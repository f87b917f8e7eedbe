// Linked frames: frames added, resized and deleted, the lines they ask to break again, and the last frame keeping
// what does not fit; the undoable commands that delete, move and resize them.

#include "Dozazirudu/Frames/FrameCommands.h"
#include "Foundation/FailingAllocations.h"
#include "UnicodeEngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// In a frame 100 high this leaves room for three lines, 90 in all, with 10 to spare; a fourth
// would need 120. The line counts below rest on that.
constexpr SInt16 kLineHeight = 30;

// Drives the frames and their formatter directly, with no engine around them. Tests that loop over
// cases call TearDown and SetUp themselves, so fFrames has to take being initialised again after
// Free.
struct LinkedFramesFixture : ::testing::Test {
    void SetUp() override { fFrames.IVariableSizeFrames(); }
    void TearDown() override { fFrames.Free(); }

    // Asked for anew on each call, so that no test holds on to a formatter from before a Free.
    CVariableSizeFrameFormatter& Formatter() { return *fFrames.GetVSFrameFormatter(); }
    // An index of -1 puts each line after those already there, and the null reflow means that
    // nobody is told which lines moved. ASSERT_EQ leaves only this helper when it fails, not the
    // test that called it.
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
    // With no frame defined yet the lines are kept but placed nowhere, so the count of filled
    // frames stays at zero.
    AddLines(5);
    EXPECT_EQ(Formatter().GetCountFilledFrames(), 0);
    CDisplayChanges changes;
    ASSERT_EQ(fFrames.AddFrame(0, { 10, 20, 110, 220 }, &changes), noErr);
    EXPECT_EQ(changes.GetChangesKind(), kChangeRebreakLineRange);
    TCharOffsetPair lines {};
    changes.GetFormatRange(&lines);
    // The range names lines, and its end is the last line itself, not one past it: five lines give
    // 0 to 4.
    EXPECT_EQ(lines.firstOffset, 0);
    EXPECT_EQ(lines.lastOffset, 4);

    // The formatter places the lines it breaks; the only frame is the last and keeps them all.
    ASSERT_EQ(Formatter().AppendFrame(5 * kLineHeight, -1), noErr);
    EXPECT_EQ(Formatter().GetCountFilledFrames(), 1);
    // The frame is 100 high and already has 150 of text. With no frame to go on to, this line
    // joins it as well instead of making a second filled frame.
    ASSERT_EQ(Formatter().AppendFrame(kLineHeight, -1), noErr);
    EXPECT_EQ(Formatter().GetCountFilledFrames(), 1);
    EXPECT_TRUE(fFrames.IsLastFrameOverflow());
    // Rectangles are given as top, left, bottom, right. The totals reach from zero to the furthest
    // right and bottom edges, so they are 220 and 110 although the frame itself is 200 by 100.
    EXPECT_EQ(fFrames.GetTotalWidth(), 220);
    EXPECT_EQ(fFrames.GetTotalHeight(), 110);
}

TEST_F(LinkedFramesFixture, LinesPutInOnceAFrameIsDefinedFillItAndTheFramesAfterWait)
{
    ASSERT_EQ(fFrames.AddFrame(0, { 0, 0, 100, 200 }, nullptr), noErr);
    ASSERT_EQ(fFrames.AddFrame(1, { 0, 300, 100, 500 }, nullptr), noErr);
    // Two lines take 60 of the first frame's 100, so nothing is left over for the second.
    AddLines(2);
    EXPECT_EQ(Formatter().GetCountFilledFrames(), 1);
    TCharOffsetPair lines {};
    ASSERT_TRUE(Formatter().GetFrameLineRange(0, &lines));
    EXPECT_EQ(lines.firstOffset, 0);
    EXPECT_EQ(lines.lastOffset, 1);
    EXPECT_EQ(Formatter().GetFrameTextHeight(0, false), 2 * kLineHeight);
    // A defined frame that holds no lines has no text.
    EXPECT_FALSE(Formatter().GetFrameLineRange(1, &lines));
    EXPECT_EQ(Formatter().GetFrameTextHeight(1, false), 0);
    EXPECT_FALSE(fFrames.IsLastFrameOverflow());
}

TEST_F(LinkedFramesFixture, TheLastFrameKeepsTheHeightOfTextFarTallerThanSixteenBitsHold)
{
    ASSERT_EQ(fFrames.AddFrame(0, { 0, 0, 100, 200 }, nullptr), noErr);
    // 40000 / 30 is 1333, and one more makes 1334 lines of 40020 in all, above the 32767 that a
    // signed 16-bit height can hold.
    constexpr SInt32 kLines = 40000 / kLineHeight + 1;
    AddLines(kLines);
    EXPECT_EQ(Formatter().GetFrameTextHeight(0, false), kLines * kLineHeight);
    EXPECT_TRUE(fFrames.IsLastFrameOverflow());
    // Lines that the formatter places after the last frame is full stay in it too.
    constexpr SInt16 kMoreHeight = 30000;
    ASSERT_EQ(Formatter().AppendFrame(kMoreHeight, -1), noErr);
    // 40020 and 30000 make 70020, which is more than even an unsigned 16-bit height could hold.
    EXPECT_EQ(Formatter().GetFrameTextHeight(0, false), kLines * kLineHeight + kMoreHeight);
    EXPECT_TRUE(fFrames.IsLastFrameOverflow());
}

TEST_F(LinkedFramesFixture, AFrameAddedAfterAVeryTallLastOneTakesWhatItCannotHold)
{
    ASSERT_EQ(fFrames.AddFrame(0, { 0, 0, 100, 200 }, nullptr), noErr);
    constexpr SInt32 kLines = 40000 / kLineHeight + 1;
    AddLines(kLines);
    ASSERT_EQ(fFrames.AddFrame(1, { 0, 300, 100, 500 }, nullptr), noErr);
    // The first frame, no longer the last, keeps what fits; the new last frame takes the rest.
    CFormatReflowLines reflow;
    ASSERT_EQ(Formatter().SetLineHeightInfo({ kLineHeight, 20, 0 }, 0, &reflow), noErr);
    constexpr SInt32 kFitting = 100 / kLineHeight;
    TCharOffsetPair lines {};
    ASSERT_TRUE(Formatter().GetFrameLineRange(0, &lines));
    EXPECT_EQ(lines.lastOffset, kFitting - 1);
    EXPECT_EQ(Formatter().GetFrameTextHeight(0, false), kFitting * kLineHeight);
    ASSERT_TRUE(Formatter().GetFrameLineRange(1, &lines));
    EXPECT_EQ(lines.firstOffset, kFitting);
    EXPECT_EQ(lines.lastOffset, kLines - 1);
    EXPECT_EQ(Formatter().GetFrameTextHeight(1, false), (kLines - kFitting) * kLineHeight);
}

TEST_F(LinkedFramesFixture, AFrameLargerThanSixteenBitsHoldIsAsLargeAsTheyHold)
{
    // Cut to a signed 16-bit number, 40000 would turn into -25536. The stored side has to stop at
    // the largest value instead.
    constexpr SInt32 kLarge = 40000;
    constexpr SInt32 kLargest = 32767;
    const auto size = [&](SInt32 inFrame) {
        TLongPoint stored {};
        fFrames.GetTextBoundsSize(&stored, false, inFrame);
        return stored;
    };
    ASSERT_EQ(fFrames.AddFrame(0, { 0, 0, kLarge, kLarge }, nullptr), noErr);
    EXPECT_EQ(size(0), TLongPoint(kLargest, kLargest));
    ASSERT_EQ(fFrames.AddFrame(1, { 0, 0, 100, 200 }, nullptr), noErr);
    // A size is height first and then width. Only the side that is too large is cut; the 300
    // beside it stays as given.
    fFrames.SetTextBoundsSize(TLongPoint(kLarge, 300), nullptr, 1);
    EXPECT_EQ(size(1), TLongPoint(kLargest, 300));
    // The same limit has to hold when the size comes from a rectangle: 40010 - 10 is 40000 high
    // and 320 - 20 is 300 wide.
    fFrames.SetAbsTextBounds(1, { 10, 20, 10 + kLarge, 320 }, nullptr);
    EXPECT_EQ(size(1), TLongPoint(kLargest, 300));
    // Lines that fit the first frame stay in it.
    AddLines(5);
    // The five lines need 150. A frame whose height had wrapped below zero could not hold them,
    // and they would go on to the second frame.
    TCharOffsetPair lines {};
    ASSERT_TRUE(Formatter().GetFrameLineRange(0, &lines));
    EXPECT_EQ(lines.lastOffset, 4);
    EXPECT_FALSE(Formatter().GetFrameLineRange(1, &lines));
}

TEST_F(LinkedFramesFixture, RemovingEveryLineKeepsTheFrames)
{
    // Lines put in before the frames wait for a format to place them; lines put in after fill the frames.
    for (const bool filled : { false, true }) {
        // Both cases run in one test on one fixture, so each starts by replacing the frames of the
        // one before. The last SetUp is matched by the TearDown that the framework runs.
        LinkedFramesFixture::TearDown();
        LinkedFramesFixture::SetUp();
        if (!filled)
            AddLines(1);
        ASSERT_EQ(fFrames.AddFrame(0, { 0, 0, 100, 200 }, nullptr), noErr);
        ASSERT_EQ(fFrames.AddFrame(1, { 0, 300, 100, 500 }, nullptr), noErr);
        if (filled)
            AddLines(5);
        // Five lines fill both frames, three in the first and two in the second. The single line
        // put in before the frames has not been placed in either.
        ASSERT_EQ(Formatter().GetCountFilledFrames(), filled ? 2 : 0);
        Formatter().RemoveLines(Formatter().CountLines(), 0, nullptr);
        EXPECT_EQ(Formatter().CountLines(), 0) << filled;
        EXPECT_EQ(Formatter().GetTotalLinesHeight(true), 0) << filled;
        EXPECT_EQ(Formatter().GetCountFilledFrames(), 0) << filled;
        // The text goes; the frames that it would flow into stay as they were defined.
        ASSERT_EQ(Formatter().GetCountFrames(), 2) << filled;
        EXPECT_EQ(Formatter().GetFrameHeight(1), 100) << filled;
        EXPECT_EQ(Formatter().GetFrameWidth(1), 200) << filled;
    }
}

TEST_F(LinkedFramesFixture, AFrameThatFindsNoRoomIsNotAddedAtAll)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the tables grow through the C allocator, which fails only where the test program owns it";
    // This frame goes in before any allocation is made to fail, so the sweep has a known state to
    // fall back to.
    ASSERT_EQ(fFrames.AddFrame(0, { 0, 0, 100, 200 }, nullptr), noErr);
    constexpr std::size_t kMostAllocations = 2000;
    SweepFailingAllocations("a frame", kMostAllocations, [&](FailingRun& inRun) {
        // Only the call under test goes through During; the checks stay outside, so they do not
        // depend on what it lets through.
        const OSErr status = inRun.During([&] { return fFrames.AddFrame(1, { 0, 300, 100, 500 }, nullptr); });
        // Its place and its size go in together, or neither does.
        EXPECT_EQ(fFrames.CountDefinedFrames(), Formatter().GetCountFrames()) << inRun.Allowed();
        if (status == noErr)
            return true;
        EXPECT_EQ(status, memFullErr) << inRun.Allowed();
        // A failed attempt must leave just the first frame, otherwise the next attempt to add at
        // index 1 would start from another state.
        EXPECT_EQ(fFrames.CountDefinedFrames(), 1) << inRun.Allowed();
        return false;
    });
    // All the attempts together added exactly one frame.
    EXPECT_EQ(fFrames.CountDefinedFrames(), 2);
}

TEST_F(LinkedFramesFixture, FramesArePlacedWhereTheyWereAddedAndFoundByPoint)
{
    ASSERT_EQ(fFrames.AddFrame(0, { 0, 0, 100, 200 }, nullptr), noErr);
    ASSERT_EQ(fFrames.AddFrame(1, { 0, 300, 50, 600 }, nullptr), noErr);
    EXPECT_EQ(fFrames.GetLineFormatWidth(0), 200);
    TLongRect placed {};
    fFrames.GetAbsTextBounds(1, &placed, false);
    EXPECT_EQ(placed, TLongRect(0, 300, 50, 600));
    // Points are vertical first: 20 down and 400 across lies within the second frame, which spans
    // 0 to 50 and 300 to 600.
    EXPECT_EQ(fFrames.PointToNearestFrame({ 20, 400 }), 1);
    // 80 down is below the second frame, and 400 across is to the right of the first. In spite of
    // the method's name, a point outside both gives -1 here.
    EXPECT_EQ(fFrames.PointToNearestFrame({ 80, 400 }), -1);
    EXPECT_EQ(fFrames.GetTotalWidth(), 600);

    CDisplayChanges unchanged;
    // The second frame is already 50 high and 300 wide, so setting that size again must not ask
    // for any line to be broken.
    fFrames.SetTextBoundsSize({ 50, 300 }, &unchanged, 1);
    EXPECT_EQ(unchanged.GetChangesKind(), 0);
    fFrames.DeleteFrame(0, nullptr);
    EXPECT_EQ(fFrames.CountDefinedFrames(), 1);
    // The frame that is left becomes number 0 but keeps its place on the page, so the right edge
    // is still at 600.
    EXPECT_EQ(fFrames.GetTotalWidth(), 600);
}

TEST_F(LinkedFramesFixture, LinesMovedBetweenFramesOfOtherWidthsAreBrokenAgain)
{
    // A line has to be broken again only where its new frame has another width. The expected types
    // are 1 when a line goes on to the wider frame, 2 when one comes back from it, and 0 when the
    // widths are equal.
    const struct {
        const char* name;
        SInt32 secondWidth;
        char overflowType;
        char pulledBackType;
    } cases[] = { { "wider frame after", 300, 1, 2 }, { "frame of the same width", 200, 0, 0 } };
    for (const auto& c : cases) {
        LinkedFramesFixture::TearDown();
        LinkedFramesFixture::SetUp();
        ASSERT_EQ(fFrames.AddFrame(0, { 0, 0, 100, 200 }, nullptr), noErr);
        ASSERT_EQ(fFrames.AddFrame(1, { 0, 300, 100, 300 + c.secondWidth }, nullptr), noErr);
        AddLines(3);
        // A fourth line no longer fits the first frame: it goes on into the second.
        CFormatReflowLines overflow;
        ASSERT_EQ(Formatter().InsertLine({ kLineHeight, 20, 0 }, -1, &overflow), noErr);
        ASSERT_EQ(Formatter().GetCountFilledFrames(), 2) << c.name;
        EXPECT_EQ(overflow.GetReflowType(), c.overflowType) << c.name;
        SInt32 first = -1;
        EXPECT_EQ(overflow.GetFirst(&first), c.overflowType != 0) << c.name;
        if (c.overflowType != 0) {
            EXPECT_EQ(first, 3) << c.name;
        }
        // A shorter first line makes room again: the line comes back.
        CFormatReflowLines pulledBack;
        ASSERT_EQ(Formatter().SetLineHeightInfo({ 5, 4, 0 }, 0, &pulledBack), noErr);
        TCharOffsetPair lines {};
        ASSERT_TRUE(Formatter().GetFrameLineRange(0, &lines)) << c.name;
        EXPECT_EQ(lines.lastOffset, 3) << c.name;
        EXPECT_EQ(pulledBack.GetReflowType(), c.pulledBackType) << c.name;
    }
}

TEST(LongArray, SortsElementsOfAnySizeByTheirKey)
{
    CLongArray frames;
    frames.IArray(sizeof(TFrameCmdData), 2);
    for (const SInt32 frameNo : { 5, 2, 9 }) {
        // The top of the rectangle repeats the key. After sorting, it shows whether the whole
        // element moved or only its number.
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

namespace {

/// An engine whose text runs through six linked frames side by side, each 100 wide and 50 high.
struct FrameCommandFixture : UnicodeEngineFixture {
    void SetUp() override
    {
        // The fixture keeps a plain pointer and never frees the object itself. It is initialised
        // before MakeWith gets it, and the frames are added once the engine is there.
        fLinked = new CVariableSizeFrames;
        fLinked->IVariableSizeFrames();
        MakeWith(fLinked);
        for (SInt32 frame = 0; frame < kFrames; ++frame)
            ASSERT_EQ(fLinked->AddFrame(frame, Place(frame), nullptr), noErr);
    }
    // Frame 2, for example, is at { 0, 400, 50, 500 }. The left edges are 200 apart, so a place
    // tells which frame it first belonged to, whatever number the frame has now.
    static TLongRect Place(SInt32 inFrame) { return { 0, inFrame * 200, 50, inFrame * 200 + 100 }; }
    TLongRect Bounds(SInt32 inFrame) const
    {
        TLongRect bounds {};
        fLinked->GetAbsTextBounds(inFrame, &bounds, false);
        return bounds;
    }
    /// The original places of the frames there are now, in order.
    std::vector<SInt32> Frames() const
    {
        // Once frame 2 is deleted, index 2 has its left edge at 600, and 600 / 200 names it as the
        // former frame 3.
        std::vector<SInt32> places;
        for (SInt32 frame = 0; frame < fLinked->GetCountFrames(); ++frame)
            places.push_back(Bounds(frame).left / 200);
        return places;
    }
    // Returns nothing because ASSERT_EQ can only be used in a function returning void. The caller
    // frees the list.
    static void List(CLongArray* ioList, std::initializer_list<SInt32> inFrames)
    {
        ioList->IArray(sizeof(SInt32), 2);
        for (const SInt32 frame : inFrames)
            ASSERT_EQ(ioList->AppendValue(frame), noErr);
    }

    static constexpr SInt32 kFrames = 6;
    CVariableSizeFrames* fLinked = nullptr;
};

}

TEST_F(FrameCommandFixture, DeletingFramesTwoAndFiveTakesFrameTwoAndThenFrameFour)
{
    CLongArray list;
    // Given in falling order on purpose: the result must not depend on the order in which the
    // frames were listed.
    List(&list, { 5, 2 });
    CDeleteFramesCommand command;
    ASSERT_EQ(command.IDeleteFramesCommand(fEngine, &list), noErr);
    // Freed before the command runs, so the command must have its own copy of the numbers.
    list.Free();
    SInt16 action = 0;
    ASSERT_EQ(command.Execute(&action), noErr);
    // Taking out frame 2 moves frame 5 down to index 4, so the second deletion has to aim at 4.
    // Aiming at 5 would miss, as only five frames are left by then.
    EXPECT_EQ(Frames(), (std::vector<SInt32> { 0, 1, 3, 4 }));
    EXPECT_NE(action & kFrameCommandAction, 0);
    // Undone, frame two and then frame five come back with the rectangles they had.
    ASSERT_EQ(command.Execute(&action), noErr);
    EXPECT_EQ(Frames(), (std::vector<SInt32> { 0, 1, 2, 3, 4, 5 }));
    for (const SInt32 frame : { 2, 5 })
        EXPECT_EQ(Bounds(frame), Place(frame)) << frame;
    command.Free();
}

TEST_F(FrameCommandFixture, AListOfFramesThatFindsNoMemoryAnswersAMemoryFailure)
{
    CLongArray list;
    List(&list, { 5, 2, 3 });
    constexpr std::size_t kMostAllocations = 2000;
    SweepFailingAllocations("a list of frames", kMostAllocations, [&](FailingRun& inRun) {
        // Each run has a fresh command, and it is freed after a failure too, so Free has to cope
        // with one that was only partly set up.
        CDeleteFramesCommand command;
        OSErr status = noErr;
        // Running out of memory must come back as a status; an exception that got out of the
        // command would fail here.
        EXPECT_NO_THROW(status = inRun.During([&] { return command.IDeleteFramesCommand(fEngine, &list); }))
            << inRun.Allowed();
        if (status == noErr) {
            // The command holds its frames in order, each with its rectangle.
            TFrameCmdData data {};
            for (SInt16 index = 0; index < 3; ++index) {
                command.GetIndFrameCmdData(index, &data);
                EXPECT_EQ(data.frameNo, (std::array { 2, 3, 5 })[static_cast<size_t>(index)]) << inRun.Allowed();
                EXPECT_EQ(data.textBounds, Place(data.frameNo)) << inRun.Allowed();
            }
        } else {
            EXPECT_EQ(status, memFullErr) << inRun.Allowed();
        }
        command.Free();
        return status == noErr;
    });
    list.Free();
}

TEST_F(FrameCommandFixture, OffsetAndResizedFramesMoveAndComeBack)
{
    CLongArray list;
    List(&list, { 1, 3 });
    COffsetFramesCommand offset;
    ASSERT_EQ(offset.IOffsetFramesCommand(fEngine, &list, 10, 20), noErr);
    list.Free();
    const auto moved = [](SInt32 inFrame) {
        TLongRect bounds = Place(inFrame);
        bounds.Offset(10, 20);
        return bounds;
    };
    // Each Execute turns the last one round: the first does the move, the second undoes it and the
    // third does it again. Frame 2 lies between the moved ones and is not listed, so it has to
    // stay.
    for (const bool done : { true, false, true }) {
        ASSERT_EQ(offset.Execute(nullptr), noErr);
        EXPECT_EQ(Bounds(1), done ? moved(1) : Place(1));
        EXPECT_EQ(Bounds(3), done ? moved(3) : Place(3));
        EXPECT_EQ(Bounds(2), Place(2));
    }
    offset.Free();

    // Keeps the top left corner of frame 2 and grows it from 50 by 100 to 80 by 160.
    const TLongRect larger { 0, 400, 80, 560 };
    CModifyFrameCommand modify;
    modify.IModifyFrameCommand(fEngine, 2, &larger);
    for (const bool done : { true, false, true }) {
        ASSERT_EQ(modify.Execute(nullptr), noErr);
        EXPECT_EQ(Bounds(2), done ? larger : Place(2));
    }
    modify.Free();
}
