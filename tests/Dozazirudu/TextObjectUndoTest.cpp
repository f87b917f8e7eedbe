// The undo list of text objects: typing runs, the limit of levels, redo, single-level undo, action groups, the
// action keys of the undo queries, the change counts and a command whose old text cannot be kept.

#include "Dozazirudu/Attributes/AttrObject.h"
#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Foundation/FailingAllocations.h"
#include "SampleImage.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"
#include "TextObjectFixture.h"

#include <gtest/gtest.h>

#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Platform/Pasteboard.h>
#include <Platform/TypeIdentifiers.h>
#include <Plexa/TextDocumentKeys.h>

#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Deletions go through the same key path as letters: a string of this character handed to Type is
// that many presses of the delete key.
constexpr char kBackspace = 8;
// The group tests below do their arithmetic with this literal, while the test of the limit itself
// counts with kMaxUndoLevels. Both compare against fNumberOfUndos, so the two have to stay equal.
constexpr int kUndoLevels = 32;

/// What the clipboard filter of a test was shown.
struct PasteClaims {
    int calls = 0;
    RUVDataSource source = 0;
};
// The filter is a plain callback with nothing captured, so it reports through this global. The
// count runs on from paste to paste until a test assigns an empty PasteClaims.
PasteClaims gPasteClaims;

// Answering true claims the data: the paste still returns noErr, but the engine inserts nothing of
// its own. The filter inserts nothing either, so the text has to stay as it was.
Boolean ClaimPastes(
    RUVDataType, RUVOffset, RUVOffset, RUVObject, UInt32, RUVDataSource inSource, const EventRecord*, RUVObjectRefcon)
{
    ++gPasteClaims.calls;
    gPasteClaims.source = inSource;
    return true;
}

// Offsets here are UTF-16 units and ranges are half open. Set with a text alone replaces the whole
// text; with two offsets it replaces that range, so "abc" over 2 to 5 of "0123456789" gives
// "01abc56789". A Set is itself an undoable step, which is why many tests empty the list after
// building their text.
struct UndoFixture : TextObjectFixtureBase {
    // Sends one key event for each character, as a user would, so that the engine itself decides
    // which keys join one typing run. An assertion that fails here leaves this helper only; the
    // calling test goes on.
    void Type(std::string_view inKeys)
    {
        for (const char key : inKeys) {
            EventRecord event {};
            event.what = keyDown;
            // Going through UInt8 keeps a character above 127 from being sign-extended into the
            // upper bits of the message, which do not belong to the character code.
            event.message = static_cast<UInt8>(key);
            ASSERT_EQ(fObject->DoKeyDown(event), noErr);
        }
    }
    std::pair<RUVOffset, RUVOffset> Selection()
    {
        RUVOffset start = 0;
        RUVOffset end = 0;
        RUVGetSelection(fObject, &start, &end);
        return { start, end };
    }
    /// One action group that appends each piece in turn.
    void Group(KyStringRef inKey, std::initializer_list<const char16_t*> inPieces)
    {
        ASSERT_EQ(RUVBeginActionGroup(fObject, inKey), noErr);
        // Each piece goes to the end, so the text grows by the pieces in order. With an empty list
        // the group is opened and closed around no edit at all.
        for (const char16_t* piece : inPieces)
            ASSERT_EQ(Set(piece, kRUVEndOffset, kRUVEndOffset), noErr);
        ASSERT_EQ(RUVEndActionGroup(fObject), noErr);
    }
    /// What a replace of the first character by "XYZ" answered while allocations failed from the given one on.
    struct ShortReplace {
        OSStatus status = noErr;
        // Tells whether the sweep got as far as a shortage. A replace that answers noErr with
        // nothing refused had all the memory it asked for, and that ends the loops that call this.
        bool refused = false;
        /// The command was made, and failed as it was done.
        bool failedAsDone = false;
    };
    // The count of allowed allocations starts here and covers the replace alone. The guard lives
    // until the function returns, so what it saw is read while it still exists, and the caller's
    // checks then run with memory available again.
    ShortReplace ReplaceFirstWhileFailing(std::size_t inAllowed)
    {
        const FailingAllocations failing(inAllowed);
        ShortReplace result;
        // The size is in bytes and the offsets are in characters: three units are 6 bytes, put in
        // place of the character from 0 to 1.
        result.status = RUVSetData(fObject, 'utxt', u"XYZ", 3 * sizeof(UniChar), 0, 1);
        result.refused = failing.Refused();
        // LastLabel can be null, and a string_view must not be built from a null pointer, so the
        // null check has to come first.
        result.failedAsDone = failing.LastLabel() != nullptr && std::string_view(failing.LastLabel()) == "LAST_EXIT";
        return result;
    }
    /// Undoes while an undo is offered; the steps taken, at most a hundred.
    int UndoAll()
    {
        int undone = 0;
        // The cap of a hundred turns a list that keeps offering undos into a wrong count and a
        // failed test instead of an endless loop. It lies well above the 33 steps that the fullest
        // list here gives.
        for (; RUVCanUndo(fObject, nullptr) && undone < 100; ++undone)
            RUVUndo(fObject);
        return undone;
    }
    /// One undo (or redo) step for each text, each step to leave that text.
    void ExpectSteps(bool inUndo, std::initializer_list<const char16_t*> inTexts)
    {
        for (const char16_t* expected : inTexts) {
            // The texts are listed in the order in which they appear, nearest step first: undoing
            // { "abc", "ab" } expects "abc" after the first undo and "ab" after the second. The
            // offer is not queried, so a step that does nothing shows as a wrong text.
            inUndo ? RUVUndo(fObject) : RUVRedo(fObject);
            EXPECT_EQ(Text(), expected) << (inUndo ? "undo" : "redo");
        }
    }
    /// A save of the whole document into data, in the engine's own form.
    void SaveToData()
    {
        KyDataRef saved = nullptr;
        // The data is thrown away; what counts is the effect of saving on the object. A save sets
        // the change count to 0 and ends the typing run, but leaves the undo and redo steps in
        // place. The caller owns the returned data and releases it.
        ASSERT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'rozo', &saved), noErr);
        KyRelease(saved);
    }
    ItemCount Count(UInt32 inMask)
    {
        ItemCount count = 0;
        EXPECT_EQ(RUVGetActionChangeCount(fObject, inMask, &count), noErr);
        return count;
    }
};

}

// Two steps exist in the end, the Set and the typing run. Three keys at offset 1 turn "ab" into
// "axyzb", and one undo must take all three back and put the caret at 1 again, not at the end of
// the text.
TEST_F(UndoFixture, TypingIsOneCommandThatUndoesToTheCaretAndRedoes)
{
    ASSERT_EQ(Set(u"ab"), noErr);
    RUVSetSelection(fObject, 1, 1);
    Type("xyz");
    EXPECT_EQ(Text(), u"axyzb");
    // Starts at a value that is not the expected key, so that the check below can tell a key that
    // was written from one that was left alone.
    UInt32 key = 99;
    ASSERT_TRUE(RUVCanUndo(fObject, &key));
    EXPECT_EQ(key, UInt32 { kRUVTypingActionKey });
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"ab");
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 1 }, RUVOffset { 1 }));
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"axyzb");
    // The first undo takes the redone typing back, the second the Set of "ab", after which the
    // list is empty.
    RUVUndo(fObject);
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"");
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
}

// Three keys and three backspaces belong to one run whose net effect is nothing. The command has
// to leave the list then, or the user would be offered an undo that changes nothing.
TEST_F(UndoFixture, TypingAndDeletingTheSameCharactersLeavesNothingToUndo)
{
    Type("abc");
    Type(std::string(3, kBackspace));
    EXPECT_EQ(Text(), u"");
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
}

TEST_F(UndoFixture, BackspacesUndoAsOneStepThatSelectsWhatTheyDeleted)
{
    ASSERT_EQ(Set(u"hello world"), noErr);
    // Without this the Set would stay in the list as a step of its own beneath the backspaces.
    RUVEmptyUndoStack(fObject);
    RUVSetSelection(fObject, kRUVEndOffset, kRUVEndOffset);
    Type(std::string(5, kBackspace));
    EXPECT_EQ(Text(), u"hello ");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"hello world");
    // "hello world" has 11 units and five backspaces take 6 to 11. The undo selects that restored
    // range, where undoing typed letters leaves a bare caret.
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 6 }, RUVOffset { 11 }));
}

// "X" at offset 0 is away from the run that ended at 3, so it opens a command and gives "Xabc".
// The caret then stands at 1, where a plain key would carry that run on; it is the selection of
// "a" from 1 to 2 that makes "Y" a command of its own, giving "XYbc". Three undos walk back
// through both.
TEST_F(UndoFixture, AKeyAwayFromTheRunOrOverASelectionStartsAnotherCommand)
{
    Type("abc");
    RUVSetSelection(fObject, 0, 0);
    Type("X");
    RUVSetSelection(fObject, 1, 2);
    Type("Y");
    EXPECT_EQ(Text(), u"XYbc");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"Xabc");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"abc");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"");
}

TEST_F(UndoFixture, ANewEditAfterAnUndoDropsWhatCouldBeRedone)
{
    ASSERT_EQ(Set(u"one"), noErr);
    ASSERT_EQ(Set(u" two", kRUVEndOffset, kRUVEndOffset), noErr);
    RUVUndo(fObject);
    EXPECT_TRUE(RUVCanRedo(fObject, nullptr));
    ASSERT_EQ(Set(u" three", kRUVEndOffset, kRUVEndOffset), noErr);
    EXPECT_FALSE(RUVCanRedo(fObject, nullptr));
    // With the undone " two" dropped there is nothing to redo, and a redo asked for all the same
    // has to leave the text alone.
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"one three");
}

TEST_F(UndoFixture, ThirtyTwoLevelsAreKeptAndTheThirtyThirdDropsTheOldest)
{
    // One edit more than the limit. The command of the first "x" is dropped, but the character
    // stays in the text, so undoing all 32 that are left ends at "x" and not at an empty text.
    for (int i = 0; i < kMaxUndoLevels + 1; ++i)
        ASSERT_EQ(Set(u"x", kRUVEndOffset, kRUVEndOffset), noErr);
    EXPECT_EQ(fObject->fNumberOfUndos, kMaxUndoLevels);
    EXPECT_EQ(UndoAll(), kMaxUndoLevels);
    EXPECT_EQ(Text(), u"x");
}

