// The keyword editor: atoms laid out in rows, the text entry's place among them, the keys that move and delete,
// the pause in typing that asks for candidates, and Return that asks for an atom, in both kinds of window.

#include "InputTest.h"
#include "Support/ViewStateChanges.h"

#include "Controls/Definitions/Text/KeywordEditor.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventTargetRec.h"
#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/AtomViewPrivate.h>
#include <Plexa/Private/KeywordEditorPrivate.h>

#include <string>
#include <vector>

namespace {

// Long enough for the search that typing arms to come due; a Run straight after typing is not, and
// several tests depend on that difference.
constexpr double kPastSearch = 0.4;
// With atoms of the default width of 60, a row of this editor takes three, which start at x 2, 72
// and 142.
constexpr float kEditorWidth = 200, kEditorHeight = 18;
/// More than adding two atoms or confirming one asks for.
constexpr std::size_t kMostAllowed = 400;

// The parameter picks the window: true makes one that composites. This changes what FrameOf
// answers for an atom: coordinates within the editor in a compositing window, coordinates of the
// window in the other kind. A test that compares an atom's frame with fixed numbers has to allow
// for both.
class KeywordEditorTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    // The window's attributes have to reach the base when it is constructed. GetParam can be asked
    // this early because the parameter is set before the fixture is made.
    KeywordEditorTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    void SetUp() override
    {
        // The base goes first: it clears the shared record of actions and notes the full-tabbing
        // setting that TearDown puts back.
        InputTest::SetUp();
        Settle();
    }

    // Leaves a visible editor at (20, 20) in the root view, so a place x inside the editor is
    // clicked as At(20 + x, ...). The height is only where the editor starts: adding atoms can
    // make it taller.
    PxViewRef MakeEditor(float inHeight = kEditorHeight)
    {
        const PxRect bounds { { 0, 0 }, { kEditorWidth, inHeight } };
        PxViewRef editor = nullptr;
        EXPECT_EQ(_PxKeywordEditorCreate(&bounds, 0, nullptr, &editor), noErr);
        EXPECT_EQ(PxViewAddSubview(fRoot, editor), noErr);
        const PxRect frame { { 20, 20 }, bounds.size };
        PxViewSetFrame(editor, &frame);
        PxViewSetVisible(editor, true);
        return editor;
    }

    /// A plain view of the size of an atom, whose reference the editor takes.
    static PxViewRef MakeAtom(float inWidth = 60, float inHeight = 18)
    {
        const PxRect bounds { { 0, 0 }, { inWidth, inHeight } };
        PxObjectRef atom = nullptr;
        // The size travels as the bounds parameter of the initialize event. The origin stays at 0
        // here, since the editor's layout decides where the atom goes.
        EXPECT_EQ(PxObjectCreate(kPxViewClassID,
                      NewEvent(kEventClassPxObject, kEventPxObjectInitialize).With(kEventParamBounds, bounds), &atom),
            noErr);
        return reinterpret_cast<PxViewRef>(atom);
    }

    // The order of the list becomes the order of the atoms in the editor. A failed assertion
    // returns from this helper only, and the calling test goes on.
    static void AddAtoms(PxViewRef inEditor, std::initializer_list<PxViewRef> inAtoms)
    {
        const auto array = MakeMutableArray();
        for (const PxViewRef atom : inAtoms)
            KyArrayAppendValue(array, atom);
        ASSERT_EQ(_PxKeywordEditorAddAtoms(inEditor, array), noErr);
    }

    static PxRect FrameOf(PxViewRef inView)
    {
        PxRect frame {};
        PxViewGetFrame(inView, &frame);
        return frame;
    }

    // Reaches the object behind the view, for its location and its text object. The view has to be
    // a keyword editor, since the cast pointer is dereferenced at once. Locations count gaps and
    // atoms in turn: 2n is the gap in front of atom n, counted from 0, 2n + 1 is atom n itself
    // when selected, and -1 is no place.
    static PxKeywordEditor& Editor(PxViewRef inView) { return *ViewCast<PxKeywordEditor>(inView); }

    static std::string TextOf(PxViewRef inEditor)
    {
        KyStringRef text = nullptr;
        // The tag hands out a string that is ours to release, which is done once its characters
        // are copied.
        EXPECT_EQ(GetViewData(inEditor, kControlEditTextKyStringTag, &text), noErr);
        const std::string result = ToStdString(text);
        KyRelease(text);
        return result;
    }

