// The list box: its list and scroll bars, its tags, focus, keys, clicks and the wheel, in both kinds of window.

#include "InputTest.h"

#include "Controls/Definitions/Text/ClassicDefinitionSupport.h"
#include "Controls/Definitions/Text/ListBox.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Support/ReportLog.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <set>
#include <string>

namespace {

// Runs the list box through its tags, creation, drawing, keys, mouse and resizing, each test once
// in a compositing window and once in one that is not. A test usually makes a filled box, acts on
// it, then reads the result back through the box's list handle or from screen pixels. Keys go
// straight to the control, while clicks and the wheel go through the desk and need Settle before
// their effect is read. Where silence or an exact report matters, a ReportLog is set up before the
// step under test.
constexpr Rect kBox { 20, 20, 100, 220 };
constexpr SInt16 kRows = 10;
// Ten rows of 16 need 160 pixels and the box is 80 high, so a default box always has rows out of
// view.
constexpr SInt16 kCellHeight = 16;
constexpr SInt16 kHomeKey = 115, kEndKey = 119, kPageDownKey = 121;

// The bool parameter is true for a compositing window and false for one created without
// attributes.
class ListBoxTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    // GetParam is static, so it may be called here before the parameter base has been constructed.
    ListBoxTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    // Only column 0 gets text, "Item 0" onwards; further columns stay empty. The creation check
    // does not stop the test, so a failed creation still runs on into the lines below it.
    ControlRef Make(SInt16 inRows = kRows, SInt16 inColumns = 1, const ListDefSpec* inDefinition = nullptr)
    {
        ControlRef box = nullptr;
        EXPECT_EQ(CreateListBoxControl(
                      fWindow, &kBox, false, inRows, inColumns, false, true, kCellHeight, 0, false, inDefinition, &box),
            noErr);
        const ListHandle list = List(box);
        for (SInt16 row = 0; row < inRows; ++row) {
            const std::string text = "Item " + std::to_string(row);
            LSetCell(text.data(), static_cast<SInt16>(text.size()), Cell { row, 0 }, list);
        }
        return box;
    }

    // Fetches the handle afresh on every call, so callers need not keep one. If the tag cannot be
    // read, the failure is recorded and null comes back.
    static ListHandle List(ControlRef inBox)
    {
        ListHandle list = nullptr;
        EXPECT_EQ(GetViewData(inBox, kControlListBoxListHandleTag, &list), noErr);
        return list;
    }

    /// The rows selected, top down.
    static std::vector<SInt16> Selected(ControlRef inBox)
    {
        std::vector<SInt16> rows;
        // LGetSelect searches from the given cell onwards and includes it, so the cell must be
        // stepped on after each find or the same row would be found for ever. With rows 3 and 5
        // selected it finds 3, steps to 4, finds 5, steps to 6 and ends. With the last row
        // selected LNextCell has nowhere to go and the loop breaks.
        Cell cell { 0, 0 };
        while (LGetSelect(true, &cell, List(inBox))) {
            rows.push_back(cell.v);
            if (!LNextCell(true, true, &cell, List(inBox)))
                break;
        }
        return rows;
    }

    // The bottom is one past the last visible row, so bottom minus top is the number of rows
    // shown.
    static ListBounds Visible(ControlRef inBox)
    {
        ListBounds visible {};
        GetListVisibleCells(List(inBox), &visible);
        return visible;
    }

    // Asks for the next part, not for a fixed one, so calling this on a box that already has the
    // focus takes the focus away.
    void FocusOn(ControlRef inBox) { EXPECT_EQ(SetKeyboardFocus(fWindow, inBox, kControlFocusNextPart), noErr); }
    // The character comes first here but second in HandleControlKey. Paging keys are passed as a
    // key code with character 0.
    static ControlPartCode Key(ControlRef inBox, SInt16 inCharacter, SInt16 inCode = 0)
    {
        return HandleControlKey(inBox, inCode, inCharacter, 0);
    }
};

