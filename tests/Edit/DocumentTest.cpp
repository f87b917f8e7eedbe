// The editor's documents on the in-memory screen: finding round the end, replacing everywhere as one change, Plain
// Text over mixed styles, the question a changed window asks before it closes, text dragged within a window and
// from one to another, the Window menu that brings a document to the front, the caret, the keys to a line's ends,
// and the paper chosen in Page Setup.

#include "CommonPanels/FontPanel.h"
#include "EditorFixture.h"
#include "Printing/PageSetupDialog.h"
#include "Support/Blinking.h"
#include "Support/WindowResizing.h"

#include <Platform/DwSInjection.h>
#include <Platform/VirtualKeys.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

namespace {

/// More rows than any list has.
constexpr int kSizeListScrollAll = 1000;
/// A size at which a face's ink may rise above its line, and how far right of the text's end its ink may reach.
constexpr int kInkingSize = 24;
constexpr SInt16 kPastTheInk = 4;

class DocumentTest : public EditorFixture {
protected:
    /// The global point in the middle of the character at an offset of a document's text.
    static Point PointOf(const Document* inDocument, RUVOffset inOffset)
    {
        Point local {};
        RUVOffsetToPoint(inDocument->Object(), inOffset, &local);
        Rect content {};
        GetWindowBounds(inDocument->Window(), kWindowContentRgn, &content);
        return { SInt16(content.top + local.v + kIntoCharacter.v), SInt16(content.left + local.h + kIntoCharacter.h) };
    }

    /// The font panel's list of the ID, as it stands in the panel.
    static ListHandle PanelList(const ControlID& inID)
    {
        ControlRef box = nullptr;
        GetControlByID(GetFrontWindowOfClass(kFloatingWindowClass, true), &inID, &box);
        ListHandle list = nullptr;
        GetControlData(box, kControlNoPart, kControlListBoxListHandleTag, sizeof(list), &list, nullptr);
        return list;
    }

    static std::string CellText(ListHandle inList, Cell inCell)
    {
        char name[64] {};
        SInt16 length = sizeof(name) - 1;
        LGetCell(name, &length, inCell, inList);
        return { name, size_t(length) };
    }

    /// The row of the list that shows the text: -1 when none does.
    static SInt16 RowNamed(ListHandle inList, const std::string& inText)
    {
        for (SInt16 row = 0; row < (**inList).dataBounds.bottom; ++row)
            if (CellText(inList, Cell { row, 0 }) == inText)
                return row;
        return -1;
    }

    /// Clicks the row of the font panel's list, scrolled into view.
    void ClickPanelRow(ListHandle inList, SInt16 inRow)
    {
        const WindowRef panel = GetFrontWindowOfClass(kFloatingWindowClass, true);
        LScroll(0, -SInt16(kSizeListScrollAll), inList);
        LScroll(0, inRow, inList);
        Rect cell {}, content {};
        LRect(&cell, Cell { inRow, 0 }, inList);
        GetWindowBounds(panel, kWindowContentRgn, &content);
        fDesk.Click(Point { SInt16(content.top + cell.top + 4), SInt16(content.left + cell.left + 4) }).Run();
    }

    /// How far the text reaches on its line: the left of the offset's character.
    SInt16 ReachOf(RUVOffset inOffset) const
    {
        Point point {};
        RUVOffsetToPoint(Object(), inOffset, &point);
        return point.h;
    }

    /// A pop-up button of the dialog that the last step found in front.
    ControlRef DialogPopup(const ControlID& inID) const
    {
        ControlRef popup = nullptr;
        GetControlByID(fDialog, &inID, &popup);
        return popup;
    }

    /// Notes the window in front as the dialog, before a menu of its opens in front of it.
    void FindTheDialog()
    {
        fDesk.Then([this] { fDialog = FrontWindow(); });
    }

    /// Presses the mouse on the point that the function finds when the step is played.
    void PressWhere(std::function<Point()> inWhere)
    {
        fDesk.Then([inWhere] {
            const Point where = inWhere();
            DwSInjectMouseMove({ float(where.h), float(where.v) });
            DwSInjectMouseButton(Desk::kLeft, true, 1);
        });
    }

    /// Chooses an item of a pop-up button of the dialog in front as the user does: a click opens its menu, and a
    /// click on the item chooses it.
    void ChooseFromPopup(const ControlID& inID, MenuItemIndex inItem)
    {
        PressWhere([this, inID] {
            Rect bounds {};
            GetControlBounds(DialogPopup(inID), &bounds);
            Point middle { SInt16((bounds.top + bounds.bottom) / 2), SInt16((bounds.left + bounds.right) / 2) };
            GrafPtr saved = nullptr;
            GetPort(&saved);
            SetPortWindowPort(fDialog);
            LocalToGlobal(&middle);
            SetPort(saved);
            return middle;
        });
        fDesk.Release().Wait(kDialogTime);
        PressWhere([this, inID, inItem] {
            Rect item {};
            GetMenuItemBounds(GetControlPopupMenuHandle(DialogPopup(inID)), inItem, &item);
            return Point { SInt16((item.top + item.bottom) / 2), SInt16((item.left + item.right) / 2) };
        });
        fDesk.Release().Wait(kDialogTime);
    }