    /// Answers the editor's questions: the candidates are those given, and each confirmed string becomes an atom.
    void Answer(PxViewRef inEditor, std::vector<std::string> inCandidates)
    {
        fCandidates = std::move(inCandidates);
        // One handler serves both questions and tells them apart by the event's kind. The count
        // given to InstallEventHandler has to match this list.
        static constexpr EventTypeSpec kTypes[] = { { kEventClassKeywordEditor, kEventKeywordEditorSearch },
            { kEventClassKeywordEditor, kEventKeywordEditorCreateAtom } };
        // A handler is a plain function and can capture nothing, so the fixture comes in through
        // the user data. It therefore has to outlive the events sent to the editor.
        const auto answer = [](EventHandlerCallRef, EventRef inEvent, void* inTest) -> OSStatus {
            auto& test = *static_cast<KeywordEditorTest*>(inTest);
            KyStringRef text = nullptr;
            ReadParam(inEvent, kEventParamFieldContentsString, typeKyStringRef, text);
            if (GetEventKind(inEvent) == kEventKeywordEditorSearch) {
                test.fSearches.push_back(ToStdString(text));
                const auto strings = MakeMutableArray();
                for (const std::string& candidate : test.fCandidates)
                    KyArrayAppendValue(strings, MakeString(candidate.c_str()).Get());
                // The value is brought to the exact type that the parameter names before it is
                // stored. The status of storing it is also the handler's answer to the event.
                const KyArrayRef value = strings;
                return ::SetParam(inEvent, kEventParamCandidates, typeKyArrayRef, value);
            }
            // Stays false if the event carries no such parameter. The suffix lets a test tell the
            // two ways of confirming apart: "cat listed" came from the shown list, a bare "cat"
            // from typing alone.
            Boolean fromList = false;
            ReadParam(inEvent, kEventParamFromListSelection, typeBoolean, fromList);
            test.fMadeAtoms.push_back(ToStdString(text) + (fromList ? " listed" : ""));
            // A new atom for each confirmed string; its reference goes to the editor with the
            // answer.
            const ControlRef atom = test.MakeAtom();
            return ::SetParam(inEvent, kEventParamAtom, typeControlRef, atom);
        };
        InstallEventHandler(GetControlEventTarget(inEditor), answer, 2, kTypes, this, nullptr);
    }

    // Call this only while the editor lacks the focus: asking again for the text part takes the
    // focus away. The name also hides the base's Focus(), which reads the focus instead of setting
    // it.
    void Focus(PxViewRef inEditor)
    {
        ASSERT_EQ(SetKeyboardFocus(fWindow, inEditor, kControlEditTextPart), noErr);
        Settle();
    }

    /// The atoms that the editor lists, and whether it shows exactly those.
    static std::vector<PxViewRef> ListedAtoms(PxViewRef inEditor)
    {
        KyArrayRef listed = nullptr;
        EXPECT_EQ(_PxKeywordEditorCreateAtomArray(inEditor, &listed), noErr);
        // These are bare pointers without references of their own, so they are good only as long
        // as the editor keeps its atoms.
        std::vector<PxViewRef> atoms;
        for (KyIndex index = 0; index < KyArrayGetCount(listed); ++index)
            atoms.push_back(static_cast<PxViewRef>(const_cast<void*>(KyArrayGetValueAtIndex(listed, index))));
        KyRelease(listed);
        UInt16 subviews = 0;
        // The two counts can agree only because the text entry is not a subview of the editor; one
        // that became a subview would break this check for every caller.
        CountSubControls(inEditor, &subviews);
        EXPECT_EQ(subviews, atoms.size()) << "an atom shown but not listed can be neither selected nor deleted";
        return atoms;
    }

    /// Return, as the keyboard hands it to the editor.
    static OSStatus PressReturn(PxViewRef inEditor)
    {
        // The event goes straight to the editor's target instead of through the desk, so the key
        // is handled before the call returns and its status can be read. That lets a test put just
        // this handling under failing allocations.
        NewEvent key(kEventClassKeyboard, kEventRawKeyDown);
        key.With(kEventParamKeyKivCharCodes, static_cast<char>(kReturnCharCode))
            .With(kEventParamKeyCode, UInt32 { kVirtualKeyReturn })
            .With(kEventParamKeyModifiers, UInt32 { 0 });
        return SendEventToEventTarget(key, GetControlEventTarget(inEditor));
    }

    // fCandidates is the answer given to each search; the other two record, in order, the text of
    // each search and each confirmed string. Each test has its own fixture, so all three start
    // empty.
    std::vector<std::string> fCandidates, fSearches, fMadeAtoms;
};

// Runs every test twice, first with false and then with true.
INSTANTIATE_TEST_SUITE_P(Windows, KeywordEditorTest, testing::Bool());