INSTANTIATE_TEST_SUITE_P(Compositing, ListBoxTest, testing::Bool());

TEST_P(ListBoxTest, IsOfItsKindAndAnswersItsTags)
{
    const ControlRef box = Make();
    ControlKind kind {};
    ASSERT_EQ(GetControlKind(box, &kind), noErr);
    EXPECT_EQ(kind.kind, kControlKindListBox);
    UInt32 features = 0;
    GetControlFeatures(box, &features);
    // Every bit of the mask must be set; further feature bits do not fail the test.
    EXPECT_EQ(features & 0x174, 0x174u);

    ControlDataAccessRec access { kControlKindTag, 0, 3, nullptr };
    EXPECT_EQ(SendControlMessage(box, kControlMsgGetData, &access), noErr);
    EXPECT_EQ(access.size, 3) << "a kind without a buffer leaves the size";
    const struct {
        OSType tag;
        Size size;
    } sizes[] = { { kControlFontStyleTag, 24 }, { kControlListBoxListHandleTag, sizeof(ListHandle) },
        { kControlListBoxDoubleClickTag, 1 }, { kControlEditTextKeyFilterTag, sizeof(ControlKeyFilterUPP) } };
    for (const auto& entry : sizes) {
        Size size = 0;
        EXPECT_EQ(GetControlDataSize(box, 0, entry.tag, &size), noErr) << entry.tag;
        EXPECT_EQ(size, entry.size) << entry.tag;
        // Three bytes fit none of the sizes in the table. For the one-byte tag three is too many,
        // so a buffer that is too large is refused just as one that is too small.
        UInt8 buffer[32] {};
        EXPECT_EQ(GetControlData(box, 0, entry.tag, 3, buffer, nullptr), kDataSizeMismatchErr) << entry.tag;
    }

    // A null list is refused and the box keeps the list it had.
    const ListHandle none = nullptr;
    EXPECT_EQ(SetViewData(box, kControlListBoxListHandleTag, none), paramErr);
    EXPECT_NE(List(box), nullptr);
    EXPECT_EQ(SetViewData(box, kControlListBoxLDEFTag, SInt16 { 12345 }), resNotFound);
    EXPECT_EQ(SetViewData(box, kControlListBoxLDEFTag, SInt16 { 0 }), noErr);
    EXPECT_EQ(SetViewData(box, kControlKindTag, kind), kDataNotSupportedErr);

    ControlFontStyleRec style {};
    // Asks for every flag but the top bit. Reading the style back shows that only the bits in
    // 0x0387 are kept.
    style.flags = 0x7FFF;
    EXPECT_EQ(SetViewData(box, kControlFontStyleTag, style), noErr);
    EXPECT_EQ(GetViewData(box, kControlFontStyleTag, &style), noErr);
    EXPECT_EQ(style.flags, 0x0387);
}

// An item of another size is reported in the words of its type and read as missing, never past its bytes.
TEST_P(ListBoxTest, ACreationItemOfAnotherSizeIsReportedAndTakenAsMissing)
{
    const Collection items = NewCollection();
    const SInt32 rows = kRows;
    const SInt16 vertical = true;
    // The row count is stored in four bytes where two are expected, and the scroll bar flag below
    // in two where one is expected.
    AddCollectionItem(items, 'nrow', kCreationItemID, sizeof(rows), &rows);
    AddCollectionItem(items, 'vscr', kCreationItemID, sizeof(vertical), &vertical);
    const ControlDefSpec definition { kControlDefProcPtr, { ListBoxCDEF } };
    // Must exist before the control is created, since the reports come during creation.
    const ReportLog log;
    ControlRef box = nullptr;
    ASSERT_EQ(CreateCustomControl(fWindow, &kBox, &definition, items, &box), noErr);
    DisposeCollection(items);

    std::vector<std::string> texts;
    for (const ReportLog::Report& report : log.Reports())
        texts.push_back(report.text);
    // Comparing the whole list fixes the number of reports and their order, the row count ahead of
    // the scroll bar.
    EXPECT_EQ(texts,
        (std::vector<std::string> { "Plexa: itemSize == sizeof( SInt16 )", "Plexa: itemSize == sizeof( Boolean )" }));
    ListBounds data {};
    GetListDataBounds(List(box), &data);
    EXPECT_EQ(data.bottom, 0) << "no rows";
    EXPECT_EQ(GetListVerticalScrollBar(List(box)), nullptr);
}

