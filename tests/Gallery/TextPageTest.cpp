// The Text page as a person uses it: typing into a field, choosing a word with a double click, copying from one field
// and pasting into another, the segments that set the paragraph beside the split view's divider, and the divider
// that moves the panes; and a word dragged from one text window into the other.

#include "Gallery/GalleryFixture.h"

#include <Platform/Fonts.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class TextPageTest : public GalleryTest {
protected:
    TextPageTest()
    {
        fGallery.Perform(kShowPage + kTextPage);
        fDesk.Wait(0.2).Run();
    }

    /// The paragraph is the split view's second pane.
    ControlFontStyleRec ParagraphStyle() const
    {
        PxViewRef paragraph = nullptr;
        PxViewGetIndexedSubview(fGallery.View(kSplitView), 2, &paragraph);
        ControlFontStyleRec style {};
        GetControlData(paragraph, kControlNoPart, kControlStaticTextStyleTag, sizeof(style), &style, nullptr);
        return style;
    }

    PxViewRef Plain() const { return fGallery.View(kPlainFieldView); }

    static ControlEditTextSelectionRec SelectionOf(PxViewRef inView)
    {
        ControlEditTextSelectionRec selection {};
        GetControlData(inView, kControlNoPart, kControlEditTextSelectionTag, sizeof(selection), &selection, nullptr);
        return selection;
    }

    /// The screen's rectangle of a view, from its left edge across so far.
    static Rect Strip(PxViewRef inView, float inFrom, float inTo)
    {
        const DwPoint topLeft = PointIn(inView, inFrom, 0);
        PxRect bounds {};
        PxViewGetBounds(inView, &bounds);
        return { SInt16(topLeft.y), SInt16(topLeft.x), SInt16(topLeft.y + bounds.size.height),
            SInt16(topLeft.x + inTo - inFrom) };
    }

    /// The pixels of text, a caret or a highlight: darker than the field's white.
    static long CountInked(const Rect& inArea)
    {
        constexpr UInt32 kWhite = 0xFFFFFFFF;
        const std::vector<UInt32> pixels = Desk::Pixels(inArea);
        return std::ranges::count_if(pixels, [](UInt32 inPixel) { return inPixel != kWhite; });
    }

    /// The first columns from the outside, at a view's middle height, where a frame darker than the page is drawn.
    static std::pair<int, int> FrameColumns(PxViewRef inView)
    {
        constexpr int kReach = 12;
        constexpr UInt32 kPageGreen = 230;
        PxRect bounds {};
        PxViewGetBounds(inView, &bounds);
        const DwPoint left = PointIn(inView, -kReach, bounds.size.height / 2);
        const Rect row { SInt16(left.y), SInt16(left.x), SInt16(left.y + 1),
            SInt16(left.x + bounds.size.width + 2 * kReach) };
        const std::vector<UInt32> pixels = Desk::Pixels(row);
        const auto isFrame = [](UInt32 inPixel) { return ((inPixel >> 8) & 0xFF) < kPageGreen; };
        const auto first = std::ranges::find_if(pixels, isFrame) - pixels.begin();
        const auto last = std::ranges::find_if(pixels.rbegin(), pixels.rend(), isFrame) - pixels.rbegin();
        return { row.left + int(first), row.right - 1 - int(last) };
    }

    float PaneWidth() const
    {
        PxRect frame {};
        PxViewGetFrame(fGallery.View(kScrollView), &frame);
        return frame.size.width;
    }
};

TEST_F(TextPageTest, TheSegmentsAlignTheParagraphAndSetItsFace)
{
    // The segments are as wide as their labels: "Right" and "Bold" lie this far in.
    constexpr float kRightAcross = 185, kBoldAcross = 38, kFirstRowDown = 11, kSecondRowDown = 41;
    fDesk.Click(PointIn(fGallery.View(kSegmentedView), kRightAcross, kFirstRowDown)).Wait(0.2).Run();
    EXPECT_EQ(GetControl32BitValue(fGallery.View(kSegmentedView)), 3);
    EXPECT_EQ(ParagraphStyle().just, teFlushRight);
    EXPECT_EQ(ParagraphStyle().style, kFacePlain);

    const DwPoint bold = PointIn(fGallery.View(kSegmentedView), kBoldAcross, kSecondRowDown);
    fDesk.Click(bold).Wait(0.2).Run();
    EXPECT_EQ(ParagraphStyle().style, kFaceBold);
    EXPECT_EQ(ParagraphStyle().just, teFlushRight) << "the alignment stays";
    fDesk.Click(bold).Wait(0.2).Run();
    EXPECT_EQ(ParagraphStyle().style, kFacePlain);
}