TEST_F(UndoFixture, ASetDataRangeApartFromTheSelectionUndoesExactlyThatRange)
{
    ASSERT_EQ(Set(u"0123456789"), noErr);
    // The caret is parked at 0 while the edit replaces "234" at 2 to 5. Undo and redo must
    // therefore work from the range kept in the command; taken from the selection, the text would
    // come back in the wrong place.
    RUVSetSelection(fObject, 0, 0);
    ASSERT_EQ(Set(u"abc", 2, 5), noErr);
    EXPECT_EQ(Text(), u"01abc56789");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"0123456789");
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"01abc56789");
}

// The client asked for no pictures at the start, and put one in all the same: what an edit takes out of its own text
// comes back on undo as it was, the picture too.
TEST_F(UndoFixture, APictureThatAnEditTakesOutComesBackAsAPictureOnUndo)
{
    constexpr RUVOffset kPictureAt = 2;
    ASSERT_EQ(Set(u"abcd"), noErr);
    // An empty range inserts without replacing: the picture becomes one character between "b" and
    // "c", and the text is 5 units long.
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, kPictureAt, kPictureAt), noErr);
    const auto holdsPicture = [&] {
        Handle data = nullptr;
        RUVGetData(fObject, kPictureAt, kPictureAt + 1, &data);
        const bool picture = data != nullptr && GetHandleSize(data) > Size { sizeof(UniChar) };
        DisposeHandle(data);
        return picture && RUVDataSize(fObject) == 5 * sizeof(UniChar);
    };
    const struct {
        const char* name;
        std::u16string_view text;
        RUVOffset start;
        RUVOffset end;
    } cases[] = { { "a deletion", u"", 1, 4 }, { "a replace", u"xy", kPictureAt, kPictureAt + 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Set(c.text, c.start, c.end), noErr);
        EXPECT_FALSE(holdsPicture());
        RUVUndo(fObject);
        EXPECT_TRUE(holdsPicture());
        RUVRedo(fObject);
        EXPECT_FALSE(holdsPicture());
        RUVUndo(fObject);
        EXPECT_TRUE(holdsPicture());
    }
}

TEST_F(UndoFixture, ALongTextReplacedWholeComesBackWholeOnUndo)
{
    // Longer than the pieces in which the old text is kept, with characters of both bytes set.
    constexpr size_t kUnits = 100003;
    constexpr char16_t kPattern[] = u"Line \u00e9\u4e00\u2028 of \uff21\r";
    std::u16string text;
    while (text.size() < kUnits)
        text += kPattern;
    text.resize(kUnits);
    ASSERT_EQ(Set(text), noErr);
    ASSERT_EQ(Set(u"short"), noErr);
    RUVUndo(fObject);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of a hundred thousand
    // units each.
    EXPECT_TRUE(Text() == text);
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"short");
}

// In this mode there is one change to go back and forth over. The first undo takes "b" out, and
// the second undo puts it back, where a list of many levels would have gone on to take "a" out as
// well.
TEST_F(UndoFixture, SingleLevelUndoTogglesTheLastChange)
{
    const RUVControlTag tag = kRUVSingleLevelUndoTag;
    RUVControlData data {};
    data.uValue = 1;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    ASSERT_EQ(Set(u"a"), noErr);
    ASSERT_EQ(Set(u"b", kRUVEndOffset, kRUVEndOffset), noErr);
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"a");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"ab");
}

// With a single level, making a new command means giving up the old one. The old one may go only
// once the new one is ready, or a shortage in between would leave the user with neither.
TEST_F(UndoFixture, InSingleLevelUndoAnEditThatRunsShortLeavesTheLastChangeUndoable)
{
    const RUVControlTag tag = kRUVSingleLevelUndoTag;
    RUVControlData data {};
    data.uValue = 1;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    // Bounds the sweep. The loop normally returns from inside, at the first round in which the
    // whole replace got its memory; running to this bound is reported as a failure below.
    constexpr std::size_t kMostAllocations = 2000;
    // The allocations fail from each in turn on while typed text is replaced: a replace that cannot be prepared
    // leaves the text as typed, and the typing can still be undone. One that fails as it is made is committed, as
    // any failed step is.
    for (std::size_t allowed = 0; allowed < kMostAllocations; ++allowed) {
        // Each round needs an empty text and an empty list, since the undo further down has to
        // arrive at "" with this typing as its only step. The clean-up at the end of the loop
        // provides both.
        Type("ab");
        const auto [status, refused, failedAsMade] = ReplaceFirstWhileFailing(allowed);
        // Success with a refusal is possible too: some allocation failed and the replace managed
        // without it. The text must then be the complete result, "XYZ" in place of "a", and the
        // sweep goes on.
        if (status == noErr) {
            EXPECT_EQ(Text(), u"XYZb") << "after " << allowed;
            if (!refused)
                return;
        } else if (failedAsMade) {
            EXPECT_EQ(status, memFullErr) << "after " << allowed;
        } else {
            EXPECT_EQ(status, memFullErr) << "after " << allowed;
            EXPECT_EQ(Text(), u"ab") << "after " << allowed;
            EXPECT_TRUE(RUVCanUndo(fObject, nullptr)) << "after " << allowed;
            RUVUndo(fObject);
            EXPECT_EQ(Text(), u"") << "after " << allowed;
        }
        ASSERT_EQ(RUVSetData(fObject, 'utxt', nullptr, 0, 0, kRUVEndOffset), noErr);
        // The deletion on the line before is an undoable step as well, so the list is cleared
        // after it and not before.
        RUVClearUndo(fObject);
    }
    ADD_FAILURE() << "a replace needs more than " << kMostAllocations << " allocations";
}

// Here the list has both sides filled when the replace runs short: "one" can be undone and " two"
// can be redone. A command linked in before it is complete would show up as a wrong text when the
// redo and the undos walk over the list.
TEST_F(UndoFixture, AnEditThatRunsShortAsItsCommandIsMadeLeavesNoHalfMadeCommandInTheList)
{
    constexpr std::size_t kMostAllocations = 2000;
    // The allocations fail from each in turn on while text is replaced, with an undone edit to redo. A command that
    // fails as it is made takes nothing with it but, where the old text could not be kept, the redo and the room
    // made for it; one that fails as it is done is committed, as any failed step is.
    for (std::size_t allowed = 0; allowed < kMostAllocations; ++allowed) {
        ASSERT_EQ(Set(u"one"), noErr);
        ASSERT_EQ(Set(u" two", kRUVEndOffset, kRUVEndOffset), noErr);
        RUVUndo(fObject);
        ASSERT_EQ(Text(), u"one");
        const auto [status, refused, failedAsDone] = ReplaceFirstWhileFailing(allowed);
        if (status == noErr) {
            EXPECT_EQ(Text(), u"XYZne") << "after " << allowed;
            if (!refused)
                return;
        } else if (!failedAsDone) {
            EXPECT_EQ(status, memFullErr) << "after " << allowed;
            EXPECT_EQ(Text(), u"one") << "after " << allowed;
            RUVRedo(fObject);
            const std::u16string redone = Text();
            // Both outcomes are allowed. If the redo survived the failure it gives "one two"; if
            // it was dropped for the new command, the redo does nothing and "one" stays.
            EXPECT_TRUE(redone == u"one two" || redone == u"one") << "after " << allowed;
            UndoAll();
            // With the first Set still in the list, undoing everything ends at an empty text. If
            // that command was dropped to make room, its text can no longer be taken back and
            // "one" remains.
            EXPECT_TRUE(Text() == u"" || Text() == u"one") << "after " << allowed;
        }
        ASSERT_EQ(Set(u""), noErr);
        RUVClearUndo(fObject);
    }
    ADD_FAILURE() << "a replace needs more than " << kMostAllocations << " allocations";
}

// Clearing 4 to 8 takes " cut" out and leaves "keep"; cutting 0 to 5 after the undo takes "keep "
// and leaves "cut". Each undo must restore the space along with the word it went with.
TEST_F(UndoFixture, ClearAndCutUndoAndAReadOnlyObjectRefusesThem)
{
    ASSERT_EQ(Set(u"keep cut"), noErr);
    RUVSetSelection(fObject, 4, 8);
    ASSERT_EQ(RUVClear(fObject), noErr);
    EXPECT_EQ(Text(), u"keep");
    UInt32 key = 0;
    ASSERT_TRUE(RUVCanUndo(fObject, &key));
    EXPECT_EQ(key, UInt32 { kRUVClearActionKey });
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"keep cut");
    RUVSetSelection(fObject, 0, 5);
    ASSERT_EQ(RUVCut(fObject), noErr);
    EXPECT_EQ(Text(), u"cut");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"keep cut");

    ASSERT_EQ(SetPrivileges(2), noErr);
    EXPECT_EQ(RUVClear(fObject), kRUVErrReadOnlyText);
    EXPECT_EQ(RUVCut(fObject), kRUVErrReadOnlyText);
    EXPECT_EQ(RUVPaste(fObject), kRUVErrReadOnlyText);
    // The first Set is still in the list, but a read-only object offers no undo for it. The key is
    // written even though the answer is no, and it is the general one rather than that of the last
    // command.
    EXPECT_FALSE(RUVCanUndo(fObject, &key));
    EXPECT_EQ(key, UInt32 { kRUVUndoLastActionKey });
}

// Both functions take the object alone and return a status, so one loop drives them. The second
// round's Set replaces the "keep" left by the first and starts over from the full text.
TEST_F(UndoFixture, ARedoneClearOrCutTakesTheSameCharactersOutAgain)
{
    for (const auto& edit : { &RUVClear, &RUVCut }) {
        ASSERT_EQ(Set(u"keep cut"), noErr);
        RUVSetSelection(fObject, 4, 8);
        ASSERT_EQ(edit(fObject), noErr);
        RUVUndo(fObject);
        // The redo acts on the range it took, wherever the selection went meanwhile.
        RUVSetSelection(fObject, 0, 0);
        RUVRedo(fObject);
        EXPECT_EQ(Text(), u"keep");
        // The redo used up the one undone command. Had it been recorded as a new edit instead, the
        // list would no longer match the text.
        EXPECT_FALSE(RUVCanRedo(fObject, nullptr));
    }
}