// Atoms start 2 from the left edge and stand 10 apart: 2, then 2 + 60 + 10 = 72, then 142. The
// fourth goes back to 2 in a row 18 + 3 = 21 lower, and the height goes from 18 to 39.
TEST_P(KeywordEditorTest, AtomsFillRowsAndTheEditorGrowsForANewRow)
{
    const PxViewRef editor = MakeEditor();
    const PxViewRef atoms[] = { MakeAtom(), MakeAtom(), MakeAtom(), MakeAtom() };
    AddAtoms(editor, { atoms[0], atoms[1], atoms[2] });
    const PxRect origin = FrameOf(editor);
    // Brings an atom's frame into the editor's coordinates in both kinds of window. The origin is
    // read once and still serves after the editor has grown, because growing leaves the origin
    // where it was.
    const auto local = [&](PxViewRef inAtom) {
        PxRect frame = FrameOf(inAtom);
        if (!GetParam()) {
            frame.origin.x -= origin.origin.x;
            frame.origin.y -= origin.origin.y;
        }
        return frame;
    };
    EXPECT_EQ(local(atoms[0]).origin.x, 2);
    EXPECT_EQ(local(atoms[1]).origin.x, 72);
    EXPECT_EQ(local(atoms[2]).origin.x, 142);
    const float firstRow = local(atoms[0]).origin.y;
    EXPECT_EQ(FrameOf(editor).size.height, kEditorHeight);

    // A call of its own, which shows that later atoms are appended after those already there and
    // that the editor grows at that moment.
    AddAtoms(editor, { atoms[3] });
    EXPECT_EQ(local(atoms[3]).origin.x, 2);
    EXPECT_EQ(local(atoms[3]).origin.y, firstRow + 21);
    EXPECT_EQ(FrameOf(editor).size.height, kEditorHeight + 21);

    KyArrayRef copy = nullptr;
    ASSERT_EQ(_PxKeywordEditorCreateAtomArray(editor, &copy), noErr);
    EXPECT_EQ(KyArrayGetCount(copy), 4);
    EXPECT_EQ(KyArrayGetValueAtIndex(copy, 3), atoms[3]);
    KyRelease(copy);
}

TEST_P(KeywordEditorTest, ARowThatWouldHangBelowTheEditorGrowsItByAllOfTheRow)
{
    // Two rows of 18 and the gap between them fit in 44; the third row starts inside and ends 16 below.
    const PxViewRef editor = MakeEditor(44);
    // Eight atoms make rows of three, three and two. The third row starts at 2 * 21 = 42 and ends
    // at 60, which is the height expected below.
    std::vector<PxViewRef> atoms;
    for (int index = 0; index < 8; ++index)
        atoms.push_back(MakeAtom());
    AddAtoms(editor, { atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7] });
    const PxRect grown = FrameOf(editor);
    EXPECT_EQ(grown.size.height, 60);
    // A window that does not composite gives the atoms' frames in its own coordinates.
    const float top = GetParam() ? 0 : grown.origin.y;
    for (const PxViewRef atom : atoms)
        EXPECT_LE(DwRectGetMaxY(FrameOf(atom)) - top, grown.size.height);

    // The text typed between the first two atoms of that row is placed in the editor too.
    Focus(editor);
    // Each press steps over one atom and adds 2 to the location, so seven presses lead from 0 to
    // 14, the gap between the seventh and the eighth atom. Both of these stand in the third row.
    for (int index = 0; index < 7; ++index)
        fDesk.Key(kVirtualKeyRightArrow);
    fDesk.Type("do").Run();
    PxKeywordEditor& keywords = Editor(editor);
    ASSERT_EQ(keywords.GetLocation(), 14);
    EXPECT_LE(keywords.GetTextObject().GetBounds().bottom, DwRectGetMaxY(keywords.GetBounds()));
}

TEST_P(KeywordEditorTest, EachRowThatStartsBelowTheHeightAddsARowAndItsGap)
{
    // Rows of 18 start 21 apart, at 0, 21 and 42; a row whose top passes the height needs its own 18 and the 3 above.
    struct Case {
        float height;
        int atoms;
        float grown;
    };
    // From 20, the second row starts at 21, past the height, and adds 21: 41. The third starts at
    // 42, past 41, and adds 21 again: 62. From 30, the second row starts inside and only stretches
    // the editor to its end at 39; the third starts at 42, past 39, and adds 21: 60.
    for (const Case& c : { Case { 20, 4, 41 }, Case { 20, 7, 62 }, Case { 30, 4, 39 }, Case { 30, 7, 60 } }) {
        const PxViewRef editor = MakeEditor(c.height);
        // The number of atoms differs from case to case, which the fixed list that AddAtoms takes
        // cannot express.
        const auto array = MakeMutableArray();
        for (int index = 0; index < c.atoms; ++index)
            KyArrayAppendValue(array, MakeAtom());
        ASSERT_EQ(_PxKeywordEditorAddAtoms(editor, array), noErr);
        EXPECT_EQ(FrameOf(editor).size.height, c.grown) << c.height << " high with " << c.atoms << " atoms";
    }
}