TEST_F(TextPageTest, DraggingTheDividerWidensOnePaneAndNarrowsTheOther)
{
    constexpr float kMove = 60, kDown = 100;
    const float before = PaneWidth();
    const DwPoint divider = PointIn(fGallery.View(kSplitView), before + 2, kDown);
    fDesk.Drag(divider, DwPoint { divider.x - kMove, divider.y }).Wait(0.2).Run();
    EXPECT_EQ(PaneWidth(), before - kMove);
}

// Where the words of the plain field "Type here" lie, in points from its left edge.
constexpr float kInHere = 40, kPastTheText = 70, kFarRight = 150;

TEST_F(TextPageTest, TheSearchFieldAndTheComboBoxShareTheFieldsEdges)
{
    const std::pair<int, int> fields = FrameColumns(Plain());
    EXPECT_GT(fields.second - fields.first, 100);
    EXPECT_EQ(FrameColumns(fGallery.View(kSearchFieldView)), fields);
    EXPECT_EQ(FrameColumns(fGallery.View(kComboBoxView)), fields);
}

TEST_F(TextPageTest, TypedKeysAppearInTheFieldAndOnTheScreen)
{
    const Rect beyond = Strip(Plain(), kPastTheText, kFarRight);
    fDesk.Click(Within(Plain(), 0.9f)).Wait(0.2).Run();
    EXPECT_EQ(CountInked(beyond), 0) << "nothing is drawn past the text and the caret";

    fDesk.Type(" more, typed").Wait(0.2).Run();
    EXPECT_EQ(TextOf(Plain()), "Type here more, typed");
    EXPECT_EQ(SelectionOf(Plain()).selStart, 21) << "the caret follows what was typed";
    EXPECT_GT(CountInked(beyond), 40) << "the new letters are on the screen";
}

// The letter names the key as it is on the keyboard: Control, which the toolbox takes as its command key, and the
// Edit menu's Undo and Redo reach the text that has the focus.
TEST_F(TextPageTest, TheLettersKeyUndoesWhatWasTypedInIt)
{
    const PxViewRef letter = fGallery.View(kTextView);
    const std::string text = TextOf(letter);
    EXPECT_NE(text.find("Control-Z undoes what was typed"), std::string::npos) << text;
    EXPECT_EQ(text.find("Command"), std::string::npos) << text;

    fDesk.Click(Within(letter, 0.5f)).Wait(0.2).Type("xyz").Wait(0.2).Run();
    ASSERT_NE(TextOf(letter), text);
    const std::string typed = TextOf(letter);
    fDesk.Key(kVirtualKeyZ, kDwSFlagCommand).Wait(0.2).Run();
    EXPECT_EQ(TextOf(letter), text);
    fDesk.Key(kVirtualKeyZ, DwSEventFlags(kDwSFlagCommand | kDwSFlagShift)).Wait(0.2).Run();
    EXPECT_EQ(TextOf(letter), typed) << "Shift-Control-Z redoes it";
}

TEST_F(TextPageTest, ADoubleClickChoosesTheWordUnderIt)
{
    const Rect word = Strip(Plain(), kInHere - 8, kInHere + 8);
    fDesk.Click(Within(Plain(), 0.9f)).Wait(0.2).Run();
    const long unchosen = CountInked(word);
    fDesk.DoubleClick(PointIn(Plain(), kInHere, 8)).Wait(0.2).Run();
    const ControlEditTextSelectionRec chosen = SelectionOf(Plain());
    EXPECT_EQ(chosen.selStart, 5);
    EXPECT_EQ(chosen.selEnd, 9) << "\"here\", without the space before it";
    EXPECT_GT(CountInked(word), 2 * unchosen) << "the word is highlighted";
}

TEST_F(TextPageTest, AFieldWhoseWindowGoesDrawsItsSelectionNowhereElse)
{
    const PxViewRef search = fGallery.View(kSearchFieldView);
    fDesk.Click(Within(search)).Wait(0.2).Type("words").Wait(0.2).Run();
    const ControlEditTextSelectionRec all { 0, 5 };
    ASSERT_EQ(SetControlData(search, kControlNoPart, kControlEditTextSelectionTag, sizeof(all), &all), noErr);
    // The palette floats beside the window, and its port is the current one, as another window's drawing left it.
    fDesk.Click(Within(fGallery.View(kPaletteButtonView), 0.15f)).Wait(0.2).Run();
    const WindowRef palette = FrontOf(kFloatingWindowClass);
    ASSERT_NE(palette, nullptr);
    const Rect corner = ContentBounds(palette);
    const Rect area { corner.top, corner.left, SInt16(corner.top + 20), SInt16(corner.left + 40) };
    const auto before = Desk::Pixels(area);
    SetPortWindowPort(palette);
    HideWindow(fGallery.MainWindow());
    fDesk.Wait(0.2).Run();
    EXPECT_TRUE(Desk::Pixels(area) == before) << "the field's inactive selection was drawn in the palette";
}