    /// The size of the pages of a PDF file, in points, as its first page's media box gives it.
    static std::pair<int, int> PageSizeOf(const std::string& inPath)
    {
        std::ifstream file(inPath, std::ios::binary);
        const std::string pdf { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
        std::smatch box;
        if (!std::regex_search(pdf, box, std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])")))
            return {};
        return { int(std::lround(std::stod(box[1]))), int(std::lround(std::stod(box[2]))) };
    }

    /// From the point of a character's offset, at the top of its line, down and across into the character.
    static constexpr Point kIntoCharacter { 6, 2 };
    /// How long the user takes to see a dialog, and to see it go.
    static constexpr double kDialogTime = 0.5;
    /// How far right of the first window the second one stands, and how far down.
    static constexpr SInt16 kBesideFirst = 340, kBelowFirst = 40;

    WindowRef fDialog = nullptr;
};

TEST_F(DocumentTest, FindGoesRoundTheEndsAndReplaceAllIsOneChange)
{
    Set(u"Cat, cat and concatenate");
    // The panel lasts as long as the editor and keeps what was typed into it: its replacement is emptied first.
    Shortcut(kVirtualKeyF);
    ASSERT_NE(FrontWindow(), fDocument->Window()) << "no Find panel";
    fDesk.Key(kVirtualKeyTab).Key(kVirtualKeyDelete).Run();
    SelectWindow(fDocument->Window());
    fDesk.Run();
    RUVSetSelection(Object(), 5, 8);
    ASSERT_TRUE(DoFindCommand(kUseSelectionForFindCommand, fDocument));
    // Case is ignored at first; from the end of the text the search goes round to the start.
    RUVSetSelection(Object(), kRUVEndOffset, kRUVEndOffset);
    DoFindCommand(kFindNextCommand, fDocument);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset(0), RUVOffset(3)));
    DoFindCommand(kFindNextCommand, fDocument);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset(5), RUVOffset(8)));
    DoFindCommand(kFindPreviousCommand, fDocument);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset(0), RUVOffset(3)));
    DoFindCommand(kFindPreviousCommand, fDocument);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset(16), RUVOffset(19)));

    // The replacement is empty: every place goes, and one undo brings them all back.
    DoFindCommand(kReplaceAllCommand, fDocument);
    EXPECT_EQ(TextOf(), u",  and conenate");
    RUVUndo(Object());
    EXPECT_EQ(TextOf(), u"Cat, cat and concatenate");
}

TEST_F(DocumentTest, FindAgainWithThePanelOpenTakesTheTypedTextInPlaceOfWhatWasSoughtBefore)
{
    Set(u"cat and dog");
    Shortcut(kVirtualKeyF);
    ASSERT_NE(FrontWindow(), fDocument->Window()) << "no Find panel";
    fDesk.Type("cat").Run();
    for (const char* sought : { "dog", "and" }) {
        SCOPED_TRACE(sought);
        SelectWindow(fDocument->Window());
        fDesk.Run();
        RUVSetSelection(Object(), 0, 0);
        Shortcut(kVirtualKeyF);
        fDesk.Type(sought).Run();
        DoFindCommand(kFindNextCommand, fDocument);
        const auto at = RUVOffset(TextOf().find(std::u16string(sought, sought + 3)));
        EXPECT_EQ(Selection(), std::make_pair(at, RUVOffset(at + 3)));
        EXPECT_EQ(TextOf(), u"cat and dog") << "the keys reached the document";
    }
}

TEST_F(DocumentTest, FindWithThePanelInFrontOrLeftInItsReplaceFieldTypesIntoItsFindField)
{
    Set(u"cat and dog");
    Shortcut(kVirtualKeyF);
    ASSERT_NE(FrontWindow(), fDocument->Window()) << "no Find panel";
    fDesk.Type("cat").Run();
    Shortcut(kVirtualKeyF);
    fDesk.Type("and").Run();
    DoFindCommand(kFindNextCommand, fDocument);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset(4), RUVOffset(7))) << "the panel in front";
    fDesk.Key(kVirtualKeyTab).Type("x").Run();
    SelectWindow(fDocument->Window());
    fDesk.Run();
    RUVSetSelection(Object(), 0, 0);
    Shortcut(kVirtualKeyF);
    fDesk.Type("dog").Run();
    DoFindCommand(kFindNextCommand, fDocument);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset(8), RUVOffset(11))) << "left in the replace field";
    EXPECT_EQ(TextOf(), u"cat and dog");
}

TEST_F(DocumentTest, FindTakesALetterWithAnAccentAndTheLetterFollowedByTheCombiningAccentAsTheSame)
{
    // "café" with a composed é, with an e and a combining acute, and with a plain e, which is another word.
    Set(u"caf\u00E9, cafe\u0301, cafe");
    const std::pair<RUVOffset, RUVOffset> composed { 0, 4 }, combined { 6, 11 };
    for (const auto& sought : { composed, combined }) {
        SCOPED_TRACE(sought.first);
        RUVSetSelection(Object(), sought.first, sought.second);
        ASSERT_TRUE(DoFindCommand(kUseSelectionForFindCommand, fDocument));
        RUVSetSelection(Object(), 0, 0);
        DoFindCommand(kFindNextCommand, fDocument);
        EXPECT_EQ(Selection(), composed);
        DoFindCommand(kFindNextCommand, fDocument);
        EXPECT_EQ(Selection(), combined);
        DoFindCommand(kFindNextCommand, fDocument);
        EXPECT_EQ(Selection(), composed) << "a plain e was found";
    }
}

/// What the Find panel says, on its line of reports.
std::string FindReport(WindowRef inPanel)
{
    ControlRef report = nullptr;
    KyStringRef words = nullptr;
    if (GetControlByID(inPanel, &kFindReportID, &report) != noErr
        || GetControlData(report, kControlNoPart, kControlStaticTextKyStringTag, sizeof(words), &words, nullptr)
            != noErr)
        return "<no report>";
    std::string text = Utf8(words);
    KyRelease(words);
    return text;
}