TEST_F(UndoFixture, AnInvisibleObjectRefusesToClearItsUndoListYetCanStillEmptyIt)
{
    const auto setVisible = [this](bool inVisible) {
        const RUVControlTag tag = kRUVVisibilityTag;
        RUVControlData data {};
        data.uValue = inVisible ? 1 : 0;
        return RUVSetRUVObjectControls(fObject, false, 1, &tag, &data);
    };
    ASSERT_EQ(Set(u"kept"), noErr);
    ASSERT_EQ(setVisible(false), noErr);
    {
        // The log lives for this block alone, so the label found in it was reported by the refused
        // call and by nothing before it.
        const ReportLog reports;
        EXPECT_EQ(RUVClearUndo(fObject), paramErr);
        EXPECT_TRUE(reports.HasLabel("ruvClearUndo_paramErr"));
    }
    ASSERT_EQ(setVisible(true), noErr);
    EXPECT_TRUE(RUVCanUndo(fObject, nullptr)) << "the refused clearing left the list as it was";

    ASSERT_EQ(setVisible(false), noErr);
    RUVEmptyUndoStack(fObject);
    ASSERT_EQ(setVisible(true), noErr);
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr)) << "emptying asks only that the object exists";
    // A fresh edit gives the clearing something to remove, which shows that the earlier refusal
    // came from the visibility and not from the call itself.
    ASSERT_EQ(Set(u"again"), noErr);
    EXPECT_EQ(RUVClearUndo(fObject), noErr);
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
}

// In echo mode the user sees the echo character and not the text, so a copy would hand out what
// the display hides. The same selection copies as soon as the mode is off, so the mode alone is
// what refused it.
TEST_F(UndoFixture, ACopyInEchoModeIsRefused)
{
    ASSERT_EQ(Set(u"secret"), noErr);
    RUVSetSelection(fObject, 0, 6);
    ASSERT_EQ(RUVEchoMode(fObject, u'*', 0, true), noErr);
    EXPECT_EQ(RUVCopy(fObject), paramErr);
    ASSERT_EQ(RUVEchoMode(fObject, u'*', 0, false), noErr);
    EXPECT_EQ(RUVCopy(fObject), noErr);
}

TEST_F(UndoFixture, AnActionGroupUndoesAndRedoesAsOne)
{
    ASSERT_EQ(Set(u"a"), noErr);
    ASSERT_EQ(RUVBeginActionGroup(fObject, KYSTR("three")), noErr);
    // Groups do not nest. The refused begin leaves no extra level behind: a single end below
    // closes the group, and the second end is refused as having none to close.
    EXPECT_EQ(RUVBeginActionGroup(fObject, KYSTR("again")), paramErr);
    for (const char16_t* piece : { u"b", u"c", u"d" })
        ASSERT_EQ(Set(piece, kRUVEndOffset, kRUVEndOffset), noErr);
    // Nothing is offered while the group is open, neither its own three edits nor the "a" that was
    // in the list before it.
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
    ASSERT_EQ(RUVEndActionGroup(fObject), noErr);
    EXPECT_EQ(RUVEndActionGroup(fObject), paramErr);
    ASSERT_TRUE(RUVCanUndo(fObject, nullptr));
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"a");
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"abcd");
    // Two undos empty the text, one for the whole group and one for the "a", so the group takes up
    // a single step on the way back as well as on the way forward.
    RUVUndo(fObject);
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"");
}

// The groups hold one, three and two edits, so a step that used a neighbour's count would give
// another text. Undoing the last group by three edits, for example, would leave "abcde" instead of
// "abcdef".
TEST_F(UndoFixture, EachGroupUndoesAndRedoesByItsOwnCountOfEdits)
{
    ASSERT_EQ(Set(u"a"), noErr);
    ASSERT_EQ(Set(u"b", kRUVEndOffset, kRUVEndOffset), noErr);
    Group(KYSTR("one"), { u"c" });
    Group(KYSTR("three"), { u"d", u"e", u"f" });
    Group(KYSTR("two"), { u"g", u"h" });
    const std::u16string steps[] = { u"abcdefgh", u"abcdef", u"abc", u"ab" };
    for (size_t step = 1; step < std::size(steps); ++step) {
        RUVUndo(fObject);
        EXPECT_EQ(Text(), steps[step]) << "undo " << step;
    }
    // Walks the same table backwards: redo 3 goes from "ab" to "abc", redo 2 to "abcdef" and redo
    // 1 to the full text.
    for (size_t step = std::size(steps) - 1; step > 0; --step) {
        RUVRedo(fObject);
        EXPECT_EQ(Text(), steps[step - 1]) << "redo " << step;
    }
}

TEST_F(UndoFixture, GroupsKeepTheirOwnCountsAfterAHundredGroupsWereClosed)
{
    ASSERT_EQ(Set(u"a"), noErr);
    // These groups hold no edit but are still opened and closed, so they use up whatever the
    // object keeps for each group. The two groups after them must still be told apart, three edits
    // in one and one in the other.
    constexpr int kEarlierGroups = 120;
    for (int group = 0; group < kEarlierGroups; ++group)
        Group(KYSTR("empty"), {});
    Group(KYSTR("three"), { u"b", u"c", u"d" });
    Group(KYSTR("one"), { u"e" });
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"abcd");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"a");
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"abcd");
}

TEST_F(UndoFixture, AGroupWhoseOldestEditWasTrimmedRedoesNoEditAfterIt)
{
    ASSERT_EQ(Set(u"a"), noErr);
    Group(KYSTR("three"), { u"b", u"c", u"d" });
    // Two edits more than the list keeps: the first edit and then the group's oldest one are trimmed away.
    constexpr int kLaterEdits = kUndoLevels;
    for (int edit = 0; edit < kLaterEdits; ++edit)
        ASSERT_EQ(Set(u"x", kRUVEndOffset, kRUVEndOffset), noErr);
    // 33 undos: the 32 later edits, then what is left of the group. Its "b" can no longer be
    // undone, so "c" and "d" go and "ab" stays.
    for (int edit = 0; edit <= kLaterEdits; ++edit)
        RUVUndo(fObject);
    EXPECT_EQ(Text(), u"ab");
    // The group has two commands left although it was closed with three. Redone by the old count,
    // it would take the next edit along and give "abcdx".
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"abcd");
}

TEST_F(UndoFixture, GroupsTrimmedByTheLimitKeepTheListAtItsLevels)
{
    // 40 groups of three edits, each counting as one level.
    constexpr int kGroups = kUndoLevels + 8;
    for (int group = 0; group < kGroups; ++group)
        Group(KYSTR("three"), { u"x", u"y", u"z" });
    // The limit trims the oldest group's first edit alone; the rest of that group stays as one more step, and the
    // groups before it are gone whole.
    EXPECT_EQ(fObject->fNumberOfUndos, kUndoLevels);
    // One step more than the counted levels: 32 whole groups, and then the "y" and "z" of the
    // group that lost its first edit.
    EXPECT_EQ(UndoAll(), kUndoLevels + 1);
    std::u16string kept;
    // 40 less 32 less 1 leaves 7 groups that cannot be undone at all, "xyz" seven times, and after
    // them the lone "x" of the trimmed group.
    for (int group = 0; group < kGroups - kUndoLevels - 1; ++group)
        kept += u"xyz";
    EXPECT_EQ(Text(), kept + u"x");
}

TEST_F(UndoFixture, AnUndoneGroupThatANewEditDropsGivesBackOneLevelOnly)
{
    ASSERT_EQ(Set(u"a"), noErr);
    Group(KYSTR("three"), { u"b", u"c", u"d" });
    RUVUndo(fObject);
    ASSERT_EQ(Text(), u"a");
    ASSERT_EQ(Set(u"x", kRUVEndOffset, kRUVEndOffset), noErr);
    // The undone group is three commands but was counted as one level. "a" and the group make 2,
    // dropping the group leaves 1, and the new "x" makes 2 again. Giving back three would put the
    // count too low, and the list could then outgrow its limit.
    EXPECT_EQ(fObject->fNumberOfUndos, 2);
    // Past the limit the list keeps the newest levels only, however many groups were dropped before.
    for (int edit = 0; edit < kUndoLevels; ++edit)
        ASSERT_EQ(Set(u"y", kRUVEndOffset, kRUVEndOffset), noErr);
    // "a", "x" and 32 edits of "y" are 34 levels. The two oldest are dropped, so undoing the rest
    // leaves "ax".
    EXPECT_EQ(UndoAll(), kUndoLevels);
    EXPECT_EQ(Text(), u"ax");
}

TEST_F(UndoFixture, AStyleChangeOverNoCharactersIsDoneButLeavesNothingToUndo)
{
    ASSERT_EQ(Set(u"ab"), noErr);
    RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
    // The size is a 16.16 fixed-point number, so 24 goes into the upper 16 bits.
    size.data.dataValue = UInt32 { 24 } << 16;
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &size, 1, 1), noErr);
    // The one command left is the Set, which is keyed as typing. Had the style change stayed, the
    // key below would be that of a size change and the first undo would do nothing visible.
    EXPECT_EQ(fObject->fNumberOfUndos, 1);
    UInt32 key = 99;
    ASSERT_TRUE(RUVCanUndo(fObject, &key));
    EXPECT_EQ(key, UInt32 { kRUVTypingActionKey });
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"");
}

TEST_F(UndoFixture, TextTypedOverStyledTextRedoesIntoTheRunsItHadWhenTyped)
{
    ASSERT_EQ(Set(u"AAAABBBB"), noErr);
    for (const auto& [face, start, end] : { std::tuple { kFaceItalic, 0, 4 }, std::tuple { kFaceBold, 2, 8 } }) {
        RUVTypeAttributes style { kRUVStyleAttribute, sizeof(UInt32), {} };
        style.data.dataValue = face;
        ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &style, start, end), noErr);
    }
    // Selected from the end with the keyboard, the selection starts on the trailing edge of "AA": the typed text
    // takes the italic of the run before it and joins that run.
    RUVSetSelection(fObject, 8, 8);
    for (int key = 0; key < 6; ++key) {
        EventRecord event {};
        event.what = keyDown;
        event.message = kLeftArrowCharCode;
        // With the shift key held, each left arrow extends the selection by one character, so six
        // of them from offset 8 select 2 to 8. Setting the selection by offsets would not leave
        // its start on the same edge.
        event.modifiers = shiftKey;
        ASSERT_EQ(fObject->DoKeyDown(event), noErr);
    }
    Type("xy");
    const auto runs = [this] {
        std::vector<std::pair<RUVOffset, RUVOffset>> bounds;
        ItemCount count = 0;
        EXPECT_EQ(RUVCountRunsInRange(fObject, 0, kRUVEndOffset, &count), noErr);
        for (ItemCount index = 0; index < count; ++index) {
            RUVOffset start = 0, end = 0;
            // Only the bounds of each run are wanted, so no attributes are asked for.
            RUVGetIndexedRunInfoFromRange(fObject, index, 0, kRUVEndOffset, &start, &end, nullptr, 0, nullptr);
            bounds.emplace_back(start, end);
        }
        return bounds;
    };
    const auto typed = runs();
    // Every character left carries the italic of "AA", so the text is one run, from 0 to 4. The
    // redo must arrive at the same bounds and not at an equal-looking run split at 2.
    ASSERT_EQ(typed.size(), 1u);
    const int undone = UndoAll();
    // Redoes exactly as many steps as were undone, so the whole history, the two style changes
    // included, is replayed from the empty text.
    for (int step = 0; step < undone; ++step)
        RUVRedo(fObject);
    EXPECT_EQ(Text(), u"AAxy");
    EXPECT_EQ(runs(), typed) << "a redone run that is the same as the one before it joins it";
}