TEST_F(TextPageTest, AWordCopiedFromOneFieldIsPastedIntoAnother)
{
    const PxViewRef search = fGallery.View(kSearchFieldView);
    fDesk.DoubleClick(PointIn(Plain(), kInHere, 8)).Wait(0.2).Key(kVirtualKeyC, kDwSFlagCommand).Wait(0.2);
    fDesk.Click(Within(search)).Wait(0.2).Key(kVirtualKeyV, kDwSFlagCommand).Wait(0.2).Run();
    EXPECT_EQ(TextOf(search), "here");
    EXPECT_EQ(TextOf(Plain()), "Type here") << "copying takes nothing away";

    fDesk.Key(kVirtualKeyV, kDwSFlagCommand).Wait(0.2).Run();
    EXPECT_EQ(TextOf(search), "herehere") << "the clipboard keeps the word";
}

TEST_F(TextPageTest, TheSearchMenuMarksTheScopeLastChosen)
{
    const PxViewRef search = fGallery.View(kSearchFieldView);
    MenuRef menu = nullptr;
    ASSERT_EQ(PxSearchFieldGetSearchMenu(search, &menu), noErr);
    const auto marks = [menu] {
        std::vector<bool> marked;
        for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
            CharParameter mark = 0;
            GetItemMark(menu, item, &mark);
            marked.push_back(mark != 0);
        }
        return marked;
    };
    EXPECT_EQ(marks(), (std::vector<bool> { true, false })) << "all fields, to begin with";

    const DwPoint magnifier = PointIn(search, 8, 11);
    const DwPoint namesOnly = ItemSpot(menu, 2, { magnifier });
    fDesk.Press(magnifier).Wait(0.5).MoveTo(namesOnly).Wait(0.5).Release().Wait(0.5).Run();
    EXPECT_EQ(marks(), (std::vector<bool> { false, true }));
}

class TextWindowsTest : public GalleryTest {
protected:
    TextWindowsTest() { fDesk.Key(kVirtualKeyE, kDwSFlagCommand).Wait(0.5).Run(); }

    const TextWindow& Draft() const { return fGallery.TextWindowAt(0); }
    const TextWindow& Notes() const { return fGallery.TextWindowAt(1); }

    static std::u16string TextOf(const TextWindow& inWindow)
    {
        Handle data = nullptr;
        if (RUVGetData(inWindow.text, 0, kRUVEndOffset, &data) != noErr)
            return {};
        std::u16string text(reinterpret_cast<const char16_t*>(*data), size_t(GetHandleSize(data)) / sizeof(char16_t));
        DisposeHandle(data);
        return text;
    }

    /// The global point inside the character at an offset; the object gives the top of its line.
    static Point PointOf(const TextWindow& inWindow, RUVOffset inOffset)
    {
        constexpr Point kIntoCharacter { 6, 2 };
        Point local {};
        RUVOffsetToPoint(inWindow.text, inOffset, &local);
        const Rect content = ContentBounds(inWindow.window);
        return { SInt16(content.top + local.v + kIntoCharacter.v), SInt16(content.left + local.h + kIntoCharacter.h) };
    }
};

TEST_F(TextWindowsTest, AWordDraggedIntoTheOtherWindowIsCopied)
{
    ASSERT_NE(Draft().text, nullptr);
    ASSERT_NE(Notes().text, nullptr);
    EXPECT_EQ(FrontWindow(), Draft().window);
    const std::u16string draft = TextOf(Draft()), notes = TextOf(Notes());
    // "Choose a word": the word is the characters from 9 to 13.
    constexpr RUVOffset kWordStart = 9, kWordEnd = 13, kInWord = 10;
    // A press soon after a double click on the same spot would be a third click, which chooses the paragraph.
    constexpr double kPastTheDoubleClick = 1;
    fDesk.DoubleClick(PointOf(Draft(), kInWord)).Wait(kPastTheDoubleClick).Run();
    RUVOffset start = 0, end = 0;
    RUVGetSelection(Draft().text, &start, &end);
    ASSERT_EQ(std::pair(start, end), std::pair(kWordStart, kWordEnd));

    const Point target = PointOf(Notes(), 0);
    const Rect firstLine { target.v, SInt16(target.h - 2), SInt16(target.v + 8), SInt16(target.h + 60) };
    const std::vector<UInt32> before = Desk::Pixels(firstLine);
    fDesk.Drag(PointOf(Draft(), kInWord), target).Wait(0.2).Run();
    EXPECT_EQ(TextOf(Notes()), u"word" + notes);
    EXPECT_EQ(TextOf(Draft()), draft) << "a drag between windows copies";
    EXPECT_NE(Desk::Pixels(firstLine), before) << "the copy is drawn";
}

}