TEST_F(DocumentTest, ReplaceAllInTheFindPanelSaysHowManyPlacesItReplaced)
{
    Set(u"cat, Cat and concatenate");
    Shortcut(kVirtualKeyF);
    const WindowRef panel = FrontWindow();
    ASSERT_NE(panel, fDocument->Window()) << "no Find panel";
    fDesk.Type("cat").Key(kVirtualKeyTab).Type("dog").Run();
    const struct {
        UInt32 command;
        const char* report;
        std::u16string_view text;
    } steps[] = {
        { kReplaceAllCommand, "3 places replaced.", u"dog, dog and condogenate" },
        { kReplaceAllCommand, "Not found.", u"dog, dog and condogenate" },
        { kFindPreviousCommand, "", u"dog, dog and condogenate" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.report);
        fDesk.Then([&] { Command(step.command); }).Run();
        EXPECT_EQ(FindReport(panel), step.report);
        EXPECT_EQ(TextOf(), step.text);
    }
    Set(u"one cat");
    fDesk.Then([] { Command(kReplaceAllCommand); }).Run();
    EXPECT_EQ(FindReport(panel), "1 place replaced.");
}

TEST_F(DocumentTest, ReplacingAndUndoingBackToTheSavedTextLeavesTheWindowUnchangedAndRedoMarksItAgain)
{
    const std::u16string saved = u"cat, Cat and concatenate";
    Set(saved);
    ASSERT_FALSE(fDocument->SaveTo(TestFolder() + "/cats.txt").Failed());
    Shortcut(kVirtualKeyF);
    ASSERT_NE(FrontWindow(), fDocument->Window()) << "no Find panel";
    fDesk.Type("cat").Key(kVirtualKeyTab).Type("dog").Run();
    SelectWindow(fDocument->Window());
    fDesk.Run();
    for (const UInt32 replace : { kReplaceCommand, kReplaceAllCommand }) {
        SCOPED_TRACE(replace == kReplaceCommand ? "Replace" : "Replace All");
        RUVSetSelection(Object(), 0, 3);
        fDesk.Then([&] { Command(replace); }).Run();
        ASSERT_NE(TextOf(), saved);
        EXPECT_TRUE(IsWindowModified(fDocument->Window()));
        fDesk.Then([] { Command(kUndoCommand); }).Run();
        EXPECT_EQ(TextOf(), saved);
        EXPECT_FALSE(fDocument->HasChanges());
        EXPECT_FALSE(IsWindowModified(fDocument->Window()));
        // Redo makes the change again, and undoing it once more goes back to the saved text.
        fDesk.Then([] { Command(kRedoCommand); }).Run();
        EXPECT_NE(TextOf(), saved);
        EXPECT_TRUE(fDocument->HasChanges());
        EXPECT_TRUE(IsWindowModified(fDocument->Window()));
        fDesk.Then([] { Command(kUndoCommand); }).Run();
        EXPECT_FALSE(IsWindowModified(fDocument->Window()));
    }
}

/// The view of the title, among the view and those inside it; null when none has it.
PxViewRef ViewTitled(PxViewRef inView, std::string_view inTitle)
{
    KyStringRef title = nullptr;
    if (CopyControlTitleAsKyString(inView, &title) == noErr && title != nullptr) {
        const bool same = Utf8(title) == inTitle;
        KyRelease(title);
        if (same)
            return inView;
    }
    for (PxViewRef view = PxViewGetFirstSubview(inView); view != nullptr; view = PxViewGetNextView(view))
        if (const PxViewRef found = ViewTitled(view, inTitle); found != nullptr)
            return found;
    return nullptr;
}

/// The middle of the window's button of the title, on the screen.
Point ButtonSpot(WindowRef inWindow, std::string_view inTitle)
{
    const PxViewRef button = ViewTitled(PxViewGetRoot(inWindow), inTitle);
    if (button == nullptr) {
        ADD_FAILURE() << "no button " << inTitle;
        return {};
    }
    PxRect bounds {};
    PxViewGetBounds(button, &bounds);
    PxPoint middle { bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2 };
    PxPointConvert(&middle, kPxSpaceView, button, kPxSpacePixel, nullptr);
    return { SInt16(middle.y), SInt16(middle.x) };
}

TEST_F(DocumentTest, TheFirstClickOnAnInactiveFindPanelPressesItsButton)
{
    Set(u"cat and cat");
    Shortcut(kVirtualKeyF);
    const WindowRef panel = FrontWindow();
    ASSERT_NE(panel, fDocument->Window()) << "no Find panel";
    fDesk.Type("cat").Key(kVirtualKeyTab).Type("dog").Run();
    SelectWindow(fDocument->Window());
    fDesk.Run();
    ASSERT_EQ(ActiveNonFloatingWindow(), fDocument->Window());

    fDesk.Click(ButtonSpot(panel, "Replace All")).Run();
    EXPECT_EQ(ActiveNonFloatingWindow(), panel);
    EXPECT_EQ(TextOf(), u"dog and dog");
    EXPECT_EQ(FindReport(panel), "2 places replaced.");
}

/// Whether two rectangles share any point.
bool Overlap(const Rect& inOne, const Rect& inOther)
{
    return inOne.left < inOther.right && inOther.left < inOne.right && inOne.top < inOther.bottom
        && inOther.top < inOne.bottom;
}