TEST_P(ListBoxTest, ItsDebugInformationGivesTheListHandleInHexadecimal)
{
    const ControlRef box = Make();
    char expected[64] {};
    // Pads to eight digits, so 0x1A2B would read 0x00001A2B; a longer address is printed in full.
    std::snprintf(expected, sizeof expected, " List Handle:        0x%.8lX\n",
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(List(box))));
    testing::internal::CaptureStderr();
    EXPECT_EQ(SendControlMessage(box, kDebugInfoMessage, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(" List Box\n Auto Size?:         No\n") + expected);
}

TEST_P(ListBoxTest, DrawsItsCellsAndScrollBarInItsFrame)
{
    const ControlRef box = Make();
    const ControlRef bar = GetListVerticalScrollBar(List(box));
    ASSERT_NE(bar, nullptr);
    ControlRef parent = nullptr;
    GetSuperControl(bar, &parent);
    EXPECT_EQ(parent, box);
    // The area lies inside the first row. More than one colour in it means that something is drawn
    // over the background.
    const auto pixels = Look({ 24, 24, 36, 120 });
    EXPECT_GT(std::set(pixels.begin(), pixels.end()).size(), 1u) << "the first cell's text shows";

    // Points are vertical first: 30 down and 50 across, which is in the first cell.
    EXPECT_EQ(TestControl(box, { 30, 50 }), kControlListBoxPart);
    HiliteControl(box, kControlInactivePart);
    EXPECT_EQ(TestControl(box, { 30, 50 }), kControlNoPart);
}