TEST_P(KeywordEditorTest, TheTextEntryFillsItsGapAndTypingWidensTheGap)
{
    const PxViewRef editor = MakeEditor();
    Focus(editor);
    PxKeywordEditor& keywords = Editor(editor);
    // Asked anew at each use, since the text's bounds change with every layout.
    const auto textBounds = [&] { return ToPxRect(keywords.GetTextObject().GetBounds()); };
    EXPECT_TRUE(DwRectEqualToRect(textBounds(), keywords.GetBounds())) << "with no atoms the text has the whole editor";

    const PxViewRef first = MakeAtom(), second = MakeAtom();
    AddAtoms(editor, { first, second });
    fDesk.Key(kVirtualKeyRightArrow).Run();
    ASSERT_EQ(keywords.GetLocation(), 2);
    // Read only after the text entry has moved into this gap, so that the later difference comes
    // from typing alone.
    const float emptyGap = FrameOf(second).origin.x;
    // The entry starts 5 after the atom before it and reaches right up to the atom behind it, at
    // the full height of the row. This has to hold for an empty gap and for a widened one.
    const auto spansTheGap = [&] {
        EXPECT_EQ(DwRectGetMinX(textBounds()), DwRectGetMaxX(FrameOf(first)) + 5);
        EXPECT_EQ(DwRectGetMinY(textBounds()), DwRectGetMinY(FrameOf(first)));
        EXPECT_EQ(DwRectGetMaxX(textBounds()), DwRectGetMinX(FrameOf(second)));
        EXPECT_EQ(DwRectGetMaxY(textBounds()), DwRectGetMaxY(FrameOf(second)));
    };
    spansTheGap();

    fDesk.Type("do").Run();
    ASSERT_EQ(TextOf(editor), "do");
    PxRect typed {};
    // Measures the typed text itself, not the box it stands in. The width has to be more than 0,
    // or the check that the second atom moved by that width would pass without any movement.
    ASSERT_EQ(keywords.GetTextObject().GetRectBounds(nullptr, nullptr, &typed, false), noErr);
    EXPECT_GT(typed.size.width, 0);
    EXPECT_EQ(FrameOf(second).origin.x, emptyGap + typed.size.width);
    spansTheGap();

    // Asking again for the text part while the editor has it takes the focus away.
    ASSERT_EQ(SetKeyboardFocus(fWindow, editor, kControlEditTextPart), noErr);
    EXPECT_EQ(keywords.GetFocusPart(), kControlNoPart);
}

TEST_P(KeywordEditorTest, APauseAsksForCandidatesOnceAndCompletesTheWord)
{
    const PxViewRef editor = MakeEditor();
    Answer(editor, { "cat", "catalogue" });
    Focus(editor);
    fDesk.Type("ca").Run();
    // Running the events without a wait is not yet a pause, so nothing has been asked.
    EXPECT_TRUE(fSearches.empty());
    fDesk.Wait(kPastSearch).Run();
    EXPECT_EQ(fSearches, std::vector<std::string> { "ca" });
    // The first candidate completes the word. Only the added "t", from 2 to 3, is selected, so the
    // next letter typed replaces it and what was typed stays.
    EXPECT_EQ(TextOf(editor), "cat");
    ControlEditTextSelectionRec selection {};
    EXPECT_EQ(GetViewData(editor, kControlEditTextSelectionTag, &selection), noErr);
    EXPECT_EQ(selection.selStart, 2);
    EXPECT_EQ(selection.selEnd, 3);
    // The editor has this part highlighted while the list is shown; once the list closes, the
    // highlight is back at kControlNoPart.
    EXPECT_EQ(GetControlHilite(editor), 28);

    // Return turns the completed word into an atom in front of the text and hides the list.
    fDesk.Key(kVirtualKeyReturn).Run();
    EXPECT_EQ(fMadeAtoms, std::vector<std::string> { "cat listed" });
    EXPECT_EQ(TextOf(editor), "");
    // The new atom went in at the gap where the text stood, and the text moved behind it: from 0
    // to 2.
    EXPECT_EQ(Editor(editor).GetLocation(), 2);
    KyArrayRef atoms = nullptr;
    ASSERT_EQ(_PxKeywordEditorCreateAtomArray(editor, &atoms), noErr);
    EXPECT_EQ(KyArrayGetCount(atoms), 1);
    KyRelease(atoms);
    // Neither completing the word nor emptying the text has led to a second question.
    EXPECT_EQ(fSearches.size(), 1u);
}

