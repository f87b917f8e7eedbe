// The drop command: a move inside the text and its undo and redo, copies of one or several items, and a drop
// whose offsets cannot hold.

#include "UnicodeEngineFixture.h"

#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Drag/DropCommand.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Support/Growth.h"

namespace {

// Drop commands are built on the engine's selection, run through DoIt, UndoIt and RedoIt, and
// judged by the text and selection they leave. A move carries the selected text itself, while a
// copy puts in the suites given to AddSuite, in the order they were added. SuiteOf overwrites the
// engine's text, so a test makes its suites first, then sets its text, selects and calls Make.
struct DropCommandTest : UnicodeEngineFixture {
    void Select(SInt32 inStart, SInt32 inEnd)
    {
        fEngine->SetSelectionRange(TCharOffsetRange(inStart, inEnd), false, false, false);
    }
    TCharOffsetRange Selection() const
    {
        TCharOffsetRange range {};
        fEngine->GetSelectionRange(&range);
        return range;
    }
    /// A suite of text, as a received item gives one; it replaces the engine's text.
    CDozaziruduIOSuite* SuiteOf(const std::u16string& inText)
    {
        EXPECT_EQ(SetText(inText), noErr);
        auto* suite = new CDozaziruduIOSuite;
        EXPECT_EQ(suite->IDozaziruduIOSuite(true, nullptr, true, 'TEXT', 0), noErr);
        TCharOffsetRange all(0, static_cast<SInt32>(inText.size()));
        EXPECT_EQ(fEngine->OutputRangeIOSuite(&all, suite, 7), noErr);
        return suite;
    }
    CDozaziruduDropCommand* Make(SInt32 inOffset, Boolean inMove)
    {
        auto* command = new CDozaziruduDropCommand;
        Boolean noMemory = false;
        // The offset counts in the text as it stands before the drop, with the dragged words still
        // in it.
        EXPECT_EQ(command->IDozaziruduDropCommand(fEngine, &noMemory, TCharOffset(inOffset, false), inMove), noErr);
        EXPECT_FALSE(noMemory);
        return command;
    }
    static void Dispose(CDozaziruduDropCommand* inCommand)
    {
        inCommand->Free();
        delete inCommand;
    }
    /// The ends of the lines and their heights.
    std::vector<std::pair<SInt32, SInt16>> LineTable() const
    {
        // Two layouts of the same text are equal only if each line ends at the same offset and has
        // the same height.
        std::vector<std::pair<SInt32, SInt16>> lines;
        for (SInt32 line = 0; line < Lines().CountLines(); ++line)
            lines.emplace_back(Lines().GetLineEnd(line), Height(line).lineHeight);
        return lines;
    }
};

TEST_F(DropCommandTest, MovesAWordForwardAndBackAgainWithUndoAndRedo)
{
    ASSERT_EQ(SetText(u"one two three"), noErr);
    Select(4, 7);
    CDozaziruduDropCommand* command = Make(13, true);
    SInt16 action = 0;
    ASSERT_EQ(command->DoIt(&action), noErr);
    EXPECT_EQ(Text(), u"one  threetwo");
    // Taking out the three characters at 4 to 7 moves the drop place from 13 to 10, and the word
    // then lies at 10 to 13. Both blanks around its old place stay.
    EXPECT_EQ(command->GetUndoOffset().offset, 10);
    EXPECT_EQ(Selection().Start(), 10);
    EXPECT_EQ(Selection().End(), 13);

    ASSERT_EQ(command->UndoIt(&action), noErr);
    EXPECT_EQ(Text(), u"one two three");
    EXPECT_EQ(Selection().Start(), 4);
    EXPECT_EQ(Selection().End(), 7);

    ASSERT_EQ(command->RedoIt(&action), noErr);
    EXPECT_EQ(Text(), u"one  threetwo");
    // After a do, an undo and a redo there is still one suite: the redo does not pile up a second
    // copy of the moved word.
    EXPECT_EQ(command->CountSuites(), 1);
    Dispose(command);
}

TEST_F(DropCommandTest, MovesAWordBackwardBeforeDeletingItsOldPlace)
{
    ASSERT_EQ(SetText(u"one two three"), noErr);
    Select(8, 13);
    CDozaziruduDropCommand* command = Make(0, true);
    ASSERT_EQ(command->DoIt(nullptr), noErr);
    EXPECT_EQ(Text(), u"threeone two ");
    // Nothing before the drop place goes away, so it stays 0. It is the old place that shifts: the
    // five characters put in push it from 8 to 13 on to 13 to 18.
    EXPECT_EQ(command->GetUndoOffset().offset, 0);
    ASSERT_EQ(command->UndoIt(nullptr), noErr);
    EXPECT_EQ(Text(), u"one two three");
    Dispose(command);
}

TEST_F(DropCommandTest, CopiesItemsOneAfterAnotherAndUndoRemovesThemAll)
{
    CDozaziruduIOSuite* first = SuiteOf(u"XY");
    CDozaziruduIOSuite* second = SuiteOf(u"Z");
    ASSERT_EQ(SetText(u"abc"), noErr);
    // The caret stands away from the drop place, so the check after the undo can tell the old
    // selection from one left at 3.
    Select(1, 1);
    CDozaziruduDropCommand* command = Make(3, false);
    ASSERT_EQ(command->AddSuite(first), noErr);
    ASSERT_EQ(command->AddSuite(second), noErr);
    ASSERT_EQ(command->DoIt(nullptr), noErr);
    EXPECT_EQ(Text(), u"abcXYZ");
    // The length is the sum over the items, 2 + 1 = 3, and the selection covers them all, 3 to 6.
    EXPECT_EQ(command->GetDropLength(), 3);
    EXPECT_EQ(Selection().Start(), 3);
    EXPECT_EQ(Selection().End(), 6);
    ASSERT_EQ(command->UndoIt(nullptr), noErr);
    EXPECT_EQ(Text(), u"abc");
    EXPECT_EQ(Selection().Start(), 1);
    Dispose(command);
}

TEST_F(DropCommandTest, ManyItemsBreakTheirParagraphsOnceIntoTheLinesOfTheSameText)
{
    constexpr size_t kItems = 150, kItemsPerParagraph = 1000;
    SetWidth(120);
    const auto commandOf = [&](size_t inItems) {
        std::u16string text;
        std::vector<CDozaziruduIOSuite*> suites;
        for (size_t item = 0; item < inItems; ++item) {
            // Item 999, counted from 0, is the first to end a paragraph, so the 150 items of the
            // small drop form one paragraph of 750 characters.
            const std::u16string word = item % kItemsPerParagraph == kItemsPerParagraph - 1 ? u"end\r" : u"word ";
            suites.push_back(SuiteOf(word));
            text += word;
        }
        // SuiteOf leaves its last word in the engine; the text is emptied before the command is
        // made for offset 0.
        EXPECT_EQ(SetText(u""), noErr);
        CDozaziruduDropCommand* command = Make(0, false);
        for (CDozaziruduIOSuite* suite : suites)
            EXPECT_EQ(command->AddSuite(suite), noErr);
        return std::pair(command, text);
    };
    const auto drop = [this](CDozaziruduDropCommand* inCommand, const std::u16string& inText) {
        // The text is captured by reference, so the string passed to drop has to outlive the
        // closure; smallText and largeText last until the test ends.
        return [this, inCommand, &inText] {
            // Emptying the text first lets the same command be done again without an undo, with
            // offset 0 still valid.
            ASSERT_EQ(SetText(u""), noErr);
            ASSERT_EQ(inCommand->DoIt(nullptr), noErr);
            ASSERT_EQ(inCommand->GetDropLength(), SInt32(inText.size()));
        };
    };
    const auto [small, smallText] = commandOf(kItems);
    const auto [large, largeText] = commandOf(kItems * kTenTimes);
    ExpectLinearGrowth(GrowthOf(drop(small, smallText), drop(large, largeText)), "drop of many items");

    drop(large, largeText)();
    EXPECT_EQ(Text(), largeText);
    EXPECT_EQ(Selection().End(), SInt32(largeText.size()));
    const auto dropped = LineTable();
    // The same text set in one go gives the line table to match, so items put in one by one must
    // not leave other line ends or heights behind.
    ASSERT_EQ(SetText(largeText), noErr);
    EXPECT_EQ(dropped, LineTable());
    Dispose(small);
    Dispose(large);
}

TEST_F(DropCommandTest, DroppedTextTakesTheParagraphFormatOfWhereItGoes)
{
    const auto justify = [this](SInt8 inJustification) {
        const AttrObjModifier modifier(kAttrJustification, &inJustification, sizeof(inJustification), 0);
        ASSERT_EQ(
            fEngine->UpdateRangeRulers(TCharOffsetRange(0, fEngine->CountCharsBytes(), false, true), modifier, false),
            noErr);
    };
    ASSERT_EQ(SetText(u"XY\r"), noErr);
    justify(kJustCenter);
    auto* centred = new CDozaziruduIOSuite;
    ASSERT_EQ(centred->IDozaziruduIOSuite(true, nullptr, true, 'TEXT', 0), noErr);
    TCharOffsetRange all(0, 3);
    // All flags are given, so that the suite has its centred paragraph format to offer and not the
    // characters alone.
    ASSERT_EQ(fEngine->OutputRangeIOSuite(&all, centred, kIOFlagsAll), noErr);
    ASSERT_EQ(SetText(u"abc\rdef"), noErr);
    justify(kJustRight);
    Select(1, 1);
    CDozaziruduDropCommand* command = Make(4, false);
    ASSERT_EQ(command->AddSuite(centred), noErr);
    ASSERT_EQ(command->DoIt(nullptr), noErr);
    EXPECT_EQ(Text(), u"abc\rXY\rdef");
    // Offset 4 is the start of the second paragraph, so the dropped characters take 4 to 7 and
    // offset 5 is the Y. It shows the right justification of the text around it, not the centring
    // it came with.
    EXPECT_EQ(RulerJustificationAt(fEngine, 5), kJustRight);
    Dispose(command);
}

}
