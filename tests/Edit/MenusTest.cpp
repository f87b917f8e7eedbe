// The editor's Edit and Size menus as the user meets them: each item chosen with the mouse or by its key, what it
// does to the document, and whether it is enabled and checked when its menu opens.

#include "EditorFixture.h"

#include <Platform/VirtualKeys.h>

#include <functional>

namespace {

// Drives one document window through its menus and keys, then reads back the text, style, size and
// menu state. Do sends a command by either route, so a test can repeat the same steps from the
// menu and by key. Undo history, selection and clipboard carry over from step to step, so the
// order of the calls matters. Tests that loop over both routes bring the document back to a known
// state for the second pass, either by undoing or by setting the text again.
class MenusTest : public EditorFixture {
protected:
    /// An Edit menu command, chosen from its menu or by its key.
    void Do(UInt32 inCommand, bool inByKey)
    {
        if (!inByKey) {
            // A disabled item is recorded as a failure and the test goes on. The key route below
            // has no such check, so there only the effect on the document tells.
            EXPECT_TRUE(Choose(inCommand)) << "the item was disabled";
            return;
        }
        struct Shortcut {
            UInt32 command;
            UInt16 key;
            bool shift;
        };
        // Only the commands listed here can be sent by key, so a test that sends another one needs
        // a row for it. Undo and redo share the Z key and differ only in shift.
        static constexpr Shortcut kKeys[] = { { kUndoCommand, kVirtualKeyZ, false },
            { kRedoCommand, kVirtualKeyZ, true }, { kPxCommandCut, kVirtualKeyX, false },
            { kPxCommandCopy, kVirtualKeyC, false }, { kPxCommandPaste, kVirtualKeyV, false },
            { kSelectAllCommand, kVirtualKeyA, false }, { kStyleCommand | kFaceBold, kVirtualKeyB, false } };
        const auto* key = std::ranges::find(kKeys, inCommand, &Shortcut::command);
        // Stops before the end pointer is read. It returns from Do alone, so the calling test
        // carries on after the failure.
        ASSERT_NE(key, std::end(kKeys));
        // Qualified because the local struct of the same name hides the fixture's method.
        EditorFixture::Shortcut(key->key, key->shift);
    }

    void Select(RUVOffset inStart, RUVOffset inEnd) const { RUVSetSelection(Object(), inStart, inEnd); }
};

TEST_F(MenusTest, UndoAndRedoTakeBackTypingAndAStyleChange)
{
    EXPECT_FALSE(Look(kUndoCommand).enabled) << "nothing to undo";
    EXPECT_FALSE(Look(kRedoCommand).enabled) << "nothing to redo";
    fDesk.Type("hello").Run();
    ASSERT_EQ(TextOf(), u"hello");
    EXPECT_TRUE(Look(kUndoCommand).enabled);
    // Both passes begin with a plain "hello" whose typing is the next thing to undo.
    for (const bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "by key" : "from the menu");
        Do(kUndoCommand, byKey);
        EXPECT_EQ(TextOf(), u"");
        EXPECT_TRUE(Look(kRedoCommand).enabled);
        Do(kRedoCommand, byKey);
        EXPECT_EQ(TextOf(), u"hello");

        Do(kSelectAllCommand, byKey);
        Do(kStyleCommand | kFaceBold, byKey);
        ASSERT_EQ(StyleAt(0), UInt32(kFaceBold));
        Do(kUndoCommand, byKey);
        EXPECT_EQ(StyleAt(0), 0u);
        EXPECT_EQ(TextOf(), u"hello") << "only the style is taken back";
        Do(kRedoCommand, byKey);
        // Offset 4 is the last of the five letters, so together with the check at 0 both ends of
        // the word are covered.
        EXPECT_EQ(StyleAt(4), UInt32(kFaceBold));
        // Takes the bold back again. Were it left on, the next pass's first undo would remove the
        // style and leave "hello" where an empty text is expected.
        Do(kUndoCommand, byKey);
        Select(5, 5);
    }
}

