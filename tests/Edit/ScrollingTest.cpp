// The editor's text from the first moment after Open or New, before any click in it: the wheel, the scroll bar's
// arrows and thumb scroll it, and it stays where they took it while the caret blinks, looking as a fresh drawing does;
// Page Down and Page Up scroll it by a view's height and leave the caret where it was; a Replace All in text scrolled
// by part of a line shows every line it changed whole, and leaves the view where it was, however far down a long text;
// the Find panel in front leaves the text looking as a fresh drawing of it does; the misspelt words of an opened file
// are marked from the start.

#include "EditorFixture.h"

#include <Platform/Displays.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/InputState.h>

#include <algorithm>
#include <fstream>
#include <string_view>

namespace {

constexpr int kLines = 300;
/// How long the user looks: past two blinks of the caret, when the text could be taken back to it.
constexpr double kLookTime = 2.5 * 34 / 60.0;

class ScrollingTest : public EditorFixture {
protected:
    /// A document of many numbered lines, opened as the user opens a file.
    Document* OpenLines(const std::string& inName = "lines.txt", std::string_view inBefore = "line",
        std::string_view inAfter = "of the text")
    {
        const std::string path = TestFolder() + "/" + inName;
        {
            std::ofstream file(path);
            for (int line = 0; line < kLines; ++line)
                file << inBefore << " " << line << " " << inAfter << "\n";
        }
        Document* opened = Document::Open(path);
        fDesk.Run();
        return opened;
    }

    /// Where the text's first line stands in the window: above the view once the text has scrolled.
    static SInt16 TopOfText(const Document* inDocument)
    {
        Point where {};
        RUVOffsetToPoint(inDocument->Object(), 0, &where);
        return where.v;
    }

    static Rect Content(const Document* inDocument)
    {
        Rect content {};
        GetWindowBounds(inDocument->Window(), kWindowContentRgn, &content);
        return content;
    }

    /// What the screen shows of the text's first lines.
    static std::vector<UInt32> ShownText(const Document* inDocument)
    {
        const Rect content = Content(inDocument);
        constexpr SInt16 kBand = 60, kWidth = 200;
        return Desk::Pixels({ content.top, content.left, SInt16(content.top + kBand), SInt16(content.left + kWidth) });
    }

    /// A file of misspelt lines, opened as the user opens a file.
    Document* OpenMisspelt() { return OpenLines("misspelt.txt", "lnie", "fo teh txet"); }

    /// Whether the pixels show a mark of a misspelt word: its dots are of a strong red.
    static bool ShowMarks(const std::vector<UInt32>& inPixels)
    {
        return std::ranges::any_of(inPixels, [](UInt32 inPixel) {
            const UInt32 red = (inPixel >> 16) & 0xFF, green = (inPixel >> 8) & 0xFF;
            return red > 0xC0 && green < 0x60;
        });
    }

    /// The document's vertical scroll bar.
    static ControlRef ScrollBar(const Document* inDocument)
    {
        ControlRef root = nullptr;
        GetRootControl(inDocument->Window(), &root);
        UInt16 count = 0;
        CountSubControls(root, &count);
        for (UInt16 index = 1; index <= count; ++index) {
            ControlRef bar = nullptr;
            GetIndexedSubControl(root, index, &bar);
            ControlKind kind {};
            if (GetControlKind(bar, &kind) == noErr && kind.kind == kControlKindScrollBar)
                return bar;
        }
        ADD_FAILURE() << "the document has no scroll bar";
        return nullptr;
    }

    /// A point of the window's port, on the screen.
    static Point OnScreen(const Document* inDocument, Point inLocal)
    {
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPortWindowPort(inDocument->Window());
        LocalToGlobal(&inLocal);
        SetPort(saved);
        return inLocal;
    }

    /// The middle of the scroll bar's thumb, on the screen.
    static Point Thumb(const Document* inDocument)
    {
        RgnHandle region = NewRgn();
        GetControlRegion(ScrollBar(inDocument), kViewPartIndicator, region);
        Rect thumb {};
        GetRegionBounds(region, &thumb);
        DisposeRgn(region);
        return OnScreen(inDocument, { SInt16((thumb.top + thumb.bottom) / 2), SInt16((thumb.left + thumb.right) / 2) });
    }