// The level of a group must not hang on its first command, because that command may be gone by the
// time the group closes. Two levels are expected, the "a" and the group, and the group still
// undoes "b" and "c" together.
TEST_F(UndoFixture, AGroupWhoseFirstEditLeftTheListStillCountsAsOneLevel)
{
    ASSERT_EQ(Set(u"a"), noErr);
    ASSERT_EQ(RUVBeginActionGroup(fObject, KYSTR("two")), noErr);
    // A style change over no characters has nothing to undo: it is done and leaves the list at once.
    RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
    size.data.dataValue = UInt32 { 24 } << 16;
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &size, 1, 1), noErr);
    ASSERT_EQ(Set(u"b", kRUVEndOffset, kRUVEndOffset), noErr);
    ASSERT_EQ(Set(u"c", kRUVEndOffset, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVEndActionGroup(fObject), noErr);
    EXPECT_EQ(fObject->fNumberOfUndos, 2);
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"a");
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"abc");
}

// The offer is withheld while a group is open, but an undo called anyway still acts, and then on a
// single edit: "abc" becomes "ab" and not "a".
TEST_F(UndoFixture, AGroupStillOpenUndoesOneStep)
{
    ASSERT_EQ(Set(u"a"), noErr);
    ASSERT_EQ(RUVBeginActionGroup(fObject, KYSTR("open")), noErr);
    ASSERT_EQ(Set(u"b", kRUVEndOffset, kRUVEndOffset), noErr);
    ASSERT_EQ(Set(u"c", kRUVEndOffset, kRUVEndOffset), noErr);
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"ab");
}

// Two counts with different units: the five keys are one command, hence 1, but five text changes,
// hence 5. A mask of 0 picks no kind of change and so adds up to nothing.
TEST_F(UndoFixture, TypingCountsOnceInTheChangeCountAndByKeyInTheTextCount)
{
    Type("hello");
    EXPECT_EQ(RUVGetChangeCount(fObject), 1U);
    EXPECT_EQ(Count(kRUVTextChangesCountMask), 5U);
    EXPECT_EQ(Count(kRUVStyleChangesCountMask), 0U);
    EXPECT_EQ(Count(0), 0U);
    ItemCount byKey = 0;
    ASSERT_EQ(RUVGetCountForActionType(fObject, kRUVActionCountOfTextChanges, &byKey), noErr);
    EXPECT_EQ(byKey, 5U);
    // Asking by action type for all changes is not the same as asking with the all-changes mask:
    // here the typing does not show under it.
    ASSERT_EQ(RUVGetCountForActionType(fObject, kRUVActionCountOfAllChanges, &byKey), noErr);
    EXPECT_EQ(byKey, 0U);
    // The count is named by a string spelled out here and not by the constant, and it is found all
    // the same: the five text changes are gone and the total is 0.
    ASSERT_EQ(RUVClearCountForActionType(fObject, KYSTR("ruvActionCountOfTextChanges")), noErr);
    EXPECT_EQ(Count(kRUVAllChangesCountMask), 0U);
}

// The unit depends on the kind: a style change over five characters counts as 1, while the five
// keys count as 5, which makes 6 in all.
TEST_F(UndoFixture, AStyleChangeCountsUnderTheStyleMaskAndBothMasksAddUp)
{
    Type("hello");
    RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
    size.data.dataValue = UInt32 { 24 } << 16;
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &size, 0, 5), noErr);
    EXPECT_EQ(Count(kRUVTextChangesCountMask), 5U);
    EXPECT_EQ(Count(kRUVStyleChangesCountMask), 1U);
    EXPECT_EQ(Count(kRUVAllChangesCountMask), 6U);
    // Clearing one kind leaves the other.
    ASSERT_EQ(RUVClearActionChangeCount(fObject, kRUVStyleChangesCountMask), noErr);
    EXPECT_EQ(Count(kRUVAllChangesCountMask), 5U);
}

TEST_F(UndoFixture, UndoingAChangeMadeBeforeASaveTakesTheCountBelowZero)
{
    ASSERT_EQ(Set(u"saved"), noErr);
    fObject->fChangeCount.ZeroCount();
    RUVUndo(fObject);
    // The count is unsigned, so one undo below zero wraps round to the largest 32-bit value. That
    // is still not 0, so the object rightly counts as changed against the saved text, and the redo
    // brings it back to 0.
    EXPECT_EQ(RUVGetChangeCount(fObject), ItemCount { 0xFFFFFFFF });
    RUVRedo(fObject);
    EXPECT_EQ(RUVGetChangeCount(fObject), 0U);
    // The text count does not go back down with an undo: after the edit, the undo and the redo it
    // stands at 3.
    EXPECT_EQ(Count(kRUVTextChangesCountMask), 3U);
}

TEST_F(UndoFixture, ReplacesUndoneBackToTheSavedTextGiveTheSavedChangeCountAndRedoneTheEditedOne)
{
    const std::u16string_view dog = u"dog";
    // These are pairs of location and length, unlike the start and end offsets used elsewhere: the
    // second one covers 8 to 11, the last "cat".
    const KyRange places[] = { { 0, 3 }, { 8, 3 } };
    const struct {
        const char* what;
        std::function<void()> edit;
    } edits[] = {
        { "one range", [&] { ASSERT_EQ(Set(dog, 0, 3), noErr); } },
        { "many at once",
            [&] {
                ASSERT_EQ(RUVSetDataInRanges(fObject, reinterpret_cast<const UniChar*>(dog.data()), dog.size(), places,
                              std::size(places)),
                    noErr);
            } },
        { "each in a group",
            [&] {
                ASSERT_EQ(RUVBeginActionGroup(fObject, KYSTR("Replace All")), noErr);
                // The later range goes first, so that the earlier offsets would hold even if the
                // new word had another length.
                ASSERT_EQ(Set(dog, 8, 11), noErr);
                ASSERT_EQ(Set(dog, 0, 3), noErr);
                ASSERT_EQ(RUVEndActionGroup(fObject), noErr);
            } },
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.what);
        // A new object for each way of replacing, so that neither undo steps nor counts of the
        // case before it are carried over.
        MakeObject();
        ASSERT_EQ(Set(u"cat and cat"), noErr);
        fObject->fChangeCount.ZeroCount(); // as a save does
        edit.edit();
        // How much a replace counts may differ from one way to the next, so the value is noted
        // here and compared with itself after the redo instead of with a fixed number.
        const ItemCount edited = RUVGetChangeCount(fObject);
        EXPECT_NE(edited, 0U);
        RUVUndo(fObject);
        EXPECT_EQ(Text(), u"cat and cat");
        EXPECT_EQ(RUVGetChangeCount(fObject), 0U) << "the text is the saved one again";
        RUVRedo(fObject);
        EXPECT_EQ(RUVGetChangeCount(fObject), edited);
    }
}

TEST_F(UndoFixture, TheStringFormNamesTheActionAndItsFailures)
{
    KyStringRef key = nullptr;
    // Even with no object the query fills in a key, the general one, so the caller has a name to
    // look up although the answer is no.
    EXPECT_FALSE(RUVCanUndoAction(nullptr, &key));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(KyStringCompare(key, KYSTR("kRUVUndoLastActionKey"), 0), kKyCompareEqualTo);
    ASSERT_EQ(Set(u"abc"), noErr);
    RUVSetSelection(fObject, 0, 1);
    ASSERT_EQ(RUVClear(fObject), noErr);
    ASSERT_TRUE(RUVCanUndoAction(fObject, &key));
    EXPECT_EQ(KyStringCompare(key, KYSTR("kRUVClearAction"), 0), kKyCompareEqualTo);
    // The undone clear keeps its name as it moves to the redo side.
    RUVUndo(fObject);
    ASSERT_TRUE(RUVCanRedoAction(fObject, &key));
    EXPECT_EQ(KyStringCompare(key, KYSTR("kRUVClearAction"), 0), kKyCompareEqualTo);
}

TEST_F(UndoFixture, AnActionsNameThatMemoryWasShortForIsGivenOnceMemoryIsBack)
{
    ASSERT_EQ(Set(u"abcd"), noErr);
    RUVSetSelection(fObject, 0, 1);
    ASSERT_EQ(RUVCut(fObject), noErr);
    KyStringRef cut = nullptr;
    // The name of the cut is asked for while memory is plentiful; the name of the clear is first
    // asked for inside the sweep, so that query has to work with the shortage.
    ASSERT_TRUE(RUVCanUndoAction(fObject, &cut));
    RUVSetSelection(fObject, 0, 1);
    ASSERT_EQ(RUVClear(fObject), noErr);
    // A shortage of one allocation, wherever it falls, is over by the next query.
    SweepFailingAllocations(
        "an action's name", 100,
        [&](FailingRun& inRun) {
            KyStringRef key = nullptr;
            // The answer given during the shortage is not checked, as either may be right there.
            // What counts is the same query just after it, which must not be stuck with the failed
            // attempt.
            inRun.During([&] { return RUVCanUndoAction(fObject, &key); });
            ASSERT_TRUE(RUVCanUndoAction(fObject, &key)) << "after " << inRun.Allowed();
            ASSERT_NE(key, nullptr) << "after " << inRun.Allowed();
            EXPECT_EQ(KyStringCompare(key, KYSTR("kRUVClearAction"), 0), kKyCompareEqualTo);
        },
        FailingAllocations::Failures::kOne);
}