TEST_F(MenusTest, UndoAndRedoSayWhatTheyWouldTakeBackOrDoAgain)
{
    // The rows run in order on one document and each builds on the history left by those before
    // it: undoing the paste brings "Undo Cut" back only because the cut came just before.
    const struct {
        const char* step;
        std::function<void()> take;
        const char* undo;
        const char* redo;
    } steps[] = {
        { "nothing", [] {}, "Undo", "Redo" },
        { "typing", [&] { fDesk.Type("hello").Run(); }, "Undo Typing", "Redo" },
        { "undo", [&] { Do(kUndoCommand, true); }, "Undo", "Redo Typing" },
        { "redo", [&] { Do(kRedoCommand, false); }, "Undo Typing", "Redo" },
        { "bold", [&] { Do(kSelectAllCommand, true), Do(kStyleCommand | kFaceBold, true); }, "Undo Style", "Redo" },
        { "a size", [&] { Choose(kSizeCommand | 24); }, "Undo Size", "Redo" },
        { "cut", [&] { Select(0, 2), Do(kPxCommandCut, true); }, "Undo Cut", "Redo" },
        { "paste", [&] { Do(kPxCommandPaste, false); }, "Undo Paste", "Redo" },
        { "undo of the paste", [&] { Do(kUndoCommand, false); }, "Undo Cut", "Redo Paste" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.take();
        EXPECT_EQ(Look(kUndoCommand).name, step.undo);
        EXPECT_EQ(Look(kRedoCommand).name, step.redo);
    }
}

TEST_F(MenusTest, CutCopyPasteAndSelectAllAreEnabledForTheSelection)
{
    // Has to come before the first Set, while the document is still empty.
    EXPECT_FALSE(Look(kSelectAllCommand).enabled) << "nothing to select";
    for (const bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "by key" : "from the menu");
        Set(u"alpha beta");
        Select(3, 3);
        EXPECT_FALSE(Look(kPxCommandCut).enabled) << "an empty selection";
        EXPECT_FALSE(Look(kPxCommandCopy).enabled) << "an empty selection";
        Do(kSelectAllCommand, byKey);
        EXPECT_EQ(Selection(), std::make_pair(RUVOffset(0), RUVOffset(10)));
        EXPECT_TRUE(Look(kPxCommandCut).enabled);

        // "beta" is copied and pasted at 10, giving 14 characters. Cutting 0 to 6 then takes
        // "alpha " with its space and leaves 8, and pasting that at 8 puts the caret at 14.
        Select(6, 10);
        Do(kPxCommandCopy, byKey);
        EXPECT_EQ(TextOf(), u"alpha beta");
        EXPECT_TRUE(Look(kPxCommandPaste).enabled);
        Select(10, 10);
        Do(kPxCommandPaste, byKey);
        EXPECT_EQ(TextOf(), u"alpha betabeta");
        Select(0, 6);
        Do(kPxCommandCut, byKey);
        EXPECT_EQ(TextOf(), u"betabeta");
        Select(8, 8);
        Do(kPxCommandPaste, byKey);
        EXPECT_EQ(TextOf(), u"betabetaalpha ");
        EXPECT_EQ(Selection(), std::make_pair(RUVOffset(14), RUVOffset(14))) << "the caret follows the paste";
    }
}

}

namespace {

/// The sizes that the Size menu offers, in points.
constexpr UInt32 kSizeItems[] = { 9, 10, 11, 12, 13, 14, 18, 24, 36, 48 };

TEST_F(MenusTest, EachSizeItemSetsTheSelectionsSizeAndIsTheOneChecked)
{
    // A new document's text is of a size that the menu offers, and the menu says which.
    fDesk.Type("typed").Run();
    const UInt32 typed = SizeAt(0);
    // If the size were not in the list, the loop below would expect no item to be checked and
    // would pass without testing anything.
    ASSERT_NE(std::ranges::find(kSizeItems, typed), std::end(kSizeItems)) << typed;
    for (const UInt32 size : kSizeItems)
        EXPECT_EQ(Look(kSizeCommand | size).checked, size == typed) << size;

    Set(u"sized text");
    Do(kSelectAllCommand, true);
    for (const UInt32 size : kSizeItems) {
        SCOPED_TRACE(size);
        // The point size is combined into the command itself, so one base command serves the whole
        // list.
        ASSERT_TRUE(Choose(kSizeCommand | size));
        EXPECT_EQ(SizeAt(0), size);
        EXPECT_EQ(SizeAt(9), size);
        for (const UInt32 other : kSizeItems)
            EXPECT_EQ(Look(kSizeCommand | other).checked, other == size) << other;
    }
    EXPECT_TRUE(IsWindowModified(fDocument->Window()));

    // Over two sizes, no size is the selection's.
    Select(0, 5);
    // The loop left everything at 48, its last size. This makes the first five characters 9 and
    // leaves the rest at 48.
    Choose(kSizeCommand | kSizeItems[0]);
    Do(kSelectAllCommand, true);
    for (const UInt32 size : kSizeItems)
        EXPECT_FALSE(Look(kSizeCommand | size).checked) << size;
}

TEST_F(MenusTest, BiggerAndSmallerStepTheSizeByTheirKeys)
{
    Set(u"sized");
    Do(kSelectAllCommand, true);
    Choose(kSizeCommand | 12);
    // One step up, two down and one up again must end at 12. The tests in between fix only the
    // direction, not how large a step is.
    Shortcut(kVirtualKeyEqual);
    const UInt32 bigger = SizeAt(0);
    EXPECT_GT(bigger, 12u);
    Shortcut(kVirtualKeyMinus);
    Shortcut(kVirtualKeyMinus);
    EXPECT_LT(SizeAt(0), 12u);
    Choose(kBiggerCommand);
    EXPECT_EQ(SizeAt(0), 12u);
}

}