TEST_P(KeywordEditorTest, OnlyTypingArmsTheSearchAndAKeyThatIsHandledLeavesItArmed)
{
    const PxViewRef editor = MakeEditor();
    Answer(editor, { "cat" });
    Focus(editor);
    // Escape with no list shown goes on to the text, and a key that goes on without being typed cancels the search.
    fDesk.Type("ca").Key(kVirtualKeyEscape).Wait(kPastSearch).Run();
    EXPECT_TRUE(fSearches.empty());

    // Return is the editor's own key: the search that the last letter armed still runs, with the text now emptied.
    fDesk.Type("t").Key(kVirtualKeyReturn).Run();
    // The "ca" from before is still in the field, so the added "t" makes "cat". No list was shown,
    // hence no " listed".
    EXPECT_EQ(fMadeAtoms, std::vector<std::string> { "cat" });
    EXPECT_TRUE(fSearches.empty());
    // The text is read when the search comes due, not when it is armed. Return emptied the field
    // in between, so the question is asked about an empty string.
    fDesk.Wait(kPastSearch).Run();
    EXPECT_EQ(fSearches, std::vector<std::string> { "" });
}

TEST_P(KeywordEditorTest, ADoubleClickInTheListMakesAnAtomOfItsStringAndHidesTheList)
{
    const PxViewRef editor = MakeEditor();
    Answer(editor, { "cat", "catalogue" });
    Focus(editor);
    fDesk.Type("ca").Wait(kPastSearch).Run();
    // The list is a window of its own, found as the frontmost visible one of the help class. Its
    // browser is the first subcontrol of the root, counted from 1.
    const WindowRef list = GetFrontWindowOfClass(kHelpWindowClass, true);
    ASSERT_NE(list, nullptr);
    ControlRef root = nullptr, browser = nullptr;
    ASSERT_EQ(GetRootControl(list, &root), noErr);
    ASSERT_EQ(GetIndexedSubControl(root, 1, &browser), noErr);
    UInt16 rowHeight = 0;
    ASSERT_EQ(GetDataBrowserTableViewRowHeight(browser, &rowHeight), noErr);
    Rect content {};
    GetWindowBounds(list, kWindowContentRgn, &content);
    // One and a half row heights below the top is the middle of the second row: with rows of 20,
    // 30 lies halfway between 20 and 40. That row holds "catalogue".
    fDesk.DoubleClick(Point { SInt16(content.top + rowHeight * 3 / 2), SInt16(content.left + 20) }).Run();
    EXPECT_EQ(fMadeAtoms, std::vector<std::string> { "catalogue listed" });
    EXPECT_EQ(TextOf(editor), "");
    EXPECT_EQ(Editor(editor).GetLocation(), 2);
    // The same window is asked again after it closed, so closing has to hide the list and not
    // dispose of it.
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(GetControlHilite(editor), kControlNoPart);
}

// The list closing takes only its button's highlight away: an editor made inactive or disabled while its list is
// shown stays so, whether a string is chosen from the list or Escape closes it.
TEST_P(KeywordEditorTest, ClosingTheListLeavesAnInactiveOrDisabledEditorSo)
{
    // One editor goes through all the rounds, so each round has to leave it without text, without
    // a list and in its restored state.
    const PxViewRef editor = MakeEditor();
    Answer(editor, { "cat", "catalogue" });
    for (const ViewStateChange& state : kViewStateChanges) {
        for (const bool chosen : { true, false }) {
            // A disabled editor gives up the focus, and no key reaches it.
            if (!chosen && state.change == DisableControl)
                continue;
            const std::string road = std::string(state.name) + (chosen ? ", chosen" : ", escaped");
            // Focus is called only if the editor has lost the focus, as it does when disabled;
            // calling it on an editor that has the focus would take it away.
            if (ControlRef focus = nullptr; GetKeyboardFocus(fWindow, &focus) == noErr && focus != editor)
                Focus(editor);
            fDesk.Type("ca").Wait(kPastSearch).Run();
            const WindowRef list = GetFrontWindowOfClass(kHelpWindowClass, true);
            ASSERT_NE(list, nullptr) << road;
            ASSERT_TRUE(IsWindowVisible(list)) << road;
            // The state changes while the list is open, so that closing the list is what gets
            // tested.
            state.change(editor);
            Settle();
            if (chosen) {
                Rect content {};
                GetWindowBounds(list, kWindowContentRgn, &content);
                // 4 below the top lies in the first row, so "cat" is chosen.
                fDesk.DoubleClick(Point { SInt16(content.top + 4), SInt16(content.left + 20) }).Run();
            } else {
                fDesk.Key(kVirtualKeyEscape).Run();
            }
            EXPECT_FALSE(IsWindowVisible(list)) << road;
            // The state must still be the changed one here: closing the list may not have made the
            // editor active or enabled again before restore does.
            EXPECT_FALSE(state.holds(editor)) << road;
            state.restore(editor);
            Settle();
            // Compared only after the state is restored, so that what counts is the highlight the
            // list left behind.
            EXPECT_EQ(GetControlHilite(editor), kControlNoPart) << road;
            // An escaped round can leave its text in the field, and the next round's "ca" would be
            // added to it.
            ASSERT_EQ(SetViewData(editor, kControlEditTextKyStringTag, KyStringRef(KYSTR(""))), noErr);
        }
    }
}