    /// The down arrow, the last of the two at the bar's foot.
    static Point DownArrow(const Document* inDocument)
    {
        constexpr SInt16 kIntoTheArrow = 7;
        Rect bar {};
        GetControlBounds(ScrollBar(inDocument), &bar);
        return OnScreen(inDocument, { SInt16(bar.bottom - kIntoTheArrow), SInt16((bar.left + bar.right) / 2) });
    }
};

TEST_F(ScrollingTest, TheWheelTheArrowsAndTheThumbScrollTheTextBeforeAnyClickInIt)
{
    const struct {
        const char* how;
        std::function<void(Desk&, const Document*)> scroll;
    } cases[] = {
        { "the wheel",
            [](Desk& ioDesk, const Document* inDocument) {
                const Rect content = Content(inDocument);
                ioDesk.MoveTo(Point { SInt16((content.top + content.bottom) / 2), SInt16(content.left + 100) })
                    .Scroll(-3);
            } },
        { "the down arrow", [](Desk& ioDesk, const Document* inDocument) { ioDesk.Click(DownArrow(inDocument)); } },
        { "the thumb",
            [](Desk& ioDesk, const Document* inDocument) {
                const Point thumb = Thumb(inDocument);
                ioDesk.Drag(thumb, Point { SInt16(thumb.v + 100), thumb.h });
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const Document* opened = OpenLines();
        ASSERT_NE(opened, nullptr);
        const SInt16 top = TopOfText(opened);
        const std::vector<UInt32> shown = ShownText(opened);
        c.scroll(fDesk, opened);
        fDesk.Run();
        const SInt16 scrolled = TopOfText(opened);
        EXPECT_LT(scrolled, top) << "the text did not scroll";
        fDesk.Wait(kLookTime).Run();
        EXPECT_EQ(TopOfText(opened), scrolled) << "the text went back towards the caret";
        EXPECT_NE(ShownText(opened), shown) << "the screen shows the text where it was";
        const_cast<Document*>(opened)->Close();
        fDesk.Run();
    }
}

// The window's grow box reaches a column into the text's view: the scroll moves nothing from under it into the text.
TEST_F(ScrollingTest, TextScrolledByTheWheelLooksAsAFreshDrawingOfItDoesBesideTheGrowBoxToo)
{
    Document* opened = OpenLines();
    ASSERT_NE(opened, nullptr);
    const Rect content = Content(opened);
    fDesk.MoveTo(Point { SInt16((content.top + content.bottom) / 2), SInt16(content.left + 100) }).Scroll(-3).Run();
    const std::vector<UInt32> shown = Desk::Pixels(content);

    Rect port = content;
    OffsetRect(&port, SInt16(-port.left), SInt16(-port.top));
    InvalWindowRect(opened->Window(), &port);
    fDesk.Run();
    EXPECT_TRUE(Desk::Pixels(content) == shown) << "the scrolled text differs from a fresh drawing of it";
}

TEST_F(ScrollingTest, TheMisspeltWordsOfAnOpenedFileAreMarkedBeforeAnyKeyOrClick)
{
    Document* opened = OpenMisspelt();
    ASSERT_NE(opened, nullptr);
    fDesk.Wait(kLookTime).Run();
    EXPECT_TRUE(ShowMarks(Desk::Pixels(Content(opened)))) << "no mark is drawn in view";
    for (int page = 0; page < 8; ++page)
        fDesk.Key(kVirtualKeyPageDown);
    fDesk.Wait(kLookTime).Run();
    EXPECT_TRUE(ShowMarks(Desk::Pixels(Content(opened)))) << "no mark is drawn eight pages down";
}

TEST_F(ScrollingTest, MarksOfMisspeltWordsScrolledIntoViewLookAsAFreshDrawingOfThem)
{
    Document* opened = OpenMisspelt();
    ASSERT_NE(opened, nullptr);
    // Leaving a selection of the whole text checks every word of it.
    Shortcut(kVirtualKeyA);
    fDesk.Key(kVirtualKeyLeftArrow).Run();
    for (int page = 0; page < 8; ++page)
        fDesk.Key(kVirtualKeyPageDown);
    fDesk.Wait(kLookTime).Run();
    const Rect content = Content(opened);
    const std::vector<UInt32> shown = Desk::Pixels(content);
    EXPECT_TRUE(ShowMarks(shown)) << "no mark is drawn";

    Rect port = content;
    OffsetRect(&port, SInt16(-port.left), SInt16(-port.top));
    InvalWindowRect(opened->Window(), &port);
    fDesk.Run();
    EXPECT_TRUE(Desk::Pixels(content) == shown) << "the marks scrolled into view differ from a fresh drawing of them";
}

TEST_F(ScrollingTest, PageDownAndPageUpScrollByTheViewAndLeaveTheCaret)
{
    const Document* opened = OpenLines();
    ASSERT_NE(opened, nullptr);
    RUVSetSelection(opened->Object(), 3, 3);
    Rect view {};
    RUVGetViewRect(opened->Object(), &view);
    const SInt16 height = SInt16(view.bottom - view.top);
    const SInt16 top = TopOfText(opened);
    const std::vector<UInt32> shown = ShownText(opened);

    fDesk.Key(kVirtualKeyPageDown).Wait(kLookTime).Run();
    EXPECT_EQ(TopOfText(opened), top - height) << "a page down";
    EXPECT_NE(ShownText(opened), shown);
    fDesk.Key(kVirtualKeyPageDown).Key(kVirtualKeyPageUp).Wait(kLookTime).Run();
    EXPECT_EQ(TopOfText(opened), top - height) << "a page down and a page up";
    fDesk.Key(kVirtualKeyPageUp).Wait(kLookTime).Run();
    EXPECT_EQ(TopOfText(opened), top) << "back at the top";
    RUVOffset start = 0, end = 0;
    RUVGetSelection(opened->Object(), &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(RUVOffset(3), RUVOffset(3))) << "the caret moved";
}

TEST_F(ScrollingTest, ReplaceAllInATextScrolledByTheWheelShowsEveryChangedLineWhole)
{
    // Lines of different words, each shorter once a long one is replaced.
    const std::string path = TestFolder() + "/words.txt";
    {
        constexpr const char* kWords[] = { "alpha", "beta", "gamma", "epsilon", "zeta", "theta" };
        constexpr int kWordsALine = 12;
        std::ofstream file(path);
        for (int line = 0; line < kLines; ++line) {
            for (int word = 0; word < kWordsALine; ++word)
                file << (word > 0 ? " " : "") << kWords[(line * 7 + word * word + line * word) % std::size(kWords)];
            file << "\n";
        }
    }
    Document* opened = Document::Open(path);
    ASSERT_NE(opened, nullptr);
    const Rect content = Content(opened);
    fDesk.MoveTo(Point { SInt16((content.top + content.bottom) / 2), SInt16(content.left + 100) })
        .Scroll(-3)
        .Scroll(1)
        .Run();
    Shortcut(kVirtualKeyF);
    fDesk.Type("epsilon").Key(kVirtualKeyTab).Type("EPS").Run();
    // The screen has shown the text as it was before the change.
    Desk::Pixels(content);
    fDesk.Then([] { Command(kReplaceAllCommand); }).Run();
    ASSERT_EQ(TextOf(opened->Object()).find(u"epsilon"), std::u16string::npos);

    const std::vector<UInt32> shown = Desk::Pixels(content);
    // A new size of the screen shows every window afresh from its pixels.
    const DwSize screen = DwDisplayBounds(DwMainDisplayID()).size;
    fDesk.ResizeScreen(int(screen.width) + 1, int(screen.height) + 1)
        .ResizeScreen(int(screen.width), int(screen.height))
        .Run();
    EXPECT_TRUE(Desk::Pixels(content) == shown) << "the screen still shows some of the text as it was";
}

TEST_F(ScrollingTest, ReplaceAllLeavesTheViewWhereItWasAndTheSelectionOnTheSameText)
{
    // "line 0 of the text\n" runs from 0 to 19; a word of each line becomes a longer one.
    constexpr RUVOffset kLineLength = 19, kIntoTheFirstLine = 3, kLongerBy = 2;
    const struct {
        const char* selection;
        RUVOffset start, end, startAfter, endAfter;
    } cases[] = {
        { "a caret before every change", kIntoTheFirstLine, kIntoTheFirstLine, kIntoTheFirstLine, kIntoTheFirstLine },
        // "of" in the third line, after the two changes of the lines before.
        { "a word after some changes", 2 * kLineLength + 7, 2 * kLineLength + 9, 2 * kLineLength + 7 + 2 * kLongerBy,
            2 * kLineLength + 9 + 2 * kLongerBy },
        // "text" of the third line, which is replaced.
        { "a word that is replaced", 2 * kLineLength + 14, 2 * kLineLength + 18, 2 * kLineLength + 14 + 2 * kLongerBy,
            2 * kLineLength + 18 + 3 * kLongerBy },
    };
    // The panel keeps what it finds and what replaces it while it is hidden.
    Shortcut(kVirtualKeyF);
    fDesk.Type("text").Key(kVirtualKeyTab).Type("lines!").Run();
    HideWindow(FrontWindow());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        Document* opened = OpenLines(std::string(c.selection) + ".txt");
        ASSERT_NE(opened, nullptr);
        RUVSetSelection(opened->Object(), c.start, c.end);
        fDesk.Key(kVirtualKeyPageDown).Key(kVirtualKeyPageDown).Run();
        const SInt16 top = TopOfText(opened);
        ASSERT_LT(top, 0) << "the text did not scroll";
        DoFindCommand(kReplaceAllCommand, opened);
        fDesk.Wait(kLookTime).Run();
        ASSERT_EQ(TextOf(opened->Object()).find(u"text"), std::u16string::npos);
        EXPECT_EQ(TopOfText(opened), top) << "the view moved";
        RUVOffset start = 0, end = 0;
        RUVGetSelection(opened->Object(), &start, &end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(c.startAfter, c.endAfter));
    }
}

TEST_F(ScrollingTest, ReplaceAllFarDownALongTextLeavesTheViewOnTheLinesItShowed)
{
    // Far more lines than the text object's points reach, each shorter once a word of it is replaced.
    constexpr int kLongLines = 6000;
    const std::string path = TestFolder() + "/long.txt";
    {
        std::ofstream file(path);
        for (int line = 0; line < kLongLines; ++line)
            file << "line " << line << " of the text\n";
    }
    Document* opened = Document::Open(path);
    ASSERT_NE(opened, nullptr);
    fDesk.Run();
    Shortcut(kVirtualKeyF);
    fDesk.Type("text").Key(kVirtualKeyTab).Type("t").Run();
    HideWindow(FrontWindow());
    const RUVObject object = opened->Object();
    // The line at the top of the view, from the characters before the first one in sight, inside the margins.
    const auto lineInSight = [object] {
        Rect view {};
        RUVGetViewRect(object, &view);
        RUVMargins margins {};
        const RUVControlTag tag = kRUVMarginsTag;
        RUVControlData data {};
        data.marginsPtr = &margins;
        RUVGetRUVObjectControls(object, 1, &tag, &data);
        RUVOffset first = 0;
        RUVPointToOffset(object,
            Point { SInt16(view.top + margins.topMargin + 1), SInt16(view.left + margins.leftMargin + 1) }, &first);
        const std::u16string text = TextOf(object);
        return std::count(text.begin(), text.begin() + first, u'\n');
    };
    RUVSetSelection(object, kRUVEndOffset, kRUVEndOffset);
    RUVShowSelection(object, true);
    fDesk.Run();
    const auto line = lineInSight();
    ASSERT_GT(line, kLongLines - kLines) << "the text did not scroll to its end";
    DoFindCommand(kReplaceAllCommand, opened);
    fDesk.Run();
    ASSERT_EQ(TextOf(object).find(u"text"), std::u16string::npos);
    EXPECT_EQ(lineInSight(), line) << "the view moved";
}

TEST_F(ScrollingTest, TheFindPanelInFrontLeavesTheTextAsAFreshDrawingShowsIt)
{
    const struct {
        const char* how;
        int wheelDown, wheelUp;
    } cases[] = { { "at the top", 0, 0 }, { "scrolled by part of a line", 3, 1 } };
    constexpr SInt16 kIntoTheLine = 4, kBand = 60, kBandWidth = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Document* opened = OpenLines();
        ASSERT_NE(opened, nullptr);
        const Rect content = Content(opened);
        fDesk.MoveTo(Point { SInt16((content.top + content.bottom) / 2), SInt16(content.left + 100) });
        if (c.wheelDown != 0)
            fDesk.Scroll(-c.wheelDown).Scroll(c.wheelUp);
        fDesk.Run();
        // The caret goes into the first lines that show, and blinks there.
        Rect view {};
        RUVGetViewRect(opened->Object(), &view);
        fDesk.Click(OnScreen(opened, { SInt16(view.top + kIntoTheLine), SInt16(view.left + kIntoTheLine) }))
            .Wait(kLookTime)
            .Run();
        // The window goes behind the panel, and its text is drawn as inactive.
        Shortcut(kVirtualKeyF);
        fDesk.Wait(kLookTime).Run();
        ASSERT_NE(ActiveNonFloatingWindow(), opened->Window());
        const Point corner = OnScreen(opened, { view.top, view.left });
        const Rect firstLines { corner.v, corner.h, SInt16(corner.v + kBand), SInt16(corner.h + kBandWidth) };
        const std::vector<UInt32> shown = Desk::Pixels(firstLines);

        Rect port {};
        GetWindowBounds(opened->Window(), kWindowContentRgn, &port);
        OffsetRect(&port, SInt16(-port.left), SInt16(-port.top));
        InvalWindowRect(opened->Window(), &port);
        fDesk.Run();
        EXPECT_TRUE(Desk::Pixels(firstLines) == shown) << "the text is drawn over itself";
        opened->Close();
        fDesk.Run();
    }
}

}