/// A definition that paints and writes well past the cell it is given, as a careless one might.
void SpillingDefinition(SInt16 inMessage, Boolean, Rect* inRect, Cell, SInt16, SInt16, ListHandle)
{
    constexpr SInt16 kSpill = 40;
    if (inMessage != lDrawMsg)
        return;
    // Works on copies, so the caller's rectangle stays as it was. A negative inset grows a
    // rectangle: a cell 16 high becomes 96 high in the tall copy, reaching 40 past its top and
    // bottom.
    Rect wide = *inRect, tall = *inRect;
    InsetRect(&wide, -kSpill, 0);
    InsetRect(&tall, 0, -kSpill);
    PaintRect(&tall);
    DrawThemeTextBox(KYSTR("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), kThemeCurrentPortFont, kThemeStateActive, false,
        &wide, teFlushLeft, nullptr);
}

TEST_P(ListBoxTest, ADefinitionDrawsOnlyWithinItsCell)
{
    const ListDefSpec spilling { kListDefUserProcType, { SpillingDefinition } };
    Make(kRows, 1, &spilling);
    const auto isBlack = [](UInt32 inPixel) { return (inPixel & 0xFFFFFF) == 0; };
    // The strips start 4 pixels outside the box and lie within reach of the 40-pixel spill, so an
    // unclipped definition would leave black in them. The casts are needed because the sums are
    // int and braces do not allow narrowing.
    const Rect outside[] = {
        { kBox.top, SInt16(kBox.right + 4), kBox.bottom, SInt16(kBox.right + 30) },
        { SInt16(kBox.bottom + 4), kBox.left, SInt16(kBox.bottom + 30), kBox.right },
        { SInt16(kBox.top - 30), kBox.left, SInt16(kBox.top - 4), kBox.right },
    };
    for (const Rect& area : outside)
        EXPECT_TRUE(std::ranges::none_of(Look(area), isBlack)) << area.top << " " << area.left;
    // Proves that the definition ran; without it the checks above would also pass if nothing were
    // drawn.
    EXPECT_TRUE(std::ranges::any_of(Look({ 24, 24, 36, 120 }), isBlack)) << "the cells are painted";
}

// The box keeps its list's own drawing off, so a compositing window draws what the program changed in its next pass;
// a window that does not composite draws it when the program calls Draw1Control. Neither reports anything.
TEST_P(ListBoxTest, ARowAddedOrChangedByTheProgramShowsWhenTheWindowDraws)
{
    const ReportLog log;
    const ControlRef box = Make(2);
    // The place of row 2, which a box of two rows leaves empty at first: 54 to 66 down, 2 pixels
    // inside the row at either edge.
    Rect third { SInt16(kBox.top + 2 * kCellHeight + 2), SInt16(kBox.left + 4), SInt16(kBox.top + 3 * kCellHeight - 2),
        SInt16(kBox.left + 100) };
    OffsetRect(&third, kContent.left, kContent.top);
    Rect first = third;
    OffsetRect(&first, 0, SInt16(-2 * kCellHeight));
    // Draws the way the window kind calls for, then reads the pixels. The program's explicit draw
    // is made only where the window does not composite.
    const auto shown = [&](const Rect& inArea) {
        if (!GetParam())
            Draw1Control(box);
        Settle();
        return Desk::Pixels(inArea);
    };
    // Both pictures must be taken before the list is changed, as they are what the later ones are
    // compared with.
    const auto emptyRow = shown(third);
    const auto firstRow = shown(first);

    const ListHandle list = List(box);
    // Adds one row before row 2, which is past the last row, so it goes at the end; the result is
    // the new row's number.
    ASSERT_EQ(LAddRow(1, 2, list), 2);
    LSetCell("Added", 5, Cell { 2, 0 }, list);
    EXPECT_NE(shown(third), emptyRow) << "the added row shows";
    LSetCell("Changed", 7, Cell { 0, 0 }, list);
    EXPECT_NE(shown(first), firstRow) << "the changed row shows";
    log.ExpectOnly({});
}

TEST_P(ListBoxTest, GoesQuietlyWithItsWindow)
{
    const WindowRef window = NewWindow();
    ASSERT_NE(window, nullptr);
    ControlRef box = nullptr;
    ASSERT_EQ(
        CreateListBoxControl(window, &kBox, false, kRows, 1, true, true, kCellHeight, 0, false, nullptr, &box), noErr);

    // Its scroll bars go with it as its subviews, not a second time with the list.
    const ReportLog log;
    DisposeWindow(window);
    log.ExpectOnly({});
}

TEST_P(ListBoxTest, ArrowsMoveTheSingleSelection)
{
    const ControlRef box = Make();
    EXPECT_EQ(Key(box, kUpArrowCharCode), kControlNoPart) << "without the focus";
    FocusOn(box);
    // Each case gives the key, the rows selected before it and the rows expected after. With
    // nothing selected, up and left start at the last row, down and right at the first. At either
    // end the selection stays put, and down from rows 3 and 5 goes to 4, one below the topmost.
    // Right leaves row 3 alone as there is only one column.
    const struct {
        SInt16 character;
        std::vector<SInt16> start, after;
    } cases[] = {
        { kUpArrowCharCode, {}, { kRows - 1 } },
        { kLeftArrowCharCode, {}, { kRows - 1 } },
        { kDownArrowCharCode, {}, { 0 } },
        { kRightArrowCharCode, {}, { 0 } },
        { kUpArrowCharCode, { 0 }, { 0 } },
        { kDownArrowCharCode, { kRows - 1 }, { kRows - 1 } },
        { kDownArrowCharCode, { 3, 5 }, { 4 } },
        { kRightArrowCharCode, { 3 }, { 3 } },
    };
    for (const auto& c : cases) {
        // Sets every row on or off, which also clears what the case before left selected.
        for (SInt16 row = 0; row < kRows; ++row)
            LSetSelect(std::ranges::count(c.start, row) != 0, Cell { row, 0 }, List(box));
        EXPECT_EQ(Key(box, c.character), kControlListBoxPart);
        EXPECT_EQ(Selected(box), c.after) << c.character;
    }
}

TEST_P(ListBoxTest, PagingKeysScrollByWholePages)
{
    const ControlRef box = Make(40);
    FocusOn(box);
    const ListBounds start = Visible(box);
    const SInt16 shown = static_cast<SInt16>(start.bottom - start.top);
    Key(box, 0, kPageDownKey);
    // A page is one row less than is shown, so the last row in view becomes the first. With five
    // rows shown, the top would go from 0 to 4.
    EXPECT_EQ(Visible(box).top, shown - 1);
    Key(box, 0, kEndKey);
    EXPECT_EQ(Visible(box).bottom, 40);
    Key(box, 0, kHomeKey);
    EXPECT_EQ(Visible(box).top, 0);
    EXPECT_EQ(Visible(box).bottom, shown);

    const ControlRef few = Make(2);
    FocusOn(few);
    Key(few, 0, kEndKey);
    EXPECT_EQ(Visible(few).top, 0) << "the end of a short list stays at its start";
}

ControlKeyFilterResult BlockAll(ControlRef, SInt16*, SInt16*, EventModifiers*)
{
    return kControlKeyFilterBlockKey;
}

TEST_P(ListBoxTest, FocusTogglesAndTheFilterBlocks)
{
    const ControlRef box = Make();
    FocusOn(box);
    EXPECT_EQ(Focus(), box);
    EXPECT_EQ(SetViewData(box, kControlEditTextKeyFilterTag, ControlKeyFilterUPP { BlockAll }), noErr);
    // The box has the focus here, so the missing part comes from the filter and not from a lack of
    // focus.
    EXPECT_EQ(Key(box, kDownArrowCharCode), kControlNoPart);
    EXPECT_TRUE(Selected(box).empty());
    FocusOn(box);
    EXPECT_EQ(Focus(), nullptr) << "the next part of a focused list box is none";
}

struct FilterSaw {
    GrafPtr port = nullptr;
    RGBColor fore {};
};
// The filter is a plain function that cannot capture anything, so it leaves what it saw here for
// the test to read.
FilterSaw sFilterSaw;

ControlKeyFilterResult NotePortAndPass(ControlRef, SInt16*, SInt16*, EventModifiers*)
{
    GetPort(&sFilterSaw.port);
    GetForeColor(&sFilterSaw.fore);
    return kControlKeyFilterPassKey;
}

TEST_P(ListBoxTest, TheFilterSeesTheKeyInTheWindowsPortWithANormalPen)
{
    const ControlRef box = Make();
    FocusOn(box);
    EXPECT_EQ(SetViewData(box, kControlEditTextKeyFilterTag, ControlKeyFilterUPP { NotePortAndPass }), noErr);
    WindowRef other = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &kBox, &other), noErr);
    // Makes another window's port current with a red pen, so that a filter called in the caller's
    // drawing state would show up in both checks.
    SetPortWindowPort(other);
    const RGBColor red { 0xFFFF, 0, 0 };
    RGBForeColor(&red);
    // Clears what an earlier run noted, so that the checks below see this key only.
    sFilterSaw = {};
    EXPECT_EQ(Key(box, kDownArrowCharCode), kControlListBoxPart);
    EXPECT_EQ(sFilterSaw.port, GetWindowPort(fWindow));
    EXPECT_EQ(sFilterSaw.fore.red, 0) << "black, not the caller's red";
    GrafPtr after = nullptr;
    GetPort(&after);
    EXPECT_EQ(after, GetWindowPort(other)) << "the caller's port comes back";
    // Read while the other window's port is current, so this is the caller's own colour after the
    // key.
    RGBColor fore {};
    GetForeColor(&fore);
    EXPECT_EQ(fore.red, 0xFFFF) << "and its colour";
    DisposeWindow(other);
}