// Each row makes one edit on "abc" and then expects the same pair of keys, a number and a name, on
// the undo side and after the undo on the redo side. The two forms are listed separately because
// they do not always agree, as the default justification further down shows.
TEST_F(UndoFixture, EachActionIsKeyedForItsUndoAndRedoInBothForms)
{
    const auto style = [this](RUVTypeAttributes inAttribute) {
        // The attribute is captured by value, so each row keeps its own copy although the local it
        // came from is shared by all. What the copy points to is not copied.
        return [this, inAttribute] { return RUVSetTypeAttributes(fObject, 1, &inAttribute, 0, 3); };
    };
    const auto justify = [this](SInt32 inJustification) {
        return [this, inJustification] {
            const RUVControlTag tag = kRUVJustificationTag;
            RUVControlData data {};
            data.sValue = inJustification;
            return RUVSetRUVObjectControls(fObject, false, 1, &tag, &data);
        };
    };
    // The colour, the features and the variations are passed by pointer, so the data behind them
    // has to live as long as the rows that use it.
    static const RGBColor kRed { 0xFFFF, 0, 0 };
    static RunaFontFeatureType featureTypes[] = { 1 };
    static RunaFontFeatureSelector featureSelectors[] = { 0 };
    static RUVRunaiFeatures features { 1, featureTypes, featureSelectors };
    static RunaFontVariationAxis axes[] = { 'wght' };
    static RunaFontVariationValue values[] = { 0x10000 };
    static RUVRunaiVariations variations { 1, axes, values };
    RUVTypeAttributes font { kRUVFontAttribute, sizeof(UInt32), {} };
    font.data.dataValue = 3;
    RUVTypeAttributes color { kRUVColorAttribute, sizeof(RGBColor), {} };
    color.data.dataPtr = const_cast<RGBColor*>(&kRed);
    RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
    size.data.dataValue = 24 << 16;
    RUVTypeAttributes face { kRUVStyleAttribute, sizeof(UInt32), {} };
    face.data.dataValue = 1;
    RUVTypeAttributes feature { kRUVRunaFeaturesAttribute, sizeof(void*), {} };
    feature.data.runaFeatures = &features;
    RUVTypeAttributes variation { kRUVRunaVariationsAttribute, sizeof(void*), {} };
    variation.data.runaVariations = &variations;
    const struct {
        const char* action;
        std::function<OSStatus()> act;
        UInt32 number;
        const char* name;
    } cases[] = {
        { "typing",
            [this] {
                Type("xy");
                return noErr;
            },
            kRUVTypingActionKey, "kRUVTypingAction" },
        { "replace", [this] { return Set(u"xyz", 0, 1); }, kRUVTypingActionKey, "kRUVTypingAction" },
        { "cut",
            [this] {
                RUVSetSelection(fObject, 0, 1);
                return RUVCut(fObject);
            },
            kRUVCutActionKey, "kRUVCutAction" },
        { "paste", [this] { return RUVPaste(fObject); }, kRUVPasteActionKey, "kRUVPasteAction" },
        { "clear",
            [this] {
                RUVSetSelection(fObject, 0, 1);
                return RUVClear(fObject);
            },
            kRUVClearActionKey, "kRUVClearAction" },
        { "font", style(font), kRUVChangeFontActionKey, "kRUVChangeFontAction" },
        { "colour", style(color), kRUVChangeFontColorActionKey, "kRUVChangeFontColorAction" },
        { "size", style(size), kRUVChangeFontSizeActionKey, "kRUVChangeFontSizeAction" },
        { "style", style(face), kRUVChangeStyleActionKey, "kRUVChangeStyleAction" },
        { "features", style(feature), kRUVFontFeatureActionKey, "kRUVFontFeatureAction" },
        { "variations", style(variation), kRUVFontVariationActionKey, "kRUVFontVariationAction" },
        { "link", [this] { return AttachLink(fObject, "https://example.com/", 0, 3); }, kRUVUndoLastActionKey,
            "kRUVUndoLastAction" },
        { "flush right", justify(kRUVFlushRight), kRUVAlignRightActionKey, "kRUVAlignRightAction" },
        { "centre", justify(kRUVCenter), kRUVAlignCenterActionKey, "kRUVAlignCenterAction" },
        { "full", justify(kRUVFullJust), kRUVUndoLastActionKey, "kRUVUndoLastAction" },
        { "forced full", justify(kRUVForceFullJust), kRUVUndoLastActionKey, "kRUVUndoLastAction" },
    };
    // The keys that the next undo (or redo) is offered under.
    const auto expectKeys = [this](bool inUndo, UInt32 inNumber, const char* inName) {
        UInt32 number = 0;
        KyStringRef name = nullptr;
        // Both forms are asked about the same step before either key is compared, so a step
        // offered by one and not by the other is caught here.
        ASSERT_TRUE(inUndo ? RUVCanUndo(fObject, &number) : RUVCanRedo(fObject, &number));
        ASSERT_TRUE(inUndo ? RUVCanUndoAction(fObject, &name) : RUVCanRedoAction(fObject, &name));
        EXPECT_EQ(number, inNumber);
        // The created string is owned by this scope and released by its holder. The name that the
        // query returned is borrowed and must not be released.
        const Ref<KyStringRef> expected = Adopted(KyStringCreateWithCString(nullptr, inName, kKyStringEncodingASCII));
        EXPECT_EQ(KyStringCompare(name, expected, 0), kKyCompareEqualTo) << inName;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        MakeObject();
        ASSERT_EQ(Set(u"abc"), noErr);
        RUVSetSelection(fObject, 3, 3);
        ASSERT_EQ(c.act(), noErr);
        expectKeys(true, c.number, c.name);
        RUVUndo(fObject);
        expectKeys(false, c.number, c.name);
    }

    // Flush left is keyed as such; the default justification by number as flush left and by name as the last
    // action.
    MakeObject();
    ASSERT_EQ(Set(u"abc"), noErr);
    // The paragraph starts out centred, so that going to flush left is a real change with a step
    // to be keyed.
    ASSERT_EQ(justify(kRUVCenter)(), noErr);
    for (const auto& [justification, number, name] :
        { std::make_tuple(kRUVFlushLeft, kRUVAlignLeftActionKey, "kRUVAlignLeftAction"),
            std::make_tuple(kRUVFlushDefault, kRUVAlignLeftActionKey, "kRUVUndoLastAction") }) {
        SCOPED_TRACE(justification);
        ASSERT_EQ(justify(justification)(), noErr);
        expectKeys(true, number, name);
    }

    // An action of no key of its own is named as a grouping while a group is open.
    MakeObject();
    ASSERT_EQ(Set(u"abc"), noErr);
    ASSERT_EQ(AttachLink(fObject, "https://example.com/", 0, 3), noErr);
    // Undoing the link gives a redo step that has no key of its own. The redo side is used because
    // no undo is offered while a group is open.
    RUVUndo(fObject);
    ASSERT_EQ(RUVBeginActionGroup(fObject, KYSTR("kRUVGroupingAction")), noErr);
    KyStringRef grouping = nullptr;
    ASSERT_TRUE(RUVCanRedoAction(fObject, &grouping));
    EXPECT_EQ(KyStringCompare(grouping, KYSTR("kRUVGroupingAction"), 0), kKyCompareEqualTo);
    ASSERT_EQ(RUVEndActionGroup(fObject), noErr);
}

TEST_F(UndoFixture, TheStringFormsKeysAreBorrowedFromTheProcessAndOutliveTheObjectThatNamedThem)
{
    ASSERT_EQ(Set(u"abc"), noErr);
    RUVSetSelection(fObject, 0, 1);
    ASSERT_EQ(RUVClear(fObject), noErr);
    // No object owns a key: it reads the same once the object that named it has gone, whether its client let go
    // of a reference of its own before or after that, and the next object names its action with the very same
    // string.
    KyStringRef borrowed = nullptr;
    ASSERT_TRUE(RUVCanUndoAction(fObject, &borrowed));
    ASSERT_NE(borrowed, nullptr);
    // A retain, a release and another retain leave one reference of the test's own. It is held
    // across the deletion of the object and released once afterwards.
    KyRetain(borrowed);
    KyRelease(borrowed);
    KyRetain(borrowed);
    RUVDeleteObject(fObject);
    // The object is deleted, and the fixture's pointer must not keep referring to it until
    // MakeObject puts a new one there.
    fObject = nullptr;
    EXPECT_EQ(KyStringCompare(borrowed, KYSTR("kRUVClearAction"), 0), kKyCompareEqualTo);
    KyRelease(borrowed);
    MakeObject();
    ASSERT_EQ(Set(u"abc"), noErr);
    RUVSetSelection(fObject, 0, 1);
    ASSERT_EQ(RUVClear(fObject), noErr);
    KyStringRef named = nullptr;
    ASSERT_TRUE(RUVCanUndoAction(fObject, &named));
    // The pointers are compared first, as the promise is the same string object and not just equal
    // characters.
    EXPECT_EQ(named, borrowed);
    EXPECT_EQ(KyStringCompare(named, KYSTR("kRUVClearAction"), 0), kKyCompareEqualTo);
}

TEST_F(UndoFixture, WhileInlineInputIsOpenUndoIsOfferedUnderTheUndoLastKeyInBothForms)
{
    ASSERT_EQ(Set(u"abc"), noErr);
    RUVSetSelection(fObject, 0, 1);
    // Leaves a clear as the last command. Its own key is what the queries would answer if the open
    // input did not take precedence.
    ASSERT_EQ(RUVClear(fObject), noErr);
    RUVSetSelection(fObject, 2, 2);
    // The cast is not checked; it holds as long as the object's engine is of this class, which has
    // the inline input methods.
    auto* engine = static_cast<CUnicodeDozazirudu*>(fObject->fDozazirudu);
    const std::u16string composing = u"q";
    ASSERT_EQ(
        engine->UpdateActiveInputEvent(reinterpret_cast<const UniChar*>(composing.data()), 1, 0, nullptr, nullptr),
        noErr);
    ASSERT_TRUE(engine->IsInlineInputActive());
    UInt32 number = 0;
    ASSERT_TRUE(RUVCanUndo(fObject, &number));
    EXPECT_EQ(number, UInt32 { kRUVUndoLastActionKey });
    KyStringRef name = nullptr;
    ASSERT_TRUE(RUVCanUndoAction(fObject, &name));
    ASSERT_NE(name, nullptr);
    // This name differs from the one for a command without a key of its own: here it ends in
    // "ActionKey", there, as with a link, it is "kRUVUndoLastAction".
    EXPECT_EQ(KyStringCompare(name, KYSTR("kRUVUndoLastActionKey"), 0), kKyCompareEqualTo);
}

TEST_F(UndoFixture, AnUnchangedObjectWhoseInputMethodComposesCountsOneChange)
{
    ASSERT_EQ(Set(u"abc"), noErr);
    RUVSetSelection(fObject, 3, 3);
    auto* engine = static_cast<CUnicodeDozazirudu*>(fObject->fDozazirudu);
    const std::u16string composing = u"q";
    ASSERT_EQ(
        engine->UpdateActiveInputEvent(reinterpret_cast<const UniChar*>(composing.data()), 1, 0, nullptr, nullptr),
        noErr);
    ASSERT_TRUE(engine->IsInlineInputActive());
    // As just after a save.
    fObject->fChangeCount.ZeroCount();
    // The stored count was set to 0 a moment ago, so the 1 comes from the open input area alone.
    // Otherwise a document could pass for saved while the user is in the middle of composing.
    EXPECT_EQ(RUVGetChangeCount(fObject), 1U);
    engine->FixActiveInputArea();
    // Confirming the text may count as a change of its own. Zeroing once more isolates the
    // question of whether the closed area still adds anything.
    fObject->fChangeCount.ZeroCount();
    EXPECT_EQ(RUVGetChangeCount(fObject), 0U);
}