TEST_F(DocumentTest, EveryReportOfTheFindPanelFitsWholeOnItsLineInThePanel)
{
    // A count of five digits, as a long file gives.
    constexpr int kPlaces = 62656;
    std::u16string text;
    for (int place = 0; place < kPlaces; ++place)
        text += u"cat ";
    Set(text);
    Shortcut(kVirtualKeyF);
    const WindowRef panel = FrontWindow();
    ASSERT_NE(panel, fDocument->Window()) << "no Find panel";
    fDesk.Type("cat").Key(kVirtualKeyTab).Type("dog").Run();
    ControlRef report = nullptr;
    ASSERT_EQ(GetControlByID(panel, &kFindReportID, &report), noErr);
    Rect content {};
    GetWindowBounds(panel, kWindowContentRgn, &content);
    for (const char* expected : { "62656 places replaced.", "Not found." }) {
        SCOPED_TRACE(expected);
        fDesk.Then([] { Command(kReplaceAllCommand); }).Run();
        ASSERT_EQ(FindReport(panel), expected);
        Rect line {};
        GetControlBounds(report, &line);
        Point measured {};
        ASSERT_EQ(GetThemeTextDimensions(
                      Text(expected).Get(), kThemeSystemFont, kThemeStateActive, false, &measured, nullptr),
            noErr);
        EXPECT_GE(line.right - line.left, measured.h) << "the report is cut short";
        EXPECT_GE(line.left, 0);
        EXPECT_LE(line.right, content.right - content.left) << "the report runs out of the panel";
        for (PxViewRef other = PxViewGetFirstSubview(PxViewGetSuperview(report)); other != nullptr;
             other = PxViewGetNextView(other)) {
            Rect bounds {};
            GetControlBounds(other, &bounds);
            EXPECT_TRUE(other == report || !Overlap(line, bounds)) << "the report lies over another view";
        }
    }
}

TEST_F(DocumentTest, ControlHomeAndEndAndTheCommandArrowsGoToTheStartAndTheEndAndShowThem)
{
    // More lines than the window shows, the last one empty.
    std::u16string text;
    constexpr int kLines = 100;
    for (int line = 0; line < kLines; ++line)
        text += u"a line of the text\r";
    Set(text);
    const RUVOffset length = RUVOffset(text.size());
    const RUVOffset middle = length / 2;
    Rect view {};
    RUVGetViewRect(Object(), &view);
    const auto top = [&](RUVOffset inOffset) {
        Point where {};
        RUVOffsetToPoint(Object(), inOffset, &where);
        return where.v;
    };
    const SInt16 lineHeight = SInt16(top(length / kLines) - top(0));
    // The whole line of the offset is in sight.
    const auto shows = [&](RUVOffset inOffset) {
        return top(inOffset) >= view.top && top(inOffset) + lineHeight <= view.bottom;
    };
    const struct {
        UInt16 key;
        bool shift;
        RUVOffset start, end, shown;
    } cases[] = {
        { kVirtualKeyEnd, false, length, length, length },
        { kVirtualKeyHome, false, 0, 0, 0 },
        { kVirtualKeyEnd, true, middle, length, length },
        { kVirtualKeyHome, true, 0, middle, 0 },
        { kVirtualKeyDownArrow, false, length, length, length },
        { kVirtualKeyUpArrow, false, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.shift ? " with shift" : ""));
        RUVSetSelection(Object(), middle, middle);
        RUVShowSelection(Object(), false);
        fDesk.Key(c.key, DwSEventFlags(kDwSFlagCommand | (c.shift ? DwSEventFlags(kDwSFlagShift) : 0))).Run();
        EXPECT_EQ(Selection(), std::make_pair(c.start, c.end));
        EXPECT_TRUE(shows(c.shown));
    }
}

TEST_F(DocumentTest, HomeAndEndGoToTheStartAndTheEndOfTheLineAndWithShiftSelectToThem)
{
    // The second line runs from 11 to 27, where its line end stands, in whichever direction it runs: a line of Hebrew
    // runs right to left by its letters, and every line of a text set to run right to left does.
    constexpr RUVOffset kInSecond = 15, kSecondStart = 11, kSecondEnd = 27;
    const std::u16string kLatin = u"second line here";
    const std::u16string kHebrew = u"\u05E9\u05D5\u05E8\u05D4 \u05E9\u05E0\u05D9\u05D4 \u05DB\u05D0\u05DF \u05E9\u05DD";
    const struct {
        const char* line;
        const std::u16string& second;
        SInt32 direction;
    } lines[] = {
        { "Latin", kLatin, kRUVLeftToRight },
        { "Hebrew", kHebrew, kRUVLeftToRight },
        { "Hebrew in a right-to-left text", kHebrew, kRUVRightToLeft },
        { "Latin in a right-to-left text", kLatin, kRUVRightToLeft },
    };
    const struct {
        UInt16 key;
        bool shift;
        RUVOffset start, end;
    } cases[] = {
        { kVirtualKeyHome, false, kSecondStart, kSecondStart },
        { kVirtualKeyEnd, false, kSecondEnd, kSecondEnd },
        { kVirtualKeyHome, true, kSecondStart, kInSecond },
        { kVirtualKeyEnd, true, kInSecond, kSecondEnd },
    };
    for (const auto& line : lines) {
        ASSERT_EQ(RUVOffset(line.second.size()), kSecondEnd - kSecondStart);
        const RUVControlTag tag = kRUVLineDirectionTag;
        RUVControlData direction {};
        direction.sValue = line.direction;
        ASSERT_EQ(RUVSetRUVObjectControls(Object(), false, 1, &tag, &direction), noErr);
        Set(u"first line\r" + line.second + u"\rthird");
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << line.line << ": key " << c.key << (c.shift ? " with shift" : ""));
            RUVSetSelection(Object(), kInSecond, kInSecond);
            fDesk.Key(c.key, c.shift ? DwSEventFlags(kDwSFlagShift) : 0).Run();
            EXPECT_EQ(Selection(), std::make_pair(c.start, c.end));
        }
    }
}

TEST_F(DocumentTest, ShiftAndAKeyExtendTheSelectionThatTheProgramMadeLast)
{
    // The first line runs from 0 to 10, where its line end stands.
    Set(u"first line\rsecond line here\rthird");
    constexpr RUVOffset kFirstEnd = 10, kInSecond = 15;
    // A click leaves its anchor in the second line; Ctrl-Home puts the caret at the start without a click.
    fDesk.Click(PointOf(fDocument, kInSecond)).Key(kVirtualKeyHome, kDwSFlagCommand).Run();
    ASSERT_EQ(Selection(), std::make_pair(RUVOffset(0), RUVOffset(0)));
    fDesk.Key(kVirtualKeyEnd, kDwSFlagShift).Run();
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset(0), kFirstEnd));
}