TEST_P(KeywordEditorTest, TheDownArrowStepsThroughTheShownListAndStopsAtItsEnd)
{
    const PxViewRef editor = MakeEditor();
    Answer(editor, { "cat", "catalogue" });
    Focus(editor);
    fDesk.Type("ca").Wait(kPastSearch).Run();
    ASSERT_EQ(TextOf(editor), "cat");
    // The pause has already chosen "cat". The first press moves on to "catalogue", and the second
    // finds no further row and changes nothing.
    for (int presses = 1; presses <= 2; ++presses) {
        fDesk.Key(kVirtualKeyDownArrow).Run();
        EXPECT_EQ(TextOf(editor), "catalogue") << presses << " presses";
        ControlEditTextSelectionRec selection {};
        EXPECT_EQ(GetViewData(editor, kControlEditTextSelectionTag, &selection), noErr);
        EXPECT_EQ(selection.selStart, 2) << "what was typed stays unselected";
    }
    fDesk.Key(kVirtualKeyReturn).Run();
    EXPECT_EQ(fMadeAtoms, std::vector<std::string> { "catalogue listed" });
}

TEST_P(KeywordEditorTest, ArrowsAndDeleteStepOverAtomsOnlyWhenNothingIsTyped)
{
    const PxViewRef editor = MakeEditor();
    AddAtoms(editor, { MakeAtom(), MakeAtom() });
    Focus(editor);
    PxKeywordEditor& keywords = Editor(editor);
    // Two atoms give the gaps 0, 2 and 4. The arrows move by 2 between them, and a press at the
    // last gap has no effect.
    EXPECT_EQ(keywords.GetLocation(), 0);
    fDesk.Key(kVirtualKeyRightArrow).Key(kVirtualKeyRightArrow).Run();
    EXPECT_EQ(keywords.GetLocation(), 4);
    fDesk.Key(kVirtualKeyRightArrow).Run();
    EXPECT_EQ(keywords.GetLocation(), 4);
    // With text in the entry the arrow moves within the text: the insertion point goes in front of
    // the "x" and the location stays 4.
    fDesk.Type("x").Key(kVirtualKeyLeftArrow).Run();
    EXPECT_EQ(keywords.GetLocation(), 4);
    // Nothing stands in front of the insertion point in the text, and the atom before the gap must
    // not be deleted in its place.
    fDesk.Key(kVirtualKeyDelete).Run();
    EXPECT_EQ(TextOf(editor), "x");
    fDesk.Key(kVirtualKeyRightArrow).Key(kVirtualKeyDelete).Run();
    EXPECT_EQ(TextOf(editor), "");
    // Now the entry is empty, so the same key removes the atom in front of the gap, and the
    // location drops from 4 to 2.
    fDesk.Key(kVirtualKeyDelete).Run();
    EXPECT_EQ(keywords.GetLocation(), 2);
    KyArrayRef atoms = nullptr;
    ASSERT_EQ(_PxKeywordEditorCreateAtomArray(editor, &atoms), noErr);
    EXPECT_EQ(KyArrayGetCount(atoms), 1);
    KyRelease(atoms);
}

TEST_P(KeywordEditorTest, AClickedAtomIsSelectedAndDeletingTheFirstLeavesNoPlace)
{
    const PxViewRef editor = MakeEditor();
    const PxViewRef first = MakeAtom(), second = MakeAtom();
    // Counts the handlers in the event target's own record, which shows whether the editor has
    // added or removed one.
    const auto handlersOn = [](PxViewRef inAtom) {
        return FindEventTarget(GetControlEventTarget(inAtom))->installedHandlers.size();
    };
    const size_t own = handlersOn(second);
    AddAtoms(editor, { first, second });
    EXPECT_EQ(handlersOn(second), own + 1) << "the editor watches its atoms";
    Focus(editor);
    PxKeywordEditor& keywords = Editor(editor);
    // Reports a hit to the atom directly, without a mouse click, as the editor would learn of one.
    const auto hit = [](PxViewRef inAtom) {
        NewEvent(kEventClassControl, kEventControlHit)
            .With(kEventParamDirectObject, typeControlRef, inAtom)
            .Send(GetControlEventTarget(inAtom));
    };
    hit(second);
    // The second atom has index 1, so selecting it gives 2 * 1 + 1 = 3.
    EXPECT_EQ(keywords.GetLocation(), 3);
    fDesk.Key(kVirtualKeyLeftArrow).Run();
    // From a selected atom the arrow goes to the atom before it, from 3 to 1, and skips the gap at
    // 2.
    EXPECT_EQ(keywords.GetLocation(), 1);
    fDesk.Key(kVirtualKeyDelete).Run();
    // No atom stands before the deleted one, so nothing is selected, even though the second atom
    // is still there.
    EXPECT_EQ(keywords.GetLocation(), -1);

    // An atom kept beyond the editor's life no longer reports to it.
    KyRetain(second);
    DisposeControl(editor);
    // The count is back to what it was before the atom was added. A handler left behind would be
    // called by the hit below with an editor that is gone.
    EXPECT_EQ(handlersOn(second), own);
    hit(second);
    KyRelease(second);
}