TEST_P(ListBoxTest, ClicksSelectAndADoubleClickIsItsOwnPart)
{
    const ControlRef box = Make();
    Look(kBox);
    // 20 + 32 + 8 is 60 down, the middle of row 2, which spans 52 to 68.
    fDesk.Click(At(60, 20 + kCellHeight * 2 + 8));
    Settle();
    EXPECT_EQ(Selected(box), std::vector<SInt16> { 2 });
    // Starts as true so that the check passes only if the tag really writes false.
    Boolean doubleClick = true;
    EXPECT_EQ(GetViewData(box, kControlListBoxDoubleClickTag, &doubleClick), noErr);
    EXPECT_FALSE(doubleClick);
    Note(box, kEventControlHit, "hit");
    fDesk.DoubleClick(At(60, 20 + kCellHeight * 2 + 8));
    Settle();
    EXPECT_EQ(GetViewData(box, kControlListBoxDoubleClickTag, &doubleClick), noErr);
    EXPECT_TRUE(doubleClick);
}

TEST_P(ListBoxTest, TheWheelScrollsRows)
{
    const ControlRef box = Make(40);
    Look(kBox);
    // The pointer must be over the box before the wheel turns. Only a move down from row 0 is
    // required, not a certain number of rows.
    fDesk.MoveTo(At(60, 40)).Scroll(-2);
    Settle();
    EXPECT_GT(Visible(box).top, 0);
}