TEST_F(DocumentTest, AfterTheGrowBoxOrTheZoomBoxTheTextFillsTheWindowAndShowsWhatIsTyped)
{
    const WindowRef window = fDocument->Window();
    for (const WindowResizing& step : GrowThenZoom()) {
        SCOPED_TRACE(step.how);
        Rect before {};
        GetWindowPortBounds(window, &before);
        step.resize(fDesk, window);
        Rect port {}, frame {};
        GetWindowPortBounds(window, &port);
        ASSERT_FALSE(EqualRect(&port, &before)) << "the window kept its size";
        RUVGetViewRect(Object(), &frame);
        EXPECT_TRUE(EqualRect(&frame, &port));

        // The first line, across the whole width, shows what is typed there.
        Set(u"");
        fDesk.Run();
        const Point first = PointOf(fDocument, 0);
        constexpr SInt16 kLineHeight = 16;
        Rect content {};
        GetWindowBounds(window, kWindowContentRgn, &content);
        const Rect line { SInt16(first.v - kIntoCharacter.v), content.left,
            SInt16(first.v - kIntoCharacter.v + kLineHeight), content.right };
        const std::vector<UInt32> empty = Desk::Pixels(line);
        fDesk.Type("WWWW").Run();
        EXPECT_TRUE(Desk::Pixels(line) != empty) << "the typed text is not drawn";
        EXPECT_EQ(TextOf(), u"WWWW");
    }
}

TEST_F(DocumentTest, TheCaretBlinksAfterWhatIsTypedInANewDocument)
{
    fDesk.Type("abc").Run();
    const Point third = PointOf(fDocument, 3);
    constexpr SInt16 kLineHeight = 16, kCaretReach = 3;
    const SInt16 top = SInt16(third.v - kIntoCharacter.v), caret = SInt16(third.h - kIntoCharacter.h);
    const Rect around { top, SInt16(caret - kCaretReach), SInt16(top + kLineHeight), SInt16(caret + kCaretReach) };
    EXPECT_EQ(PicturesWhileTheCaretBlinks(fDesk, around).size(), 2u) << "the caret does not blink there";
}

TEST_F(DocumentTest, PageSetupShowsItsDialogAndAfterItOrPrintingTheDocumentTakesTyping)
{
    // The text object reports a page setup that the user cancels.
    AlsoExpect({ "ruvPageSetup_pageSetup" });
    setenv("PLEXA_PRINT_FILE", (TestFolder() + "/typed.pdf").c_str(), 1);
    // The dialog is answered with OK, then with Cancel.
    for (const UInt16 answer : { kVirtualKeyReturn, kVirtualKeyEscape }) {
        SCOPED_TRACE(answer);
        Set(u"");
        bool shown = false;
        fDesk.Key(kVirtualKeyP, DwSEventFlags(kDwSFlagCommand | kDwSFlagShift))
            .Wait(kDialogTime)
            .Then([&] {
                ControlRef paper = nullptr;
                shown = GetControlByID(FrontWindow(), &kPaperPopupID, &paper) == noErr;
            })
            .Key(answer)
            .Wait(kDialogTime)
            .Type("a")
            .Run();
        EXPECT_TRUE(shown) << "no dialog";
        // The sheet that says where the document was printed goes with Return.
        std::filesystem::remove(TestFolder() + "/typed.pdf");
        fDesk.Key(kVirtualKeyP, kDwSFlagCommand)
            .Wait(kDialogTime)
            .Key(kVirtualKeyReturn)
            .Wait(kDialogTime)
            .Type("b")
            .Run();
        EXPECT_EQ(TextOf(), u"ab");
    }
    unsetenv("PLEXA_PRINT_FILE");
}

TEST_F(DocumentTest, ThePaperAndTheOrientationChosenInPageSetupStayAndArePrinted)
{
    const std::string printed = TestFolder() + "/paper.pdf";
    setenv("PLEXA_PRINT_FILE", printed.c_str(), 1);
    Set(u"a page");
    constexpr MenuItemIndex kLetter = 1, kA4 = 3, kPortrait = 1, kLandscape = 2;
    const struct {
        MenuItemIndex paper, orientation;
        std::pair<int, int> size;
    } cases[] = { { kA4, kLandscape, { 842, 595 } }, { kA4, kPortrait, { 595, 842 } },
        { kLetter, kPortrait, { 612, 792 } } };
    std::pair<SInt32, SInt32> before { kLetter, kPortrait };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << ", orientation " << c.orientation);
        SInt32 paper = 0, orientation = 0, shownPaper = 0, shownOrientation = 0;
        fDesk.Key(kVirtualKeyP, DwSEventFlags(kDwSFlagCommand | kDwSFlagShift)).Wait(kDialogTime);
        FindTheDialog();
        fDesk.Then([&] {
            shownPaper = GetControl32BitValue(DialogPopup(kPaperPopupID));
            shownOrientation = GetControl32BitValue(DialogPopup(kOrientationPopupID));
        });
        ChooseFromPopup(kPaperPopupID, c.paper);
        ChooseFromPopup(kOrientationPopupID, c.orientation);
        fDesk.Then([&] {
            paper = GetControl32BitValue(DialogPopup(kPaperPopupID));
            orientation = GetControl32BitValue(DialogPopup(kOrientationPopupID));
        });
        fDesk.Key(kVirtualKeyReturn).Wait(kDialogTime).Run();
        EXPECT_EQ(std::make_pair(shownPaper, shownOrientation), before) << "the dialog opens on another choice";
        before = { c.paper, c.orientation };
        EXPECT_EQ(paper, c.paper) << "the dialog shows another paper";
        EXPECT_EQ(orientation, c.orientation) << "the dialog shows another orientation";
        // Return closes the sheet that says where the document was printed.
        std::filesystem::remove(printed);
        fDesk.Key(kVirtualKeyP, kDwSFlagCommand).Wait(kDialogTime).Key(kVirtualKeyReturn).Wait(kDialogTime).Run();
        EXPECT_EQ(PageSizeOf(printed), c.size);
    }
    unsetenv("PLEXA_PRINT_FILE");
}