TEST_F(UndoFixture, UndoIsOfferedForOpenInlineInputOnlyWhereAnUndoWouldConfirmIt)
{
    ASSERT_EQ(Set(u"ab"), noErr);
    // With the list empty, the open input area is the one possible reason for an undo to be
    // offered.
    RUVEmptyUndoStack(fObject);
    auto* engine = static_cast<CUnicodeDozazirudu*>(fObject->fDozazirudu);
    const std::u16string composing = u"q";
    ASSERT_EQ(
        engine->UpdateActiveInputEvent(reinterpret_cast<const UniChar*>(composing.data()), 1, 0, nullptr, nullptr),
        noErr);
    // An object that does not use the text services leaves the area open on undo, so there is nothing to offer.
    fObject->fROZOObjectIsTSM = false;
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
    RUVUndo(fObject);
    EXPECT_TRUE(engine->IsInlineInputActive());
    // One that does confirms the area first, and the undo takes the confirmed text back.
    fObject->fROZOObjectIsTSM = true;
    ASSERT_TRUE(RUVCanUndo(fObject, nullptr));
    RUVUndo(fObject);
    EXPECT_FALSE(engine->IsInlineInputActive());
    EXPECT_EQ(Text(), u"ab");
}

// The composition replaces the selected "-" in its first event and the confirmation comes in a
// second one. Both must end in one command that still knows the "-", so that a single undo goes
// from "aXYb" back to "a-b" and not to "ab".
TEST_F(UndoFixture, ConfirmedInlineInputIsOneCommandThatUndoesToTheReplacedSelection)
{
    ASSERT_EQ(Set(u"a-b"), noErr);
    RUVEmptyUndoStack(fObject);
    RUVSetSelection(fObject, 1, 2);
    auto* engine = static_cast<CUnicodeDozazirudu*>(fObject->fDozazirudu);
    const std::u16string composing = u"xy";
    ASSERT_EQ(
        engine->UpdateActiveInputEvent(reinterpret_cast<const UniChar*>(composing.data()), 2, 0, nullptr, nullptr),
        noErr);
    EXPECT_EQ(Text(), u"axyb");
    // While the input method composes, the object counts as changed.
    fObject->fChangeCount.ZeroCount();
    EXPECT_EQ(RUVGetChangeCount(fObject), 1U);
    const std::u16string confirmed = u"XY";
    ASSERT_EQ(
        engine->UpdateActiveInputEvent(reinterpret_cast<const UniChar*>(confirmed.data()), 2, 2, nullptr, nullptr),
        noErr);
    EXPECT_EQ(Text(), u"aXYb");
    EXPECT_FALSE(engine->IsInlineInputActive());
    UInt32 key = 0;
    ASSERT_TRUE(RUVCanUndo(fObject, &key));
    EXPECT_EQ(key, UInt32 { kRUVTypingActionKey });
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"a-b");
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"aXYb");
}

TEST_F(UndoFixture, AnInlineSessionThatConfirmsNothingLeavesNoCommand)
{
    ASSERT_EQ(Set(u"ab"), noErr);
    // Any undo still offered at the end must therefore come from the session itself.
    RUVEmptyUndoStack(fObject);
    auto* engine = static_cast<CUnicodeDozazirudu*>(fObject->fDozazirudu);
    const std::u16string composing = u"q";
    ASSERT_EQ(
        engine->UpdateActiveInputEvent(reinterpret_cast<const UniChar*>(composing.data()), 1, 0, nullptr, nullptr),
        noErr);
    // Ends the session with nothing confirmed, so the command that was being prepared for it has
    // to go as well.
    engine->CleanUpActiveHole();
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
}

TEST_F(UndoFixture, AKeyTypedWhileAnInputMethodComposesTypesNothingAndLeavesTheTypingBeforeItUndoable)
{
    // The steps listed are those after the confirmation. With nothing typed before, one undo takes
    // "q" out; with "c" typed before, the first takes "q" and the second takes "c", so the
    // composition must not have joined the typing run.
    const struct {
        std::string_view typedBefore;
        std::initializer_list<const char16_t*> undoSteps;
    } cases[] = {
        { "", { u"ab" } },
        { "c", { u"abc", u"ab" } },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Set(u"ab", 0, kRUVEndOffset), noErr);
        RUVEmptyUndoStack(fObject);
        RUVSetSelection(fObject, kRUVEndOffset, kRUVEndOffset);
        Type(c.typedBefore);
        auto* engine = static_cast<CUnicodeDozazirudu*>(fObject->fDozazirudu);
        const std::u16string composing = u"q";
        ASSERT_EQ(
            engine->UpdateActiveInputEvent(reinterpret_cast<const UniChar*>(composing.data()), 1, 0, nullptr, nullptr),
            noErr);
        // The key is the input method's: the engine types nothing, and the composition undoes on its own.
        Type("x");
        EXPECT_TRUE(engine->IsInlineInputActive());
        engine->FixActiveInputArea();
        EXPECT_EQ(Text(), u"ab" + std::u16string(c.typedBefore.begin(), c.typedBefore.end()) + u"q");
        ExpectSteps(true, c.undoSteps);
        EXPECT_FALSE(RUVCanUndo(fObject, nullptr)) << "typed before: " << c.typedBefore;
    }
}

// Keys that an input method takes while it composes, and the confirmation of what it composed, under memory that
// runs short: the composition and the typing before it undo in turn as they would with memory, or, where memory was
// short for the composition's own step, the typing before it undoes alone, its own character and no other.
TEST_F(UndoFixture, KeysAnInputMethodTakesThatMemoryRunsShortForLeaveTheTypingBeforeThemUndoable)
{
    FailingAllocations::LoadTheUnwinder();
    auto* engine = static_cast<CUnicodeDozazirudu*>(fObject->fDozazirudu);
    const std::u16string composing = u"q";
    SweepFailingAllocations(
        "keys while an input method composes", 5000,
        [&](FailingRun& inRun) {
            ASSERT_EQ(Set(u"ab", 0, kRUVEndOffset), noErr);
            RUVEmptyUndoStack(fObject);
            RUVSetSelection(fObject, kRUVEndOffset, kRUVEndOffset);
            Type("c");
            ASSERT_EQ(engine->UpdateActiveInputEvent(
                          reinterpret_cast<const UniChar*>(composing.data()), 1, 0, nullptr, nullptr),
                noErr);
            // Only the two keys and the confirmation run short of memory. The text, the typed "c"
            // and the start of the composition are set up with memory available, so each round
            // starts from the same state.
            const OSStatus status = inRun.During([&] {
                for (const char key : { 'x', 'y' }) {
                    EventRecord event {};
                    event.what = keyDown;
                    event.message = static_cast<UInt8>(key);
                    if (const OSStatus keyStatus = fObject->DoKeyDown(event); keyStatus != noErr)
                        return keyStatus;
                }
                return engine->FixActiveInputArea();
            });
            // If the shortage stopped the confirmation, the area is still open and is confirmed
            // here with memory back, so the text has to be complete in either case.
            if (engine->IsInlineInputActive())
                engine->FixActiveInputArea();
            EXPECT_EQ(Text(), u"abcq") << status << " after " << inRun.Allowed();
            RUVUndo(fObject);
            // The one tolerated loss: the composition has no step of its own, so the undo reaches
            // the typed "c" and takes it out from in front of the "q", turning "abcq" into "abq".
            // Nothing may be left to undo after that.
            if (status != noErr && Text() == u"abq") {
                EXPECT_FALSE(RUVCanUndo(fObject, nullptr)) << status << " after " << inRun.Allowed();
                return;
            }
            EXPECT_EQ(Text(), u"abc") << status << " after " << inRun.Allowed();
            RUVUndo(fObject);
            EXPECT_EQ(Text(), u"ab") << status << " after " << inRun.Allowed();
            EXPECT_FALSE(RUVCanUndo(fObject, nullptr)) << status << " after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(UndoFixture, APasteThatTheFilterClaimsLeavesTheTextAndTheUndoListAsTheyWere)
{
    // The clipboard as this object's copy leaves it, and as another program fills it.
    const auto copyHere = [this] {
        RUVSetSelection(fObject, 0, 1);
        ASSERT_EQ(RUVCopy(fObject), noErr);
    };
    const auto copyElsewhere = [] {
        Ref<PasteboardRef> clipboard;
        ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, clipboard.Out()), noErr);
        ASSERT_EQ(PasteboardClear(clipboard), noErr);
        // The same single character that the object's own copy puts there, so one set of
        // expectations serves both ways of filling the clipboard.
        const std::u16string text = u"a";
        const auto data = Adopted(KyDataCreate(
            nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<KyIndex>(text.size() * sizeof(UniChar))));
        ASSERT_EQ(PasteboardPutItemFlavor(
                      clipboard, reinterpret_cast<PasteboardItemID>(1), kUTTypeUTF16PlainText, data.Get(), 0),
            noErr);
    };
    for (const auto& fill : { std::function<void()>(copyHere), std::function<void()>(copyElsewhere) }) {
        ASSERT_EQ(Set(u"abc"), noErr);
        fill();
        RUVSetSelection(fObject, 0, 1);
        // This clear gives the list a recognisable last command. If the claimed paste left a step
        // of its own, the key checked below would no longer be that of the clear.
        ASSERT_EQ(RUVClear(fObject), noErr);
        ASSERT_EQ(RUVSetDataFilter(fObject, ClaimPastes, kRUVFilterClipboardMask), noErr);
        gPasteClaims = {};
        RUVSetSelection(fObject, 2, 2);
        EXPECT_EQ(RUVPaste(fObject), noErr);
        EXPECT_EQ(Text(), u"bc");
        // One paste asks the filter once, even where the clipboard may hold the text in more than
        // one form.
        EXPECT_EQ(gPasteClaims.calls, 1);
        EXPECT_EQ(gPasteClaims.source, RUVDataSource { kRUVInputClipboardSource });
        UInt32 key = 0;
        ASSERT_TRUE(RUVCanUndo(fObject, &key));
        EXPECT_EQ(key, UInt32 { kRUVClearActionKey });

        // With the filter taken away the same paste goes through and gives "bca". So the clipboard
        // did hold something to paste, and it was the claim that kept it out before.
        ASSERT_EQ(RUVSetDataFilter(fObject, nullptr, kRUVFilterClipboardMask), noErr);
        EXPECT_EQ(RUVPaste(fObject), noErr);
        EXPECT_EQ(Text(), u"bca");
        ASSERT_TRUE(RUVCanUndo(fObject, &key));
        EXPECT_EQ(key, UInt32 { kRUVPasteActionKey });
    }
}

// The clipboard is the link between the two objects: "copy" goes from one to the caret between the
// brackets of the other. The paste has to become a step of the receiving object, whose undo leaves
// "[]".
TEST_F(UndoFixture, TextCopiedFromOneObjectPastesIntoAnotherAndThePasteUndoes)
{
    ASSERT_EQ(Set(u"copy me"), noErr);
    RUVSetSelection(fObject, 0, 4);
    ASSERT_EQ(RUVCopy(fObject), noErr);
    EXPECT_TRUE(RUVIsScrapPastable());
    RUVObject other = nullptr;
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &other), noErr);
    ASSERT_EQ(RUVSetData(other, 'utxt', u"[]", 4, 0, kRUVEndOffset), noErr);
    RUVSetSelection(other, 1, 1);
    ASSERT_EQ(RUVPaste(other), noErr);
    Handle data = nullptr;
    ASSERT_EQ(RUVGetData(other, 0, kRUVEndOffset, &data), noErr);
    // The handle's size is in bytes, so it is halved to get the number of UTF-16 units. The text
    // is not null-terminated, which is why the length is passed.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / 2), u"[copy]");
    DisposeHandle(data);
    UInt32 key = 0;
    ASSERT_TRUE(RUVCanUndo(other, &key));
    EXPECT_EQ(key, UInt32 { kRUVPasteActionKey });
    RUVUndo(other);
    ASSERT_EQ(RUVGetData(other, 0, kRUVEndOffset, &data), noErr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / 2), u"[]");
    DisposeHandle(data);
    // The second object was made here and not by the fixture, so it is deleted here.
    RUVDeleteObject(other);
}