// Once an atom is selected, the keys step only from atom to atom; a click in the editor beside the atoms gives the
// text entry the gap in front of the first atom after the click, so that typing works again.
TEST_P(KeywordEditorTest, AClickBesideTheAtomsGivesTheTextAGapAgain)
{
    struct Case {
        float x;
        SInt32 location;
    };
    // Atoms 60 wide stand at x 2 and 72; the gap between them is 62 to 72, the room after them starts at 132.
    for (const Case c : { Case { 67, 2 }, Case { 170, 4 } }) {
        const PxViewRef editor = MakeEditor();
        const PxViewRef first = MakeAtom(), second = MakeAtom();
        AddAtoms(editor, { first, second });
        Focus(editor);
        PxKeywordEditor& keywords = Editor(editor);
        // Selects the second atom first, so that typing has no entry to go to until the click.
        NewEvent(kEventClassControl, kEventControlHit)
            .With(kEventParamDirectObject, typeControlRef, second)
            .Send(GetControlEventTarget(second));
        ASSERT_EQ(keywords.GetLocation(), 3);
        fDesk.Type("zz").Run();
        EXPECT_EQ(TextOf(editor), "") << "nothing is typed while an atom is selected";

        fDesk.Click(At(20 + c.x, 20 + kEditorHeight / 2)).Type("zz").Run();
        EXPECT_EQ(keywords.GetLocation(), c.location) << "a click at x " << c.x;
        EXPECT_EQ(TextOf(editor), "zz") << "a click at x " << c.x;
        // The next round puts its editor at the same place, so this one has to be gone before its
        // click.
        DisposeControl(editor);
    }
}

TEST_P(KeywordEditorTest, CallsRefuseOtherViewsAndTheTextTagsReachTheText)
{
    KyArrayRef atoms = nullptr;
    EXPECT_EQ(_PxKeywordEditorCreateAtomArray(fRoot, &atoms), paramErr);
    EXPECT_EQ(_PxKeywordEditorAddAtoms(fRoot, MakeMutableArray()), paramErr);
    // MakeEditor also passes null as the third argument and succeeds, so the refusal comes from
    // the null bounds or the null result.
    EXPECT_EQ(_PxKeywordEditorCreate(nullptr, 0, nullptr, nullptr), paramErr);
    const PxViewRef editor = MakeEditor();
    EXPECT_EQ(_PxKeywordEditorAddAtoms(editor, nullptr), paramErr);
    EXPECT_EQ(_PxKeywordEditorCreateAtomArray(editor, nullptr), paramErr);
    ASSERT_EQ(SetViewData(editor, kControlEditTextKyStringTag, KyStringRef(KYSTR("typed"))), noErr);
    EXPECT_EQ(TextOf(editor), "typed");
    ControlKind kind {};
    GetControlKind(editor, &kind);
    EXPECT_EQ(kind.kind, OSType { kControlKindKeywordEditor });
}