TEST_F(DocumentTest, PlainTextTakesEveryStyleOffMixedRuns)
{
    Set(u"bold italic plain");
    RUVSetSelection(Object(), 0, 4);
    Command(kStyleCommand | kFaceBold);
    RUVSetSelection(Object(), 5, 11);
    Command(kStyleCommand | kFaceItalic | kFaceBold);
    ASSERT_EQ(StyleAt(0), UInt32(kFaceBold));
    ASSERT_EQ(StyleAt(6), UInt32(kFaceBold | kFaceItalic));
    RUVSelectAll(Object());
    Command(kPlainCommand);
    for (const RUVOffset offset : { 0u, 6u, 13u })
        EXPECT_EQ(StyleAt(offset), 0u) << offset;
    EXPECT_TRUE(fDocument->HasChanges());
}

TEST_F(DocumentTest, ShowFontsOpensThePanelWhoseSizeRestylesTheDocument)
{
    Set(u"sized");
    RUVSelectAll(Object());
    ASSERT_FALSE(fDocument->SaveTo(TestFolder() + "/sized.rozo").Failed());
    fDesk.Run();
    ASSERT_FALSE(IsWindowModified(fDocument->Window()));
    Command(kPxCommandShowHideFontPanel);
    fDesk.Run();
    ASSERT_TRUE(FPIsFontPanelVisible());
    const WindowRef panel = GetFrontWindowOfClass(kFloatingWindowClass, true);
    ControlRef sizes = nullptr;
    GetControlByID(panel, &FontPanel::kSizeListID, &sizes);
    ListHandle list = nullptr;
    GetControlData(sizes, kControlNoPart, kControlListBoxListHandleTag, sizeof(list), &list, nullptr);
    ASSERT_NE(list, nullptr);
    // The first size, at the top of the list.
    Rect cell {}, content {};
    LScroll(0, -SInt16(kSizeListScrollAll), list);
    LRect(&cell, Cell { 0, 0 }, list);
    GetWindowBounds(panel, kWindowContentRgn, &content);
    fDesk.Click(Point { SInt16(content.top + cell.top + 4), SInt16(content.left + cell.left + 4) }).Run();
    RUVTypeAttributes size = Attribute(kRUVSizeAttribute, 0);
    RUVContinuousFlags flags = 0;
    RUVGetContinuousTypeAttributes(Object(), &flags, 1, &size);
    EXPECT_EQ(size.data.dataValue >> kFixedShift, 9u);
    EXPECT_TRUE(IsWindowModified(fDocument->Window())) << "the window shows the change";
    // The panel has the focus now, and the application hides it.
    fDesk.Then([] { Command(kPxCommandShowHideFontPanel); }).Run();
    EXPECT_FALSE(FPIsFontPanelVisible());
}

TEST_F(DocumentTest, TheFontPanelShowsTheTypefaceOfABoldSelection)
{
    Set(u"heavy");
    RUVSelectAll(Object());
    Command(kStyleCommand | kFaceBold);
    Command(kPxCommandShowHideFontPanel);
    fDesk.Run();
    ASSERT_TRUE(FPIsFontPanelVisible());
    ControlRef faces = nullptr;
    GetControlByID(GetFrontWindowOfClass(kFloatingWindowClass, true), &FontPanel::kFaceListID, &faces);
    ListHandle list = nullptr;
    GetControlData(faces, kControlNoPart, kControlListBoxListHandleTag, sizeof(list), &list, nullptr);
    ASSERT_NE(list, nullptr);
    Cell chosen { 0, 0 };
    ASSERT_TRUE(LGetSelect(true, &chosen, list)) << "no typeface is chosen";
    char name[64] {};
    SInt16 length = sizeof(name) - 1;
    LGetCell(name, &length, chosen, list);
    EXPECT_EQ(std::string(name, size_t(length)), "Bold");
    fDesk.Then([] { Command(kPxCommandShowHideFontPanel); }).Run();
}

TEST_F(DocumentTest, ATypefaceChosenInTheFontPanelIsTheOneTheTextTakesEvenOverABoldStyle)
{
    const std::u16string_view text = u"heavy";
    const auto end = RUVOffset(text.size());
    Set(text);
    RUVSelectAll(Object());
    Command(kStyleCommand | kFaceBold);
    Command(kPxCommandShowHideFontPanel);
    fDesk.Run();
    ASSERT_TRUE(FPIsFontPanelVisible());
    ListHandle families = PanelList(FontPanel::kFamilyListID);
    ListHandle faces = PanelList(FontPanel::kFaceListID);
    ASSERT_NE(families, nullptr);
    ASSERT_NE(faces, nullptr);

    // Another family: its face of the style shown, bold, is what the text takes, and the style goes.
    const SInt16 family = RowNamed(families, "DejaVu Sans");
    ASSERT_GE(family, 0) << "the family is installed with the build's packages";
    ClickPanelRow(families, family);
    Cell chosen { 0, 0 };
    ASSERT_TRUE(LGetSelect(true, &chosen, faces));
    ASSERT_EQ(CellText(faces, chosen), "Bold");
    EXPECT_EQ(StyleAt(0) & kFaceBold, 0u) << "the bold style is left over the face chosen";
    const SInt16 boldFace = ReachOf(end);
    // The family's regular face draws lighter, and narrower, than its bold one.
    const SInt16 book = RowNamed(faces, "Book");
    ASSERT_GE(book, 0);
    ClickPanelRow(faces, book);
    EXPECT_EQ(StyleAt(0) & kFaceBold, 0u);
    EXPECT_LT(ReachOf(end), boldFace) << "the text is still drawn in the bold face";
    EXPECT_TRUE(IsWindowModified(fDocument->Window()));

    // The panel goes, and one undo takes back the face and the style that went with it.
    fDesk.Then([] { Command(kPxCommandShowHideFontPanel); }).Run();
    ASSERT_TRUE(Choose(kUndoCommand));
    EXPECT_EQ(ReachOf(end), boldFace);
    EXPECT_EQ(StyleAt(0) & kFaceBold, 0u);
}