TEST_P(ListBoxTest, AResizedListBoxKeepsItsScrollBarsAlongTheEdgesOfItsList)
{
    // Created directly because Make does not ask for a horizontal scroll bar.
    ControlRef box = nullptr;
    ASSERT_EQ(
        CreateListBoxControl(fWindow, &kBox, false, kRows, 1, true, true, kCellHeight, 0, false, nullptr, &box), noErr);
    const ListHandle list = List(box);
    const auto boundsOf = [](ControlRef inControl) {
        Rect bounds {};
        GetControlBounds(inControl, &bounds);
        return bounds;
    };
    // The bars as first laid out, kept to check that resizing does not change their thickness.
    const Rect vertical = boundsOf(GetListVerticalScrollBar(list));
    const Rect horizontal = boundsOf(GetListHorizontalScrollBar(list));
    // One size larger than the box's 200 by 80 in both directions, then one smaller, so both
    // growing and shrinking are covered.
    for (const auto& [width, height] : { std::pair<SInt16, SInt16> { 300, 150 }, { 120, 60 } }) {
        SizeControl(box, width, height);
        Rect view {};
        GetListViewBounds(list, &view);
        // The list gives up 15 pixels on each side that has a bar: 300 by 150 leaves 285 by 135,
        // and 120 by 60 leaves 105 by 45.
        EXPECT_EQ(view.right - view.left, width - 15);
        EXPECT_EQ(view.bottom - view.top, height - 15);
        const Rect bar = boundsOf(GetListVerticalScrollBar(list));
        // The bar starts exactly where the list's view ends, with no gap or overlap, and is as
        // long as the view. The same holds for the horizontal bar along the bottom.
        EXPECT_EQ(bar.left, view.right) << width;
        EXPECT_EQ(bar.right - bar.left, vertical.right - vertical.left);
        EXPECT_EQ(bar.bottom - bar.top, view.bottom - view.top);
        const Rect across = boundsOf(GetListHorizontalScrollBar(list));
        EXPECT_EQ(across.top, view.bottom) << height;
        EXPECT_EQ(across.bottom - across.top, horizontal.bottom - horizontal.top);
        EXPECT_EQ(across.right - across.left, view.right - view.left);
    }
}

}