TEST_F(UndoFixture, DataBesideACompositionGoesInAtOnceAndDataOverItConfirmsItFirst)
{
    ASSERT_EQ(Set(u"ab"), noErr);
    RUVSetSelection(fObject, 1, 1);
    auto* engine = static_cast<CUnicodeDozazirudu*>(fObject->fDozazirudu);
    const std::u16string composing = u"xy";
    ASSERT_EQ(
        engine->UpdateActiveInputEvent(reinterpret_cast<const UniChar*>(composing.data()), 2, 0, nullptr, nullptr),
        noErr);
    // The composition stands at 1 to 3 in "axyb". Inserting in front of it does not disturb the
    // session but moves its area by one, to 2 to 4.
    ASSERT_EQ(Set(u"Q", 0, 0), noErr);
    EXPECT_EQ(Text(), u"Qaxyb");
    SInt32 start = -1;
    SInt32 end = -1;
    ASSERT_TRUE(engine->HasActiveInputArea(&start, &end));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
    // 3 to 5 covers "y" and "b" and so cuts into the open area. The engine first turns "xy" into
    // ordinary text and then replaces the range, which gives "QaxZ".
    ASSERT_EQ(Set(u"Z", 3, 5), noErr);
    EXPECT_FALSE(engine->IsInlineInputActive());
    EXPECT_EQ(Text(), u"QaxZ");
    // Just the replace is undone. The confirmed "xy" stays as ordinary text, as its confirmation
    // is a matter of its own.
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"Qaxyb");
}

namespace {

/// An attribute object that notes when its last reference goes.
class WatchedObject final : public CAttrObject {
public:
    explicit WatchedObject(bool* outGone)
        : fGone(outGone)
    {
        IAttrObject();
    }
    // A new object of the same kind shares the flag, so the end of a copy made by the engine would
    // be noted too.
    CAttrObject* CreateNew() const override { return new WatchedObject(fGone); }
    OSType GetClassId() const override { return 'wtch'; }

protected:
    // Protected, so the object can go only through its reference count and not by a direct delete
    // from a test. It writes through the pointer, so the flag has to outlive the object.
    ~WatchedObject() override { *fGone = true; }

private:
    bool* fGone;
};

}

TEST_F(UndoFixture, ACommandWhoseOldTextCannotBeKeptReleasesItsModifiersObjectOnce)
{
    ASSERT_EQ(Set(u"hello world"), noErr);
    RUVSetSelection(fObject, 0, 5);
    const SInt16 undos = fObject->fNumberOfUndos;
    bool gone = false;
    auto* object = new WatchedObject(&gone);
    // One reference stays with the test; the command takes the other.
    object->Reference();
    const AttrObjModifier modifier(object, 0);
    // No handle can grow from here on, so the command cannot store the old text. The refusal is
    // lifted right after the call, before any check runs.
    _RefuseAllHandleGrowth(true);
    const OSStatus status = fObject->NewCommand(kStyleChangeAction, &modifier, nullptr, nullptr);
    _RefuseAllHandleGrowth(false);
    EXPECT_EQ(status, memFullErr);
    // Has to come before the count is read: a reference released twice would already have
    // destroyed the object.
    ASSERT_FALSE(gone);
    // Two references were out, one for the test and one for the command. A 2 here would mean that
    // the failed command leaked its reference.
    EXPECT_EQ(object->GetCountReferences(), 1);
    // The failed command must not be counted, but levels may have been dropped to make room for
    // it, so fewer than before is allowed.
    EXPECT_LE(fObject->fNumberOfUndos, undos);
    EXPECT_EQ(Text(), u"hello world");
    object->Free();
    EXPECT_TRUE(gone);
}

namespace {

constexpr UInt32 kBold = 1;
constexpr UInt32 kItalic = 2;
constexpr UInt32 kUnderline = 4;
// The same number of steps is taken back and forth, so the text has to be the same in the end even
// if the list runs out before the last one.
constexpr int kSteps = 20;

/// A user's first hour: typing, styles over all and over single characters, deletions, a cut and two pastes, as
/// many undos and as many redos, and saves in the engine's own form between them.
struct LongEditFixture : UndoFixture {
    void Style(UInt32 inFace)
    {
        RUVTypeAttributes face {};
        face.tag = kRUVStyleAttribute;
        face.size = sizeof(UInt32);
        face.data.dataValue = inFace;
        // The range is given as the current selection, so the callers choose it with SelectAll or
        // RUVSetSelection first.
        ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &face, kRUVUseCurrentSelection, kRUVUseCurrentSelection), noErr);
    }
    void SelectAll() { RUVSetSelection(fObject, 0, kRUVEndOffset); }
    void ToEnd() { RUVSetSelection(fObject, kRUVEndOffset, kRUVEndOffset); }
    void Edit()
    {
        Type("The quick brown fox jumps over the lazy dog.");
        SelectAll();
        Style(kBold);
        ToEnd();
        Type(" More words here.");
        SelectAll();
        Style(kItalic);
        ToEnd();
        // Takes "re." off the end before "XYZ" is typed, which is where the "heXYZ" at the end of
        // each line comes from.
        Type(std::string(3, kBackspace));
        Type("XYZ");
        SelectAll();
        // Cutting everything empties the text; the two pastes around the return then build two
        // equal lines from the one that was cut.
        ASSERT_EQ(RUVCut(fObject), noErr);
        ASSERT_EQ(RUVPaste(fObject), noErr);
        Type("\r");
        ASSERT_EQ(RUVPaste(fObject), noErr);
        SelectAll();
        Style(kUnderline);
        RUVSetSelection(fObject, 0, 0);
        Type("Start: ");
        // "Start: " has 7 units, so offsets 7 to 14 are the eight characters "The quic" of the
        // first line. Each is styled by itself, which adds eight steps and splits the text into
        // many small runs.
        for (RUVOffset at = 7; at < 15; ++at) {
            RUVSetSelection(fObject, at, at + 1);
            Style(kBold);
            RUVSetSelection(fObject, at + 1, at + 1);
        }
    }
    void Steps(bool inUndo, int inCount)
    {
        for (int step = 0; step < inCount; ++step)
            inUndo ? RUVUndo(fObject) : RUVRedo(fObject);
    }
    OSStatus SaveOwnForm(const std::string& inName)
    {
        const std::string path = TestFolder() + "/" + inName;
        // Creates an empty file, closed again at the end of this statement, so that the file
        // already exists when the engine is asked to write to its URL.
        std::ofstream(path, std::ios::binary).flush();
        const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(path.c_str()), static_cast<KyIndex>(path.size()), false));
        const void* keys[] = { kRUVDataOptionDocumentTypeKey };
        const void* values[] = { kRUVZOREDocumentType };
        const auto options = Adopted(KyDictionaryCreate(
            nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
        return RUVWriteRangeToKyURL(fObject, 0, kRUVEndOffset, options.Get(), nullptr, url.Get());
    }
    std::u16string ReadBack(const std::string& inName)
    {
        const std::string path = TestFolder() + "/" + inName;
        const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(path.c_str()), static_cast<KyIndex>(path.size()), false));
        RUVObject read = nullptr;
        const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
        EXPECT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &read), noErr);
        EXPECT_EQ(RUVSetDataFromKyURLRef(read, url.Get(), 0, 0), noErr);
        // Text reads from fObject, so the loaded object takes its place for one call and is
        // swapped back before it is deleted. The text is a copy of its own and outlives it.
        std::swap(read, fObject);
        std::u16string text = Text();
        std::swap(read, fObject);
        RUVDeleteObject(read);
        return text;
    }

    static constexpr char16_t kLine[] = u"The quick brown fox jumps over the lazy dog. More words heXYZ";
    // What Edit leaves: the prefix and two equal lines with a return between them. Styles are not
    // part of the comparison.
    const std::u16string fEdited = std::u16string(u"Start: ") + kLine + u"\r" + kLine;
};

}

TEST_F(LongEditFixture, UndoneAndRedoneEditsSaveInTheOwnFormAndReadBack)
{
    Edit();
    ASSERT_EQ(Text(), fEdited);
    Steps(true, kSteps);
    Steps(false, kSteps);
    EXPECT_EQ(Text(), fEdited);
    ASSERT_EQ(SaveOwnForm("redone.rozo"), noErr);
    EXPECT_EQ(ReadBack("redone.rozo"), fEdited);
    // A second round after the save shows that writing the file did not spoil the list it was made
    // from.
    Steps(true, kSteps);
    Steps(false, kSteps);
    EXPECT_EQ(Text(), fEdited);
}