// A face whose glyphs ink above their line: when the line is drawn again narrower, nothing of the old ink is left
// right of where the text now ends, above the line as on it.
TEST_F(DocumentTest, InkAboveALineGoesWhenTheLineIsDrawnAgainNarrower)
{
    const std::u16string_view text = u"Bookman Light wanted";
    const auto end = RUVOffset(text.size());
    Set(text);
    RUVSelectAll(Object());
    Command(kSizeCommand | kInkingSize);
    Command(kPxCommandShowHideFontPanel);
    fDesk.Run();
    ListHandle families = PanelList(FontPanel::kFamilyListID);
    ListHandle faces = PanelList(FontPanel::kFaceListID);
    ASSERT_NE(families, nullptr);
    ASSERT_NE(faces, nullptr);
    const SInt16 family = RowNamed(families, "URW Bookman");
    ASSERT_GE(family, 0) << "the family is installed with the build's packages";
    ClickPanelRow(families, family);
    ClickPanelRow(faces, RowNamed(faces, "Demi"));
    const SInt16 demi = ReachOf(end);
    ClickPanelRow(faces, RowNamed(faces, "Light"));
    fDesk.Then([] { Command(kPxCommandShowHideFontPanel); }).Run();
    const SInt16 light = ReachOf(end);
    ASSERT_LT(light, demi) << "the light face is the narrower";

    Rect view {}, content {};
    RUVGetViewRect(Object(), &view);
    GetWindowBounds(fDocument->Window(), kWindowContentRgn, &content);
    Point lineTop {};
    RUVOffsetToPoint(Object(), 0, &lineTop);
    const Rect left { SInt16(content.top + view.top), SInt16(content.left + light + kPastTheInk),
        SInt16(content.top + lineTop.v + kInkingSize), SInt16(content.left + demi + kPastTheInk) };
    const UInt32 paper = fDesk.Pixel(Point { SInt16(left.bottom + kInkingSize), left.left });
    const std::vector<UInt32> pixels = fDesk.Pixels(left);
    EXPECT_EQ(std::ranges::count_if(pixels, [&](UInt32 inPixel) { return inPixel != paper; }), 0)
        << "pixels of the demi face's ink are left right of the light text, from " << left.left << "," << left.top
        << " to " << left.right << "," << left.bottom;
}

TEST_F(DocumentTest, AChangedWindowAsksBeforeItClosesAndCancelKeepsIt)
{
    Set(u"changed");
    ASSERT_TRUE(fDocument->HasChanges());
    const struct {
        UInt32 answer;
        bool closes;
    } cases[] = { { kPxCommandCancel, false }, { kPxCommandOther, true } };
    for (const auto& c : cases) {
        bool heard = false, closed = false;
        fDocument->Close([&](bool inClosed) { heard = true, closed = inClosed; });
        fDesk.Run();
        const WindowRef sheet = SheetOf(fDocument->Window());
        ASSERT_NE(sheet, nullptr) << "no question was asked";
        EXPECT_EQ(Document::All().size(), 1u);
        CloseStandardSheet(GetDialogFromWindow(sheet), c.answer);
        fDesk.Run();
        EXPECT_TRUE(heard);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(Document::All().empty(), c.closes);
    }
}

TEST_F(DocumentTest, DontSaveClosesTheWindowAtOnceWithoutSlidingItsSheetAway)
{
    Set(u"changed");
    EventTime closedAt = 0;
    fDocument->Close([&](bool) { closedAt = GetCurrentEventTime(); });
    fDesk.Run();
    const WindowRef sheet = SheetOf(fDocument->Window());
    ASSERT_NE(sheet, nullptr) << "no question was asked";
    const Point dontSave = ButtonSpot(sheet, "Don\u2019t Save");
    EventTime pressedAt = 0;
    fDesk.Press(dontSave).Then([&] { pressedAt = GetCurrentEventTime(); }).Release().Wait(1).Run();
    EXPECT_TRUE(Document::All().empty());
    // Less than the sheet's slide of a fifth of a second.
    EXPECT_LT(closedAt - pressedAt, 0.15);
}

// Control-D is Command-D here, which answers Don't Save; D alone, or another command key, answers nothing.
TEST_F(DocumentTest, CommandDInTheQuestionOfAChangedWindowAnswersDontSave)
{
    const std::string path = TestFolder() + "/asked.txt";
    Set(u"as saved");
    ASSERT_FALSE(fDocument->SaveTo(path).Failed());
    Set(u"changed");
    bool closed = false;
    fDocument->Close([&](bool inClosed) { closed = inClosed; });
    fDesk.Run();
    ASSERT_NE(SheetOf(fDocument->Window()), nullptr) << "no question was asked";
    fDesk.Key(kVirtualKeyD).Key(kVirtualKeyE, kDwSFlagCommand).Run();
    EXPECT_NE(SheetOf(fDocument->Window()), nullptr) << "a key other than Command-D answered";
    EXPECT_FALSE(closed);
    fDesk.Key(kVirtualKeyD, kDwSFlagCommand).Run();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Document::All().empty());
    std::ifstream file(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), "as saved");
}