TEST_P(KeywordEditorTest, AtomsThatMemoryCannotPlaceAreRefusedAndNeverShownUnlisted)
{
    // The body runs again and again with a different allocation failing, so it builds its editor
    // and atoms anew each time. Only the call inside During meets the shortage, not the
    // preparation or the checks.
    SweepFailingAllocations(
        "Adding two atoms", kMostAllowed,
        [&](FailingRun& ioRun) {
            const PxViewRef editor = MakeEditor();
            const PxViewRef atoms[] = { MakeAtom(), MakeAtom() };
            const auto array = MakeMutableArray();
            for (const PxViewRef atom : atoms)
                KyArrayAppendValue(array, atom);
            const OSStatus status = ioRun.During([&] { return _PxKeywordEditorAddAtoms(editor, array); });
            const std::vector<PxViewRef> listed = ListedAtoms(editor);
            // Success means both atoms are listed, and an error means at least one is not. One
            // atom may have been placed before the failure.
            EXPECT_EQ(status == noErr, listed.size() == std::size(atoms)) << ioRun.Allowed() << ": " << status;
            // The atoms that were not placed are still ours.
            for (const PxViewRef atom : atoms) {
                // A listed atom's reference belongs to the editor and goes with it; releasing it
                // here as well would be one release too many.
                if (std::ranges::find(listed, atom) == listed.end())
                    KyRelease(atom);
            }
            DisposeControl(editor);
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

TEST_P(KeywordEditorTest, AConfirmedWordThatMemoryCannotPlaceLeavesTheTextInItsGap)
{
    SweepFailingAllocations(
        "Confirming a word", kMostAllowed,
        [&](FailingRun& ioRun) {
            const PxViewRef editor = MakeEditor();
            AddAtoms(editor, { MakeAtom() });
            // The handler hands over an atom made beforehand, so that only the editor meets the shortage.
            struct Offer {
                // Once taken is set, the event carries the atom and the editor answers for its
                // reference, whether or not it finds a place. Until then the reference is the
                // test's.
                PxViewRef atom;
                bool taken;
            } offer { MakeAtom(), false };
            static constexpr EventTypeSpec kCreateAtom { kEventClassKeywordEditor, kEventKeywordEditorCreateAtom };
            const auto give = [](EventHandlerCallRef, EventRef inEvent, void* inOffer) -> OSStatus {
                auto& offer = *static_cast<Offer*>(inOffer);
                const ControlRef atom = offer.atom;
                offer.taken = ::SetParam(inEvent, kEventParamAtom, typeControlRef, atom) == noErr;
                // A failure to store the atom is reported as a shortage of memory, so the editor
                // gets no atom from this event.
                return offer.taken ? noErr : memFullErr;
            };
            InstallEventHandler(GetControlEventTarget(editor), give, 1, &kCreateAtom, &offer, nullptr);
            ioRun.During([&] { return PressReturn(editor); });
            const std::size_t listed = ListedAtoms(editor).size();
            // The editor starts with one atom and the text in gap 0. If the new atom is placed,
            // two are listed and the text stands behind it at 2; if not, one is listed and the
            // text is still at 0.
            EXPECT_EQ(Editor(editor).GetLocation(), SInt32(2 * (listed - 1))) << ioRun.Allowed();
            if (!offer.taken)
                KyRelease(offer.atom);
            // Disposed while offer is still in scope, because the handler installed on the editor
            // holds its address.
            DisposeControl(editor);
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

TEST_P(KeywordEditorTest, ACopyOfTheAtomsThatMemoryRunsOutForIsAFailure)
{
    // One editor serves every run, since copying the list does not change it.
    const PxViewRef editor = MakeEditor();
    AddAtoms(editor, { MakeAtom() });
    SweepFailingAllocations("Copying the atoms", kMostAllowed, [&](FailingRun& ioRun) {
        KyArrayRef atoms = nullptr;
        const OSStatus status = ioRun.During([&] { return _PxKeywordEditorCreateAtomArray(editor, &atoms); });
        // Takes over the copy, if there is one, and releases it at the end of the run. The pointer
        // started as null, so a failed call that leaves it alone reads as no copy.
        const auto held = Adopted(atoms);
        EXPECT_EQ(status, held != nullptr ? noErr : memFullErr) << ioRun.Allowed();
    });
}

}

// The text entry speaks for the editor as a whole; the editor's structure reaches out to the focus ring round its
// frame: the frame's outset of 3 and the ring's of 4.
TEST_P(KeywordEditorTest, TheTextSpeaksForTheEditorAndItsStructureHoldsTheFocusRing)
{
    const PxViewRef editor = MakeEditor();
    // Gives the role of one accessible element of the editor, or an empty string if the element
    // has no such attribute. Identifier 0 is expected to be the text field, while 3 is not an
    // element with a known role.
    const auto role = [&](UInt64 inIdentifier) {
        const auto element =
            Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(editor), inIdentifier));
        Ref<KyTypeRef> value;
        AXUIElementCopyAttributeValue(element, KYSTR("AXRole"), value.Out());
        return value != nullptr ? ToStdString(KyCast<KyStringRef>(value.Get())) : std::string();
    };
    EXPECT_EQ(role(0), "AXTextField");
    EXPECT_EQ(role(3), "AXUnknown");

    constexpr float kStructureOutset = 7;
    PxRect bounds {}, structure {}, opaque {};
    PxViewGetBounds(editor, &bounds);
    Ref<PxShapeRef> shape;
    ASSERT_EQ(PxViewCopyShape(editor, kControlStructureMetaPart, shape.Out()), noErr);
    // A negative inset enlarges: bounds of 200 by 18 become 214 by 32, starting at (-7, -7).
    EXPECT_EQ(*PxShapeGetBounds(shape, &structure), DwRectInset(bounds, -kStructureOutset, -kStructureOutset));
    ASSERT_EQ(PxViewCopyShape(editor, kControlOpaqueMetaPart, shape.Out()), noErr);
    // The opaque area stops at the bounds, so the ring's surroundings do not count as covered by
    // the editor.
    EXPECT_EQ(*PxShapeGetBounds(shape, &opaque), bounds);
}