TEST_F(LongEditFixture, EditsSavedAndThenUndoneAndRedoneKeepTheText)
{
    Edit();
    // Here the save falls between the edits and their first undo, where in the test before it came
    // after a full round of undo and redo.
    ASSERT_EQ(SaveOwnForm("first.rozo"), noErr);
    Steps(true, kSteps);
    Steps(false, kSteps);
    EXPECT_EQ(Text(), fEdited);
    ASSERT_EQ(SaveOwnForm("second.rozo"), noErr);
    EXPECT_EQ(ReadBack("second.rozo"), fEdited);
}

// The save happens with one step done and two undone. Flattening must not drop the redo side nor
// shift the offsets it works with, as both redos then act on the text as saved; the three undos
// afterwards show that no step was lost.
TEST_F(UndoFixture, EditsUndoneBeforeASaveRedoOverTheTextAsSaved)
{
    for (const char16_t* piece : { u"one", u" two", u" three" })
        ASSERT_EQ(Set(piece, kRUVEndOffset, kRUVEndOffset), noErr);
    ExpectSteps(true, { u"one two", u"one" });
    SaveToData();
    ExpectSteps(false, { u"one two", u"one two three" });
    EXPECT_EQ(UndoAll(), 3);
    EXPECT_EQ(Text(), u"");
}

TEST_F(UndoFixture, EditsMadeBeforeASaveUndoAndRedoOverTheTextAsSaved)
{
    ASSERT_EQ(Set(u"abc", kRUVEndOffset, kRUVEndOffset), noErr);
    RUVSetSelection(fObject, 0, 0);
    Type("XY");
    ASSERT_EQ(Text(), u"XYabc");
    SaveToData();
    // Saving into data counts as a save just as writing a file would: the object is unchanged from
    // here on.
    EXPECT_EQ(RUVGetChangeCount(fObject), 0U);
    // The typing run ends at the save: a key after it begins another.
    Type("Z");
    // The caret still stands after "XY", where "Z" would normally join the run. Three steps
    // instead of two show that the save ended it.
    ExpectSteps(true, { u"XYabc", u"abc", u"" });
    ExpectSteps(false, { u"abc", u"XYabc", u"XYZabc" });
}

TEST_F(UndoFixture, AForwardDeletionAwayFromTheLineStartUndoesTheCharacterItTook)
{
    constexpr char kForwardDelete = 127;
    const struct {
        RUVOffset caret;
        std::string keys;
        const char16_t* edited;
        std::initializer_list<const char16_t*> undone;
    } cases[] = {
        { 0, { kForwardDelete }, u"ello world", { u"hello world" } },
        { 5, { kForwardDelete }, u"helloworld", { u"hello world" } },
        { 5, std::string("ab") + kForwardDelete, u"helloabworld", { u"helloab world", u"hello world" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "caret " << c.caret << ", " << c.keys.size() << " keys");
        ASSERT_EQ(Set(u"hello world"), noErr);
        RUVEmptyUndoStack(fObject);
        RUVSetSelection(fObject, c.caret, c.caret);
        Type(c.keys);
        EXPECT_EQ(Text(), c.edited);
        ExpectSteps(true, c.undone);
    }
}

// The command has to keep as many units as the key really took. The emoji is a surrogate pair, two
// units at 3 to 5, and "e" with the combining accent is two units at 1 to 3; keeping one alone
// would bring back half a character on undo. The second round of undo checks that the redo took
// the same units again.
TEST_F(UndoFixture, AForwardDeletionOfACharacterOfSeveralUnitsUndoesAllOfThem)
{
    constexpr char kForwardDelete = 127;
    const struct {
        const char16_t* text;
        RUVOffset caret;
        const char16_t* edited;
    } cases[] = {
        { u"ab \U0001F600 cd", 3, u"ab  cd" },
        { u"ab\r\U0001F600 cd", 3, u"ab\r cd" },
        { u"\U0001F600", 0, u"" },
        { u"ae\u0301b", 1, u"ab" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "caret " << c.caret << " in " << testing::PrintToString(std::u16string(c.text)));
        ASSERT_EQ(Set(c.text), noErr);
        RUVEmptyUndoStack(fObject);
        RUVSetSelection(fObject, c.caret, c.caret);
        Type(std::string(1, kForwardDelete));
        EXPECT_EQ(Text(), c.edited);
        ExpectSteps(true, { c.text });
        ExpectSteps(false, { c.edited });
        ExpectSteps(true, { c.text });
    }
}

TEST_F(UndoFixture, ADeletionWidenedOverOverrideCharactersUndoesAllItTook)
{
    constexpr char kForwardDelete = 127;
    // The key takes an override with its closing character along, so that the embedding stays balanced.
    const struct {
        const char16_t* text;
        RUVOffset caret;
        char key;
        const char16_t* edited;
    } cases[] = {
        { u"x\u202E\u202Cy", 0, kForwardDelete, u"y" },
        { u"ab\rx\u202E\u202E\u202Cy", 3, kForwardDelete, u"ab\ry" },
        { u"\u202E\u202Cxb", 3, kBackspace, u"b" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        ASSERT_EQ(Set(c.text), noErr);
        RUVEmptyUndoStack(fObject);
        RUVSetSelection(fObject, c.caret, c.caret);
        Type(std::string(1, c.key));
        EXPECT_EQ(Text(), c.edited);
        ExpectSteps(true, { c.text });
        ExpectSteps(false, { c.edited });
    }
}

TEST_F(UndoFixture, AKeyBesideUnclosedOverrideCharactersDeletesItsOwnCharacter)
{
    constexpr char kForwardDelete = 127;
    // Marks that no pair closes, beside a character that the key takes, stay where they are; the key steps over them
    // only when it would take one of them anyway.
    const struct {
        const char16_t* text;
        RUVOffset caret;
        char key;
        const char16_t* edited;
        RUVOffset caretAfter;
    } cases[] = {
        { u"ab\u202C\u202Cc", 5, kBackspace, u"ab\u202C\u202C", 4 },
        { u"c\u202E\u202Eab", 0, kForwardDelete, u"\u202E\u202Eab", 0 },
        { u"ab\u202C\u202C", 4, kBackspace, u"ab\u202C", 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        ASSERT_EQ(Set(c.text), noErr);
        RUVEmptyUndoStack(fObject);
        RUVSetSelection(fObject, c.caret, c.caret);
        Type(std::string(1, c.key));
        EXPECT_EQ(Text(), c.edited);
        EXPECT_EQ(Selection(), std::make_pair(c.caretAfter, c.caretAfter));
        ExpectSteps(true, { c.text });
    }
}

TEST_F(UndoFixture, UndoingAJustificationChangeRestoresEveryParagraph)
{
    ASSERT_EQ(Set(u"one\rtwo\rthree"), noErr);
    // The middle paragraph's default tab differs, so that its ruler stays a range of its own under any justification.
    const RUVTab wideTab { 60, kTabLeft, 0 };
    const AttrObjModifier tabChange(kAttrDefaultTab, &wideTab, sizeof(wideTab), 0);
    // The range 4 to 8 is the middle paragraph, "two" and its return. The change goes straight to
    // the engine's rulers and not through the object's controls, so the one undo below has the
    // justification as its target.
    ASSERT_EQ(fObject->fDozazirudu->UpdateRangeRulers(TCharOffsetRange(4, 8, false, true), tabChange, false), noErr);
    // One offset inside each paragraph, which begin at 0, 4 and 8.
    constexpr RUVOffset kParagraphs[] = { 0, 5, 10 };
    const auto justifications = [this, &kParagraphs] {
        std::vector<int> found;
        for (const RUVOffset offset : kParagraphs)
            found.push_back(RulerJustificationAt(fObject->fDozazirudu, static_cast<SInt32>(offset)));
        return found;
    };
    const std::vector<int> before = justifications();

    const RUVControlTag tag = kRUVJustificationTag;
    RUVControlData data {};
    data.sValue = kRUVFlushRight;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    // The control takes its own constant for flush right, while the rulers hold the engine's, so
    // the two names differ on purpose. The one setting has to reach all three paragraphs.
    EXPECT_EQ(justifications(), std::vector<int>(std::size(kParagraphs), kJustRight));
    RUVUndo(fObject);
    // Three ruler ranges were changed by a single command, and a single undo has to restore each
    // of them.
    EXPECT_EQ(justifications(), before);
    RUVRedo(fObject);
    EXPECT_EQ(justifications(), std::vector<int>(std::size(kParagraphs), kJustRight));
}

TEST_F(UndoFixture, UndoingADefaultTabChangeGivesEachParagraphItsOwnTabBack)
{
    ASSERT_EQ(Set(u"one\rtwo\rthree"), noErr);
    const RUVTab wideTab { 60, kTabLeft, 0 };
    const AttrObjModifier tabChange(kAttrDefaultTab, &wideTab, sizeof(wideTab), 0);
    ASSERT_EQ(fObject->fDozazirudu->UpdateRangeRulers(TCharOffsetRange(4, 8, false, true), tabChange, false), noErr);
    const auto tabs = [this] {
        std::vector<SInt16> found;
        for (const SInt32 offset : { 0, 5, 10 }) {
            TAttrValueBuffer value {};
            // The attribute is read from the ruler that covers the offset, so the engine's own
            // state is compared and not what the control call reports.
            fObject->fDozazirudu->GetRulersRanges()
                ->OffsetToObject(TCharOffset(offset, false))
                ->AttributeToBuffer(kAttrDefaultTab, value.data());
            found.push_back(AttrBufferValue<RUVTab>(value.data()).value);
        }
        return found;
    };
    const std::vector<SInt16> before = tabs();
    // Makes sure that the middle paragraph really starts out different. If all three tabs were
    // equal, an undo that put one value back everywhere would pass unnoticed.
    ASSERT_EQ(before[1], 60);

    const RUVControlTag tag = kRUVTabSettingsTag;
    RUVControlData data {};
    data.tabValue = RUVTab { 90, kRUVLeftTab, 0 };
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    EXPECT_EQ(tabs(), std::vector<SInt16>(3, 90));
    RUVUndo(fObject);
    // The middle paragraph goes back to 60 and the others to the tab they had, so the command must
    // remember a value for each ruler and not one for the whole text.
    EXPECT_EQ(tabs(), before);
    // What the object reports is the first paragraph's tab again.
    ASSERT_EQ(RUVGetRUVObjectControls(fObject, 1, &tag, &data), noErr);
    EXPECT_EQ(data.tabValue.value, before[0]);
    RUVRedo(fObject);
    EXPECT_EQ(tabs(), std::vector<SInt16>(3, 90));
}