// A program of documents ends with its last window, which asks about its changes first; a window closed while another
// stays leaves the editor running.
TEST_F(DocumentTest, TheCloseBoxOfTheLastWindowQuitsTheEditorOnceTheWindowHasClosed)
{
    const auto clickCloseBox = [&](WindowRef inWindow) {
        Rect box {};
        GetWindowBounds(inWindow, kWindowCloseBoxRgn, &box);
        fDesk.Click(Point { SInt16((box.top + box.bottom) / 2), SInt16((box.left + box.right) / 2) }).Run();
    };
    const Document* other = Document::New();
    fDesk.Run();
    clickCloseBox(other->Window());
    ASSERT_EQ(Document::All().size(), 1u);
    EXPECT_FALSE(fDesk.DidQuit()) << "a window is left";

    // Escape cancels, and Control-D answers Don't Save.
    Set(u"changed");
    const struct {
        UInt16 key;
        DwSEventFlags modifiers;
    } answers[] = { { kVirtualKeyEscape, 0 }, { kVirtualKeyD, kDwSFlagCommand } };
    for (const auto& answer : answers) {
        clickCloseBox(fDocument->Window());
        ASSERT_NE(SheetOf(fDocument->Window()), nullptr) << "no question was asked";
        EXPECT_FALSE(fDesk.DidQuit()) << "the editor quit before the window was answered";
        fDesk.Key(answer.key, answer.modifiers).Wait(1).Run();
    }
    EXPECT_TRUE(Document::All().empty());
    EXPECT_TRUE(fDesk.DidQuit());
}

TEST_F(DocumentTest, TextDraggedWithinAWindowMovesAndIntoAnotherCopies)
{
    Set(u"alpha beta gamma");
    RUVSetSelection(Object(), 6, 11);
    fDesk.Run();
    fDesk.Drag(PointOf(fDocument, 8), PointOf(fDocument, 0)).Wait(0.2).Run();
    EXPECT_EQ(TextOf(), u"beta alpha gamma");
    EXPECT_TRUE(fDocument->HasChanges());

    // The second window stands beside the first, leaving the start of the first's text in sight.
    Document* other = Document::New();
    ASSERT_NE(other, nullptr);
    Rect first {};
    GetWindowBounds(fDocument->Window(), kWindowContentRgn, &first);
    MoveWindow(other->Window(), SInt16(first.left + kBesideFirst), SInt16(first.top + kBelowFirst), false);
    const std::u16string_view word = u"delta";
    RUVSetData(other->Object(), 'utxt', word.data(), word.size() * sizeof(char16_t), 0, kRUVEndOffset);
    RUVSelectAll(other->Object());
    fDesk.Run();
    fDesk.Drag(PointOf(other, 2), PointOf(fDocument, 0)).Wait(0.2).Run();
    EXPECT_EQ(TextOf(), u"deltabeta alpha gamma");
    EXPECT_EQ(TextOf(other->Object()), word);
}

}

namespace {

TEST_F(DocumentTest, TheWindowMenuNamesEachDocumentAndBringsTheOneChosenToTheFront)
{
    Document* second = Document::New();
    ASSERT_NE(second, nullptr);
    fDesk.Run();
    ASSERT_EQ(Document::Front(), second);
    MenuRef menu = nullptr;
    MenuItemIndex separator = 0;
    ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, kPxCommandWindowListSeparator, 1, &menu, &separator), noErr)
        << "no Window menu";
    // The list follows the separator; the first document's window is chosen by its title.
    KyStringRef title = nullptr;
    CopyWindowTitleAsKyString(fDocument->Window(), &title);
    const std::string firstTitle = Utf8(title);
    KyRelease(title);
    MenuItemIndex item = separator + 1;
    for (; item <= CountMenuItems(menu) && Look(menu, item).name != firstTitle; ++item) { }
    ASSERT_LE(item, CountMenuItems(menu)) << "the first document is not in the list";
    EXPECT_TRUE(Choose(menu, item));
    EXPECT_EQ(Document::Front(), fDocument);
    EXPECT_EQ(FrontWindow(), fDocument->Window());
}

}

// Typed as a user types: a word, the bold key, the next word, and so on, so that each paragraph ends with a bold word
// whose paragraph mark was typed plain.
TEST_F(DocumentTest, PlainTextTakesTheStyleOffWordsThatEndAParagraphAlsoInTheReopenedDocument)
{
    for (int word = 1; word <= 10; ++word) {
        fDesk.Type("w" + std::to_string(word) + " ").Key(kVirtualKeyB, kDwSFlagCommand);
        if (word % 5 == 0)
            fDesk.Key(kVirtualKeyReturn);
    }
    fDesk.Run();
    const std::u16string text = TextOf();
    const RUVOffset lastWord = RUVOffset(text.find(u"w10"));
    ASSERT_EQ(StyleAt(lastWord), UInt32(kFaceBold));
    ASSERT_EQ(StyleAt(lastWord + 4), 0u) << "the paragraph mark after the bold word";
    const std::string path = TestFolder() + "/typed.rozo";
    ASSERT_FALSE(fDocument->SaveTo(path).Failed());
    for (const char* document : { "typed", "reopened" }) {
        RUVSelectAll(Object());
        Command(kPlainCommand);
        for (RUVOffset offset = 0; offset < text.size(); ++offset)
            EXPECT_EQ(StyleAt(offset), 0u) << document << " at " << offset;
        // Kept elsewhere, so that the window closes without a question.
        ASSERT_FALSE(fDocument->SaveTo(TestFolder() + "/plain.rozo").Failed());
        fDocument->Close();
        fDocument = Document::Open(path);
        ASSERT_NE(fDocument, nullptr);
        fDesk.Run();
        ASSERT_EQ(StyleAt(lastWord), UInt32(kFaceBold));
    }
}
